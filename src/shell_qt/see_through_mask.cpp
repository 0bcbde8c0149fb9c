#include "shell_qt/see_through_mask.h"

#include <QVector>
#include <algorithm>

namespace glasslate {

namespace {

// Appends the runs of non-key pixels of row[from, to) at row y.
void AppendRuns(const QRgb* row, int from, int to, int y, QRgb keyRgb, QVector<QRect>& runs) {
  int x = from;
  while (x < to) {
    // Skip key pixels eight at a time (most of a gauge is see-through).
    while (x + 8 <= to) {
      QRgb diff = 0;
      for (int i = 0; i < 8; ++i) diff |= row[x + i] ^ keyRgb;
      if (diff != 0) break;
      x += 8;
    }
    while (x < to && row[x] == keyRgb) ++x;
    if (x == to) break;
    const int start = x;
    while (x < to && row[x] != keyRgb) ++x;
    // Runs from neighbouring parts of `within` that meet become one.
    if (!runs.isEmpty() && runs.back().right() + 1 == start)
      runs.back().setRight(x - 1);
    else
      runs.append(QRect(start, y, x - start, 1));
  }
}

}  // namespace

QRegion OpaqueRegion(const QImage& image, TColor key, const QRect& alwaysOpaque, const QRegion& within) {
  // RGB32 pixels always carry an opaque alpha byte.
  const QRgb keyRgb = qRgb(RedOf(key), GreenOf(key), BlueOf(key));
  QVector<QRect> rects;
  rects.reserve(1024);
  // `within` comes in bands: rectangles of one band share top and bottom
  // and run left to right; bands run top to bottom.
  const QRegion scan = within.intersected(image.rect());
  const QRect* const first = scan.begin();
  const QRect* const last = scan.end();
  // The runs of the band being built: rows whose runs are the same join one
  // band of taller rectangles. A gauge's rows repeat a lot (the ruler's
  // ticks), and the X server pays for every rectangle of the shape.
  qsizetype bandStart = 0;
  QVector<QRect> rowRuns;
  for (const QRect* band = first; band != last;) {
    const QRect* bandEnd = band;
    while (bandEnd != last && bandEnd->top() == band->top()) ++bandEnd;
    for (int y = band->top(); y <= band->bottom(); ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      rowRuns.clear();
      for (const QRect* part = band; part != bandEnd; ++part)
        AppendRuns(row, part->left(), part->right() + 1, y, keyRgb, rowRuns);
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
    band = bandEnd;
  }
  QRegion region;
  region.setRects(rects.constData(), static_cast<int>(rects.size()));
  return region.united(alwaysOpaque);
}

}  // namespace glasslate
