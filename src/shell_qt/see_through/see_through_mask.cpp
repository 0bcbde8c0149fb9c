#include "shell_qt/see_through/see_through_mask.h"

#include <emmintrin.h>
#include <xmmintrin.h>

#include <QVector>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace glasslate {

namespace {

// Bit i set where pixel i of the `count` (at most 16) at p is not the key.
uint32_t NonKeyBits(const QRgb* p, int count, QRgb keyRgb, __m128i key) {
  if (count < 16) {
    uint32_t bits = 0;
    for (int i = 0; i < count; ++i) bits |= static_cast<uint32_t>(p[i] != keyRgb) << i;
    return bits;
  }
  const __m128i* v = reinterpret_cast<const __m128i*>(p);
  const __m128i a = _mm_cmpeq_epi32(_mm_loadu_si128(v), key);
  const __m128i b = _mm_cmpeq_epi32(_mm_loadu_si128(v + 1), key);
  const __m128i c = _mm_cmpeq_epi32(_mm_loadu_si128(v + 2), key);
  const __m128i d = _mm_cmpeq_epi32(_mm_loadu_si128(v + 3), key);
  // One byte a pixel, in order, all ones where it is the key.
  const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
  return ~static_cast<uint32_t>(_mm_movemask_epi8(bytes)) & 0xFFFFu;
}

// Appends the runs of non-key pixels of row[from, to) at row y. Sixteen
// pixels are classified at once and the run edges found from the bits: a
// gauge's lines cross most of the stretches scanned.
void AppendRuns(const QRgb* row, int from, int to, int y, QRgb keyRgb, QVector<QRect>& runs) {
  const __m128i key = _mm_set1_epi32(static_cast<int>(keyRgb));
  int runStart = -1;  // where the open run began, if one is open
  for (int x = from; x < to; x += 16) {
    const int count = std::min(16, to - x);
    const uint32_t all = (uint32_t{1} << count) - 1;
    const uint32_t nonKey = NonKeyBits(row + x, count, keyRgb, key);
    int at = 0;
    while (at < count) {
      // Open: look for the next key pixel; closed: for the next non-key one.
      const uint32_t wanted = (runStart >= 0 ? ~nonKey & all : nonKey) >> at;
      if (wanted == 0) break;
      at += __builtin_ctz(wanted);
      if (runStart >= 0) {
        runs.append(QRect(runStart, y, x + at - runStart, 1));
        runStart = -1;
      } else {
        runStart = x + at;
      }
    }
  }
  if (runStart >= 0) runs.append(QRect(runStart, y, to - runStart, 1));
}

// Makes [left, right) of row y opaque in `runs` (that row's runs, left to
// right and apart), joining the runs it overlaps or touches.
void MergeSpan(QVector<QRect>& runs, int left, int right, int y) {
  qsizetype first = 0;
  while (first < runs.size() && runs[first].left() + runs[first].width() < left) ++first;
  qsizetype last = first;
  for (; last < runs.size() && runs[last].left() <= right; ++last) {
    left = std::min(left, runs[last].left());
    right = std::max(right, runs[last].left() + runs[last].width());
  }
  runs.erase(runs.begin() + first, runs.begin() + last);
  runs.insert(first, QRect(left, y, right - left, 1));
}

// The first rectangle past the band that `band` starts.
const QRect* EndOfBand(const QRect* band, const QRect* last) {
  const QRect* end = band;
  while (end != last && end->top() == band->top()) ++end;
  return end;
}

// How far ahead of the scan rows are fetched: enough to hide the memory's
// latency behind the scan of the rows before.
constexpr int kRowsAhead = 4;

// Asks for the pixels of row y under `pieces` (a band's rectangles), one
// cache line (16 pixels) at a time.
void PrefetchRow(const QImage& image, int y, const QRect* pieces, const QRect* piecesEnd) {
  const char* row = reinterpret_cast<const char*>(image.constScanLine(y));
  for (const QRect* piece = pieces; piece != piecesEnd; ++piece)
    for (int x = piece->left(); x <= piece->right(); x += 16) _mm_prefetch(row + static_cast<ptrdiff_t>(x) * 4, _MM_HINT_T0);
}

}  // namespace

QRegion OpaqueRegion(const QImage& image, TColor key, const QRect& alwaysOpaque, const QRegion& within,
                     uint8_t* copyTo) {
  // RGB32 pixels always carry an opaque alpha byte.
  const QRgb keyRgb = qRgb(RedOf(key), GreenOf(key), BlueOf(key));
  QVector<QRect> rects;
  rects.reserve(1024);
  // `within` comes in bands: rectangles of one band share top and bottom
  // and run left to right; bands run top to bottom.
  // The always opaque part joins the runs of its rows as they are made: a
  // union with the finished region costs more than the scan itself when a
  // shape has tens of thousands of rectangles.
  const QRect always = alwaysOpaque.intersected(image.rect());
  const QRegion scan = within.united(always).intersected(image.rect());
  const QRect* const first = scan.begin();
  const QRect* const last = scan.end();
  // The runs of the band being built: rows whose runs are the same join one
  // band of taller rectangles. A gauge's rows repeat a lot (the ruler's
  // ticks), and the X server pays for every rectangle of the shape.
  qsizetype bandStart = 0;
  QVector<QRect> rowRuns;
  for (const QRect* band = first; band != last;) {
    // Only the band's own rectangles are read: what lies between holds the
    // key. They lie apart in memory, so the rows a few ahead are asked for
    // while this one is scanned (the next band's, near the end of this one).
    const QRect* bandEnd = EndOfBand(band, last);
    const QRect* nextEnd = EndOfBand(bandEnd, last);
    for (int y = band->top(); y <= band->bottom(); ++y) {
      const int ahead = y + kRowsAhead;
      if (ahead <= band->bottom())
        PrefetchRow(image, ahead, band, bandEnd);
      else if (bandEnd != last && ahead >= bandEnd->top() && ahead <= bandEnd->bottom())
        PrefetchRow(image, ahead, bandEnd, nextEnd);
      const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
      rowRuns.clear();
      for (const QRect* piece = band; piece != bandEnd; ++piece)
        AppendRuns(row, piece->left(), piece->right() + 1, y, keyRgb, rowRuns);
      if (y >= always.top() && y <= always.bottom()) MergeSpan(rowRuns, always.left(), always.right() + 1, y);
      // The row's pixels were just read: copying what shows costs little
      // more now, and far more from memory later.
      if (copyTo) {
        uint8_t* to = copyTo + static_cast<ptrdiff_t>(y) * image.bytesPerLine();
        for (const QRect& run : rowRuns)
          std::memcpy(to + static_cast<ptrdiff_t>(run.left()) * 4, row + run.left(),
                      static_cast<size_t>(run.width()) * 4);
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
    band = bandEnd;
  }
  QRegion region;
  region.setRects(rects.constData(), static_cast<int>(rects.size()));
  return region;
}

}  // namespace glasslate
