// The Win32 canvas's guards for coordinates GDI cannot take: lines drawn
// from the core's walk, and arcs too large for GDI's own.
#include "shell_win32/gdi_limits.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

namespace glasslate {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

struct Segment {
  TPoint from, to;
};

TEST(GdiLimitsTest, LinesInRangeAreKeptAndFarOnesDrawnRunByRunOnTheirOwnLine) {
  EXPECT_TRUE(LineInGdiRange({0, 84}, {606, 84}));
  EXPECT_TRUE(LineInGdiRange({-kGdiSafeExtent, 0}, {kGdiSafeExtent, 10}));
  EXPECT_FALSE(LineInGdiRange({100, 100}, {kMax, kMax / 2}));
  EXPECT_FALSE(LineInGdiRange({kMin, 0}, {10, 10}));

  // Lines towards saturated points, and one beyond the range altogether,
  // in a box away from the origin: the runs, each drawn as a line with its
  // end pixel left out, give the whole line's pixels in the box, each once.
  const TRect box{-7, 3, 893, 503};
  const Segment lines[] = {
      {{100, 100}, {kMax, kMax / 2}},       {{381, 287}, {kMax, 1073741921}}, {{535, 335}, {2147483623, 1073741880}},
      {{kMin, kMin}, {kMax, kMax - 5}},     {{kMax, 300}, {kMin, 301}},       {{20, kMin}, {23, kMax}},
      {{kMin, kMin + 3}, {kMin + 9, kMax}}, {{kMax, 0}, {kMax - 5, 10}},
  };
  size_t total = 0;
  for (const Segment& line : lines) {
    std::map<std::pair<int64_t, int64_t>, int> walked, drawn;
    WalkLineIn(line.from, line.to, box.left, box.top, box.right, box.bottom,
               [&](int64_t x, int64_t y) { ++walked[{x, y}]; });
    ForEachLineRun(line.from, line.to, box, [&](TPoint a, TPoint b) {
      EXPECT_TRUE(LineInGdiRange(a, b));
      EXPECT_TRUE(a.x == b.x || a.y == b.y) << "a run is one row or one column";
      WalkLineIn(a, b, kMin, kMin, kMax, kMax, [&](int64_t x, int64_t y) { ++drawn[{x, y}]; });
    });
    total += walked.size();
    EXPECT_EQ(drawn, walked) << "(" << line.from.x << ", " << line.from.y << ") to (" << line.to.x << ", "
                             << line.to.y << ")";
  }
  EXPECT_GT(total, 3000u) << "the lines cross the box";
}

TEST(GdiLimitsTest, OnlyBoxesWithinGdisSafeSizeGoToItsOwnArc) {
  EXPECT_TRUE(ArcBoxIsSafe(0, 0, 1 << 17, -(1 << 17)));
  EXPECT_FALSE(ArcBoxIsSafe(0, 0, (1 << 17) + 1, 10));
  EXPECT_FALSE(ArcBoxIsSafe(INT32_MIN, 0, INT32_MAX, 10));
}

}  // namespace
}  // namespace glasslate
