// Points along the outline of an ellipse, close enough together that a
// square around each covers every pixel a 1-pixel pen draws on it, visited
// only where the outline passes near a given area. The preview uses it to
// learn which parts of the picture an arc or a ring has touched: a nearly
// straight arc has a box far larger than the screen, and only the bit of
// its outline that crosses the screen matters.
#pragma once

#include <QRectF>
#include <algorithm>
#include <cmath>

namespace glasslate {

// Calls point(x, y) for points of the outline of the ellipse inscribed in
// `box` between the parameters `from` and `to` (radians, from <= to; the
// point at t is centre + (a cos t, b sin t), so t turns clockwise on screen),
// at most `step` pixels apart along the outline, wherever the outline comes
// within `step` of `area`. Gives up and returns false after `maxPoints`
// visits (the caller then assumes the whole area touched).
template <typename F>
bool ForEachOutlinePoint(const QRectF& box, double from, double to, const QRectF& area, double step, long maxPoints,
                         F&& point) {
  const double a = box.width() / 2, b = box.height() / 2;
  const double cx = box.left() + a, cy = box.top() + b;
  const double reach = std::max(std::fabs(a), std::fabs(b));
  if (!(reach > step) || !(from <= to)) {  // tiny, or not a number: the centre stands for it
    point(cx, cy);
    return std::isfinite(reach) && std::isfinite(from) && std::isfinite(to);
  }
  // The outline point moves at most `reach` pixels per radian, so it cannot
  // come nearer to the area than its distance allows in a turn of
  // distance / reach: far from the area the walk takes long strides.
  const double minTurn = step / reach;
  long visits = 0;
  for (double t = from;; ++visits) {
    if (visits > maxPoints) return false;
    const double u = std::min(t, to);
    const double x = cx + a * std::cos(u), y = cy + b * std::sin(u);
    const double dx = std::max({area.left() - x, 0.0, x - area.right()});
    const double dy = std::max({area.top() - y, 0.0, y - area.bottom()});
    const double distance = std::hypot(dx, dy);
    if (distance <= step) point(x, y);
    if (u >= to) return true;
    t += std::max(minTurn, distance / reach);
  }
}

}  // namespace glasslate
