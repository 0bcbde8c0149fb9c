#include "shell_qt/see_through_mask.h"

#include <QVector>

namespace glasslate {

QRegion OpaqueRegion(const QImage& image, TColor key, const QRect& alwaysOpaque) {
  // RGB32 pixels always carry an opaque alpha byte.
  const QRgb keyRgb = qRgb(RedOf(key), GreenOf(key), BlueOf(key));
  QVector<QRect> rects;
  rects.reserve(1024);
  const int w = image.width();
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    int x = 0;
    while (x < w) {
      // Skip key pixels eight at a time (most of a gauge is see-through).
      while (x + 8 <= w) {
        QRgb diff = 0;
        for (int i = 0; i < 8; ++i) diff |= row[x + i] ^ keyRgb;
        if (diff != 0) break;
        x += 8;
      }
      while (x < w && row[x] == keyRgb) ++x;
      if (x == w) break;
      const int start = x;
      while (x < w && row[x] != keyRgb) ++x;
      rects.append(QRect(start, y, x - start, 1));
    }
  }
  QRegion region;
  region.setRects(rects.constData(), static_cast<int>(rects.size()));
  return region.united(alwaysOpaque);
}

}  // namespace glasslate
