// Each gauge first clears the whole window to the see-through key colour,
// then draws, and leaves both canvases as it found them: one table for the
// ruler, the circle gauge and the protractor.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "app/form1.h"
#include "fake_host.h"

namespace glasslate {
namespace {

using testing::FakeHost;

struct Gauge {
  const char* name;
  void (TForm1::*draw)();
};

// Names the gauge in a failure and in the name a test runner shows.
void PrintTo(const Gauge& gauge, std::ostream* out) { *out << gauge.name; }

class GaugeClearFirstTest : public ::testing::TestWithParam<Gauge> {
 protected:
  void Draw(int32_t width = 606, int32_t height = 84) {
    form.Offset = 0;
    form.PaintBox1.SetBounds(0, 0, width, height);
    host.paintBoxCanvas.Clear();
    host.windowCanvas.Clear();
    (form.*GetParam().draw)();
  }
  FakeHost host;
  TForm1 form{host};
};

TEST_P(GaugeClearFirstTest, SeeThroughClearOfTheWholeWindowAndCanvasesPutBack) {
  host.paintBoxCanvas.SetBrushColor(clYellow);
  host.windowCanvas.SetBrushColor(clAqua);
  host.paintBoxCanvas.SetPenColor(clLime);
  host.paintBoxCanvas.SetFontSize(11);
  const FontHandle font = host.paintBoxCanvas.GetFontHandle();
  Draw();
  // One fill in the key colour over the outer window, frame included.
  auto fills = host.windowCanvas.CallsOf(DrawOp::FillRect);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].brushColor, clSilver);
  EXPECT_EQ(fills[0].args, (std::array<int32_t, 8>{0, 0, 614, 118, 0, 0, 0, 0}));
  // Both canvases as they were.
  EXPECT_EQ(host.paintBoxCanvas.BrushColor(), clYellow);
  EXPECT_EQ(host.windowCanvas.BrushColor(), clAqua);
  EXPECT_EQ(host.paintBoxCanvas.PenColor(), clLime);
  EXPECT_EQ(host.paintBoxCanvas.FontSize(), 11);
  EXPECT_EQ(host.paintBoxCanvas.GetFontHandle(), font);
  EXPECT_EQ(host.paintBoxCanvas.BrushStyle(), TBrushStyle::bsSolid);

  // An enlarged window is cleared whole.
  host.width = 2000;
  host.height = 1500;
  Draw(1992, 1466);
  fills = host.windowCanvas.CallsOf(DrawOp::FillRect);
  ASSERT_EQ(fills.size(), 1u);
  EXPECT_EQ(fills[0].args, (std::array<int32_t, 8>{0, 0, 2000, 1500, 0, 0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(Gauges, GaugeClearFirstTest,
                         ::testing::Values(Gauge{"Ruler", &TForm1::DrawRuler},
                                           Gauge{"CircleGauge", &TForm1::DrawCircleGauge},
                                           Gauge{"Protractor", &TForm1::DrawProtractor}),
                         [](const ::testing::TestParamInfo<Gauge>& gauge) { return std::string(gauge.param.name); });

}  // namespace
}  // namespace glasslate
