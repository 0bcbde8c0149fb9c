#include "shell_qt/canvas/qt_canvas.h"

#include <gtest/gtest.h>

#include <random>

#include <QImage>
#include <limits>
#include <set>

#include "gauges/ruler.h"
#include "shell_qt/see_through/see_through_mask.h"
#include "shell_qt/canvas/qt_bitmap.h"

namespace glasslate {
namespace {

constexpr QRgb kBackground = 0xFF336699;

class QtCanvasTest : public ::testing::Test {
 protected:
  QtCanvasTest() : image(64, 48, QImage::Format_RGB32), canvas(96, &image) { image.fill(kBackground); }
  QRgb At(int x, int y) {
    canvas.Flush();
    return image.pixel(x, y);
  }
  QImage image;
  QtCanvas canvas;
};

TEST_F(QtCanvasTest, LineToLeavesTheEndPixelOut) {
  canvas.SetPenColor(clBlack);
  canvas.MoveTo(10, 5);
  canvas.LineTo(20, 5);
  for (int x = 10; x < 20; ++x) EXPECT_EQ(At(x, 5), 0xFF000000u) << x;
  EXPECT_EQ(At(20, 5), kBackground);
  EXPECT_EQ(At(9, 5), kBackground);

  canvas.MoveTo(30, 40);
  canvas.LineTo(30, 20);  // upwards
  for (int y = 21; y <= 40; ++y) EXPECT_EQ(At(30, y), 0xFF000000u) << y;
  EXPECT_EQ(At(30, 20), kBackground);
}

TEST_F(QtCanvasTest, SlantedLinesTakeTheUpperOrLeftPixelHalfWayAsGdiDoes) {
  // Two-pixel lines across one row or column: the second pixel lies
  // exactly half-way and takes the upper (left) one, whichever way the line
  // runs; and a line cut at the image's edge keeps the uncut line's pixels.
  struct Case {
    TPoint from, to;
    std::set<std::pair<int, int>> ink;
  };
  const Case cases[] = {
      {{10, 10}, {12, 11}, {{10, 10}, {11, 10}}},
      {{12, 11}, {10, 10}, {{12, 11}, {11, 10}}},
      {{20, 10}, {21, 12}, {{20, 10}, {20, 11}}},
      {{21, 12}, {20, 10}, {{21, 12}, {20, 11}}},
      {{-6, 30}, {6, 33}, {{0, 31}, {1, 32}, {2, 32}, {3, 32}, {4, 32}, {5, 33}}},
  };
  for (const Case& c : cases) {
    image.fill(kBackground);
    canvas.SetPenColor(clBlack);
    canvas.MoveTo(c.from.x, c.from.y);
    canvas.LineTo(c.to.x, c.to.y);
    canvas.Flush();
    std::set<std::pair<int, int>> ink;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if (image.pixel(x, y) != kBackground) ink.insert({x, y});
    EXPECT_EQ(ink, c.ink) << "(" << c.from.x << ", " << c.from.y << ") to (" << c.to.x << ", " << c.to.y << ")";
  }
}

TEST_F(QtCanvasTest, NotXorInvertsUnderBlackAndRestoresWhenDrawnTwice) {
  // A picture with varied pixels under the line.
  for (int x = 0; x < 64; ++x) image.setPixel(x, 10, qRgb(x * 4, 255 - x * 3, (x * 37) & 255));
  const QImage before = image.copy();
  canvas.SetPenMode(TPenMode::pmNotXor);
  canvas.SetPenColor(clBlack);
  canvas.MoveTo(2, 10);
  canvas.LineTo(60, 10);
  for (int x = 2; x < 60; ++x) EXPECT_EQ(At(x, 10) & 0xFFFFFF, ~before.pixel(x, 10) & 0xFFFFFF) << x;
  canvas.MoveTo(2, 10);
  canvas.LineTo(60, 10);
  canvas.Flush();
  EXPECT_EQ(image, before);

  // A white pen leaves the picture as it was.
  canvas.SetPenColor(clWhite);
  canvas.MoveTo(2, 10);
  canvas.LineTo(60, 10);
  canvas.Flush();
  EXPECT_EQ(image, before);
}

TEST_F(QtCanvasTest, FillRectExcludesRightColumnAndBottomRow) {
  canvas.SetBrushColor(clSilver);
  canvas.FillRect({5, 6, 15, 16});
  EXPECT_EQ(At(5, 6), 0xFFC0C0C0u);
  EXPECT_EQ(At(14, 15), 0xFFC0C0C0u);
  EXPECT_EQ(At(15, 10), kBackground);
  EXPECT_EQ(At(10, 16), kBackground);
  EXPECT_EQ(At(4, 10), kBackground);
  // A rectangle far larger than the image is clipped, not refused.
  canvas.FillRect({-100000, -100000, 100000, 100000});
  EXPECT_EQ(At(63, 47), 0xFFC0C0C0u);
}

TEST_F(QtCanvasTest, CopyRectIsPixelForPixelWithinItsBounds) {
  QtBitmap bitmap(96);
  bitmap.SetWidth(64);
  bitmap.SetHeight(48);
  bitmap.Image().fill(0xFFFF0000);
  bitmap.Image().setPixel(3, 4, 0xFF00FF00);
  canvas.SetPenMode(TPenMode::pmNotXor);  // has no effect on a copy
  canvas.CopyRect({0, 0, 10, 10}, bitmap.GetCanvas(), {0, 0, 10, 10});
  EXPECT_EQ(At(3, 4), 0xFF00FF00u);
  EXPECT_EQ(At(9, 9), 0xFFFF0000u);
  EXPECT_EQ(At(10, 9), kBackground);
  EXPECT_EQ(At(9, 10), kBackground);
}

TEST_F(QtCanvasTest, TextPaintsItsCellUnderASolidBrushOnly) {
  canvas.SetFontColor(clBlack);
  canvas.SetBrushColor(clSilver);
  canvas.SetFontSize(6);
  canvas.TextOut(2, 2, "10");
  const int w = canvas.TextWidth("10");
  ASSERT_GT(w, 4);
  // The cell is silver or black, nothing else: no antialiased grey.
  std::set<QRgb> colours;
  for (int y = 2; y < 2 + 8; ++y)
    for (int x = 2; x < 2 + w; ++x) colours.insert(At(x, y));
  EXPECT_TRUE(colours.count(0xFF000000u));
  EXPECT_TRUE(colours.count(0xFFC0C0C0u));
  EXPECT_EQ(colours.size(), 2u);

  canvas.SetBrushStyle(TBrushStyle::bsClear);
  canvas.TextOut(30, 20, "10");
  colours.clear();
  for (int y = 20; y < 28; ++y)
    for (int x = 30; x < 30 + w; ++x) colours.insert(At(x, y));
  EXPECT_TRUE(colours.count(0xFF000000u));
  EXPECT_TRUE(colours.count(kBackground));
  EXPECT_FALSE(colours.count(0xFFC0C0C0u));
}

TEST_F(QtCanvasTest, RotatedTextTurnsAboutItsReferencePoint) {
  canvas.SetFontColor(clBlack);
  DrawRotatedText(canvas, 20, 40, 90, 9, "100", "ＭＳ Ｐゴシック");
  // Reading upwards from (20, 40): ink above the point, within a column
  // about one cell wide, and none below it.
  int top = 48, bottom = -1, left = 64, right = -1;
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 64; ++x)
      if (At(x, y) == 0xFF000000u) {
        top = std::min(top, y), bottom = std::max(bottom, y);
        left = std::min(left, x), right = std::max(right, x);
      }
  ASSERT_GE(bottom, 0) << "nothing drawn";
  EXPECT_LE(bottom, 40);
  EXPECT_GE(left, 20);
  EXPECT_GT(bottom - top, right - left);  // taller than wide
  EXPECT_EQ(canvas.BrushStyle(), TBrushStyle::bsSolid);
}

// The label "100" drawn about the middle of an 80 x 80 image with a font
// turned by `escapement` tenths of a degree.
QImage LabelTurnedBy(int32_t escapement) {
  QImage image(80, 80, QImage::Format_RGB32);
  image.fill(kBackground);
  QtCanvas canvas(96, &image);
  canvas.SetFontColor(clBlack);
  canvas.SetBrushStyle(TBrushStyle::bsClear);
  LogFont font;
  font.height = 9;
  font.escapement = font.orientation = escapement;
  font.faceName = "ＭＳ Ｐゴシック";
  canvas.SetFontHandle(canvas.CreateFontIndirect(font));
  canvas.TextOut(40, 40, "100");
  canvas.Flush();
  return image;
}

// The ruler's label turn saturates at the ends of the 32-bit range (an
// offset of -1e10 or beyond): such a turn is drawn as the same turn within
// one revolution, in its own direction. -2^31 tenths is -84.8 degrees past
// whole turns, 2^31 - 1 is 84.7.
TEST(QtCanvasTextTest, ExtremeTurnsDrawAsTheSameTurnWithinOneRevolution) {
  struct Case {
    int32_t extreme, withinOneTurn;
  };
  const Case cases[] = {{std::numeric_limits<int32_t>::min(), -848}, {std::numeric_limits<int32_t>::max(), 847}};
  for (const Case& c : cases) {
    const QImage reference = LabelTurnedBy(c.withinOneTurn);
    ASSERT_TRUE(reference != LabelTurnedBy(-c.withinOneTurn)) << "the turn's direction must show";
    EXPECT_TRUE(LabelTurnedBy(c.extreme) == reference) << "escapement " << c.extreme << " is not drawn as "
                                                       << c.withinOneTurn;
  }
}

TEST_F(QtCanvasTest, ArcDrawsTheWholeEllipseWhenTheRaysCoincide) {
  canvas.SetPenColor(clBlack);
  canvas.Arc(10, 10, 31, 31, 40, 20, 40, 20);
  // Ink on all four sides of the box.
  EXPECT_EQ(At(20, 10), 0xFF000000u);
  EXPECT_EQ(At(10, 20), 0xFF000000u);
  EXPECT_EQ(At(20, 30), 0xFF000000u);
  EXPECT_EQ(At(30, 20), 0xFF000000u);
}

TEST_F(QtCanvasTest, ArcRunsCounterclockwiseFromStartToEnd) {
  canvas.SetPenColor(clBlack);
  // From the left point to the right one counterclockwise on screen: the
  // lower half.
  canvas.Arc(10, 10, 31, 31, 10, 20, 31, 20);
  EXPECT_EQ(At(20, 30), 0xFF000000u);
  EXPECT_EQ(At(20, 10), kBackground);
}

TEST_F(QtCanvasTest, AbsurdCoordinatesAreClippedOrSkipped) {
  constexpr int32_t big = std::numeric_limits<int32_t>::max();
  constexpr int32_t small = std::numeric_limits<int32_t>::min();
  canvas.SetPenColor(clBlack);
  canvas.MoveTo(small, 20);
  canvas.LineTo(big, 20);
  EXPECT_EQ(At(32, 20), 0xFF000000u);
  // The outline of a circle round the whole 32-bit plane and a text at its
  // far corner lie wholly off the picture: nothing of them shows.
  canvas.Flush();
  const QImage lined = image.copy();
  canvas.Arc(small, small, big, big, 0, 0, 0, 0);
  canvas.TextOut(big, big, "x");
  canvas.Flush();
  EXPECT_EQ(image, lined);
  // That circle filled covers the picture: every pixel takes the brush.
  canvas.SetBrushColor(clWhite);
  canvas.Ellipse(small, small, big, big);
  canvas.Flush();
  int white = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) white += image.pixel(x, y) == 0xFFFFFFFFu;
  EXPECT_EQ(white, image.width() * image.height());
}

