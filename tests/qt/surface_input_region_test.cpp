/*
 * Compares SurfaceInputRegion with a pixel-by-pixel rule: the shape is given in client
 * coordinates, the result in surface coordinates, whose origin is the decoration's outer top left
 * corner.
 */
#include "shell_qt/see_through/surface_input_region.h"

#include <gtest/gtest.h>

namespace glasslate {
namespace {

TEST(SurfaceInputRegionTest, TheShapeMovesIntoTheDecorationAndTheDecorationTakesInput) {
  const QSize client(100, 50);
  const QRegion shape = QRegion(0, 0, 100, 10) + QRegion(20, 30, 1, 5);
  struct Case {
    QMargins decoration;
  };
  // With no margins the surface is the client area, so the result must be the shape itself.
  for (const Case& c : {Case{QMargins()}, Case{QMargins(3, 30, 3, 3)}, Case{QMargins(0, 25, 0, 0)}}) {
    const QMargins m = c.decoration;
    SCOPED_TRACE(testing::Message() << m.left() << "," << m.top() << "," << m.right() << "," << m.bottom());
    const QRegion input = SurfaceInputRegion(shape, m, client);
    const QRect surface(0, 0, m.left() + client.width() + m.right(), m.top() + client.height() + m.bottom());
    for (int y = surface.top(); y <= surface.bottom(); ++y)
      for (int x = surface.left(); x <= surface.right(); ++x) {
        // Back from surface to client coordinates: with margins 3 and 30, surface pixel (23, 60)
        // is the shape's (20, 30).
        const QPoint inClient(x - m.left(), y - m.top());
        const bool decorationPixel = !QRect(QPoint(0, 0), client).contains(inClient);
        ASSERT_EQ(input.contains(QPoint(x, y)), decorationPixel || shape.contains(inClient))
            << "at " << x << ", " << y;
      }
  }
}

TEST(SurfaceInputRegionTest, NoShapeMeansTheWholeSurfaceAndAShapeIsKeptToTheClientArea) {
  // An empty result stands for no restriction, so even the decoration is not listed.
  EXPECT_TRUE(SurfaceInputRegion(QRegion(), QMargins(3, 30, 3, 3), QSize(100, 50)).isEmpty());
  // A shape that spills past the client area takes no input outside it
  // beyond the decoration's own.
  const QRegion input = SurfaceInputRegion(QRegion(90, 40, 50, 50), QMargins(), QSize(100, 50));
  EXPECT_EQ(input, QRegion(90, 40, 10, 10));
}

}  // namespace
}  // namespace glasslate
