/*
 * Keeps one byte per tile of an image, turns rectangles into marks and marks back into a region.
 * Reset has to size the grid first; until then width and height are zero and MarkRect ignores
 * everything. MarkRect widens the band of touched rows, and Clear and the walk behind Region visit
 * only that band.
 */
#include "shell_qt/canvas/damage_tiles.h"

#include <algorithm>
#include <cstring>

namespace glasslate {

void DamageTiles::Reset(int width, int height, int tileShift) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  shift_ = std::clamp(tileShift, 0, 31);
  const int64_t last = (int64_t{1} << shift_) - 1;
  // Rounded up, so a partial tile at the edge gets a column: width 100 at shift 4 gives (100 + 15)
  // >> 4 = 7.
  columns_ = static_cast<int>((width_ + last) >> shift_);
  rows_ = static_cast<int>((height_ + last) >> shift_);
  marks_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), 0);
  all_ = false;
  firstRow_ = 0;
  lastRow_ = -1;
}

void DamageTiles::Clear() {
  if (firstRow_ <= lastRow_)
    std::memset(marks_.data() + static_cast<size_t>(firstRow_) * static_cast<size_t>(columns_), 0,
                static_cast<size_t>(lastRow_ - firstRow_ + 1) * static_cast<size_t>(columns_));
  all_ = false;
  firstRow_ = 0;
  lastRow_ = -1;
}

// Marks and row band stay as they are, so the next Clear still wipes what was marked before.
void DamageTiles::MarkAll() { all_ = true; }

void DamageTiles::MarkRect(const QRect& rect) {
  if (all_ || rect.isEmpty()) return;
  // In 64 bits: QRect's right() and bottom() of extreme rectangles are fine,
  // but their sums are not.
  const int64_t left = std::max<int64_t>(rect.left(), 0);
  const int64_t top = std::max<int64_t>(rect.top(), 0);
  const int64_t right = std::min<int64_t>(int64_t{rect.left()} + rect.width(), width_);
  const int64_t bottom = std::min<int64_t>(int64_t{rect.top()} + rect.height(), height_);
  if (left >= right || top >= bottom) return;
  const int firstColumn = static_cast<int>(left >> shift_);
  // `right` is one past the last pixel: a rectangle ending at 32 stops in column 31 >> 4 = 1, not
  // 2.
  const int lastColumn = static_cast<int>((right - 1) >> shift_);
  const int firstRow = static_cast<int>(top >> shift_);
  const int lastRow = static_cast<int>((bottom - 1) >> shift_);
  for (int row = firstRow; row <= lastRow; ++row)
    std::memset(marks_.data() + static_cast<size_t>(row) * static_cast<size_t>(columns_) +
                    static_cast<size_t>(firstColumn),
                1, static_cast<size_t>(lastColumn - firstColumn + 1));
  Touch(firstRow, lastRow);
}

QRegion DamageTiles::Region() const {
  // Runs of one band share top and height, never abut and come sorted, so
  // they can be handed over as they are.
  std::vector<QRect> rects;
  ForEachRun([&](const QRect& r) { rects.push_back(r); });
  QRegion region;
  region.setRects(rects.data(), static_cast<int>(rects.size()));
  return region;
}

// With the default tiles, a single pixel at (20, 5) comes back as the 16 x 16 square at (16, 0),
// cut off at the grid's edge.
QRegion CoverInTiles(const QRegion& region, int width, int height) {
  DamageTiles tiles;
  tiles.Reset(width, height);
  for (const QRect& rect : region) tiles.MarkRect(rect);
  return tiles.Region();
}

}  // namespace glasslate