TEST(SeeThroughMaskTest, KeyPixelsAreLeftOutAndTheToolbarKept) {
  QImage image(20, 10, QImage::Format_RGB32);
  image.fill(0xFFC0C0C0);
  image.setPixel(5, 5, 0xFF000000);
  image.setPixel(6, 5, 0xFF000000);
  image.setPixel(12, 8, 0xFFC0C0C1);  // near the key is not the key
  const QRegion region = OpaqueRegion(image, clSilver, QRect(0, 0, 20, 2));
  EXPECT_TRUE(region.contains(QPoint(5, 5)));
  EXPECT_TRUE(region.contains(QPoint(6, 5)));
  EXPECT_TRUE(region.contains(QPoint(12, 8)));
  EXPECT_TRUE(region.contains(QPoint(19, 1)));
  EXPECT_FALSE(region.contains(QPoint(7, 5)));
  EXPECT_FALSE(region.contains(QPoint(4, 5)));
  EXPECT_FALSE(region.contains(QPoint(0, 9)));
}

}  // namespace
}  // namespace glasslate

namespace glasslate {
namespace {

TEST(SeeThroughMaskTest, RepeatedRowsJoinOneBandAndEveryPixelIsRight) {
  // Ticks standing on the bottom edge: forty identical rows, then a row of
  // its own, a gap, and more identical rows.
  QImage image(64, 60, QImage::Format_RGB32);
  image.fill(0xFFC0C0C0);
  for (int y = 10; y < 50; ++y)
    for (int x = 0; x < 64; x += 4) image.setPixel(x, y, 0xFF000000);
  for (int x = 0; x < 30; ++x) image.setPixel(x, 50, 0xFF000000);
  for (int y = 53; y < 60; ++y) image.setPixel(7, y, 0xFF000000);
  const QRegion region = OpaqueRegion(image, clSilver, QRect());
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 64; ++x)
      ASSERT_EQ(region.contains(QPoint(x, y)), image.pixel(x, y) != 0xFFC0C0C0) << x << "," << y;
  EXPECT_EQ(region.rectCount(), 16 + 1 + 1);
}

TEST(SeeThroughMaskTest, EveryPixelIsRightWhereverTheRunsStartAndEnd) {
  // Runs that start and end anywhere within and across the groups of
  // pixels compared at once, rows of every width left over at the end, and
  // scan areas that start at odd places, in one piece or in pieces apart
  // on the same rows.
  std::mt19937 random(7);
  for (const int width : {1, 15, 16, 17, 33, 70}) {
    for (const int opaquePercent : {3, 50, 97}) {
      QImage image(width, 24, QImage::Format_RGB32);
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < width; ++x)
          image.setPixel(x, y, static_cast<int>(random() % 100) < opaquePercent ? 0xFF000000 : 0xFFC0C0C0);
      const QRegion withins[] = {
          QRegion(width / 3, 5, width - width / 3, 13),
          QRegion(0, 3, width / 4, 15).united(QRect(width / 2, 5, width - width / 2, 9)),
      };
      // Strips always opaque: none, one across the scan's edge and rows
      // outside it, one reaching past the image.
      const QRect strips[] = {QRect(), QRect(width / 2, 2, width / 3 + 1, 6), QRect(width - 2, 20, 9, 9)};
      for (const QRegion& within : withins) {
        for (const QRect& strip : strips) {
          // The region's pixels copied out, each to its place, and nothing
          // else written there.
          QImage copy(image.size(), QImage::Format_RGB32);
          copy.fill(0xFF123456);
          const QRegion region = OpaqueRegion(image, clSilver, strip, within, copy.bits());
          for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < width; ++x) {
              const bool opaque = region.contains(QPoint(x, y));
              ASSERT_EQ(opaque, strip.contains(QPoint(x, y)) ||
                                    (within.contains(QPoint(x, y)) && image.pixel(x, y) != 0xFFC0C0C0))
                  << "width " << width << ", " << opaquePercent << "% opaque, strip " << strip.x() << "," << strip.y()
                  << ", at " << x << "," << y;
              ASSERT_EQ(copy.pixel(x, y), opaque ? image.pixel(x, y) : 0xFF123456u) << "copied at " << x << "," << y;
            }
        }
      }
    }
  }
}

}  // namespace
}  // namespace glasslate
