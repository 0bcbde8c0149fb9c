// The live preview restores only what the previous drawing covered. These
// tests run the preview's own steps (restore the picture, draw with the
// not-XOR pen and a clear brush) on two canvases, one restoring in part and
// one copying the whole picture every time, and require the same pixels
// after every move: on the canvas, and on a "screen" that only receives the
// region the canvas reports as changed.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>

#include "capture/arc_measure.h"
#include "capture/measure_line.h"
#include "gauges/circle_gauge.h"
#include "gauges/protractor.h"
#include "gauges/ruler.h"
#include "shell_qt/canvas/qt_canvas.h"
#include "shell_qt/see_through/see_through_mask.h"

namespace glasslate {
namespace {

constexpr double kPixelsPerMm = 96 / 25.4 * 1.025;
constexpr double kPi = 3.141592654;
constexpr double kDegToRad = 0.017453292522222223;
constexpr int kWidth = 320, kHeight = 240;

// A picture where every pixel differs from its neighbours, so a pixel
// restored from the wrong place or left inverted shows.
QImage Picture(int width, int height, int seed) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.setPixel(x, y, qRgb((x * 7 ^ y * 3 ^ seed) & 255, (x + y * 5 + seed) & 255, (x * y + seed) & 255));
  return image;
}

std::string Difference(const QImage& got, const QImage& want) {
  if (got.size() != want.size()) return "sizes differ";
  long count = 0;
  std::ostringstream first;
  for (int y = 0; y < want.height(); ++y)
    for (int x = 0; x < want.width(); ++x)
      if (got.pixel(x, y) != want.pixel(x, y) && count++ == 0) first << " first at (" << x << ", " << y << ")";
  if (count == 0) return "";
  return std::to_string(count) + " pixels differ," + first.str();
}

// One pointer move of the preview; clicks 2 draws the arc through p, q and
// the pointer r, 1 the two-point line from p to r, 0 only restores (a
// repaint of the bare picture).
struct Move {
  const char* what;
  TPoint p, q, r;
  int32_t clicks;
};

void Preview(QtCanvas& canvas, Canvas& snapshot, const TRect& desktop, const Move& move) {
  canvas.CopyRect(desktop, snapshot, desktop);
  if (move.clicks == 0) return;
  const TPenMode penMode = canvas.PenMode();
  const TBrushStyle brushStyle = canvas.BrushStyle();
  canvas.SetPenMode(TPenMode::pmNotXor);
  canvas.SetBrushStyle(TBrushStyle::bsClear);
  if (move.clicks == 2)
    DrawArcMeasureOn(canvas, {move.p, move.q, move.r, 2, kPixelsPerMm, kPi, kDegToRad});
  else
    DrawMeasureLineOn(canvas, {move.p, move.r, kPixelsPerMm, kDegToRad});
  canvas.SetPenMode(penMode);
  canvas.SetBrushStyle(brushStyle);
}

class PartialRestoreTest : public ::testing::Test {
 protected:
  PartialRestoreTest()
      : snapshotImage(Picture(kWidth, kHeight, 0)),
        partialImage(kWidth, kHeight, QImage::Format_RGB32),
        fullImage(kWidth, kHeight, QImage::Format_RGB32),
        screen(kWidth, kHeight, QImage::Format_RGB32) {
    snapshot.emplace(96, &snapshotImage);
    partialImage.fill(0xFF000000);
    fullImage.fill(0xFF000000);
    screen.fill(0xFF123456);  // whatever the window showed before
  }

  // Runs the move on both canvases, shows the changed region on the
  // screen and compares; returns the region shown.
  QRegion Run(const Move& move) {
    Preview(partial, *snapshot, desktop, move);
    Preview(full, *snapshot, desktop, move);
    return Compare(move.what);
  }

  QRegion Compare(const std::string& what) {
    partial.Flush();
    full.Flush();
    EXPECT_EQ(Difference(partialImage, fullImage), "") << what << ": canvas";
    const QRegion changed = partial.TakeChangedRegion();
    if (screen.size() != partialImage.size()) screen = QImage(partialImage.size(), QImage::Format_RGB32);
    QPainter painter(&screen);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : changed) painter.drawImage(rect, partialImage, rect);
    painter.end();
    EXPECT_EQ(Difference(screen, fullImage), "") << what << ": screen";
    return changed;
  }

  // Both canvases get the same treatment.
  template <typename F>
  void Both(F&& f) {
    f(partial, partialImage);
    f(full, fullImage);
  }

  QImage snapshotImage;
  std::optional<QtCanvas> snapshot;
  QImage partialImage, fullImage, screen;
  QtCanvas partial{96, &partialImage};
  QtCanvas full{96, &fullImage, Restore::kFull};
  TRect desktop{0, 0, kWidth, kHeight};
};

long Area(const QRegion& region) {
  long area = 0;
  for (const QRect& r : region) area += long{r.width()} * r.height();
  return area;
}

