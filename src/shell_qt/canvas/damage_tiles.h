// Which parts of an image have been drawn on, kept as a grid of small
// square tiles. The live preview restores and shows only the tiles that the
// previous and the new drawing touched, so a pointer move costs in
// proportion to what it draws, not to the size of the screen.
#pragma once

#include <QRect>
#include <QRegion>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace glasslate {

class DamageTiles {
 public:
  static constexpr int kTileShift = 4;  // 16 x 16 pixel tiles
  static constexpr int kTileSize = 1 << kTileShift;

  // Sizes the grid for an image of width x height pixels, nothing marked.
  void Reset(int width, int height);
  void Clear();
  void MarkAll();
  // Marks every tile the rectangle touches; parts outside the image are
  // ignored, so any rectangle is accepted.
  void MarkRect(const QRect& rect);
  void MarkPixel(int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const int row = static_cast<int>(y >> kTileShift);
    marks_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(x >> kTileShift)] = 1;
    Touch(row, row);
  }

  // Calls run(rect) for each horizontal run of marked tiles, band by band
  // from the top, left to right, each clipped to the image.
  template <typename F>
  void ForEachRun(F&& run) const;
  // The marked tiles as a region (the whole image when everything is).
  QRegion Region() const;

 private:
  void Touch(int first, int last) {
    if (first < firstRow_) firstRow_ = first;
    if (last > lastRow_) lastRow_ = last;
  }

  int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
  std::vector<uint8_t> marks_;
  bool all_ = false;
  // Rows holding marks lie within [firstRow_, lastRow_]; empty when first > last.
  int firstRow_ = 0, lastRow_ = -1;
};

template <typename F>
void DamageTiles::ForEachRun(F&& run) const {
  if (all_) {
    if (width_ > 0 && height_ > 0) run(QRect(0, 0, width_, height_));
    return;
  }
  for (int row = firstRow_; row <= lastRow_; ++row) {
    const uint8_t* marks = marks_.data() + static_cast<size_t>(row) * static_cast<size_t>(columns_);
    const int top = row << kTileShift;
    const int height = std::min(kTileSize, height_ - top);
    for (int column = 0; column < columns_;) {
      if (!marks[column]) {
        ++column;
        continue;
      }
      const int first = column;
      while (column < columns_ && marks[column]) ++column;
      const int left = first << kTileShift;
      const int right = std::min(column << kTileShift, width_);
      run(QRect(left, top, right - left, height));
    }
  }
}

// The tiles of a width x height grid that `region` touches, as runs: a few
// rectangles covering it where the region itself may have thousands of thin
// ones (a see-through shape has a run for every stroke of every row).
QRegion CoverInTiles(const QRegion& region, int width, int height);

}  // namespace glasslate
