/*
 * Checks the measurement of the circle through two picked points p and q and the pointer r. The
 * fixture draws through the form onto the fake host's recording canvas and turns the calls into
 * text, so a whole drawing compares as one list: three labels, the arc, then a small ring at the
 * centre. Further tests cover points with no circle, too few clicks, and circles too large for
 * pixel coordinates.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "app/form1.h"
#include "capture/arc_measure.h"
#include "fake_host.h"

namespace glasslate {
namespace {

using testing::FakeHost;

// The distance between these two ends, 4294967295, does not fit in an int32_t, which is what the
// full-range cases below exercise.
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();

// Counts font size changes, so "nothing changed" can be told apart from
// "changed and put back".
class SizeWatchingCanvas : public RecordingCanvas {
 public:
  SizeWatchingCanvas() : RecordingCanvas(96, WindowFont(96)) {}
  void SetFontSize(int32_t points) override {
    ++sizeChanges;
    RecordingCanvas::SetFontSize(points);
  }
  int sizeChanges = 0;
};

// The window at 96 pixels per inch and the default factor 1.025, with two
// points picked.
class ArcMeasureTest : public ::testing::Test {
 protected:
  ArcMeasureTest() { form.ArcClicks = 2; }
  std::vector<std::string> Draw(TPoint p, TPoint q, TPoint r) {
    canvas().Clear();
    form.DrawArcMeasure(p, q, r);
    std::vector<std::string> out;
    for (const DrawCall& c : canvas().Calls()) out.push_back(c.ToString());
    return out;
  }
  RecordingCanvas& canvas() { return host.paintBoxCanvas; }

  // The host must stay declared before the form: members are built in this order, and the form is
  // constructed from the host.
  FakeHost host;
  TForm1 form{host};
};

TEST_F(ArcMeasureTest, DocumentedArcsDrawExactly) {
  struct Case {
    const char* name;
    TPoint p, q, r;
    std::vector<std::string> calls;
  };
  // The centre is (150,100) and the radius 50 pixels; at 96 / 25.4 * 1.025 = 3.874 pixels per mm
  // that is 12.9mm, and half the circumference is 40.5mm. The Arc call ends with the start and end
  // points and runs counterclockwise on screen, so exchanging p and q gives the same list, while a
  // pointer on the upper half swaps the two ends.
  const std::vector<std::string> lowerHalf = {
      "TextOut(165,145,\"12.9mm\")", "TextOut(165,155,\"40.5mm\")", "TextOut(150,103,\"180°\")",
      "Arc(100,50,200,150,100,100,200,100)", "Ellipse(148,98,152,102)"};
  const Case cases[] = {
      {"lower half, p to q", {100, 100}, {200, 100}, {150, 150}, lowerHalf},
      {"p and q exchanged", {200, 100}, {100, 100}, {150, 150}, lowerHalf},
      {"upper half, q to p",
       {100, 100},
       {200, 100},
       {150, 50},
       {"TextOut(165,45,\"12.9mm\")", "TextOut(165,55,\"40.5mm\")", "TextOut(150,103,\"180°\")",
        "Arc(100,50,200,150,200,100,100,100)", "Ellipse(148,98,152,102)"}},
      {"three quarters through bottom and right",
       {100, 100},
       {150, 50},
       {200, 100},
       {"TextOut(215,95,\"12.9mm\")", "TextOut(215,105,\"60.8mm\")", "TextOut(150,103,\"270°\")",
        "Arc(100,50,200,150,100,100,150,50)", "Ellipse(148,98,152,102)"}},
      {"one quarter, the short way",
       {150, 50},
       {100, 100},
       {110, 70},
       {"TextOut(125,65,\"12.9mm\")", "TextOut(125,75,\"20.3mm\")", "TextOut(150,103,\"90°\")",
        "Arc(100,50,200,150,150,50,100,100)", "Ellipse(148,98,152,102)"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Draw(c.p, c.q, c.r), c.calls) << c.name;
    for (const DrawCall& call : canvas().CallsOf(DrawOp::TextOut)) EXPECT_EQ(call.fontSize, 8) << c.name;
  }
}

TEST_F(ArcMeasureTest, NoCircleDrawsNothingAndKeepsTheFontSize) {
  struct Case {
    const char* name;
    TPoint p, q, r;
  };
  const Case cases[] = {
      {"pointer on the line beyond q", {100, 100}, {200, 100}, {300, 100}},
      {"pointer between p and q", {100, 100}, {200, 100}, {150, 100}},
      {"pointer on a slanted line", {100, 100}, {130, 140}, {160, 180}},
      {"pointer on p", {100, 100}, {200, 100}, {100, 100}},
      {"pointer on q", {100, 100}, {200, 100}, {200, 100}},
      {"p on q", {100, 100}, {100, 100}, {150, 150}},
  };
  // Differs from the label size 8, so a size left behind by the drawing would show.
  canvas().SetFontSize(11);
  for (const Case& c : cases) {
    EXPECT_TRUE(Draw(c.p, c.q, c.r).empty()) << c.name;
    EXPECT_EQ(canvas().FontSize(), 11) << c.name;
  }
}

TEST(ArcMeasureClicksTest, FewerThanTwoClicksChangeNothing) {
  for (int32_t clicks : {0, 1, -1}) {
    SizeWatchingCanvas canvas;
    // Calls the free function directly because the host's own canvas does not count size changes.
    DrawArcMeasureOn(canvas, {{100, 100}, {200, 100}, {150, 150}, clicks, 3.874, 3.141592654,
                              0.017453292522222223});
    EXPECT_TRUE(canvas.Calls().empty()) << clicks;
    EXPECT_EQ(canvas.sizeChanges, 0) << clicks;
  }
}

TEST_F(ArcMeasureTest, NearlyStraightArcOnScreenIsDrawnFromPToQ) {
  // The centre lies some 460000 pixels above: far off the screen, but its
  // box still fits.
  const auto calls = Draw({0, 500}, {1919, 500}, {960, 501});
  ASSERT_EQ(calls.size(), 5u);
  const auto arcs = canvas().CallsOf(DrawOp::Arc);
  ASSERT_EQ(arcs.size(), 1u);
  // The pointer is 1 pixel below a chord 1919 long, so the radius is about 959.5 * 959.5 / 2 =
  // 460320 and the top of the box about 501 - 920641 = -920140.
  EXPECT_LT(arcs[0].args[1], -900000);
  EXPECT_EQ(arcs[0].args[3], 501);  // the bottom of the circle is the pointer's row
  EXPECT_EQ((std::array<int32_t, 4>{arcs[0].args[4], arcs[0].args[5], arcs[0].args[6], arcs[0].args[7]}),
            (std::array<int32_t, 4>{0, 500, 1919, 500}));
}

TEST_F(ArcMeasureTest, CircleBeyondPixelRangeDrawsLabelsAndRingButNoArc) {
  struct Case {
    const char* name;
    TPoint p, q, r;
  };
  // In the first case the cross product is 32767 * 32765 - 32766 * 32766 = -1: not zero, so a
  // circle exists, but its radius is about 1.52 billion pixels. With the centre some 1.07 billion
  // out on each axis, the box reaches 2.59 billion, past the int32_t limit of 2.147 billion.
  const Case cases[] = {
      // Adjacent points on a large desktop, only a hair off one line.
      {"nearly collinear", {0, 0}, {32767, 32766}, {32766, 32765}},
      {"full pixel range", {kIntMin, kIntMin}, {kIntMax, kIntMax}, {0, 1}},
      {"full range, other side", {kIntMax, kIntMin}, {kIntMin, kIntMax}, {kIntMax, kIntMax - 1}},
  };
  for (const Case& c : cases) {
    canvas().SetFontSize(11);
    const auto calls = Draw(c.p, c.q, c.r);
    EXPECT_EQ(canvas().CallsOf(DrawOp::TextOut).size(), 3u) << c.name;
    EXPECT_TRUE(canvas().CallsOf(DrawOp::Arc).empty()) << c.name;
    EXPECT_EQ(canvas().CallsOf(DrawOp::Ellipse).size(), 1u) << c.name;
    EXPECT_EQ(canvas().FontSize(), 11) << c.name;
  }
}

}  // namespace
}  // namespace glasslate
