#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "app/form1.h"
#include "drawn_segments.h"
#include "fake_host.h"
#include "gauges/calibration.h"
#include "gauges/ruler.h"

namespace glasslate {
namespace {

using testing::DrawnSegments;
using testing::FakeHost;
using testing::Segment;

class RulerTest : public ::testing::Test {
 protected:
  void Draw(double offset, int32_t width = 606, int32_t height = 84) {
    form.Offset = offset;
    form.PaintBox1.SetBounds(0, 0, width, height);
    // Emptying both canvases first lets a test call Draw several times and still count only the
    // calls of the latest drawing.
    host.paintBoxCanvas.Clear();
    host.windowCanvas.Clear();
    form.DrawRuler();
    segments = DrawnSegments(host.paintBoxCanvas);
  }
  FakeHost host;
  // Built on host, so it must stay declared after it: members are made in this order and destroyed
  // in reverse.
  TForm1 form{host};
  std::vector<Segment> segments;
};

TEST(CalibrationTest, PixelsPerMmAtDefaultFactor) {
  // Repeats the rounding steps expected of the factor: 96 / 25.4 is first rounded to a double, the
  // product is then formed in long double and rounded once more. Multiplying plain doubles could
  // differ in the last bit, and EXPECT_EQ allows no difference.
  const double expected =
      static_cast<double>(static_cast<long double>(96 / 25.4) * static_cast<long double>(1.025));
  EXPECT_EQ(PixelsPerMm(96, 1.025), expected);
  EXPECT_NEAR(PixelsPerMm(96, 1.025), 3.8740157480314963, 1e-15);
  // For every resolution from 48 to 480 the first product equals the plain
  // double division.
  for (int ppi = 48; ppi <= 480; ++ppi) EXPECT_EQ(PixelsPerMm(ppi, 1.0), ppi / 25.4) << ppi;
}

TEST_F(RulerTest, OffsetZeroBaseArmAlongTheBottomEdge) {
  Draw(0);
  ASSERT_FALSE(segments.empty());
  EXPECT_EQ(segments[0].from, (TPoint{0, 84}));
  EXPECT_EQ(segments[0].to, (TPoint{606, 84}));

  // Base ticks: every segment starting on y = 84 before the upright arm.
  std::vector<int32_t> feet;
  // Segment 0 is the arm itself, so the ticks start at 1.
  size_t i = 1;
  int labelled = 0, mid = 0;
  // The tick at 0 also starts at (0, 84), so only both ends together tell the upright arm from it.
  for (; i < segments.size() && !(segments[i].from == TPoint{0, 84} && segments[i].to == TPoint{0, 0}); ++i) {
    const Segment& s = segments[i];
    EXPECT_EQ(s.from.y, 84);
    EXPECT_EQ(s.to.x, s.from.x);
    // A labelled or middle position has two segments, a 20-pixel tick and a longer one over it, so
    // feet holds every millimetre and the other two counts come on top.
    if (s.to.y == 64) feet.push_back(s.from.x);
    else if (s.to.y == 54) ++mid;
    else if (s.to.y == 44) ++labelled;
    else ADD_FAILURE() << "tick to y " << s.to.y;
  }
  // One millimetre is about 3.874 pixels and 606 / 3.874 is about 156.4, so ticks 0 to 156 fit.
  ASSERT_EQ(feet.size(), 157u);
  // Positions are cut, not rounded: 3 × 3.874 = 11.62 gives 11, and 8 × 3.874 = 30.99 gives 30.
  const std::vector<int32_t> first = {0, 3, 7, 11, 15, 19, 23, 27, 30, 34, 38};
  EXPECT_EQ(std::vector<int32_t>(feet.begin(), feet.begin() + 11), first);
  EXPECT_EQ(labelled, 16);
  EXPECT_EQ(mid, 16);

  // Labels 0..150 centred over the 40-pixel ticks, top at 39.
  const std::vector<int32_t> labelX = {0, 38, 77, 116, 154, 193, 232, 271, 309, 348, 387, 426, 464, 503, 542, 581};
  auto texts = host.paintBoxCanvas.CallsOf(DrawOp::TextOut);
  // The labels of the upright arm follow in the same list, so there may be more than 16; the base
  // labels are the first ones.
  ASSERT_GE(texts.size(), 16u);
  for (size_t n = 0; n < 16; ++n) {
    const std::string label = std::to_string(n * 10);
    EXPECT_EQ(texts[n].text, label);
    // Widths measured at size 6 (8 pixels): 3 pixels a character here.
    const int32_t w = 3 * static_cast<int32_t>(label.size());
    // For example, "10" is 6 pixels wide and starts at 38 - 3 = 35; "100" is 9 wide and, as 9 / 2
    // is cut to 4, starts at 387 - 4 = 383.
    EXPECT_EQ(texts[n].args[0], labelX[n] - w / 2) << label;
    EXPECT_EQ(texts[n].args[1], 39);
    EXPECT_EQ(texts[n].fontSize, 6);
    EXPECT_EQ(texts[n].brushColor, clSilver);
    EXPECT_EQ(texts[n].brushStyle, TBrushStyle::bsSolid);
  }
}

TEST_F(RulerTest, OffsetZeroUprightArmAlongTheLeftEdge) {
  Draw(0);
  size_t i = 0;
  while (i < segments.size() && !(segments[i].from == TPoint{0, 84} && segments[i].to == TPoint{0, 0})) ++i;
  ASSERT_LT(i, segments.size()) << "no upright arm";
  std::vector<int32_t> feet, mid, labelled;
  // The first ++i steps over the arm, leaving only its ticks.
  for (++i; i < segments.size(); ++i) {
    const Segment& s = segments[i];
    EXPECT_EQ(s.from.x, 0);
    EXPECT_EQ(s.to.y, s.from.y);
    if (s.to.x == 20) feet.push_back(s.from.y);
    if (s.to.x == 30) mid.push_back(s.from.y);
    if (s.to.x == 40) labelled.push_back(s.from.y);
  }
  // Ticks climb from the bottom edge, and the difference is what gets cut: 84 - 3.874 = 80.13
  // gives 80, and tick 21 at 84 - 81.35 = 2.65 gives 2. Tick 22 would lie above the top edge.
  EXPECT_EQ(feet, (std::vector<int32_t>{84, 80, 76, 72, 68, 64, 60, 56, 53, 49, 45, 41, 37, 33, 29, 25, 22, 18, 14, 10, 6, 2}));
  EXPECT_EQ(mid, (std::vector<int32_t>{64, 25}));
  EXPECT_EQ(labelled, (std::vector<int32_t>{84, 45, 6}));

  // The turned labels: a font made per label at escapement 900, cell height
  // 9, clear brush, then deleted.
  std::vector<DrawCall> turned;
  for (const DrawCall& c : host.paintBoxCanvas.CallsOf(DrawOp::TextOut))
    if (c.escapement != 0) turned.push_back(c);
  ASSERT_EQ(turned.size(), 3u);
  for (size_t n = 0; n < 3; ++n) {
    const std::string label = std::to_string(n * 10);
    EXPECT_EQ(turned[n].text, label);
    EXPECT_EQ(turned[n].escapement, 900);
    EXPECT_EQ(turned[n].fontHeight, 9);
    EXPECT_EQ(turned[n].brushStyle, TBrushStyle::bsClear);
    // The width is measured in the plain size-6 font.
    const int32_t w = (8 / 4 + 1) * static_cast<int32_t>(label.size());
    EXPECT_EQ(turned[n].args[0], 45);
    // Text at escapement 900 runs upwards, so it starts half its width below the tick to be
    // centred on it: "10" starts at 45 + 3 = 48.
    EXPECT_EQ(turned[n].args[1], labelled[n] + w / 2);
  }
  EXPECT_EQ(host.paintBoxCanvas.LiveFontObjects(), 0);
}

TEST_F(RulerTest, TurnedRulers) {
  auto escapements = [&] {
    std::vector<int32_t> out;
    for (const DrawCall& c : host.paintBoxCanvas.CallsOf(DrawOp::TextOut))
      if (c.escapement != 0) out.push_back(c.escapement);
    return out;
  };
  Draw(30);
  // The start fits 84 × sin 30 = 42. From there the arm goes 554 right and 320 up, and 320 / 554
  // is about tan 30; y grows downwards, so the far end is negative.
  EXPECT_EQ(segments[0].from, (TPoint{42, 84}));
  EXPECT_EQ(segments[0].to, (TPoint{596, -236}));
  ASSERT_FALSE(escapements().empty());
  EXPECT_EQ(escapements()[0], 930);

  Draw(-30);
  EXPECT_EQ(segments[0].from, (TPoint{-42, 84}));
  // The opposite sign moves the start left by the same 42 and sends the arm down, to below the
  // paint box.
  EXPECT_EQ(segments[0].to, (TPoint{577, 441}));

  Draw(-0.1);
  ASSERT_FALSE(escapements().empty());
  // The result is cut to a whole number: 900 - 0.1 = 899.9 gives 899.
  EXPECT_EQ(escapements()[0], 899);
}

TEST_F(RulerTest, HeightZeroDrawsBaseArmAndEmptyUprightArm) {
  Draw(0, 606, 0);
  ASSERT_GE(segments.size(), 2u);
  EXPECT_EQ(segments[0].from, (TPoint{0, 0}));
  EXPECT_EQ(segments[0].to, (TPoint{606, 0}));
  // The last segment is the upright arm of length 0 with no ticks after it.
  EXPECT_EQ(segments.back().from, (TPoint{0, 0}));
  EXPECT_EQ(segments.back().to, (TPoint{0, 0}));
}

TEST_F(RulerTest, UnusableFactorsDrawArmsWithoutTicksAndNeverHang) {
  // With 0 or 1e-300 a tick step would never reach the end of the arm, and comparisons with NaN
  // are false, so a loop waiting for a position to pass the end would not stop.
  for (double scale : {0.0, -1.0, 1e-300, std::numeric_limits<double>::quiet_NaN(),
                       std::numeric_limits<double>::infinity()}) {
    form.Scale = scale;
    Draw(0);
    // Exactly the two arms, base first, and no tick.
    ASSERT_EQ(segments.size(), 2u) << scale;
    EXPECT_EQ(segments[0].to, (TPoint{606, 84}));
    EXPECT_EQ(segments[1].to, (TPoint{0, 0}));
  }
}

TEST_F(RulerTest, AbsurdOffsetsAndSizesSaturateInsteadOfOverflowing) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  // A window of 2^31 - 1 pixels each way: the arms are some 10^9 pixels
  // long, too many ticks to walk, so each arm is its bare line. Where an end
  // lies past the 32-bit range it stops at the edge of the range; nothing
  // wraps round to the other side.
  struct Case {
    double offset;
    Segment base, upright;
  };
  const Case cases[] = {
      // Not turned: along the bottom edge and up the left one.
      {0, {{0, kMax}, {kMax, kMax}}, {{0, kMax}, {0, 0}}},
      // H sin 45 = 1518500249; the base arm's end at x = 2680710024 is cut
      // to the range, the upright one's ends inside it.
      {45, {{1518500249, kMax}, {kMax, 985273871}}, {{1518500249, kMax}, {-341275143, 287708254}}},
      // The base arm of H (1 + sin 45) pixels is 2^31 - 1 long as drawn and
      // its end, below the bottom, is cut to the range.
      {-45, {{-1518500249, kMax}, {1073741823, kMax}}, {{-1518500249, kMax}, {341275143, 287708254}}},
      // A quarter turn (a little more with the truncated degree): the
      // upright arm, H sqrt 2 long, runs left along the bottom edge.
      {90, {{kMax, kMax}, {kMax - 1, 0}}, {{kMax, kMax}, {-889516851, kMax}}},
  };
  for (const Case& c : cases) {
    Draw(c.offset, kMax, kMax);
    ASSERT_EQ(segments.size(), 2u) << c.offset;
    EXPECT_EQ(segments[0], c.base) << c.offset;
    EXPECT_EQ(segments[1], c.upright) << c.offset;
  }
  // Turns far beyond a full circle: still the two bare arms from one corner
  // on the bottom edge, with ends cut to the range where they pass it.
  for (double offset : {1e300, -1e300, 1e18}) {
    Draw(offset, kMax, kMax);
    ASSERT_EQ(segments.size(), 2u) << offset;
    EXPECT_EQ(segments[0].from.y, kMax) << offset;
    EXPECT_EQ(segments[1].from, segments[0].from) << offset;
  }
  Draw(1e300, kMax, kMax);
  EXPECT_EQ(segments[0].to, (TPoint{kMin, kMax}));
}

}  // namespace
}  // namespace glasslate
