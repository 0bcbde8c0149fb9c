// MulDiv as the platform rounds it (font sizes) and the layout's scaling,
// which share one rounding rule.
#include <gtest/gtest.h>

#include <cstdint>

#include "app/layout.h"
#include "platform/canvas.h"

namespace glasslate {
namespace {

struct MulDivCase {
  int32_t a, b, c, expected;
};

TEST(MulDivTest, RoundsHalvesAwayFromZeroAndFailsAsThePlatformDoes) {
  const MulDivCase cases[] = {
      {7, 1, 2, 4},     {-7, 1, 2, -4},   {7, -1, 2, -4},  {7, 1, -2, -4},  {-7, -1, -2, -4},
      {5, 1, 3, 2},     {4, 1, 3, 1},     {-5, 1, 3, -2},  {-4, 1, 3, -1},  {9, 72, 96, 7},
      {-13, 72, 96, -10}, {0, 5, 7, 0},  {1, 1, 0, -1},    // division by zero
      {INT32_MAX, 2, 1, -1}, {INT32_MIN, 2, 1, -1},          // beyond 32 bits
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
      {INT32_MIN, 1, -1, -1},                                // 2^31 does not fit
  };
  for (const MulDivCase& c : cases)
    EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.expected) << c.a << " * " << c.b << " / " << c.c;
}

TEST(MulDivTest, LayoutScalingRoundsTheSameWayButSaturates) {
  for (int32_t ppi : {72, 120, 144, 150, 192})
    for (int32_t v = -500; v <= 500; ++v) ASSERT_EQ(ScaleToResolution(v, ppi), MulDiv(v, ppi, 96)) << v << " at " << ppi;
  EXPECT_EQ(ScaleToResolution(INT32_MAX, 192), INT32_MAX);
  EXPECT_EQ(ScaleToResolution(INT32_MIN, 192), INT32_MIN);
}

}  // namespace
}  // namespace glasslate
