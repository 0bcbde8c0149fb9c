// The ruler on the screen at the default calibration (96 pixels per inch,
// factor 1.025, Offset 0), checked against its documented pixel positions.
#include <array>
#include <vector>

#include "app_fixture.h"
#include "screen_checks.h"

namespace e2e {
namespace {

using RulerTest = AppFixture;

// The corner pixel for pixel: WindowCasesTest (window_cases.h), which the
// Windows program passes too.

TEST_F(RulerTest, LongTicksAlongTheBaseAndUpTheSide) {
  StartApp();
  const Rect c = Client();
  EXPECT_TRUE(ScreenShows(c, [&](const ScreenImage& img) {
    return FirstProblem({
        // 30-pixel tick at x = 58 ends at y = 54, not drawn.
        AllPixels(img, {c.x + 58, c.y + 55, 1, 29}, kBlack, "30-px base tick at x = 58"),
        AllPixels(img, {c.x + 58, c.y + 54, 1, 1}, kDesktop, "end of the tick at x = 58"),
        // The last label's 40-pixel tick at x = 581, alone in its column.
        AllPixels(img, {c.x + 581, c.y + 50, 1, 34}, kBlack, "40-px base tick at x = 581"),
        AllPixels(img, {c.x + 580, c.y + 50, 1, 15}, kDesktop, "left of the tick at x = 581"),
        AllPixels(img, {c.x + 582, c.y + 50, 1, 15}, kDesktop, "right of the tick at x = 581"),
        // Upright: the 30-pixel tick at y = 25 and the labelled one at y = 45.
        AllPixels(img, {c.x, c.y + 25, 30, 1}, kBlack, "30-px upright tick at y = 25"),
        AllPixels(img, {c.x + 30, c.y + 25, 10, 1}, kDesktop, "past the tick at y = 25"),
        AllPixels(img, {c.x, c.y + 45, 40, 1}, kBlack, "40-px upright tick at y = 45"),
        AllPixels(img, {c.x + 20, c.y + 49, 18, 1}, kDesktop, "past the 20-px tick at y = 49"),
    });
  }));
}

TEST_F(RulerTest, LabelsStandOverTheirTicks) {
  StartApp();
  const Rect c = Client();
  // Base labels 0..150 at (x - w / 2, 39): ink in a small box over each
  // labelled tick, and nothing between two labels at that height.
  constexpr std::array kLabelled = {38, 77, 116, 154, 193, 232, 271, 309, 348, 387, 426, 464, 503, 542, 581};
  EXPECT_TRUE(ScreenShows(c, [&](const ScreenImage& img) {
    for (int x : kLabelled) {
      if (CountColour(img, {c.x + x - 8, c.y + 38, 17, 6}, kBlack) < 4)
        return "no label over the tick at x = " + std::to_string(x);
      // (Right of the first one stands the upright label "10".)
      if (x > 38 && CountColour(img, {c.x + x + 12, c.y + 38, 14, 6}, kBlack) != 0)
        return "ink between the labels right of x = " + std::to_string(x);
    }
    // Upright label "10" beside the tick at y = 45, turned, from x = 45.
    if (CountColour(img, {c.x + 44, c.y + 36, 12, 18}, kBlack) < 4) return std::string("no upright label at y = 45");
    return std::string();
  }));
}

TEST_F(RulerTest, MillimetresFollowTheScreenResolutionFromXftDpi) {
  // At 120 pixels per inch a millimetre is 4.84 pixels at the default factor,
  // and the window is 758 x 105 (the layout scaled by 120 / 96).
  Session().SetResources("Xft.dpi:\t120\n");
  StartApp();
  const Rect row = InClient(0, 105 - 14, 40, 1);  // no upright tick on this row
  const std::vector<int> expected = {0, 4, 9, 14, 19, 24, 29, 33, 38};
  EXPECT_TRUE(ScreenShows(row, [&](const ScreenImage& img) {
    const std::vector<int> got = ColumnsOf(img, row, kBlack);
    return got == expected ? std::string() : "ticks at " + ListText(got) + ", expected " + ListText(expected);
  }));
}

}  // namespace
}  // namespace e2e
