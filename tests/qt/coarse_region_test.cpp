// A region coarsened to a number of rectangles covers all of it, keeps to
// its bounds and to the number, and is the region itself when it already
// does.
#include "shell_qt/see_through/coarse_region.h"

#include <gtest/gtest.h>

#include <QRect>
#include <functional>
#include <string>
#include <vector>

#include "region_of.h"

namespace glasslate {
namespace {

using testing::RegionOf;

// Dots every `step` pixels in both directions over width x height, from
// `origin`: as many rectangles as dots, the worst a region can be.
QRegion Dots(QPoint origin, int width, int height, int step) {
  std::vector<QRect> rects;
  for (int y = 0; y < height; y += step)
    for (int x = 0; x < width; x += step) rects.push_back(QRect(origin + QPoint(x, y), QSize(1, 1)));
  QRegion region;
  region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}

TEST(CoarseRegionTest, CoversTheRegionWithinItsBoundsInAtMostSoManyRectangles) {
  struct Case {
    std::string what;
    std::function<QRegion()> region;
    int maxRects;
  };
  const std::vector<Case> cases = {
      {"a grid of dots", [] { return Dots(QPoint(0, 0), 600, 400, 3); }, 500},
      {"dots off the origin, odd spacing", [] { return Dots(QPoint(1001, 77), 333, 211, 5); }, 64},
      {"a diagonal line of single pixels",
       [] {
         std::vector<QRect> rects;
         for (int i = 0; i < 5000; ++i) rects.push_back(QRect(i, i, 1, 1));
         return RegionOf(rects);
       },
       100},
      {"a ruler's ticks and a toolbar",
       [] {
         std::vector<QRect> rects{QRect(0, 0, 606, 17)};
         for (int x = 0; x < 3800; x += 4) rects.push_back(QRect(x, 2000 + (x % 40 == 0 ? 0 : 20), 1, 60));
         return RegionOf(rects);
       },
       1000},
      {"so few allowed that only the bounds will do", [] { return Dots(QPoint(5, 5), 100, 100, 2); }, 1},
      {"a huge sparse region", [] { return QRegion(0, 0, 1, 1) + QRegion(16000000, 16000000, 1, 1) +
                                       QRegion(8000000, 3, 2, 2); },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QRegion region = c.region();
    ASSERT_GT(region.rectCount(), c.maxRects);
    const QRegion coarse = CoarseRegion(region, c.maxRects);
    EXPECT_LE(coarse.rectCount(), c.maxRects);
    EXPECT_TRUE((region - coarse).isEmpty()) << "a pixel of the region is left out";
    EXPECT_TRUE((coarse - region.boundingRect()).isEmpty()) << "it spills past the region's bounds";
  }
}

TEST(CoarseRegionTest, ARegionWithinTheNumberIsKeptAsItIs) {
  const QRegion region = Dots(QPoint(3, 4), 60, 40, 3);
  EXPECT_EQ(CoarseRegion(region, region.rectCount()), region);
  EXPECT_EQ(CoarseRegion(QRegion(), 4), QRegion());
}

TEST(CoarseRegionTest, TheCoverIsTight) {
  // Two dense clusters far apart: each is covered by its own few tiles, not
  // by the bounds of both.
  const QRegion region = Dots(QPoint(0, 0), 100, 100, 2) + Dots(QPoint(1000, 1000), 100, 100, 2);
  const QRegion coarse = CoarseRegion(region, 100);
  EXPECT_TRUE((region - coarse).isEmpty());
  int64_t area = 0;
  for (const QRect& r : coarse) area += int64_t{r.width()} * r.height();
  EXPECT_LE(area, 2 * 104 * 104);
}

}  // namespace
}  // namespace glasslate
