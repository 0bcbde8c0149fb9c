// The layout on screens of other resolutions: scaled as the platform's
// MulDiv scales, the window's place on the screen kept.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "app/layout.h"

namespace glasslate {
namespace {

// Checks the scaled layout against numbers worked by hand, so the expected values do not come from
// the code under test. Each table row holds one resolution: the first test compares the window,
// the font and four controls with it, the second goes through all the controls at 96, where
// nothing may move, and the third takes rounding and limits on their own.
struct Scaled {
  int32_t pixelsPerInch;
  int32_t clientWidth, clientHeight, fontHeight;
  // Panel8 (the toolbar strip), Edit1, RadioButton2 and Label1: left, top, width, height.
  int32_t strip[4], edit1[4], radio2[4], label1[4];
};

// Worked by hand: value × ppi / 96, halves away from zero (606 × 120 / 96 =
// 757.5 → 758; 17 × 120 / 96 = 21.25 → 21; −12 × 120 / 96 = −15).
const Scaled kCases[] = {
    {96, 606, 84, -12, {0, 0, 606, 17}, {88, 0, 33, 20}, {168, 0, 49, 17}, {64, 2, 25, 12}},
    {120, 758, 105, -15, {0, 0, 758, 21}, {110, 0, 41, 25}, {210, 0, 61, 21}, {80, 3, 31, 15}},
    {144, 909, 126, -18, {0, 0, 909, 26}, {132, 0, 50, 30}, {252, 0, 74, 26}, {96, 3, 38, 18}},
    {192, 1212, 168, -24, {0, 0, 1212, 34}, {176, 0, 66, 40}, {336, 0, 98, 34}, {128, 4, 50, 24}},
};

// Taking the array by reference to four makes a list of another length a compile error.
void ExpectBounds(const ControlLayout& c, const int32_t (&want)[4]) {
  EXPECT_EQ(c.left, want[0]) << c.name;
  EXPECT_EQ(c.top, want[1]) << c.name;
  EXPECT_EQ(c.width, want[2]) << c.name;
  EXPECT_EQ(c.height, want[3]) << c.name;
}

TEST(LayoutScalingTest, WindowControlsAndFontAtEachResolution) {
  for (const Scaled& want : kCases) {
    SCOPED_TRACE(want.pixelsPerInch);
    const ScreenLayout layout = LayoutAt(want.pixelsPerInch);
    // The position is not scaled: at 192 it stays 278, 276 and does not become 556, 552.
    EXPECT_EQ(layout.window.left, 278);
    EXPECT_EQ(layout.window.top, 276);
    EXPECT_EQ(layout.window.clientWidth, want.clientWidth);
    EXPECT_EQ(layout.window.clientHeight, want.clientHeight);
    EXPECT_EQ(layout.window.fontHeight, want.fontHeight);
    // WindowFont can be called without a layout, so both ways to the font height must agree.
    EXPECT_EQ(WindowFont(want.pixelsPerInch).height, want.fontHeight);
    ExpectBounds(layout.Control("Panel8"), want.strip);
    ExpectBounds(layout.Control("Edit1"), want.edit1);
    ExpectBounds(layout.Control("RadioButton2"), want.radio2);
    // Each number is rounded by itself: at 144 the width 25 gives 37.5, so 38, while the top 2
    // gives exactly 3.
    ExpectBounds(layout.Control("Label1"), want.label1);
    // Nothing but geometry changes.
    for (size_t i = 0; i < kControlLayout.size(); ++i) {
      EXPECT_STREQ(layout.controls[i].name, kControlLayout[i].name);
      EXPECT_EQ(layout.controls[i].tabOrder, kControlLayout[i].tabOrder);
      EXPECT_EQ(layout.controls[i].visible, kControlLayout[i].visible);
    }
  }
}

TEST(LayoutScalingTest, At96EveryNumberIsAsLaidOut) {
  const ScreenLayout layout = LayoutAt(96);
  // The table covers four controls; this loop also catches a change to one of the others.
  for (size_t i = 0; i < kControlLayout.size(); ++i) {
    EXPECT_EQ(layout.controls[i].left, kControlLayout[i].left);
    EXPECT_EQ(layout.controls[i].top, kControlLayout[i].top);
    EXPECT_EQ(layout.controls[i].width, kControlLayout[i].width);
    EXPECT_EQ(layout.controls[i].height, kControlLayout[i].height);
  }
}

TEST(LayoutScalingTest, RoundsAsMulDivAndSaturates) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    int32_t value, pixelsPerInch, want;
  };
  // The negative rows tell rounding away from zero from rounding up, which would turn −1.5 into
  // −1. kMax × 192 does not fit in 32 bits, and its quotient, twice kMax, is held at the limit,
  // where the Windows MulDiv returns −1. A resolution of zero or below hands the value back, so 12
  // at −96 stays 12 and does not become −12.
  const Case cases[] = {
      {1, 144, 2},            // 1.5: half away from zero
      {-1, 144, -2},          // −1.5
      {3, 120, 4},            // 3.75
      {5, 120, 6},            // 6.25
      {2, 72, 2},             // 1.5 → 2
      {-2, 72, -2},           // −1.5 → −2
      {7, 480, 35},           // 5×
      {kMax, 192, kMax},      // saturates
      {kMin, 192, kMin},      // saturates
      {kMax, 96, kMax},       // at the design resolution: unchanged
      {12, 0, 12},            // no resolution: unchanged
      {12, -96, 12},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScaleToResolution(c.value, c.pixelsPerInch), c.want) << c.value << " at " << c.pixelsPerInch;
}

}  // namespace
}  // namespace glasslate
