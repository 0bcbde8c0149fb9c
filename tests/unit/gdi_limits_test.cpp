// The Win32 canvas's guards for coordinates GDI cannot take: lines cut down
// on the same straight line, and arcs too large for GDI's own.
#include "shell_win32/gdi_limits.h"

#include <gtest/gtest.h>

#include <climits>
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

TEST(GdiLimitsTest, OnlyBoxesWithinGdisSafeSizeGoToItsOwnArc) {
  EXPECT_TRUE(ArcBoxIsSafe(0, 0, 1 << 17, -(1 << 17)));
  EXPECT_FALSE(ArcBoxIsSafe(0, 0, (1 << 17) + 1, 10));
  EXPECT_FALSE(ArcBoxIsSafe(INT32_MIN, 0, INT32_MAX, 10));
}

}  // namespace
}  // namespace glasslate
