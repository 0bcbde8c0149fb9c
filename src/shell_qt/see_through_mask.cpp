#include "shell_qt/see_through_mask.h"

#include <emmintrin.h>

#include <QVector>
#include <algorithm>

namespace glasslate {

namespace {

// True when the 16 pixels at p all hold the key (most of a gauge is
// see-through, so this is the loop that matters).
bool SixteenKeys(const QRgb* p, __m128i key) {
  const __m128i* v = reinterpret_cast<const __m128i*>(p);
  const __m128i a = _mm_cmpeq_epi32(_mm_loadu_si128(v), key);
  const __m128i b = _mm_cmpeq_epi32(_mm_loadu_si128(v + 1), key);
  const __m128i c = _mm_cmpeq_epi32(_mm_loadu_si128(v + 2), key);
  const __m128i d = _mm_cmpeq_epi32(_mm_loadu_si128(v + 3), key);
  return _mm_movemask_epi8(_mm_and_si128(_mm_and_si128(a, b), _mm_and_si128(c, d))) == 0xFFFF;
}

// Appends the runs of non-key pixels of row[from, to) at row y.
void AppendRuns(const QRgb* row, int from, int to, int y, QRgb keyRgb, QVector<QRect>& runs) {
  const __m128i key = _mm_set1_epi32(static_cast<int>(keyRgb));
  int x = from;
  while (x < to) {
    while (x + 16 <= to && SixteenKeys(row + x, key)) x += 16;
    while (x < to && row[x] == keyRgb) ++x;
    if (x == to) break;
    const int start = x;
    while (x < to && row[x] != keyRgb) ++x;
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
    // A band is scanned from its first rectangle's left to its last one's
    // right: one stretch of memory per row reads faster than many pieces
    // of it, and what lies between holds key pixels or is read right anyway.
    const QRect* bandEnd = band;
    while (bandEnd != last && bandEnd->top() == band->top()) ++bandEnd;
    const int from = band->left(), to = (bandEnd - 1)->right() + 1;
    for (int y = band->top(); y <= band->bottom(); ++y) {
      const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      rowRuns.clear();
      AppendRuns(row, from, to, y, keyRgb, rowRuns);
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
