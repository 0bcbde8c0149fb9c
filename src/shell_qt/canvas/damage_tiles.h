// Which parts of an image have been drawn on, kept as a grid of small
// square tiles. The live preview restores and shows only the tiles that the
// previous and the new drawing touched, so a pointer move costs in
// proportion to what it draws, not to the size of the screen. The grid also
// rounds a region out to tiles of any power-of-two size (coarse_region.h).
#pragma once

#include <QRect>
#include <QRegion>
#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace glasslate {

class DamageTiles {
 public:
  static constexpr int kTileShift = 4;  // 16 x 16 pixel tiles, the canvases'

  // Sizes the grid for an image of width x height pixels, nothing marked,
  // in tiles of 2^tileShift pixels square (0 to 31).
  void Reset(int width, int height, int tileShift = kTileShift);
  void Clear();
  void MarkAll();
  // Marks every tile the rectangle touches; parts outside the image are
  // ignored, so any rectangle is accepted.
  void MarkRect(const QRect& rect);
  void MarkPixel(int64_t x, int64_t y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const int row = static_cast<int>(y >> shift_);
    marks_[static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(x >> shift_)] = 1;
    Touch(row, row);
  }

  // Calls run(rect) for each horizontal run of marked tiles, band by band
  // from the top, left to right, each clipped to the image. A run that
  // returns bool stops the walk by returning false.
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
  int shift_ = kTileShift;
  std::vector<uint8_t> marks_;
  bool all_ = false;
  // Rows holding marks lie within [firstRow_, lastRow_]; empty when first > last.
  int firstRow_ = 0, lastRow_ = -1;
};

template <typename F>
void DamageTiles::ForEachRun(F&& run) const {
  // Whether the caller goes on.
  const auto give = [&run](const QRect& rect) {
    if constexpr (std::is_same_v<std::invoke_result_t<F&, const QRect&>, bool>) {
      return run(rect);
    } else {
      run(rect);
      return true;
    }
  };
  if (all_) {
    if (width_ > 0 && height_ > 0) give(QRect(0, 0, width_, height_));
    return;
  }
  // In 64 bits: tiles may be as large as the image and a tile's far edge
  // beyond the int range.
  const int64_t size = int64_t{1} << shift_;
  for (int row = firstRow_; row <= lastRow_; ++row) {
    const uint8_t* marks = marks_.data() + static_cast<size_t>(row) * static_cast<size_t>(columns_);
    const int64_t top = int64_t{row} << shift_;
    const int height = static_cast<int>(std::min(size, height_ - top));
    for (int column = 0; column < columns_;) {
      if (!marks[column]) {
        ++column;
        continue;
      }
      const int first = column;
      while (column < columns_ && marks[column]) ++column;
      const int left = static_cast<int>(int64_t{first} << shift_);
      const int right = static_cast<int>(std::min<int64_t>(int64_t{column} << shift_, width_));
      if (!give(QRect(left, static_cast<int>(top), right - left, height))) return;
    }
  }
}

// The tiles of a width x height grid that `region` touches, as runs: a few
// rectangles covering it where the region itself may have thousands of thin
// ones (a see-through shape has a run for every stroke of every row).
QRegion CoverInTiles(const QRegion& region, int width, int height);

}  // namespace glasslate
