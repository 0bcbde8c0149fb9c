#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "app/form1.h"
#include "fake_host.h"
#include "gauges/protractor.h"

namespace glasslate {
namespace {

using testing::FakeHost;

// One step of the scale: the MoveTo to the inner point, for a labelled step
// the label and the MoveTo to the centre, then the LineTo to the rim.
struct Step {
  TPoint inner;
  std::optional<DrawCall> label;
  TPoint from, to;
  TColor color = 0;
};

std::vector<Step> Steps(const RecordingCanvas& canvas) {
  std::vector<Step> out;
  Step step;
  bool open = false;
  for (const DrawCall& c : canvas.Calls()) {
    switch (c.op) {
      case DrawOp::MoveTo:
        if (!open) step = Step{{c.args[0], c.args[1]}, std::nullopt, {}, {}, 0};
        open = true;
        step.from = {c.args[0], c.args[1]};
        break;
      case DrawOp::TextOut:
        EXPECT_TRUE(open && !step.label) << c.ToString();
        step.label = c;
        break;
      case DrawOp::LineTo:
        EXPECT_TRUE(open) << c.ToString();
        step.to = {c.args[0], c.args[1]};
        step.color = c.penColor;
        out.push_back(step);
        open = false;
        break;
      default: ADD_FAILURE() << "unexpected " << c.ToString();
    }
  }
  EXPECT_FALSE(open) << "a step without its line";
  return out;
}

// Width of a label in the size-6 font of the recording canvas (8 pixels).
int32_t LabelWidth(const std::string& text) { return 3 * static_cast<int32_t>(text.size()); }

class ProtractorTest : public ::testing::Test {
 protected:
  std::vector<Step> Draw(double offset, int32_t width = 606, int32_t height = 84) {
    form.Offset = offset;
    form.PaintBox1.SetBounds(0, 0, width, height);
    host.paintBoxCanvas.Clear();
    host.windowCanvas.Clear();
    form.DrawProtractor();
    return Steps(host.paintBoxCanvas);
  }
  FakeHost host;
  TForm1 form{host};
};

TEST(SnapToZeroTest, OnlyValuesStrictlyInsideTheBandBecomeZero) {
  struct Case {
    double in, out;
  };
  const Case cases[] = {{0.5e-6, 0}, {-0.5e-6, 0}, {-1.1e-8, 0}, {0, 0},     {1e-6, 1e-6},
                        {-1e-6, -1e-6}, {1.0000001e-6, 1.0000001e-6}, {0.3, 0.3}, {-54, -54}};
  FakeHost host;
  TForm1 form{host};
  for (const Case& c : cases) {
    EXPECT_EQ(SnapToZero(c.in), c.out) << c.in;
    EXPECT_EQ(form.SnapToZero(c.in), c.out) << c.in;
  }
}

TEST_F(ProtractorTest, ScaleAtTheDesignSize) {
  const auto steps = Draw(0);
  ASSERT_EQ(steps.size(), 91u);
  // Step n is the nominal angle 2n; the labelled ones are 10, 20, ..., 180.
  for (size_t n = 0; n < steps.size(); ++n) {
    const bool labelled = n % 5 == 0 && n > 0;
    EXPECT_EQ(steps[n].label.has_value(), labelled) << 2 * n;
    EXPECT_EQ(steps[n].color, labelled ? clRed : clBlack) << 2 * n;
    if (labelled) {
      EXPECT_EQ(steps[n].from, (TPoint{303, 84})) << 2 * n;
      EXPECT_EQ(steps[n].label->text, std::to_string(2 * n));
      EXPECT_EQ(steps[n].label->fontSize, 6);
      EXPECT_EQ(steps[n].label->brushColor, clSilver);
      EXPECT_EQ(steps[n].label->args[1], steps[n].to.y - 8) << 2 * n;  // above the rim point
    } else {
      EXPECT_EQ(steps[n].from, steps[n].inner) << 2 * n;
    }
  }

  // a = 0 and a = 2: ticks from half the radius to the rim.
  EXPECT_EQ(steps[0].inner, (TPoint{330, 84}));
  EXPECT_EQ(steps[0].to, (TPoint{357, 84}));
  EXPECT_EQ(steps[1].inner, (TPoint{329, 83}));
  EXPECT_EQ(steps[1].to, (TPoint{356, 82}));
  // a = 10: label starting at the rim point, then the red radius.
  EXPECT_EQ(steps[5].label->args[0], 356);
  EXPECT_EQ(steps[5].label->args[1], 66);
  EXPECT_EQ(steps[5].to, (TPoint{356, 74}));
  // a = 90: the radius is exactly vertical (no x of 302 from a cosine of
  // about -2e-10), the label centred on it.
  EXPECT_EQ(steps[45].to, (TPoint{303, 30}));
  EXPECT_EQ(steps[45].inner, (TPoint{303, 57}));
  EXPECT_EQ(steps[45].label->args[0], 303 - LabelWidth("90") / 2);
  EXPECT_EQ(steps[45].label->args[1], 22);
  // a = 180: the label ends at the rim point.
  EXPECT_EQ(steps[90].to, (TPoint{249, 84}));
  EXPECT_EQ(steps[90].label->args[0], 249 - LabelWidth("180"));
  EXPECT_EQ(steps[90].label->args[1], 76);
}

TEST_F(ProtractorTest, OffsetTurnsTheScaleButNotTheLabels) {
  const auto steps = Draw(45);
  ASSERT_EQ(steps.size(), 91u);
  EXPECT_EQ(steps[0].inner, (TPoint{322, 64}));
  EXPECT_EQ(steps[0].to, (TPoint{341, 45}));
  // 170 and 180 turned by 45 point below the centre; their labels keep the
  // right alignment and texts of the nominal angles.
  for (size_t n : {85u, 90u}) {
    EXPECT_GT(steps[n].to.y, 84) << 2 * n;
    EXPECT_LT(steps[n].to.x, 303) << 2 * n;
    const std::string text = std::to_string(2 * n);
    EXPECT_EQ(steps[n].label->text, text);
    EXPECT_EQ(steps[n].label->args[0], steps[n].to.x - LabelWidth(text));
  }
  // 90 + 45 points up and left; its label is still centred.
  EXPECT_EQ(steps[45].label->args[0], steps[45].to.x - LabelWidth("90") / 2);
}

TEST_F(ProtractorTest, RadiusColourFollowsTheChosenColour) {
  struct Case {
    TColor chosen, radius;
  };
  for (const Case& c : {Case{clBlack, clRed}, Case{clFuchsia, clBlack}, Case{clLime, clRed}, Case{clRed, clRed},
                        Case{clWhite, clRed}}) {
    host.paintBoxCanvas.SetPenColor(c.chosen);
    const auto steps = Draw(0);
    ASSERT_EQ(steps.size(), 91u);
    int radii = 0;
    for (const Step& s : steps) {
      if (s.label) ++radii;
      EXPECT_EQ(s.color, s.label ? c.radius : c.chosen) << c.chosen;
      // The label itself is drawn before the pen changes.
      if (s.label) {
        EXPECT_EQ(s.label->penColor, c.chosen);
      }
    }
    EXPECT_EQ(radii, 18);
    EXPECT_EQ(host.paintBoxCanvas.PenColor(), c.chosen);
  }
}

TEST_F(ProtractorTest, ZeroAndNegativeRadius) {
  // Height 30: every point is the centre, labels next to it.
  auto steps = Draw(0, 606, 30);
  ASSERT_EQ(steps.size(), 91u);
  for (const Step& s : steps) {
    EXPECT_EQ(s.inner, (TPoint{303, 30}));
    EXPECT_EQ(s.to, (TPoint{303, 30}));
  }
  EXPECT_EQ(steps[5].label->args[0], 303);
  EXPECT_EQ(steps[5].label->args[1], 22);
  EXPECT_EQ(steps[90].label->args[0], 303 - LabelWidth("180"));

  // Height 20: R = -10, the scale mirrored through the centre, below the area.
  steps = Draw(0, 606, 20);
  ASSERT_EQ(steps.size(), 91u);
  for (const Step& s : steps) {
    EXPECT_GE(s.to.y, 20);
    EXPECT_GE(s.inner.y, 20);
  }
  EXPECT_EQ(steps[0].to, (TPoint{293, 20}));
  EXPECT_EQ(steps[5].to, (TPoint{293, 21}));  // 303 - 9.85, 20 + 1.74
  EXPECT_EQ(steps[45].to, (TPoint{303, 30}));
  EXPECT_EQ(steps[90].to, (TPoint{313, 20}));
}

TEST_F(ProtractorTest, AbsurdOffsetsAndSizesNeverBreakTheScale) {
  constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
  constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
  struct Case {
    double offset;
    int32_t width, height;
  };
  const Case cases[] = {{1e300, 606, 84},
                        {-1e300, 606, 84},
                        {-50, 606, 84},
                        {std::numeric_limits<double>::infinity(), 606, 84},
                        {std::numeric_limits<double>::quiet_NaN(), 606, 84},
                        {0, kMax, kMax},
                        {0, kMin, kMin},
                        {0, 0, 0}};
  for (const Case& c : cases) {
    const auto steps = Draw(c.offset, c.width, c.height);
    EXPECT_EQ(steps.size(), 91u) << c.offset << " " << c.width << "x" << c.height;
    EXPECT_EQ(host.paintBoxCanvas.CallsOf(DrawOp::TextOut).size(), 18u);
    EXPECT_EQ(host.paintBoxCanvas.FontSize(), 9);
  }
  // A height near the bottom of the 32-bit range: H - 30 must not wrap to a
  // huge positive radius (the 90 degree rim stays at H - R = 30), and the
  // 180 degree label, 8 pixels above a rim point at H + 0, saturates rather
  // than wrapping to the top.
  const auto steps = Draw(0, 606, kMin + 5);
  ASSERT_EQ(steps.size(), 91u);
  EXPECT_EQ(steps[45].to, (TPoint{303, 30}));
  EXPECT_EQ(steps[90].to.y, kMin + 5);
  EXPECT_EQ(steps[90].label->args[1], kMin);
}

TEST_F(ProtractorTest, RedrawOverlayDrawsTheProtractorInAngleMode) {
  form.Mode = modeAngle;
  form.PaintBox1.SetBounds(0, 0, 606, 84);
  host.paintBoxCanvas.Clear();
  form.RedrawOverlay();
  const auto steps = Steps(host.paintBoxCanvas);
  ASSERT_EQ(steps.size(), 91u);
  EXPECT_EQ(steps[5].to, (TPoint{356, 74}));
  EXPECT_EQ(host.windowCanvas.CallsOf(DrawOp::FillRect).size(), 1u);
  EXPECT_EQ(host.overlaysDrawn, 1);
}

}  // namespace
}  // namespace glasslate
