#include "shell_qt/see_through_mask.h"

#include <QVector>

namespace glasslate {

QRegion OpaqueRegion(const QImage& image, TColor key, const QRect& alwaysOpaque) {
  const QRgb keyRgb = qRgb(RedOf(key), GreenOf(key), BlueOf(key)) & 0xFFFFFF;
  QVector<QRect> rects;
  rects.reserve(1024);
  const int w = image.width();
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    int x = 0;
    while (x < w) {
      while (x < w && (row[x] & 0xFFFFFF) == keyRgb) ++x;
      if (x == w) break;
      const int start = x;
      while (x < w && (row[x] & 0xFFFFFF) != keyRgb) ++x;
      rects.append(QRect(start, y, x - start, 1));
    }
  }
  QRegion region;
  region.setRects(rects.constData(), static_cast<int>(rects.size()));
  return region.united(alwaysOpaque);
}

}  // namespace glasslate
