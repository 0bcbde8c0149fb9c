#include "platform/ellipse_raster.h"

#include <algorithm>
#include <cmath>

namespace glasslate {

namespace {

__extension__ typedef __int128 Int128;
__extension__ typedef unsigned __int128 Uint128;

// The ellipse in doubled coordinates, where pixel (x, y) sits at
// (2x - cx2, 2y - cy2) from the centre and the semi-axes a and b are whole:
// for a box of width w the outline runs from -(w - 1) to w - 1.
struct Doubled {
  int64_t left, top, bottom;  // bottom is the last row
  int64_t cx2, cy2;
  uint64_t a, b;  // below 2^32, so every square fits in 64 bits
};

// floor(sqrt(n)) for any 64-bit n.
uint64_t FloorSqrt(uint64_t n) {
  uint64_t s = static_cast<uint64_t>(std::sqrt(static_cast<long double>(n)));
  while (static_cast<Uint128>(s) * s > n) --s;
  while (static_cast<Uint128>(s + 1) * (s + 1) <= n) ++s;
  return s;
}

class Outline {
 public:
  explicit Outline(const Doubled& e) : e_(e), bb_(e.b * e.b), aa_(e.a * e.a) {}

  // The outline's run right of the centre on the row at doubled distance w
  // from it, as doubled offsets lo..hi (0 <= lo <= hi <= a).
  void RightRun(uint64_t w, uint64_t& lo, uint64_t& hi) const {
    if (e_.b == 0) {  // a box one row high: a straight run
      lo = e_.a & 1;
      hi = e_.a;
      return;
    }
    // Column rounding: every column u whose curve point lies within half a
    // pixel of this row, that is w - 1 <= f(u) < w + 1, where f(u) is the
    // curve's distance from the centre row at u.
    const int64_t hiC = w <= 1 ? static_cast<int64_t>(e_.a) : ParityDown(Reach(w - 1));
    const int64_t loC = w + 1 > e_.b ? static_cast<int64_t>(e_.a & 1) : ParityUp(Reach(w + 1) + 1);
    // Row rounding: the column nearest to where the curve crosses the row.
    const int64_t nearest = ParityDown(std::min<uint64_t>(Reach(w) + 1, e_.a));
    if (loC <= hiC) {
      lo = static_cast<uint64_t>(std::min(loC, nearest));
      hi = static_cast<uint64_t>(std::max(hiC, nearest));
    } else {
      lo = hi = static_cast<uint64_t>(nearest);
    }
  }

 private:
  // The largest whole u with u <= g(w), g(w) = a * sqrt(1 - w^2 / b^2)
  // being where the curve crosses the row at w: u^2 b^2 <= a^2 (b^2 - w^2).
  uint64_t Reach(uint64_t w) const {
    const Uint128 room = static_cast<Uint128>(aa_) * (bb_ - w * w);
    return std::min(FloorSqrt(static_cast<uint64_t>(room / bb_)), e_.a);
  }
  // The nearest offset of a pixel column at or below / at or above u.
  int64_t ParityDown(uint64_t u) const {
    return static_cast<int64_t>(u) - static_cast<int64_t>((u ^ e_.a) & 1);
  }
  int64_t ParityUp(uint64_t u) const { return static_cast<int64_t>(u + ((u ^ e_.a) & 1)); }

  Doubled e_;
  uint64_t bb_, aa_;
};

struct Vec {
  int64_t x, y;  // y upwards, so counterclockwise on screen is the usual way round
};

Int128 Cross(const Vec& p, const Vec& q) { return static_cast<Int128>(p.x) * q.y - static_cast<Int128>(p.y) * q.x; }
Int128 Dot(const Vec& p, const Vec& q) { return static_cast<Int128>(p.x) * q.x + static_cast<Int128>(p.y) * q.y; }

// The directions from the start ray counterclockwise to the end ray, both
// included; compared exactly.
class Sector {
 public:
  Sector(Vec start, Vec end) : s_(Ray(start)), e_(Ray(end)) {
    whole_ = Cross(s_, e_) == 0 && Dot(s_, e_) > 0;
    endHalf_ = Half(e_);
  }
  bool Whole() const { return whole_; }
  bool Contains(const Vec& v) const {
    if (whole_) return true;
    const int half = Half(v);
    if (half != endHalf_) return half < endHalf_;
    return Cross(v, e_) >= 0;
  }

