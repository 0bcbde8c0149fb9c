#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "app/form1.h"
#include "fake_host.h"

namespace glasslate {
namespace {

using testing::FakeHost;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// One circle as drawn: its arc, its two cross lines and, for row circles and
// the adjustable circle alike, the label that follows.
struct DrawnCircle {
  std::array<int32_t, 8> arc{};
  TPoint hFrom, hTo, vFrom, vTo;
  std::string label;
  TPoint labelAt;
  int32_t labelFontSize = 0;
  TColor labelBrush = 0;
};

// Reads the canvas as a run of Arc, MoveTo, LineTo, MoveTo, LineTo, TextOut
// groups and fails when the calls come in any other order.
std::vector<DrawnCircle> Circles(const RecordingCanvas& canvas) {
  std::vector<DrawnCircle> out;
  const auto& calls = canvas.Calls();
  const DrawOp order[] = {DrawOp::Arc, DrawOp::MoveTo, DrawOp::LineTo, DrawOp::MoveTo, DrawOp::LineTo, DrawOp::TextOut};
  size_t i = 0;
  while (i < calls.size() && calls[i].op != DrawOp::Arc) ++i;
  for (; i + 6 <= calls.size(); i += 6) {
    for (size_t j = 0; j < 6; ++j)
      if (calls[i + j].op != order[j]) {
        ADD_FAILURE() << "call " << i + j << " is " << calls[i + j].ToString();
        return out;
      }
    DrawnCircle c;
    c.arc = calls[i].args;
    c.hFrom = {calls[i + 1].args[0], calls[i + 1].args[1]};
    c.hTo = {calls[i + 2].args[0], calls[i + 2].args[1]};
    c.vFrom = {calls[i + 3].args[0], calls[i + 3].args[1]};
    c.vTo = {calls[i + 4].args[0], calls[i + 4].args[1]};
    c.label = calls[i + 5].text;
    c.labelAt = {calls[i + 5].args[0], calls[i + 5].args[1]};
    c.labelFontSize = calls[i + 5].fontSize;
    c.labelBrush = calls[i + 5].brushColor;
    out.push_back(c);
  }
  EXPECT_EQ(i, calls.size()) << "calls left over after the circles";
  return out;
}

// The row circle starting at x = left with diameter d: box, arc start = end
// at (d + f, 20), cross through (left + f, 20 + f).
void ExpectRowCircle(const DrawnCircle& c, int32_t left, int32_t d, int32_t f, const std::string& label) {
  EXPECT_EQ(c.arc, (std::array<int32_t, 8>{left, 20, left + d, 20 + d, d + f, 20, d + f, 20})) << label;
  EXPECT_EQ(c.hFrom, (TPoint{left, 20 + f})) << label;
  EXPECT_EQ(c.hTo, (TPoint{left + d, 20 + f})) << label;
  EXPECT_EQ(c.vFrom, (TPoint{left + f, 20})) << label;
  EXPECT_EQ(c.vTo, (TPoint{left + f, 20 + d})) << label;
  EXPECT_EQ(c.label, label);
  EXPECT_EQ(c.labelAt, (TPoint{left + f + 2, f + 22})) << label;
  EXPECT_EQ(c.labelFontSize, 6) << label;
  EXPECT_EQ(c.labelBrush, clSilver) << label;
}

class CircleGaugeTest : public ::testing::Test {
 protected:
  // Draws at 96 pixels per inch and the default factor 1.025 unless the
  // test changes form.Scale.
  std::vector<DrawnCircle> Draw(double offset, int32_t width = 606, int32_t height = 84) {
    form.Offset = offset;
    form.PaintBox1.SetBounds(0, 0, width, height);
    host.paintBoxCanvas.Clear();
    host.windowCanvas.Clear();
    form.DrawCircleGauge();
    return Circles(host.paintBoxCanvas);
  }
  FakeHost host;
  TForm1 form{host};
};

TEST_F(CircleGaugeTest, RowOfTwelveAtTheDesignWidth) {
  const auto circles = Draw(0);
  ASSERT_EQ(circles.size(), 13u);  // 12 in the row, then the adjustable one
  ExpectRowCircle(circles[0], 20, 19, 9, "5");
  EXPECT_EQ(circles[1].arc[0], 44);
  EXPECT_EQ(circles[1].arc[2] - circles[1].arc[0], 23);
  ExpectRowCircle(circles[11], 496, 61, 30, "16");
  // Each box starts 5 pixels right of the last, the labels count up by 1 mm.
  for (size_t n = 1; n < 12; ++n) {
    EXPECT_EQ(circles[n].arc[0], circles[n - 1].arc[2] + 5) << n;
    EXPECT_EQ(circles[n].label, std::to_string(n + 5));
    EXPECT_EQ(circles[n].labelFontSize, 6);
  }
}

TEST_F(CircleGaugeTest, RowStopsByARealComparisonWithTheNextPosition) {
  // After 16 mm the next position is 562: 562 + 61 + 3.874... = 626.87, so a
  // 627-pixel area still takes a thirteenth circle and a 626-pixel one does not.
  struct Case {
    int32_t width;
    size_t rowCircles;
  };
  for (const Case& c : {Case{626, 12}, Case{627, 13}, Case{10, 1}, Case{0, 1}, Case{-5, 1}}) {
    const auto circles = Draw(0, c.width);
    ASSERT_EQ(circles.size(), c.rowCircles + 1) << c.width;
    EXPECT_EQ(circles[c.rowCircles - 1].label, std::to_string(c.rowCircles + 4)) << c.width;
  }
  // A window too narrow for a second circle still shows the first one whole.
  const auto narrow = Draw(0, 10);
  ExpectRowCircle(narrow[0], 20, 19, 9, "5");
}

TEST_F(CircleGaugeTest, RowIsBoundedByFortyCirclesWhateverTheFactor) {
  // A factor of 0 gives diameter 0 and a step of 5 pixels; NaN compares
  // false. Both would run past 40 without the bound.
  for (double scale : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    form.Scale = scale;
    const auto circles = Draw(0, 100000);
    ASSERT_EQ(circles.size(), 41u) << scale;
    EXPECT_EQ(circles[39].label, "44") << scale;
  }
  form.Scale = 0;
  const auto zero = Draw(0, 100000);
  ExpectRowCircle(zero[0], 20, 0, 0, "5");
  ExpectRowCircle(zero[39], 20 + 39 * 5, 0, 0, "44");
}

TEST_F(CircleGaugeTest, AdjustableCircleAndItsLabel) {
  struct Case {
    double offset;
    int32_t e, f;
    std::string label;
    TPoint labelAt;
  };
  const Case cases[] = {
      {0, 3, 1, "1", {10, 48}},
      {20, 81, 40, "21", {10, 48}},        // 20 itself keeps the label above the box
      {20.1, 81, 40, "21.1", {52, 102}},   // above 20 it moves inside, by the cross point
      {-1, 0, 0, "0", {10, 48}},
      {-2, -3, -1, "-1", {10, 48}},        // box corners swapped, lines run left and up
  };
  for (const Case& c : cases) {
    const auto circles = Draw(c.offset);
    ASSERT_FALSE(circles.empty());
    const DrawnCircle& a = circles.back();
    EXPECT_EQ(a.arc, (std::array<int32_t, 8>{10, 60, 10 + c.e, 60 + c.e, c.e + c.f, 60, c.e + c.f, 60}))
        << c.offset;
    EXPECT_EQ(a.hFrom, (TPoint{10, 60 + c.f})) << c.offset;
    EXPECT_EQ(a.hTo, (TPoint{10 + c.e, 60 + c.f})) << c.offset;
    EXPECT_EQ(a.vFrom, (TPoint{10 + c.f, 60})) << c.offset;
    EXPECT_EQ(a.vTo, (TPoint{10 + c.f, 60 + c.e})) << c.offset;
    EXPECT_EQ(a.label, c.label) << c.offset;
    EXPECT_EQ(a.labelAt, c.labelAt) << c.offset;
    // The canvas's own font (12 pixels, 9 points), not the row's size 6.
    EXPECT_EQ(a.labelFontSize, 9) << c.offset;
    EXPECT_EQ(a.labelBrush, clSilver) << c.offset;
  }
}

TEST_F(CircleGaugeTest, LinesAndCirclesTakeThePenAndTheAdjustableLabelTheFontAsChosen) {
  // The clear before and the canvases put back: gauge_clear_first_test.cpp.
  host.paintBoxCanvas.SetPenColor(clLime);
  host.paintBoxCanvas.SetFontSize(11);
  Draw(0);
  for (const DrawCall& c : host.paintBoxCanvas.Calls()) {
    if (c.op == DrawOp::Arc || c.op == DrawOp::LineTo) {
      EXPECT_EQ(c.penColor, clLime) << c.ToString();
    }
  }
  EXPECT_EQ(host.paintBoxCanvas.CallsOf(DrawOp::TextOut).back().fontSize, 11);
}

TEST_F(CircleGaugeTest, AbsurdOffsetsSaturate) {
  // 1e300 mm: e and f saturate at the top of the 32-bit range, and so does
  // every sum built on them; nothing wraps round to a small number.
  auto circles = Draw(1e300);
  ASSERT_EQ(circles.size(), 13u);
  EXPECT_EQ(circles.back().arc, (std::array<int32_t, 8>{10, 60, kMax, kMax, kMax, 60, kMax, 60}));
  EXPECT_EQ(circles.back().hTo, (TPoint{kMax, kMax}));
  EXPECT_EQ(circles.back().labelAt, (TPoint{kMax, kMax}));
  EXPECT_EQ(circles.back().label, "1E300");

  circles = Draw(-1e300);
  ASSERT_EQ(circles.size(), 13u);
  EXPECT_EQ(circles.back().arc, (std::array<int32_t, 8>{10, 60, 10 + kMin, 60 + kMin, kMin, 60, kMin, 60}));
  EXPECT_EQ(circles.back().labelAt, (TPoint{10, 48}));

  // -49 mm: e = trunc(-189.8) = -189, f = trunc(-94.9) = -94.
  circles = Draw(-50);
  ASSERT_EQ(circles.size(), 13u);
  EXPECT_EQ(circles.back().arc, (std::array<int32_t, 8>{10, 60, -179, -129, -283, 60, -283, 60}));
  EXPECT_EQ(circles.back().vTo, (TPoint{-84, -129}));
  EXPECT_EQ(circles.back().label, "-49");
}

TEST_F(CircleGaugeTest, AbsurdFactorAndWidthSaturate) {
  // Every row diameter saturates; the position sum must not wrap, or the
  // row would run on over negative positions.
  form.Scale = 1e300;
  const auto circles = Draw(0, kMax);
  ASSERT_EQ(circles.size(), 2u);
  EXPECT_EQ(circles[0].arc, (std::array<int32_t, 8>{20, 20, kMax, kMax, kMax, 20, kMax, 20}));
  EXPECT_EQ(circles[0].labelAt, (TPoint{kMax, kMax}));
}

TEST_F(CircleGaugeTest, RedrawOverlayDrawsTheCircleGaugeInCircleMode) {
  form.Mode = modeCircle;
  form.PaintBox1.SetBounds(0, 0, 606, 84);
  host.paintBoxCanvas.Clear();
  form.RedrawOverlay();
  const auto circles = Circles(host.paintBoxCanvas);
  ASSERT_EQ(circles.size(), 13u);
  ExpectRowCircle(circles[0], 20, 19, 9, "5");
  EXPECT_EQ(host.windowCanvas.CallsOf(DrawOp::FillRect).size(), 1u);
  EXPECT_EQ(host.overlaysDrawn, 1);
}

}  // namespace
}  // namespace glasslate
