#include <gtest/gtest.h>

#include <vector>

#include "app/form1.h"
#include "fake_host.h"

namespace glasslate {
namespace {

using testing::FakeHost;

constexpr TRect kDesktop{0, 0, 1920, 1080};

// The window in a capture mode over a 1920 x 1080 picture, driven through
// the drawing area's own press, release and move events.
class ClickTrackingTest : public ::testing::Test {
 protected:
  void EnterCapture(int32_t mode) {
    form.Mode = mode;
    form.Snapshot = host.CreateBitmap();
    form.DesktopRect = kDesktop;
    form.PaintBox1.SetBounds(0, 0, kDesktop.right, kDesktop.bottom);
  }
  // A left click pressed at one place and released at another.
  void Click(TPoint press, TPoint release) {
    form.PaintBox1.MouseDown(TMouseButton::mbLeft, 0, press.x, press.y, false);
    form.PaintBox1.MouseUp(TMouseButton::mbLeft, 0, release.x, release.y);
  }
  void Click(TPoint at) { Click(at, at); }
  // A move, returning what it drew.
  std::vector<DrawCall> Move(TPoint to) {
    canvas().Clear();
    form.PaintBox1.MouseMove(0, to.x, to.y);
    return canvas().Calls();
  }
  RecordingCanvas& canvas() { return host.paintBoxCanvas; }

  static size_t Count(const std::vector<DrawCall>& calls, DrawOp op) {
    size_t n = 0;
    for (const DrawCall& c : calls) n += c.op == op;
    return n;
  }
  // The first call restores the whole picture; a line preview follows.
  static void ExpectLinePreview(const std::vector<DrawCall>& calls) {
    ASSERT_GE(calls.size(), 4u);
    EXPECT_EQ(calls[0].op, DrawOp::CopyRect);
    EXPECT_EQ(Count(calls, DrawOp::CopyRect), 1u);
    EXPECT_EQ(Count(calls, DrawOp::TextOut), 2u);
    EXPECT_EQ(Count(calls, DrawOp::Arc), 0u);
  }