 private:
  static Vec Ray(Vec v) { return v.x == 0 && v.y == 0 ? Vec{1, 0} : v; }
  // 0 for the turns [0, pi) from the start ray, 1 for [pi, 2 pi); the
  // centre itself counts as the start.
  int Half(const Vec& v) const {
    const Int128 c = Cross(s_, v);
    if (c != 0) return c > 0 ? 0 : 1;
    return Dot(s_, v) >= 0 ? 0 : 1;
  }

  Vec s_, e_;
  bool whole_ = false;
  int endHalf_ = 0;
};

bool MakeDoubled(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Doubled& e) {
  const int64_t l = std::min(x1, x2), r = std::max(x1, x2), t = std::min(y1, y2), b = std::max(y1, y2);
  if (r - l < 1 || b - t < 1) return false;
  e = Doubled{l, t, b - 1, l + r - 1, t + b - 1, static_cast<uint64_t>(r - l - 1), static_cast<uint64_t>(b - t - 1)};
  return true;
}

// Calls row(y, w, doubledY) for each row of the ellipse inside the clip.
template <typename F>
void ForEachRow(const Doubled& e, const TRect& clip, F&& row) {
  const int64_t first = std::max<int64_t>(e.top, clip.top), last = std::min<int64_t>(e.bottom, int64_t{clip.bottom} - 1);
  for (int64_t y = first; y <= last; ++y) {
    const int64_t v = 2 * y - e.cy2;
    row(static_cast<int32_t>(y), static_cast<uint64_t>(v < 0 ? -v : v), v);
  }
}

// Emits the pixels of doubled offsets u0..u1 on row y that lie inside the
// clip (and the sector, when one is given), as runs.
void EmitRun(const Doubled& e, int32_t y, int64_t v, int64_t u0, int64_t u1, const TRect& clip, const Sector* sector,
             const PixelRunSink& sink) {
  const int64_t x0 = std::max<int64_t>((u0 + e.cx2) / 2, clip.left);
  const int64_t x1 = std::min<int64_t>((u1 + e.cx2) / 2, int64_t{clip.right} - 1);
  if (x0 > x1) return;
  if (!sector || sector->Whole()) {
    sink(y, static_cast<int32_t>(x0), static_cast<int32_t>(x1));
    return;
  }
  int64_t runStart = 0;
  bool inRun = false;
  for (int64_t x = x0; x <= x1; ++x) {
    const bool in = sector->Contains(Vec{2 * x - e.cx2, -v});
    if (in && !inRun) runStart = x;
    if (!in && inRun) sink(y, static_cast<int32_t>(runStart), static_cast<int32_t>(x - 1));
    inRun = in;
  }
  if (inRun) sink(y, static_cast<int32_t>(runStart), static_cast<int32_t>(x1));
}

void Rasterize(const Doubled& e, const TRect& clip, const Sector* sector, const PixelRunSink& outline,
               const PixelRunSink* inside) {
  const Outline curve(e);
  ForEachRow(e, clip, [&](int32_t y, uint64_t w, int64_t v) {
    uint64_t lo = 0, hi = 0;
    curve.RightRun(w, lo, hi);
    const int64_t l = static_cast<int64_t>(lo), h = static_cast<int64_t>(hi);
    if (l <= 1) {  // the two sides meet across the centre column
      EmitRun(e, y, v, -h, h, clip, sector, outline);
      return;
    }
    EmitRun(e, y, v, -h, -l, clip, sector, outline);
    if (inside) EmitRun(e, y, v, -l + 2, l - 2, clip, nullptr, *inside);
    EmitRun(e, y, v, l, h, clip, sector, outline);
  });
}

}  // namespace

void ForEachArcRun(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
                   int32_t y4, const TRect& clip, const PixelRunSink& outline) {
  Doubled e{};
  if (!MakeDoubled(x1, y1, x2, y2, e)) return;
  const auto ray = [&](int32_t x, int32_t y) { return Vec{2 * int64_t{x} - e.cx2, e.cy2 - 2 * int64_t{y}}; };
  const Sector sector(ray(x3, y3), ray(x4, y4));
  Rasterize(e, clip, &sector, outline, nullptr);
}

void ForEachEllipseRun(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const TRect& clip,
                       const PixelRunSink& outline, const PixelRunSink* inside) {
  Doubled e{};
  if (!MakeDoubled(x1, y1, x2, y2, e)) return;
  Rasterize(e, clip, nullptr, outline, inside);
}

}  // namespace glasslate
