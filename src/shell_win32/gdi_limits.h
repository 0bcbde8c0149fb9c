// GDI takes 32-bit coordinates but only promises to draw within +-2^27
// (beyond that a call fails, and some implementations misbehave). The core
// saturates far-away points to the 32-bit range, so the canvas cuts lines
// and rectangles down to a box well inside GDI's range first: everything cut
// off lies far outside any screen. Free of Windows headers so it can be
// tested anywhere.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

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
  using Real = long double;
  const Real dx = static_cast<Real>(to.x) - from.x;
  const Real dy = static_cast<Real>(to.y) - from.y;
  Real t0 = 0, t1 = 1;
  // Liang-Barsky: each side of the box narrows the parameter range.
  const auto edge = [&](Real p, Real q) {
    if (p == 0) return q >= 0;
    const Real r = q / p;
    if (p < 0) {
      if (r > t1) return false;
      t0 = std::max(t0, r);
    } else {
      if (r < t0) return false;
      t1 = std::min(t1, r);
    }
    return true;
  };
  const Real e = kGdiSafeExtent;
  if (!edge(-dx, from.x + e) || !edge(dx, e - from.x) || !edge(-dy, from.y + e) ||
      !edge(dy, e - from.y))
    return std::nullopt;
  const auto at = [&](Real t) {
    return TPoint{TruncToPixel(from.x + t * dx), TruncToPixel(from.y + t * dy)};
  };
  return Segment{at(t0), at(t1)};
}

inline TRect ClampToGdiRange(const TRect& r) {
  const auto c = [](int32_t v) { return std::clamp(v, -kGdiSafeExtent, kGdiSafeExtent); };
  return {c(r.left), c(r.top), c(r.right), c(r.bottom)};
}

}  // namespace glasslate
