// Straight lines: cutting a segment down to a box on its own straight line,
// and walking the pixels of a line with its end pixel left out.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/types.h"

namespace glasslate {

struct RealPoint {
  long double x = 0, y = 0;
};

// Cuts the segment a-b down to the part inside the box [minX, maxX] x
// [minY, maxY] (Liang-Barsky); false when it misses the box.
inline bool ClipSegment(RealPoint& a, RealPoint& b, long double minX, long double minY, long double maxX,
                        long double maxY) {
  long double t0 = 0, t1 = 1;
  const long double dx = b.x - a.x, dy = b.y - a.y;
  const long double p[4] = {-dx, dx, -dy, dy};
  const long double q[4] = {a.x - minX, maxX - a.x, a.y - minY, maxY - a.y};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const long double r = q[i] / p[i];
    if (p[i] < 0) t0 = std::max(t0, r);
    else t1 = std::min(t1, r);
    if (t0 > t1) return false;
  }
  const RealPoint from{a.x + t0 * dx, a.y + t0 * dy};
  b = {a.x + t1 * dx, a.y + t1 * dy};
  a = from;
  return true;
}

// Calls plot(x, y) for each pixel of the line from `from` to `to` that lies
// in a width x height surface, the end pixel left out. Only the part near
// the surface is walked: a line to a far-away (saturated) point costs what
// its visible part costs. Where cutting moved the end, the last pixel walked
// is drawn, since it lies outside the surface anyway.
template <typename Plot>
void WalkLine(TPoint from, TPoint to, int64_t width, int64_t height, Plot&& plot) {
  RealPoint a{static_cast<long double>(from.x), static_cast<long double>(from.y)};
  RealPoint b{static_cast<long double>(to.x), static_cast<long double>(to.y)};
  if (from == to || width <= 0 || height <= 0) return;
  const long double w = static_cast<long double>(width), h = static_cast<long double>(height);
  const bool inside =
      a.x >= 0 && a.y >= 0 && b.x >= 0 && b.y >= 0 && a.x < w && a.y < h && b.x < w && b.y < h;
  bool endCut = false;
  if (!inside) {
    const RealPoint end = b;
    if (!ClipSegment(a, b, -2, -2, w + 1, h + 1)) return;
    endCut = end.x != b.x || end.y != b.y;
  }
  const int64_t x0 = std::llround(a.x), y0 = std::llround(a.y), x1 = std::llround(b.x), y1 = std::llround(b.y);
  const auto put = [&](int64_t x, int64_t y) {
    if (x >= 0 && y >= 0 && x < width && y < height) plot(x, y);
  };
  // Bresenham from the start.
  const int64_t dx = std::llabs(x1 - x0), dy = -std::llabs(y1 - y0);
  const int64_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int64_t err = dx + dy, x = x0, y = y0;
  while (true) {
    if (x == x1 && y == y1) {
      if (endCut) put(x, y);
      return;
    }
    put(x, y);
    const int64_t e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

}  // namespace glasslate
