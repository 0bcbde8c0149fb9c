#include "shell_qt/see_through_mask.h"

#include <QVector>
#include <algorithm>

namespace glasslate {

QRegion OpaqueRegion(const QImage& image, TColor key, const QRect& alwaysOpaque) {
  // RGB32 pixels always carry an opaque alpha byte.
  const QRgb keyRgb = qRgb(RedOf(key), GreenOf(key), BlueOf(key));
  QVector<QRect> rects;
  rects.reserve(1024);
  // The runs of the band being built: rows whose runs are the same join one
  // band of taller rectangles. A gauge's rows repeat a lot (the ruler's
  // ticks), and the X server pays for every rectangle of the shape.
  qsizetype bandStart = 0;
  QVector<QRect> rowRuns;
  const int w = image.width();
  for (int y = 0; y < image.height(); ++y) {
    const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    rowRuns.clear();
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
      rowRuns.append(QRect(start, y, x - start, 1));
    }
    const qsizetype bandSize = rects.size() - bandStart;
    const bool sameAsBand =
        bandSize == rowRuns.size() && bandSize > 0 && rects[bandStart].bottom() == y - 1 &&
        std::equal(rowRuns.cbegin(), rowRuns.cend(), rects.cbegin() + bandStart,
                   [](const QRect& a, const QRect& b) { return a.left() == b.left() && a.width() == b.width(); });
    if (sameAsBand) {
      for (qsizetype i = bandStart; i < rects.size(); ++i) rects[i].setBottom(y);
    } else if (!rowRuns.isEmpty()) {
      bandStart = rects.size();
      rects.append(rowRuns);
    }
  }
  QRegion region;
  region.setRects(rects.constData(), static_cast<int>(rects.size()));
  return region.united(alwaysOpaque);
}

}  // namespace glasslate