  FakeHost host;
  TForm1 form{host};
};

TEST_F(ClickTrackingTest, MeasureModeStates) {
  EnterCapture(modeMeasure);

  // Idle: moves draw nothing.
  EXPECT_TRUE(Move({300, 300}).empty());
  EXPECT_EQ(host.overlaysDrawn, 0);

  // The first click opens a measurement at its press position, drawing nothing.
  canvas().Clear();
  Click({100, 200}, {105, 210});
  EXPECT_EQ(form.MeasureClicks, 1);
  EXPECT_EQ(form.FirstPoint, (TPoint{100, 200}));
  EXPECT_TRUE(canvas().Calls().empty());

  // Open: each move restores the picture and draws the line to the pointer.
  auto calls = Move({200, 200});
  ExpectLinePreview(calls);
  EXPECT_EQ(calls[0].ToString(), "CopyRect(0,0,1920,1080,0,0,1920,1080)");
  EXPECT_EQ(calls[1].ToString(), "TextOut(212,190,\"°\")");
  EXPECT_EQ(calls[2].ToString(), "TextOut(212,200,\"25.8mm\")");
  EXPECT_EQ(form.CurrentPoint, (TPoint{200, 200}));
  EXPECT_EQ(host.overlaysDrawn, 1);

  // The second click ends it; the last preview stays, moves draw nothing.
  canvas().Clear();
  Click({400, 400});
  EXPECT_EQ(form.MeasureClicks, 0);
  EXPECT_TRUE(canvas().Calls().empty());
  EXPECT_TRUE(Move({500, 500}).empty());
  EXPECT_EQ(form.CurrentPoint, (TPoint{200, 200}));

  // The third click starts again from its own press position.
  Click({50, 60}, {70, 80});
  EXPECT_EQ(form.MeasureClicks, 1);
  EXPECT_EQ(form.FirstPoint, (TPoint{50, 60}));
  calls = Move({50, 100});
  ExpectLinePreview(calls);
  EXPECT_EQ(calls[1].text, "90°");
}

TEST_F(ClickTrackingTest, ArcModeStates) {
  EnterCapture(modeArc);
  EXPECT_TRUE(Move({300, 300}).empty());

  // First leg: the two-point line follows the pointer.
  Click({100, 100});
  EXPECT_EQ(form.ArcClicks, 1);
  EXPECT_EQ(form.FirstPoint, (TPoint{100, 100}));
  ExpectLinePreview(Move({200, 100}));

  // The second click fixes the other end and draws nothing; the next move
  // shows the arc.
  canvas().Clear();
  Click({200, 100}, {210, 100});
  EXPECT_EQ(form.ArcClicks, 2);
  EXPECT_EQ(form.SecondPoint, (TPoint{200, 100}));
  EXPECT_TRUE(canvas().Calls().empty());
  const auto arc = Move({150, 150});
  ASSERT_EQ(arc.size(), 6u);
  EXPECT_EQ(arc[0].op, DrawOp::CopyRect);
  EXPECT_EQ(arc[4].ToString(), "Arc(100,50,200,150,100,100,200,100)");

  // A pointer on the line through both points shows the bare picture.
  const auto bare = Move({300, 100});
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_EQ(bare[0].op, DrawOp::CopyRect);

  // The third click ends the measurement, through 3 back to 0.
  Click({150, 150});
  EXPECT_EQ(form.ArcClicks, 0);
  EXPECT_TRUE(Move({160, 160}).empty());

  // The fourth starts a new one from its own press position.
  Click({40, 50}, {45, 55});
  EXPECT_EQ(form.ArcClicks, 1);
  EXPECT_EQ(form.FirstPoint, (TPoint{40, 50}));
  EXPECT_EQ(form.SecondPoint, (TPoint{200, 100}));
  ExpectLinePreview(Move({90, 50}));
}

TEST_F(ClickTrackingTest, TwoClicksWithoutAMoveDrawNothing) {
  for (int32_t mode : {modeMeasure, modeArc}) {
    EnterCapture(mode);
    canvas().Clear();
    Click({100, 100});
    Click({200, 200});
    if (mode == modeArc) Click({300, 100});
    EXPECT_TRUE(canvas().Calls().empty()) << mode;
    EXPECT_EQ(form.MeasureClicks + form.ArcClicks, 0) << mode;
    EXPECT_TRUE(Move({250, 250}).empty()) << mode;
  }
}

TEST_F(ClickTrackingTest, GaugeModesChangeOnlyThePressPosition) {
  for (int32_t mode : {modeLine, modeCircle, modeAngle}) {
    form.Mode = mode;
    form.MeasureClicks = 1;
    form.ArcClicks = 2;
    form.FirstPoint = {1, 2};
    form.SecondPoint = {3, 4};
    form.CurrentPoint = {5, 6};
    canvas().Clear();
    for (int i = 0; i < 3; ++i) {
      Click({100 + i, 20 + i});  // inside the window's design area
      form.PaintBox1.MouseMove(0, 300, 300);
    }
    EXPECT_EQ(form.DownPoint, (TPoint{102, 22})) << mode;
    EXPECT_EQ(form.MeasureClicks, 1) << mode;
    EXPECT_EQ(form.ArcClicks, 2) << mode;
    EXPECT_EQ(form.FirstPoint, (TPoint{1, 2})) << mode;
    EXPECT_EQ(form.SecondPoint, (TPoint{3, 4})) << mode;
    EXPECT_EQ(form.CurrentPoint, (TPoint{5, 6})) << mode;
    EXPECT_TRUE(canvas().Calls().empty()) << mode;
  }
}

TEST_F(ClickTrackingTest, OnlyALeftPressReleasedInsideCountsAsAClick) {
  EnterCapture(modeMeasure);

  // Released outside the drawing area: no click, but the press is kept.
  Click({100, 100}, {1920, 500});
  EXPECT_EQ(form.DownPoint, (TPoint{100, 100}));
  Click({110, 110}, {-1, 500});
  EXPECT_EQ(form.MeasureClicks, 0);

  // Any other button's press moves the press position and counts no click:
  // right, middle, and the side buttons (back, forward), in both modes.
  for (int32_t mode : {modeMeasure, modeArc}) {
    form.Mode = mode;
    int32_t x = 300;
    for (TMouseButton button : {TMouseButton::mbRight, TMouseButton::mbMiddle, TMouseButton::mbOther}) {
      form.PaintBox1.MouseDown(button, 0, x, 310, false);
      form.PaintBox1.MouseUp(button, 0, x, 310);
      EXPECT_EQ(form.DownPoint, (TPoint{x, 310})) << mode << " button " << static_cast<int>(button);
      EXPECT_EQ(form.MeasureClicks + form.ArcClicks, 0) << mode << " button " << static_cast<int>(button);
      ++x;
    }
  }
  form.Mode = modeMeasure;

  // Nor does it cut short a left click under way.
  form.PaintBox1.MouseDown(TMouseButton::mbLeft, 0, 90, 95, false);
  form.PaintBox1.MouseDown(TMouseButton::mbOther, 0, 91, 96, false);
  form.PaintBox1.MouseUp(TMouseButton::mbOther, 0, 91, 96);
  form.PaintBox1.MouseUp(TMouseButton::mbLeft, 0, 91, 96);
  EXPECT_EQ(form.MeasureClicks, 1);
  EXPECT_EQ(form.FirstPoint, (TPoint{91, 96}));  // the latest press of any button
  Click({90, 95});
  ASSERT_EQ(form.MeasureClicks, 0);

  // A double click is one click; its second press still moves the press
  // position.
  Click({120, 130});
  form.PaintBox1.MouseDown(TMouseButton::mbLeft, 0, 121, 131, true);
  form.PaintBox1.MouseUp(TMouseButton::mbLeft, 0, 121, 131);
  EXPECT_EQ(form.MeasureClicks, 1);
  EXPECT_EQ(form.FirstPoint, (TPoint{120, 130}));
  EXPECT_EQ(form.DownPoint, (TPoint{121, 131}));
}

TEST_F(ClickTrackingTest, MoveDrawsInNotXorWithClearBrushAndPutsTheCanvasBack) {
  for (int32_t mode : {modeMeasure, modeArc}) {
    EnterCapture(mode);
    canvas().SetPenMode(TPenMode::pmCopy);
    canvas().SetBrushStyle(TBrushStyle::bsSolid);
    canvas().SetPenColor(clFuchsia);
    canvas().SetFontSize(11);
    Click({100, 100});
    if (mode == modeArc) Click({200, 100});
    const auto calls = Move({150, 150});
    ASSERT_GT(calls.size(), 1u) << mode;
    // The picture is restored before the drawing settings change.
    EXPECT_EQ(calls[0].op, DrawOp::CopyRect) << mode;
    EXPECT_EQ(calls[0].penMode, TPenMode::pmCopy) << mode;
    EXPECT_EQ(calls[0].brushStyle, TBrushStyle::bsSolid) << mode;
    for (size_t i = 1; i < calls.size(); ++i) {
      EXPECT_EQ(calls[i].penMode, TPenMode::pmNotXor) << mode << " " << calls[i].ToString();
      EXPECT_EQ(calls[i].brushStyle, TBrushStyle::bsClear) << mode << " " << calls[i].ToString();
      EXPECT_EQ(calls[i].penColor, clFuchsia) << mode;
    }
    EXPECT_EQ(canvas().PenMode(), TPenMode::pmCopy) << mode;
    EXPECT_EQ(canvas().BrushStyle(), TBrushStyle::bsSolid) << mode;
    EXPECT_EQ(canvas().FontSize(), 11) << mode;
  }
}

TEST_F(ClickTrackingTest, NoPictureNoPreview) {
  // Without a picture there is nothing to restore: the move is ignored
  // rather than reading a missing bitmap.
  EnterCapture(modeMeasure);
  Click({100, 100});
  form.Snapshot.reset();
  EXPECT_TRUE(Move({200, 200}).empty());
  EXPECT_EQ(host.overlaysDrawn, 0);
}

}  // namespace
}  // namespace glasslate