TEST_F(PartialRestoreTest, MovesMatchAFullRestoreOnTheCanvasAndOnTheScreen) {
  const TPoint first{60, 150}, second{250, 150};
  const Move moves[] = {
      {"first line", first, {}, {120, 150}, 1},
      {"longer line", first, {}, {200, 150}, 1},
      {"steep line up and left", first, {}, {20, 10}, 1},
      {"line leaving the picture", first, {}, {-300, 400}, 1},
      {"line past the right edge, labels cut off", first, {}, {315, 236}, 1},
      {"pointer on the first point draws nothing", first, {}, first, 1},
      {"short line after nothing", first, {}, {70, 140}, 1},
      {"repaint of the bare picture", first, {}, {}, 0},
      {"line after a repaint", first, {}, {100, 100}, 1},
      {"arc, lower half, ring and labels", first, second, {155, 200}, 2},
      {"arc, upper half", first, second, {155, 100}, 2},
      {"small arc", {100, 100}, {110, 100}, {105, 104}, 2},
      // Centre (120, 111), radius 60: the upper part of the ring lies in a
      // 16-pixel tile row of its own, above the angle label's, far from the
      // circle.
      {"arc with its ring alone in a tile", {60, 111}, {180, 111}, {120, 171}, 2},
      {"nearly straight arc, centre far off the picture", first, second, {155, 149}, 2},
      {"points on one line draw nothing", first, second, {155, 150}, 2},
      {"arc whose circle leaves the picture", {10, 10}, {300, 20}, {150, 230}, 2},
      {"back to a short line", first, {}, {80, 150}, 1},
  };
  for (const Move& move : moves) Run(move);

  // A short line after a short line shows only a small part of the picture.
  const QRegion changed = Run({"another short line", first, {}, {90, 160}, 1});
  EXPECT_GT(Area(changed), 0);
  EXPECT_LT(Area(changed), kWidth * kHeight / 4);
}

// Sweeps of the pointer back and forth across the chord of an arc, where
// the circle flips from one side to the other and grows beyond the screen,
// and across lines to the picture's edges: each move must leave exactly
// what a whole restore and a fresh drawing leave.
TEST_F(PartialRestoreTest, SweepsAcrossChordsLeaveNoTrail) {
  struct Chord {
    const char* what;
    TPoint p, q;
    int32_t clicks;
  };
  const Chord chords[] = {
      {"flat arc, long chord", {10, 200}, {300, 40}, 2},
      {"nearly collinear, almost horizontal", {0, 120}, {319, 121}, 2},
      {"radius of a few pixels", {100, 100}, {103, 100}, 2},
      {"short chord", {200, 60}, {214, 75}, 2},
      {"corner to corner", {0, 0}, {319, 239}, 2},
      {"along the bottom edge", {0, 239}, {319, 239}, 2},
      {"down the left edge", {0, 0}, {0, 239}, 2},
      {"line through the middle", {160, 120}, {}, 1},
      {"line from a corner", {319, 0}, {}, 1},
  };
  for (const Chord& c : chords) {
    const TPoint end = c.clicks == 2 ? c.q : TPoint{320 - c.p.x, 240 - c.p.y};
    const long double mx = (c.p.x + end.x) / 2.0L, my = (c.p.y + end.y) / 2.0L;
    const long double dx = end.x - c.p.x, dy = end.y - c.p.y, len = std::sqrt(dx * dx + dy * dy);
    const long double nx = -dy / len, ny = dx / len;
    // Across the chord and back, with a drift along it.
    for (int pass = 0; pass < 2; ++pass)
      for (int step = -14; step <= 14; ++step) {
        const int d = pass == 0 ? step : -step;
        const long double along = (step % 5) * dx / len;
        const TPoint r{static_cast<int32_t>(std::lround(mx + d * nx + along)),
                       static_cast<int32_t>(std::lround(my + d * ny + (step % 5) * dy / len))};
        Run({c.what, c.p, c.q, r, c.clicks});
      }
    Run({"repaint", c.p, {}, {}, 0});
  }
}

TEST_F(PartialRestoreTest, AWholeCopySharesThePictureAndNeverWritesIntoIt) {
  const QImage original = snapshotImage.copy();
  const TPoint first{60, 150};
  Run({"bare picture", first, {}, {}, 0});
  EXPECT_EQ(partialImage.constBits(), snapshotImage.constBits()) << "the whole copy should share the picture";

  // Drawn on at once: the drawing lands in a copy of its own.
  Run({"line on the shared picture", first, {}, {200, 120}, 1});
  EXPECT_NE(partialImage.constBits(), snapshotImage.constBits());
  EXPECT_EQ(Difference(snapshotImage, original), "") << "the picture was drawn on";

  // Shared again, then given pixels of its own ahead of the drawing: the
  // pixels stay, and the next moves still restore only what they cover.
  // Pointed at its image anew, the canvas forgets what it holds, so the
  // next restore is a whole copy.
  partial.SetImage(&partialImage);
  Run({"bare picture again", first, {}, {}, 0});
  ASSERT_EQ(partialImage.constBits(), snapshotImage.constBits());
  partial.Unshare();
  EXPECT_NE(partialImage.constBits(), snapshotImage.constBits());
  EXPECT_EQ(Difference(partialImage, original), "");
  const QRegion changed = Run({"line after unsharing", first, {}, {120, 150}, 1});
  EXPECT_LT(Area(changed), kWidth * kHeight / 4) << "unsharing made the canvas forget what it holds";
  EXPECT_EQ(Difference(snapshotImage, original), "") << "the picture was drawn on";
}

