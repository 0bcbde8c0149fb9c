// GDI takes 32-bit coordinates but only promises to draw within +-2^27
// (beyond that a call fails, and some implementations misbehave). The core
// saturates far-away points to the 32-bit range, so the canvas cuts lines
// and rectangles down to a box well inside GDI's range first: everything cut
// off lies far outside any screen. Free of Windows headers so it can be
// tested anywhere.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "platform/line_raster.h"
#include "platform/pixel.h"
#include "platform/types.h"

namespace glasslate {

constexpr int32_t kGdiSafeExtent = 1 << 26;

constexpr bool InGdiRange(int64_t v) { return v >= -kGdiSafeExtent && v <= kGdiSafeExtent; }

struct Segment {
  TPoint from, to;
  friend bool operator==(const Segment&, const Segment&) = default;
};

// The part of the segment inside the safe box, on the same straight line;
// nothing when the segment misses the box.
inline std::optional<Segment> ClipToGdiRange(const TPoint& from, const TPoint& to) {
  if (InGdiRange(from.x) && InGdiRange(from.y) && InGdiRange(to.x) && InGdiRange(to.y))
    return Segment{from, to};
  RealPoint a{static_cast<long double>(from.x), static_cast<long double>(from.y)};
  RealPoint b{static_cast<long double>(to.x), static_cast<long double>(to.y)};
  const long double e = kGdiSafeExtent;
  if (!ClipSegment(a, b, -e, -e, e, e)) return std::nullopt;
  return Segment{{TruncToPixel(a.x), TruncToPixel(a.y)}, {TruncToPixel(b.x), TruncToPixel(b.y)}};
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
