// The ellipse rasterizer checked against the curve itself, worked out here
// independently in long double: every pixel near the curve, every row and
// column of the box reached, no pixel twice, a closed walk, the arc between
// its rays, and clipping that changes nothing but what is outside the clip.
#include "platform/ellipse_raster.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

namespace glasslate {
namespace {

using Pixel = std::pair<int64_t, int64_t>;  // x, y
using Real = long double;

constexpr TRect kEverywhere{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};

struct Box {
  int32_t l, t, r, b;
  // The ellipse as the rasterizer is to draw it: through the centres of
  // the pixels of columns l and r - 1, rows t and b - 1.
  Real cx() const { return (Real(l) + r - 1) / 2; }
  Real cy() const { return (Real(t) + b - 1) / 2; }
  Real a() const { return (Real(r) - l - 1) / 2; }
  Real b2() const { return (Real(b) - t - 1) / 2; }
};

std::string Show(const Box& box) {
  std::ostringstream s;
  s << "box (" << box.l << ", " << box.t << ")-(" << box.r << ", " << box.b << ")";
  return s.str();
}

// Collects runs, counting every pixel, so a pixel written twice shows.
struct Collected {
  std::map<Pixel, int> count;
  PixelRunSink Sink() {
    return [this](int32_t y, int32_t x0, int32_t x1) {
      ASSERT_LE(x0, x1);
      for (int64_t x = x0; x <= x1; ++x) ++count[{x, y}];
    };
  }
  std::set<Pixel> Set() const {
    std::set<Pixel> s;
    for (const auto& [p, n] : count) s.insert(p);
    return s;
  }
  int MostAtOnePixel() const {
    int most = 0;
    for (const auto& [p, n] : count) most = std::max(most, n);
    return most;
  }
};

std::set<Pixel> Outline(const Box& box, const TRect& clip = kEverywhere) {
  Collected c;
  ForEachEllipseRun(box.l, box.t, box.r, box.b, clip, c.Sink());
  EXPECT_LE(c.MostAtOnePixel(), 1) << Show(box);
  return c.Set();
}

std::set<Pixel> ArcPixels(const Box& box, TPoint start, TPoint end, const TRect& clip = kEverywhere) {
  Collected c;
  ForEachArcRun(box.l, box.t, box.r, box.b, start.x, start.y, end.x, end.y, clip, c.Sink());
  EXPECT_LE(c.MostAtOnePixel(), 1) << Show(box);
  return c.Set();
}

// How far the pixel is from the curve along the row or the column,
// whichever is nearer (an upper bound of its true distance).
Real AxisDistance(const Box& box, Real x, Real y) {
  const Real dx = x - box.cx(), dy = y - box.cy(), a = box.a(), b = box.b2();
  Real best = INFINITY;
  if (b > 0 && std::fabs(dy) <= b) {
    const Real along = a * std::sqrt(std::max(Real(0), 1 - (dy / b) * (dy / b)));
    best = std::min(best, std::fabs(std::fabs(dx) - along));
  } else if (b == 0 && dy == 0) {
    best = std::min(best, std::max(Real(0), std::fabs(dx) - a));
  }
  if (a > 0 && std::fabs(dx) <= a) {
    const Real along = b * std::sqrt(std::max(Real(0), 1 - (dx / a) * (dx / a)));
    best = std::min(best, std::fabs(std::fabs(dy) - along));
  } else if (a == 0 && dx == 0) {
    best = std::min(best, std::max(Real(0), std::fabs(dy) - b));
  }
  return best;
}

bool Connected(const std::set<Pixel>& pixels) {
  if (pixels.empty()) return true;
  std::set<Pixel> seen{*pixels.begin()};
  std::vector<Pixel> todo{*pixels.begin()};
  while (!todo.empty()) {
    const Pixel p = todo.back();
    todo.pop_back();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const Pixel n{p.first + dx, p.second + dy};
        if (pixels.count(n) && seen.insert(n).second) todo.push_back(n);
      }
  }
  return seen.size() == pixels.size();
}

// A 4-connected fill from the centre through pixels off the outline stays
// inside the box.
bool ShutIn(const std::set<Pixel>& outline, const Box& box) {
  const int64_t w = int64_t{box.r} - box.l, h = int64_t{box.b} - box.t;
  std::vector<uint8_t> blocked(static_cast<size_t>(w * h), 0);
  const auto at = [&](int64_t x, int64_t y) -> uint8_t& { return blocked[static_cast<size_t>((y - box.t) * w + (x - box.l))]; };
  for (const auto& [x, y] : outline) at(x, y) = 1;
  const Pixel centre{static_cast<int64_t>(std::floor(box.cx())), static_cast<int64_t>(std::floor(box.cy()))};
  if (at(centre.first, centre.second)) return true;
  at(centre.first, centre.second) = 1;
  std::vector<Pixel> todo{centre};
  while (!todo.empty()) {
    const auto [x, y] = todo.back();
    todo.pop_back();
    if (x <= box.l || x >= box.r - 1 || y <= box.t || y >= box.b - 1) return false;
    for (const Pixel& n : {Pixel{x + 1, y}, Pixel{x - 1, y}, Pixel{x, y + 1}, Pixel{x, y - 1}})
      if (!at(n.first, n.second)) {
        at(n.first, n.second) = 1;
        todo.push_back(n);
      }
  }
  return true;
}

const Box kBoxes[] = {
    {0, 0, 1, 1},     {0, 0, 2, 2},      {0, 0, 3, 3},        {10, 10, 14, 15},   {0, 0, 11, 11},
    {-5, -5, 95, 95}, {0, 0, 101, 40},   {0, 0, 40, 101},     {0, 0, 300, 3},     {0, 0, 3, 300},
    {0, 0, 1, 50},    {0, 0, 50, 1},     {0, 0, 2, 50},       {0, 0, 1000, 1000}, {-700, 20, 1301, 2021},
    {0, 0, 2000, 31}, {7, -3, 1500, 700}, {100, 100, 50, 60},  // corners given the other way round
};

TEST(EllipseRasterTest, EveryPixelLiesOnTheCurveEveryRowAndColumnIsReachedAndTheWalkIsClosed) {
  for (const Box& given : kBoxes) {
    const Box box{std::min(given.l, given.r), std::min(given.t, given.b), std::max(given.l, given.r),
                  std::max(given.t, given.b)};
    const std::set<Pixel> pixels = Outline(given);
    ASSERT_FALSE(pixels.empty()) << Show(box);
    std::set<int64_t> upperColumns, lowerColumns, leftRows, rightRows;
    for (const auto& [x, y] : pixels) {
      EXPECT_GE(x, box.l);
      EXPECT_LT(x, box.r);
      EXPECT_GE(y, box.t);
      EXPECT_LT(y, box.b);
      EXPECT_LE(AxisDistance(box, x, y), 0.5L + 1e-9L) << Show(box) << " pixel " << x << ", " << y;
      if (y <= box.cy()) upperColumns.insert(x);
      if (y >= box.cy()) lowerColumns.insert(x);
      if (x <= box.cx()) leftRows.insert(y);
      if (x >= box.cx()) rightRows.insert(y);
    }
    const size_t columns = static_cast<size_t>(box.r - box.l), rows = static_cast<size_t>(box.b - box.t);
    EXPECT_EQ(upperColumns.size(), columns) << Show(box);
    EXPECT_EQ(lowerColumns.size(), columns) << Show(box);
    EXPECT_EQ(leftRows.size(), rows) << Show(box);
    EXPECT_EQ(rightRows.size(), rows) << Show(box);
    EXPECT_TRUE(Connected(pixels)) << Show(box);
    // Closed: the centre is shut in, wherever the box leaves room inside.
    if (columns >= 5 && rows >= 5) {
      EXPECT_TRUE(ShutIn(pixels, box)) << Show(box);
    }
    // Mirrored boxes give mirrored pixels.
    std::set<Pixel> mirrored;
    for (const auto& [x, y] : pixels) mirrored.insert({box.l + box.r - 1 - x, y});
    EXPECT_EQ(mirrored, pixels) << Show(box);
  }
}

TEST(EllipseRasterTest, CirclesFromOnePixelToAMillionStayWithinHalfAPixel) {
  // Radius r about the centre (cx, cy), boxes of both parities; the huge
  // ones looked at through a window where their outline passes.
  struct Case {
    int32_t cx, cy, r;
    TRect clip;
  };
  const Case cases[] = {
      {0, 0, 1, kEverywhere},
      {5, 5, 2, kEverywhere},
      {100, 100, 37, kEverywhere},
      {0, 0, 3500, {-400, -3600, 400, -3300}},
      {0, 0, 6600, {-2000, -6700, 2000, -6400}},
      {0, 0, 167000, {-1920, -167100, 1920, -166000}},
      {0, 0, 1000000, {-1920, -1000080, 1920, -999000}},
      {0, 0, 1000000, {999000, -540, 1000040, 540}},
  };
  for (const Case& c : cases)
    for (int extra = 0; extra <= 1; ++extra) {
      const Box box{c.cx - c.r, c.cy - c.r, c.cx + c.r + extra, c.cy + c.r + extra};
      const std::set<Pixel> pixels = Outline(box, c.clip);
      ASSERT_FALSE(pixels.empty()) << Show(box);
      const Real radius = box.a();
      for (const auto& [x, y] : pixels) {
        const Real dx = x - box.cx(), dy = y - box.cy();
        EXPECT_LE(std::fabs(std::sqrt(dx * dx + dy * dy) - radius), 0.5L + 1e-9L)
            << Show(box) << " pixel " << x << ", " << y;
        EXPECT_TRUE(x >= c.clip.left && x < c.clip.right && y >= c.clip.top && y < c.clip.bottom);
      }
      EXPECT_TRUE(Connected(pixels)) << Show(box);
    }
}

TEST(EllipseRasterTest, ClippingKeepsExactlyThePixelsInsideTheClip) {
  const Box box{-30, 10, 171, 90};
  const std::set<Pixel> whole = Outline(box);
  const TRect clips[] = {{0, 0, 100, 100}, {-50, 40, 200, 41}, {170, 0, 171, 100},
                         {200, 0, 300, 100}, {0, 50, 0, 60},   {-30, 10, 171, 90}};
  for (const TRect& clip : clips) {
    std::set<Pixel> inside;
    for (const Pixel& p : whole)
      if (p.first >= clip.left && p.first < clip.right && p.second >= clip.top && p.second < clip.bottom)
        inside.insert(p);
    EXPECT_EQ(Outline(box, clip), inside) << clip.left << "," << clip.top << "," << clip.right << "," << clip.bottom;
    EXPECT_EQ(ArcPixels(box, {200, 50}, {-40, 50}, clip).size(),
              std::count_if(inside.begin(), inside.end(), [&](const Pixel& p) { return p.second <= box.cy(); }))
        << "the upper half, clipped";
  }
}

// The turn from the start ray counterclockwise on screen to (x, y), in
// [0, 2 pi), about the ellipse's centre.
Real TurnFrom(const Box& box, TPoint start, Real x, Real y) {
  constexpr Real kTwoPi = 6.283185307179586476925L;
  const auto angle = [&](Real px, Real py) { return std::atan2(box.cy() - py, px - box.cx()); };
  Real t = angle(x, y) - angle(start.x, start.y);
  while (t < 0) t += kTwoPi;
  while (t >= kTwoPi) t -= kTwoPi;
  return t;
}

TEST(EllipseRasterTest, ArcsHoldTheOutlinePixelsBetweenTheirRaysCounterclockwise) {
  struct Case {
    Box box;
    TPoint start, end;
  };
  const Case cases[] = {
      {{100, 50, 200, 150}, {100, 100}, {200, 100}},  // lower half
      {{100, 50, 200, 150}, {200, 100}, {100, 100}},  // upper half
      {{100, 50, 200, 150}, {100, 100}, {150, 50}},   // three quarters
      {{100, 50, 200, 150}, {160, 90}, {150, 50}},    // a short arc, rays through inner points
      {{0, 0, 400, 61}, {390, 0}, {10, 0}},          // a flat ellipse, upper part
      {{-5000, -9800, 5001, 201}, {-10, 200}, {10, 200}},  // all but a sliver at the bottom
      {{0, 0, 2, 2}, {0, 0}, {1, 1}},
  };
  for (const Case& c : cases) {
    const std::set<Pixel> whole = Outline(c.box, {-400, -400, 500, 500});
    const std::set<Pixel> arc = ArcPixels(c.box, c.start, c.end, {-400, -400, 500, 500});
    const Real sweep = TurnFrom(c.box, c.start, c.end.x, c.end.y);
    size_t expected = 0;
    for (const auto& [x, y] : whole) {
      const Real turn = TurnFrom(c.box, c.start, x, y);
      // Pixels a hair from either ray may fall either way in long double.
      const bool clearlyIn = turn > 1e-12L && turn < sweep - 1e-12L;
      const bool clearlyOut = turn > sweep + 1e-12L && turn < 6.283185307179586L - 1e-12L;
      if (clearlyIn) {
        EXPECT_TRUE(arc.count({x, y})) << Show(c.box) << " missing " << x << ", " << y;
      }
      if (clearlyOut) {
        EXPECT_FALSE(arc.count({x, y})) << Show(c.box) << " stray " << x << ", " << y;
      }
      expected += clearlyIn;
    }
    for (const Pixel& p : arc) EXPECT_TRUE(whole.count(p)) << Show(c.box);
    EXPECT_GE(arc.size(), expected);
    EXPECT_TRUE(Connected(arc)) << Show(c.box);
  }
}

TEST(EllipseRasterTest, CoincidingRaysAndRaysThroughTheCentreGiveTheWholeOutline) {
  const Box box{0, 0, 41, 31};
  const std::set<Pixel> whole = Outline(box);
  EXPECT_EQ(ArcPixels(box, {20, 0}, {20, 0}), whole);
  EXPECT_EQ(ArcPixels(box, {25, 10}, {30, 5}), whole) << "points on one ray from the centre";
  EXPECT_EQ(ArcPixels(box, {20, 15}, {20, 15}), whole) << "both on the centre";
  // The centre stands for the ray to the right: to the left is the upper half.
  const std::set<Pixel> upper = ArcPixels(box, {20, 15}, {0, 15});
  for (const Pixel& p : upper) EXPECT_LE(p.second, 15);
  EXPECT_GT(upper.size(), whole.size() / 3);
}

TEST(EllipseRasterTest, DegenerateBoxesDrawLinesOrNothing) {
  EXPECT_TRUE(Outline({5, 5, 5, 20}).empty());
  EXPECT_TRUE(Outline({5, 5, 20, 5}).empty());
  EXPECT_EQ(Outline({5, 5, 6, 6}), (std::set<Pixel>{{5, 5}}));
  std::set<Pixel> column, row;
  for (int y = 5; y < 20; ++y) column.insert({5, y});
  for (int x = 5; x < 20; ++x) row.insert({x, 5});
  EXPECT_EQ(Outline({5, 5, 6, 20}), column);
  EXPECT_EQ(Outline({5, 5, 20, 6}), row);
}

TEST(EllipseRasterTest, BoxesAcrossTheWhole32BitRangeCostOnlyTheirVisiblePart) {
  const TRect screen{0, 0, 3840, 2160};
  struct Case {
    Box box;
    size_t atLeast;  // visible pixels
  };
  const Case cases[] = {
      {{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, 0},  // centred on the screen's corner, far away
      {{INT32_MIN, 1000, INT32_MAX, INT32_MAX}, 3840},    // its top runs along row 1000
      {{-(1 << 30), 500, (1 << 30) + 1920, (1 << 30) + 500}, 3840},
      {{100, INT32_MIN, INT32_MAX, INT32_MAX}, 2160},  // its left side runs down column 100
  };
  for (const Case& c : cases) {
    const std::set<Pixel> pixels = Outline(c.box, screen);
    EXPECT_GE(pixels.size(), c.atLeast) << Show(c.box);
    EXPECT_LE(pixels.size(), 4u * (3840 + 2160)) << Show(c.box);
    for (const auto& [x, y] : pixels) {
      EXPECT_TRUE(x >= 0 && x < 3840 && y >= 0 && y < 2160);
      EXPECT_LE(AxisDistance(c.box, x, y), 0.5L + 1e-6L) << Show(c.box) << " pixel " << x << ", " << y;
    }
    if (c.atLeast) {
      EXPECT_TRUE(Connected(pixels)) << Show(c.box);
    }
  }
}

TEST(EllipseRasterTest, TheInsideFillsBetweenTheOutlineAndNeverOnIt) {
  for (const Box& box : {Box{0, 0, 5, 5}, Box{10, 10, 14, 15}, Box{0, 0, 101, 40}, Box{-3, 2, 60, 9}}) {
    Collected outline, inside;
    const PixelRunSink insideSink = inside.Sink();
    ForEachEllipseRun(box.l, box.t, box.r, box.b, kEverywhere, outline.Sink(), &insideSink);
    EXPECT_LE(inside.MostAtOnePixel(), 1);
    const std::set<Pixel> ring = outline.Set(), filled = inside.Set();
    EXPECT_EQ(ring, Outline(box));
    for (const Pixel& p : filled) EXPECT_FALSE(ring.count(p)) << Show(box);
    // Each row of ring and inside together is one unbroken run.
    std::map<int64_t, std::pair<int64_t, int64_t>> span;
    std::map<int64_t, size_t> count;
    std::set<Pixel> all = ring;
    all.insert(filled.begin(), filled.end());
    for (const auto& [x, y] : all) {
      auto [it, fresh] = span.try_emplace(y, x, x);
      it->second.first = std::min(it->second.first, x);
      it->second.second = std::max(it->second.second, x);
      ++count[y];
    }
    for (const auto& [y, s] : span) EXPECT_EQ(static_cast<size_t>(s.second - s.first + 1), count[y]) << Show(box);
    EXPECT_FALSE(box.r - box.l >= 5 && filled.empty()) << Show(box);
  }
}

}  // namespace
}  // namespace glasslate
