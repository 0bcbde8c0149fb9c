#include "shell_qt/see_through/coarse_region.h"

#include <QRect>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace glasslate {

namespace {

struct Run {
  int first, count;  // tiles
  bool operator==(const Run&) const = default;
};

// The rectangles of the tiles of `size` touching `region`, as bands of
// rows; rows of the same runs run together into one band. Empty when
// there would be more than `maxRects`.
std::vector<QRect> TileRects(const QRegion& region, const QRect& bounds, int size, int maxRects) {
  const int64_t columns = (int64_t{bounds.width()} + size - 1) / size;
  const int64_t rows = (int64_t{bounds.height()} + size - 1) / size;
  std::vector<uint8_t> touched(static_cast<size_t>(columns * rows), 0);
  for (const QRect& r : region) {
    const int64_t left = (int64_t{r.left()} - bounds.left()) / size, right = (int64_t{r.right()} - bounds.left()) / size;
    const int64_t top = (int64_t{r.top()} - bounds.top()) / size, bottom = (int64_t{r.bottom()} - bounds.top()) / size;
    for (int64_t y = top; y <= bottom; ++y)
      std::fill_n(touched.begin() + static_cast<ptrdiff_t>(y * columns + left), right - left + 1, uint8_t{1});
  }
  std::vector<QRect> rects;
  std::vector<Run> previous, runs;
  size_t bandStart = 0;
  for (int64_t y = 0; y < rows; ++y) {
    runs.clear();
    const uint8_t* row = touched.data() + y * columns;
    for (int64_t x = 0; x < columns;) {
      if (!row[x]) {
        ++x;
        continue;
      }
      const int64_t first = x;
      while (x < columns && row[x]) ++x;
      runs.push_back({static_cast<int>(first), static_cast<int>(x - first)});
    }
    const QRect band = QRect(bounds.left(), bounds.top() + static_cast<int>(y) * size, bounds.width(), size)
                           .intersected(bounds);
    if (!runs.empty() && runs == previous) {
      // The same runs as the row above: the band grows down.
      for (size_t i = bandStart; i < rects.size(); ++i) rects[i].setBottom(band.bottom());
      continue;
    }
    previous = runs;
    bandStart = rects.size();
    if (rects.size() + runs.size() > static_cast<size_t>(maxRects)) return {};
    for (const Run& run : runs)
      rects.push_back(QRect(bounds.left() + run.first * size, band.top(), run.count * size, band.height())
                          .intersected(bounds));
  }
  return rects;
}

}  // namespace

QRegion CoarseRegion(const QRegion& region, int maxRects) {
  if (region.rectCount() <= maxRects) return region;
  const QRect bounds = region.boundingRect();
  const int64_t largest = std::max(bounds.width(), bounds.height());
  // Tiles of at least this size: the grid of the tiles touched stays a few
  // megabytes whatever the bounds.
  constexpr int64_t kMaxTiles = int64_t{1} << 24;
  int64_t size = 2;
  while ((int64_t{bounds.width()} / size + 1) * (int64_t{bounds.height()} / size + 1) > kMaxTiles) size *= 2;
  for (; size / 2 < largest; size *= 2) {
    const std::vector<QRect> rects = TileRects(region, bounds, static_cast<int>(size), maxRects);
    if (rects.empty()) continue;
    QRegion coarse;
    coarse.setRects(rects.data(), static_cast<int>(rects.size()));
    return coarse;
  }
  return QRegion(bounds);
}

}  // namespace glasslate
