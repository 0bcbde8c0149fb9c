// The Win32 canvas's guards for coordinates GDI cannot take: lines cut down
// on the same straight line, and huge arcs walked only where they show.
#include "shell_win32/gdi_limits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace glasslate {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

TEST(GdiLimitsTest, LinesInRangeAreKeptAndFarOnesCutOnTheirOwnLine) {
  EXPECT_EQ(ClipToGdiRange({0, 84}, {606, 84}), (Segment{{0, 84}, {606, 84}}));
  // A line towards a saturated point keeps its direction through the screen.
  const auto cut = ClipToGdiRange({100, 100}, {kMax, kMax / 2});
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->from, (TPoint{100, 100}));
  EXPECT_TRUE(InGdiRange(cut->to.x) && InGdiRange(cut->to.y));
  const long double slope = (static_cast<long double>(kMax / 2) - 100) / (static_cast<long double>(kMax) - 100);
  EXPECT_NEAR(cut->to.y - 100, static_cast<double>((cut->to.x - 100) * slope), 1.0);
  // Entirely beyond the range: nothing to draw.
  EXPECT_FALSE(ClipToGdiRange({kMax, 0}, {kMax - 5, 10}));
}

TEST(GdiLimitsTest, HugeArcIsWalkedOnlyWhereItCrossesTheView) {
  const TRect view{0, 0, 1920, 1080};
  // A circle of radius 2^29 whose top runs through row 500 of the view.
  const int32_t r = 1 << 29;
  const int32_t cx = 960, cy = 500 + r;
  EXPECT_FALSE(ArcBoxIsSafe(cx - r, cy - r, cx + r, cy + r));
  // The whole circle (coinciding rays).
  const std::vector<TPoint> points = ArcPolyline(cx - r, cy - r, cx + r, cy + r, 0, 0, 0, 0, view);
  ASSERT_GT(points.size(), 1900u);
  EXPECT_LT(points.size(), 20000u);
  // The walk starts inside the view (the ray through (0, 0)), so the part
  // after its way round comes as a second run.
  int breaks = 0;
  for (const TPoint& p : points) {
    if (p.x == kNoPoint) {
      ++breaks;
      continue;
    }
    const long double dx = p.x - static_cast<long double>(cx), dy = p.y - static_cast<long double>(cy);
    EXPECT_NEAR(static_cast<double>(std::sqrt(dx * dx + dy * dy)), r, 2.0) << p.x << "," << p.y;
    EXPECT_GE(p.x, -2);
    EXPECT_LE(p.x, 1922);
  }
  EXPECT_EQ(breaks, 1);
  // Counterclockwise from the ray through the right end to the ray through
  // the left end: the upper half, which is the visible part.
  const std::vector<TPoint> upper = ArcPolyline(cx - r, cy - r, cx + r, cy + r, cx + 10, cy, cx - 10, cy, view);
  EXPECT_GT(upper.size(), 1900u);
  // The lower half never reaches the view.
  EXPECT_TRUE(ArcPolyline(cx - r, cy - r, cx + r, cy + r, cx - 10, cy, cx + 10, cy, view).empty());
}

TEST(GdiLimitsTest, SmallArcFollowsItsCircle) {
  const std::vector<TPoint> points = ArcPolyline(0, 0, 100, 100, 100, 50, 100, 50, {0, 0, 200, 200});
  ASSERT_GT(points.size(), 250u);
  for (const TPoint& p : points) {
    const long double dx = p.x - 50.0L, dy = p.y - 50.0L;
    EXPECT_NEAR(static_cast<double>(std::sqrt(dx * dx + dy * dy)), 50.0, 1.5);
  }
}

}  // namespace
}  // namespace glasslate
