// The documented pixels of the ruler at the default calibration (96 pixels
// per inch, factor 1.025, Offset 0), for the tests that need to know the
// ruler is back as it should be.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "screen_checks.h"

namespace e2e {

// Feet of the first base ticks, along the bottom edge (y = 84).
constexpr std::array kBaseTicks = {0, 3, 7, 11, 15, 19, 23, 27, 30, 34, 38};
// Feet of the lowest upright ticks, up the left edge (x = 0).
constexpr std::array kUprightTicks = {80, 76, 72, 68, 64, 60, 56, 53};

// The corner below the labels: client x 0..39, y 52..83.
constexpr Rect kRulerCorner{0, 52, 40, 32};

// Whether the ruler paints client pixel (x, y) of that corner. A tick drawn
// from its foot on y = 84 (or x = 0) leaves its end pixel out, so a 20-pixel
// base tick covers rows 65..83 and an upright one columns 0..19.
inline bool RulerCornerInk(int x, int y) {
  auto baseLength = [](int foot) { return (foot == 0 || foot == 38) ? 40 : foot == 19 ? 30 : 20; };
  auto uprightLength = [](int foot) { return foot == 64 ? 30 : 20; };
  if (x == 0) return true;  // the upright arm
  for (int foot : kUprightTicks)
    if (y == foot && x < uprightLength(foot)) return true;
  for (int foot : kBaseTicks)
    if (x == foot && y > 84 - baseLength(foot)) return true;
  return false;
}

// The corner, found at `area` on the screen (kRulerCorner moved into root
// coordinates), drawn in `ink` over `paper`.
inline std::string RulerCornerProblem(const ScreenImage& img, const Rect& area, uint32_t ink, uint32_t paper) {
  return PixelMap(img, area, ink, paper, [](int x, int y) { return RulerCornerInk(x, y + kRulerCorner.y); },
                  "ruler corner (client x 0..39, y 52..83)");
}

}  // namespace e2e
