// The blocks a region of the back buffer is sent in: they always cover the
// region, and neighbouring bands join only while the pixels that adds cost
// less than a request.
#include <gtest/gtest.h>

#include <QRegion>

#include "region_of.h"
#include "shell_qt/x11/put_blocks.h"

namespace glasslate {
namespace {

using testing::RegionOf;

TEST(PutBlocksTest, CoverTheRegionAndJoinBandsOnlyWhenThatIsCheaper) {
  // A ruler's shape in tiles: a full-width strip on top, a narrow one down
  // the left side, and a stray label far down on the right.
  QRegion region;
  region += QRect(0, 0, 3840, 48);
  region += QRect(0, 48, 64, 2112);
  region += QRect(3000, 2000, 96, 16);
  struct Case {
    int64_t requestCost;
    size_t blocks;
  };
  for (const Case& c : {Case{0, 4}, Case{500'000, 3}, Case{int64_t{1} << 40, 1}}) {
    const std::vector<QRect> blocks = PutBlocks(region, c.requestCost);
    EXPECT_EQ(blocks.size(), c.blocks) << "request cost " << c.requestCost;
    EXPECT_TRUE((region - RegionOf(blocks)).isEmpty()) << "request cost " << c.requestCost;
    // Blocks never overlap, so no pixel goes out twice.
    int64_t area = 0;
    for (const QRect& b : blocks) area += int64_t{b.width()} * b.height();
    int64_t covered = 0;
    for (const QRect& r : RegionOf(blocks)) covered += int64_t{r.width()} * r.height();
    EXPECT_EQ(area, covered) << "request cost " << c.requestCost;
  }
  EXPECT_TRUE(PutBlocks(QRegion(), 100).empty());
}

}  // namespace
}  // namespace glasslate
