// The drawing as a translucent window shows it: key pixels transparent
// outside the toolbar, every other pixel as drawn and opaque.
#include "shell_qt/see_through/translucent_pixels.h"

#include <gtest/gtest.h>

namespace glasslate {
namespace {

constexpr QRgb kKey = 0xFF000000u | 0x00FFFFFEu;

TEST(TranslucentPixelsTest, KeyPixelsTurnTransparentOutsideTheToolbarOnly) {
  QImage drawing(8, 6, QImage::Format_RGB32);
  drawing.fill(kKey);
  drawing.setPixel(5, 4, qRgb(0, 0, 0));    // a tick, black
  drawing.setPixel(6, 4, qRgb(1, 2, 3));    // a colour next to the key
  drawing.setPixel(1, 0, qRgb(10, 20, 30)); // a toolbar pixel
  const QRect toolbar(0, 0, 8, 2);
  // A rectangle that runs off the drawing's right and bottom edges.
  const QRect rect(1, 0, 9, 7);
  const QImage out = TranslucentPixels(drawing, rect, kKey & 0xFFFFFFu, toolbar);
  ASSERT_EQ(out.size(), rect.size());
  ASSERT_EQ(out.format(), QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < rect.height(); ++y)
    for (int x = 0; x < rect.width(); ++x) {
      const QPoint at = rect.topLeft() + QPoint(x, y);
      SCOPED_TRACE(testing::Message() << "at " << at.x() << ", " << at.y());
      QRgb want = 0;  // off the drawing, or the key outside the toolbar
      if (drawing.rect().contains(at)) {
        const QRgb drawn = drawing.pixel(at);
        if (drawn != kKey || toolbar.contains(at)) want = drawn;
      }
      EXPECT_EQ(out.pixel(x, y), want);
    }
  // The pixels the checks above rest on.
  EXPECT_EQ(out.pixel(4, 4), qRgb(0, 0, 0));
  EXPECT_EQ(out.pixel(0, 0), qRgb(10, 20, 30));
  EXPECT_EQ(out.pixel(1, 0), kKey);
  EXPECT_EQ(out.pixel(1, 3), 0u);
}

TEST(TranslucentPixelsTest, AnEmptyOrOffDrawingRectangleIsAllTransparent) {
  QImage drawing(4, 4, QImage::Format_RGB32);
  drawing.fill(qRgb(9, 9, 9));
  EXPECT_TRUE(TranslucentPixels(drawing, QRect(), kKey, QRect()).isNull());
  const QImage off = TranslucentPixels(drawing, QRect(10, 10, 3, 2), kKey, QRect());
  ASSERT_EQ(off.size(), QSize(3, 2));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(off.pixel(x, y), 0u);
}

TEST(TranslucentPixelsTest, AReusedScratchGivesThePixelsOfAFreshImage) {
  QImage drawing(40, 30, QImage::Format_RGB32);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) drawing.setPixel(x, y, (x * y) % 3 == 0 ? kKey : qRgb(x * 5, y * 7, 9));
  // A scratch left dirty and larger by earlier paints, then rectangles
  // inside, across the edges, wholly off, and larger than the scratch.
  QImage scratch(64, 64, QImage::Format_ARGB32_Premultiplied);
  scratch.fill(0x80402010u);
  const QRect toolbar(0, 0, 40, 5);
  for (const QRect& rect : {QRect(3, 4, 10, 7), QRect(-5, -3, 20, 12), QRect(35, 25, 20, 20), QRect(100, 100, 4, 4),
                            QRect(-10, -10, 90, 70), QRect(39, 29, 1, 1)}) {
    SCOPED_TRACE(testing::Message() << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height());
    const QImage fresh = TranslucentPixels(drawing, rect, kKey & 0xFFFFFFu, toolbar);
    ASSERT_TRUE(TranslucentPixelsInto(drawing, rect, kKey & 0xFFFFFFu, toolbar, scratch));
    ASSERT_GE(scratch.width(), rect.width());
    ASSERT_GE(scratch.height(), rect.height());
    EXPECT_EQ(scratch.copy(QRect(QPoint(0, 0), rect.size())), fresh);
  }
}

// The converted pixels against the plain pixel-by-pixel form: drawings of
// every key density, rectangles of every width (the runs of four and what
// is left over), across the edges and off the drawing, and the part kept
// opaque left of, across, inside and right of each rectangle.
TEST(TranslucentPixelsTest, ThePixelsAreThoseOfThePlainPixelByPixelForm) {
  uint32_t seed = 12345;
  const auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  QImage scratch;
  for (const int keyInEight : {0, 1, 4, 7, 8}) {
    QImage drawing(53, 37, QImage::Format_RGB32);
    for (int y = 0; y < drawing.height(); ++y)
      for (int x = 0; x < drawing.width(); ++x)
        // The top byte as a picture read from the X root may leave it.
        drawing.setPixel(x, y, static_cast<int>(next() % 8) < keyInEight ? kKey : (next() & 0xFFFFFFu) | (next() << 24));
    for (const QRect& opaque : {QRect(), QRect(0, 0, 53, 5), QRect(-4, 3, 9, 40), QRect(10, 10, 17, 3),
                                QRect(40, -2, 30, 50), QRect(60, 0, 5, 37)}) {
      for (int i = 0; i < 40; ++i) {
        const QRect rect(static_cast<int>(next() % 70) - 10, static_cast<int>(next() % 50) - 8,
                         1 + static_cast<int>(next() % 64), 1 + static_cast<int>(next() % 20));
        SCOPED_TRACE(testing::Message() << "key in 8: " << keyInEight << ", rect " << rect.x() << "," << rect.y() << " "
                                        << rect.width() << "x" << rect.height() << ", opaque " << opaque.x() << ","
                                        << opaque.y() << " " << opaque.width() << "x" << opaque.height());
        const QImage want = TranslucentPixelsReference(drawing, rect, kKey & 0xFFFFFFu, opaque);
        ASSERT_TRUE(TranslucentPixelsInto(drawing, rect, kKey & 0xFFFFFFu, opaque, scratch));
        ASSERT_EQ(scratch.copy(QRect(QPoint(0, 0), rect.size())), want);
      }
    }
  }
}

}  // namespace
}  // namespace glasslate
