// A new back buffer is filled whole with the key colour whatever brush the
// canvas holds, and the canvas keeps its brush.
#include <gtest/gtest.h>

#include <array>

#include "app/layout.h"
#include "gauges/see_through_clear.h"
#include "platform/recording_canvas.h"

namespace glasslate {
namespace {

TEST(FillSeeThroughTest, TheWholeBufferInTheKeyColourUnderAnyBrushAndTheBrushPutBack) {
  struct Case {
    TColor colour;
    TBrushStyle style;
  };
  for (const Case& c : {Case{clWhite, TBrushStyle::bsSolid}, Case{clRed, TBrushStyle::bsClear}}) {
    RecordingCanvas canvas{96, WindowFont(96)};
    canvas.SetBrushColor(c.colour);
    canvas.SetBrushStyle(c.style);
    FillSeeThrough(canvas, 1920, 1080, clSilver);
    const auto fills = canvas.CallsOf(DrawOp::FillRect);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0].args, (std::array<int32_t, 8>{0, 0, 1920, 1080, 0, 0, 0, 0}));
    EXPECT_EQ(fills[0].brushColor, clSilver);
    EXPECT_EQ(fills[0].brushStyle, TBrushStyle::bsSolid);
    EXPECT_EQ(canvas.BrushColor(), c.colour);
    EXPECT_EQ(canvas.BrushStyle(), c.style);
  }
}

}  // namespace
}  // namespace glasslate