TEST_F(PartialRestoreTest, ColouredPenAndFontAreRestoredToo) {
  Both([](QtCanvas& c, QImage&) {
    c.SetPenColor(clRed);
    c.SetFontColor(clYellow);
  });
  const TPoint first{40, 40};
  for (const Move& move : {Move{"red line", first, {}, {200, 120}, 1}, Move{"red arc", first, {280, 60}, {150, 200}, 2},
                           Move{"red line again", first, {}, {60, 200}, 1}})
    Run(move);
}

TEST_F(PartialRestoreTest, AnyOtherChangeFallsBackToAFullCopy) {
  const TPoint first{50, 50};
  Run({"line", first, {}, {200, 120}, 1});

  // The picture drawn on through its canvas.
  snapshot->SetBrushColor(clLime);
  snapshot->FillRect({0, 0, kWidth, kHeight / 2});
  Run({"after the picture was drawn on", first, {}, {210, 130}, 1});

  // The picture changed behind its canvas's back.
  snapshotImage.fill(0xFF884422);
  Run({"after the picture was refilled", first, {}, {220, 140}, 1});

  // The picture replaced by another at the same address.
  snapshot.reset();
  snapshotImage = Picture(kWidth, kHeight, 99);
  snapshot.emplace(96, &snapshotImage);
  Run({"after a new picture object", first, {}, {230, 150}, 1});

  // The drawing surface written behind its canvas's back.
  Both([](QtCanvas&, QImage& image) { image.fill(0xFF00FF00); });
  Run({"after the surface was refilled", first, {}, {240, 160}, 1});

  // Another rectangle copied in between.
  Both([&](QtCanvas& c, QImage&) { c.CopyRect({10, 10, 60, 60}, *snapshot, {100, 100, 150, 150}); });
  Run({"after another copy", first, {}, {250, 170}, 1});

  // A window resized to a larger drawing surface.
  Both([](QtCanvas& c, QImage& image) {
    image = QImage(kWidth + 40, kHeight + 30, QImage::Format_RGB32);
    image.fill(0xFF0000FF);
    c.SetImage(&image);
  });
  Run({"after a resize", first, {}, {260, 180}, 1});
  Run({"second move after a resize", first, {}, {270, 190}, 1});
}

// A gauge redraw: the see-through clear over the whole image, then one
// instrument. The two canvases must agree pixel for pixel although the
// partial one refills only what the last drawing covered, and the shape
// built from the drawn tiles alone must be the shape of the whole image.
TEST_F(PartialRestoreTest, GaugeRedrawsRefillOnlyTheLastDrawingAndItsShapeIsExact) {
  struct Redraw {
    const char* what;
    int mode;  // 0 ruler, 1 circles, 2 protractor
    double offset;
  };
  const Redraw redraws[] = {
      {"ruler", 0, 0},          {"ruler moved", 0, 3},          {"ruler moved back", 0, 0},
      {"circles", 1, 0},        {"circles, larger adjustable", 1, 20}, {"protractor", 2, 0},
      {"protractor turned", 2, 45}, {"protractor turned back", 2, 0}, {"ruler again", 0, -7},
  };
  const QRect toolbar(0, 0, 40, 17);
  for (const Redraw& r : redraws) {
    Both([&](QtCanvas& c, QImage&) {
      c.SetBrushColor(clSilver);
      c.SetBrushStyle(TBrushStyle::bsSolid);
      c.FillRect({0, 0, kWidth + 8, kHeight + 30});  // the clear reaches past the client area
      c.SetBrushStyle(TBrushStyle::bsClear);
      if (r.mode == 0) DrawRulerArms(c, {kPixelsPerMm, r.offset, kDegToRad, kWidth, kHeight, "IPAPGothic"});
      if (r.mode == 1) DrawCircleRow(c, {kPixelsPerMm, r.offset, kWidth});
      if (r.mode == 2) DrawProtractorScale(c, {r.offset, kDegToRad, kWidth, kHeight});
    });
    const std::optional<QRegion> drawn = partial.DrawnSinceFill(clSilver);
    ASSERT_TRUE(drawn.has_value()) << r.what;
    EXPECT_LT(Area(*drawn), kWidth * kHeight) << r.what;
    EXPECT_EQ(OpaqueRegion(partialImage, clSilver, toolbar, *drawn), OpaqueRegion(fullImage, clSilver, toolbar))
        << r.what;
    Compare(r.what);
  }

  // Anything else than a fill with the key leaves the canvas unable to say.
  EXPECT_FALSE(partial.DrawnSinceFill(clWhite).has_value());
  partialImage.fill(0xFFC0C0C0);
  EXPECT_FALSE(partial.DrawnSinceFill(clSilver).has_value());
}

}  // namespace
}  // namespace glasslate
