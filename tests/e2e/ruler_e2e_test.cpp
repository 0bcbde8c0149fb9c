// The ruler on the screen at the default calibration (96 pixels per inch,
// factor 1.025, Offset 0), checked against its documented pixel positions.
#include <algorithm>
#include <array>

#include "app_fixture.h"
#include "screen_checks.h"

namespace e2e {
namespace {

using RulerTest = AppFixture;

// Feet of the first base ticks, along the bottom edge (y = 84).
constexpr std::array kBaseTicks = {0, 3, 7, 11, 15, 19, 23, 27, 30, 34, 38};
// Feet of the lowest upright ticks, up the left edge (x = 0).
constexpr std::array kUprightTicks = {80, 76, 72, 68, 64, 60, 56, 53};

// Length of the base tick at x: 40 at each label, 30 halfway between.
int BaseTickLength(int x) { return (x == 0 || x == 38) ? 40 : x == 19 ? 30 : 20; }
int UprightTickLength(int y) { return y == 64 ? 30 : 20; }

// Whether the ruler paints client pixel (x, y) in the corner below the
// labels (x < 40, 52 <= y < 84). A tick drawn from its foot on y = 84 (or
// x = 0) leaves its end pixel out, so a 20-pixel base tick covers rows
// 65..83 and an upright one columns 0..19.
bool RulerCornerInk(int x, int y) {
  if (x == 0) return true;  // the upright arm
  for (int foot : kUprightTicks)
    if (y == foot && x < UprightTickLength(foot)) return true;
  for (int foot : kBaseTicks)
    if (x == foot && y > 84 - BaseTickLength(foot)) return true;
  return false;
}

TEST_F(RulerTest, CornerMatchesTheDocumentedTicksPixelForPixel) {
  StartApp();
  const Rect corner = InClient(0, 52, 40, 32);
  EXPECT_TRUE(ScreenShows(corner, [&](const ScreenImage& img) {
    return PixelMap(img, corner, kBlack, kDesktop, [](int x, int y) { return RulerCornerInk(x, y + 52); },
                    "ruler corner (client x 0..39, y 52..83)");
  }));
}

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

}  // namespace
}  // namespace e2e
