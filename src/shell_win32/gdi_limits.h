// GDI takes 32-bit coordinates but only promises to draw within +-2^27
// (beyond that a call fails, and some implementations misbehave). The core
// saturates far-away points to the 32-bit range, so the canvas draws a line
// with a far end from the core's walk, and cuts rectangles down to a box
// well inside GDI's range: everything cut off lies far outside any screen.
// Free of Windows headers so it can be tested anywhere.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/line_raster.h"
#include "platform/pixel.h"
#include "platform/types.h"

namespace glasslate {

constexpr int32_t kGdiSafeExtent = 1 << 26;

constexpr bool InGdiRange(int64_t v) { return v >= -kGdiSafeExtent && v <= kGdiSafeExtent; }

inline bool LineInGdiRange(const TPoint& from, const TPoint& to) {
  return InGdiRange(from.x) && InGdiRange(from.y) && InGdiRange(to.x) && InGdiRange(to.y);
}

// A line GDI cannot take, as the pixels the core's walk gives it inside
// `box`: run(start, end) for each stretch of pixels in one row (a line more
// horizontal than vertical) or one column, such that a line from start to
// end, its end pixel left out, draws exactly that stretch. So GDI draws the
// very pixels it would have drawn for the whole line, each once, also with
// a not-XOR pen.
template <typename Run>
void ForEachLineRun(const TPoint& from, const TPoint& to, const TRect& box, Run&& run) {
  const bool xMajor = std::llabs(static_cast<int64_t>(to.x) - from.x) > std::llabs(static_cast<int64_t>(to.y) - from.y);
  bool open = false;
  int64_t startX = 0, startY = 0, lastX = 0, lastY = 0;
  const auto flush = [&] {
    if (!open) return;
    const TPoint start{static_cast<int32_t>(startX), static_cast<int32_t>(startY)};
    if (xMajor) run(start, TPoint{ClampToPixel(lastX + (lastX >= startX ? 1 : -1)), start.y});
    else run(start, TPoint{start.x, ClampToPixel(lastY + (lastY >= startY ? 1 : -1))});
  };
  WalkLineIn(from, to, box.left, box.top, box.right, box.bottom, [&](int64_t x, int64_t y) {
    const bool continues = open && (xMajor ? y == lastY && std::llabs(x - lastX) == 1 : x == lastX && std::llabs(y - lastY) == 1);
    if (!continues) {
      flush();
      open = true;
      startX = x;
      startY = y;
    }
    lastX = x;
    lastY = y;
  });
  flush();
}

inline TRect ClampToGdiRange(const TRect& r) {
  const auto c = [](int32_t v) { return std::clamp(v, -kGdiSafeExtent, kGdiSafeExtent); };
  return {c(r.left), c(r.top), c(r.right), c(r.bottom)};
}

// GDI's own arcs and ellipses are safe and quick only for boxes up to this
// size (some implementations walk every outline point into one buffer and
// fail on boxes of a million pixels). Larger ones, which the three-point
// measurement draws for nearly straight arcs, are drawn from the core's
// rasterizer, which works out only the part that shows.
constexpr int64_t kGdiArcSafeBox = 1 << 17;

inline bool ArcBoxIsSafe(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return std::llabs(static_cast<int64_t>(x2) - x1) <= kGdiArcSafeBox &&
         std::llabs(static_cast<int64_t>(y2) - y1) <= kGdiArcSafeBox;
}

}  // namespace glasslate
