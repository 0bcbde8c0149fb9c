// GDI takes 32-bit coordinates but only promises to draw within +-2^27
// (beyond that a call fails, and some implementations misbehave). The core
// saturates far-away points to the 32-bit range, so the canvas cuts lines
// and rectangles down to a box well inside GDI's range first: everything cut
// off lies far outside any screen. Free of Windows headers so it can be
// tested anywhere.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/pixel.h"
#include "platform/types.h"

namespace glasslate {

constexpr int32_t kGdiSafeExtent = 1 << 26;
// Marks a break between two visible runs of a polyline.
constexpr int32_t kNoPoint = INT32_MIN;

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

// GDI's own arcs and ellipses are safe and quick only for boxes up to this
// size (some implementations walk every outline point into one buffer and
// fail on boxes of a million pixels). Larger arcs, which the three-point
// measurement draws for nearly straight arcs, are drawn as a polyline.
constexpr int64_t kGdiArcSafeBox = 1 << 17;

inline bool ArcBoxIsSafe(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return std::llabs(static_cast<int64_t>(x2) - x1) <= kGdiArcSafeBox &&
         std::llabs(static_cast<int64_t>(y2) - y1) <= kGdiArcSafeBox;
}

// The arc of the ellipse inscribed in (x1, y1)-(x2, y2), counterclockwise on
// screen from the ray through (x3, y3) to the ray through (x4, y4) (the whole
// ellipse when the rays coincide), as consecutive pixel points, but only
// where it passes through `view`: far from the view the walk leaps ahead by
// as much as the distance allows, so a huge ellipse costs about as many
// steps as it has visible pixels.
inline std::vector<TPoint> ArcPolyline(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
                                       int32_t x4, int32_t y4, const TRect& view) {
  using Real = long double;
  const Real cx = (static_cast<Real>(x1) + x2) / 2, cy = (static_cast<Real>(y1) + y2) / 2;
  const Real a = std::fabs(static_cast<Real>(x2) - x1) / 2, b = std::fabs(static_cast<Real>(y2) - y1) / 2;
  std::vector<TPoint> points;
  if (a == 0 || b == 0) return points;
  // Angles grow counterclockwise on screen (y grows downwards).
  const auto paramOf = [&](int32_t x, int32_t y) {
    return std::atan2(-(static_cast<Real>(y) - cy) * a, (static_cast<Real>(x) - cx) * b);
  };
  constexpr Real kTwoPi = 6.283185307179586476925L;
  const Real start = paramOf(x3, y3);
  Real sweep = paramOf(x4, y4) - start;
  while (sweep <= 0) sweep += kTwoPi;
  const Real reach = std::max(a, b);
  const Real left = view.left - 2.0L, right = view.right + 2.0L, top = view.top - 2.0L, bottom = view.bottom + 2.0L;
  constexpr int kMaxSteps = 4'000'000;
  bool inside = false;
  Real t = 0;
  for (int step = 0; step < kMaxSteps; ++step) {
    const Real angle = start + std::min(t, sweep);
    const Real x = cx + a * std::cos(angle), y = cy - b * std::sin(angle);
    const Real dx = std::max({left - x, x - right, Real(0)}), dy = std::max({top - y, y - bottom, Real(0)});
    const Real distance = std::max(dx, dy);
    if (distance == 0) {
      const TPoint p{TruncToPixel(x), TruncToPixel(y)};
      if (!inside && !points.empty()) points.push_back({kNoPoint, kNoPoint});  // a break in the line
      if (points.empty() || !(points.back() == p)) points.push_back(p);
      inside = true;
    } else {
      inside = false;
    }
    if (t >= sweep) break;
    // One pixel along the outline, or as far as the point cannot reach the view.
    t += std::max(Real(1), distance) / reach * 0.5L;
  }
  return points;
}

}  // namespace glasslate
