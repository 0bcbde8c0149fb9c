// The line walk: the pixels GDI gives a one-pixel pen, held here to the
// rule itself (the pixel nearest the line in each column or row, halves to
// the smaller coordinate, the end left out), cut to a surface without moving
// a pixel, and exact for ends anywhere in the 32-bit range. The comparison
// with GDI's own pixels runs under Wine (tests/gdi_lines).
#include "platform/line_raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace glasslate {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kWidth = 64, kHeight = 48;

using Pixel = std::pair<int64_t, int64_t>;

struct LineCase {
  const char* name;
  TPoint from, to;
};

std::ostream& operator<<(std::ostream& out, const LineCase& c) {
  return out << c.name << " (" << c.from.x << ", " << c.from.y << ") to (" << c.to.x << ", " << c.to.y << ")";
}

// Every pixel the walk plots, and how often.
std::map<Pixel, int> Walked(TPoint from, TPoint to, int64_t width = kWidth, int64_t height = kHeight) {
  std::map<Pixel, int> seen;
  WalkLine(from, to, width, height, [&](int64_t x, int64_t y) { ++seen[{x, y}]; });
  return seen;
}

// The rule, pixel by pixel over the whole surface: (x, y) belongs to the
// line when its major coordinate lies from the start's up to but not
// including the end's, and its minor coordinate is within half a pixel of
// the line's, exactly half only below (or left of) it. Integers only.
__extension__ typedef __int128 Wide;

bool OnLine(TPoint from, TPoint to, int64_t x, int64_t y) {
  const int64_t dx = static_cast<int64_t>(to.x) - from.x, dy = static_cast<int64_t>(to.y) - from.y;
  const bool xMajor = (dx < 0 ? -dx : dx) > (dy < 0 ? -dy : dy);
  const int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
  const int64_t length = dMajor < 0 ? -dMajor : dMajor;
  const int64_t i = ((xMajor ? x - from.x : y - from.y)) * (dMajor < 0 ? -1 : 1);
  if (length == 0 || i < 0 || i >= length) return false;
  // 2 * length * (minor - the line's minor at step i)
  const Wide e = static_cast<Wide>(2) * length * ((xMajor ? y - from.y : x - from.x)) -
                 static_cast<Wide>(2) * dMinor * i;
  return -length <= e && e < length;
}

std::set<Pixel> ByTheRule(TPoint from, TPoint to, int64_t width = kWidth, int64_t height = kHeight) {
  std::set<Pixel> out;
  for (int64_t y = 0; y < height; ++y)
    for (int64_t x = 0; x < width; ++x)
      if (OnLine(from, to, x, y)) out.insert({x, y});
  return out;
}

::testing::AssertionResult WalksTheRule(const LineCase& c) {
  const std::map<Pixel, int> walked = Walked(c.from, c.to);
  std::set<Pixel> got;
  for (const auto& [p, n] : walked) {
    if (n != 1) return ::testing::AssertionFailure() << "pixel (" << p.first << ", " << p.second << ") plotted " << n << " times";
    got.insert(p);
  }
  const std::set<Pixel> want = ByTheRule(c.from, c.to);
  if (got == want) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure();
  for (const Pixel& p : want)
    if (!got.count(p)) failure << " missing (" << p.first << ", " << p.second << ")";
  for (const Pixel& p : got)
    if (!want.count(p)) failure << " extra (" << p.first << ", " << p.second << ")";
  return failure;
}

// Half-way cases in all eight directions (a line of length 2 or 4 across
// one pixel, or 6 across 3), the axes and diagonals, short and clipped
// lines, and ends at the limits of the 32-bit range.
const LineCase kCases[] = {
    {"right 2 down 1 (half-way)", {10, 10}, {12, 11}},
    {"right 2 up 1 (half-way)", {10, 10}, {12, 9}},
    {"left 2 down 1 (half-way)", {10, 10}, {8, 11}},
    {"left 2 up 1 (half-way)", {10, 10}, {8, 9}},
    {"down 2 right 1 (half-way)", {10, 10}, {11, 12}},
    {"down 2 left 1 (half-way)", {10, 10}, {9, 12}},
    {"up 2 right 1 (half-way)", {10, 10}, {11, 8}},
    {"up 2 left 1 (half-way)", {10, 10}, {9, 8}},
    {"right 4 down 1", {20, 20}, {24, 21}},
    {"left 4 up 1", {24, 21}, {20, 20}},
    {"up 6 left 3", {30, 30}, {27, 24}},
    {"down 6 right 3", {27, 24}, {30, 30}},
    {"right 10 up 5", {5, 40}, {15, 35}},
    {"left 10 down 5", {15, 35}, {5, 40}},
    {"right 1", {3, 3}, {4, 3}},
    {"left 1", {4, 3}, {3, 3}},
    {"down 1", {3, 3}, {3, 4}},
    {"up 1 right 1", {3, 4}, {4, 3}},
    {"right 3 down 1", {40, 3}, {43, 4}},
    {"right 3 up 2", {40, 6}, {43, 4}},
    {"left 3 down 2", {43, 4}, {40, 6}},
    {"horizontal leftwards", {50, 7}, {2, 7}},
    {"vertical upwards", {7, 47}, {7, 0}},
    {"diagonal down right", {0, 0}, {47, 47}},
    {"diagonal up left", {47, 47}, {0, 0}},
    {"diagonal up right", {0, 47}, {47, 0}},
    {"diagonal down left", {63, 0}, {16, 47}},
    {"gentle, far left to far right", {-30000, 11}, {30000, 12}},
    {"gentle, far right to far left", {30000, 12}, {-30000, 11}},
    {"steep, far above to far below", {20, -30001}, {21, 30000}},
    {"from far outside, ending inside", {-1000001, -500000}, {31, 17}},
    {"from inside, ending far outside", {31, 17}, {1000001, 500001}},
    {"crossing a corner only", {-10, 40}, {10, 60}},
    {"passing beside the surface", {-10, 50}, {100, 49}},
    {"ending exactly at the edge", {10, 10}, {64, 37}},
    {"across the whole 32-bit range", {kMin, kMin}, {kMax, kMax - 7}},
    {"the 32-bit range the other way", {kMax, kMin + 3}, {kMin, kMax}},
    {"from the top limit down through the middle", {33, kMin}, {30, kMax}},
    {"a saturated end, nearly horizontal", {12, 20}, {kMax, 21}},
    {"a saturated start, nearly vertical", {kMin, kMin}, {40, 23}},
    {"far outside both ways, missing", {kMin, kMin}, {kMax, kMin + 1}},
    {"along the top limit", {kMin, kMin}, {kMax, kMin}},
    {"along the left column from afar", {0, kMax}, {0, kMin}},
    {"a point", {9, 9}, {9, 9}},
};

class LineRuleTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineRuleTest, WalksEachPixelOfTheRuleOnce) { EXPECT_TRUE(WalksTheRule(GetParam())); }

INSTANTIATE_TEST_SUITE_P(Lines, LineRuleTest, ::testing::ValuesIn(kCases));

TEST(LineRasterTest, HalfWayPixelsGoUpOrLeftWhicheverWayTheLineRuns) {
  // Two pixels of a line across one row: the second lies exactly between
  // two rows and takes the upper one, also drawn the other way.
  std::map<Pixel, int> expect{{{10, 10}, 1}, {{11, 10}, 1}};
  EXPECT_EQ(Walked({10, 10}, {12, 11}), expect);
  expect = {{{12, 11}, 1}, {{11, 10}, 1}};
  EXPECT_EQ(Walked({12, 11}, {10, 10}), expect);
  // The same for a steep line: the left column.
  expect = {{{10, 10}, 1}, {{10, 11}, 1}};
  EXPECT_EQ(Walked({10, 10}, {11, 12}), expect);
  expect = {{{11, 12}, 1}, {{10, 11}, 1}};
  EXPECT_EQ(Walked({11, 12}, {10, 10}), expect);
}

TEST(LineRasterTest, ALineAndItsReverseShareAllButTheirEnds) {
  std::mt19937 random(31);
  std::uniform_int_distribution<int32_t> near(-20, 80), far(kMin, kMax);
  for (int n = 0; n < 2000; ++n) {
    const bool extreme = n % 4 == 3;
    const TPoint a{extreme ? far(random) : near(random), near(random)};
    const TPoint b{near(random), extreme ? far(random) : near(random)};
    std::map<Pixel, int> forward = Walked(a, b), backward = Walked(b, a);
    const auto addEnd = [](std::map<Pixel, int>& set, TPoint p) {
      if (p.x >= 0 && p.y >= 0 && p.x < kWidth && p.y < kHeight) set[{p.x, p.y}] = 1;
    };
    if (a == b) continue;
    addEnd(forward, b);
    addEnd(backward, a);
    ASSERT_EQ(forward, backward) << "(" << a.x << ", " << a.y << ") to (" << b.x << ", " << b.y << ")";
  }
}

// The walk cut to the surface against the same line walked whole from its
// start, step by step, then cut pixel by pixel: seeded lines through a
// point of the surface with ends up to 36,000 px outside, in directions of
// small whole numbers, so many pass exactly half-way between two pixels,
// also where they cross the surface's edges.
TEST(LineRasterTest, CuttingToTheSurfaceMovesNoPixel) {
  std::mt19937 random(2027);
  std::uniform_int_distribution<int32_t> unit(-12, 12), reach(0, 3000), inX(-2, kWidth + 1), inY(-2, kHeight + 1);
  for (int n = 0; n < 1500; ++n) {
    const int32_t ux = unit(random), uy = unit(random), before = reach(random), after = reach(random);
    const TPoint through{inX(random), inY(random)};
    const TPoint a{through.x - ux * before, through.y - uy * before};
    const TPoint b{through.x + ux * after, through.y + uy * after};
    if (a == b) continue;
    std::map<Pixel, int> whole;
    const LineSteps line(a, b);
    line.Walk(0, line.Length(), [&](int64_t x, int64_t y) {
      if (x >= 0 && y >= 0 && x < kWidth && y < kHeight) ++whole[{x, y}];
    });
    ASSERT_EQ(Walked(a, b), whole) << "(" << a.x << ", " << a.y << ") to (" << b.x << ", " << b.y << ")";
  }
}

TEST(LineRasterTest, LinesAcrossTheWholeRangeFollowTheRuleOnATallSurface) {
  // A surface far taller than wide: the long steep lines and the nearly
  // horizontal ones through it enter and leave by the long edges.
  const LineCase cases[] = {
      {"steep through the whole range", {kMin, kMin}, {kMax - 1, kMax}},
      {"nearly flat from the far right", {kMax, 600}, {kMin, 601}},
      {"steep from the far bottom", {7, kMax}, {2, kMin}},
  };
  for (const LineCase& c : cases) {
    std::map<Pixel, int> walked = Walked(c.from, c.to, 8, 2000);
    std::set<Pixel> got;
    for (const auto& [p, times] : walked) {
      EXPECT_EQ(times, 1) << c;
      got.insert(p);
    }
    EXPECT_EQ(got, ByTheRule(c.from, c.to, 8, 2000)) << c;
  }
}

}  // namespace
}  // namespace glasslate
