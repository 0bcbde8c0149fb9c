#include "shell_qt/see_through/coarse_region.h"

#include <QRect>
#include <algorithm>
#include <cstdint>
#include <vector>

#include "shell_qt/canvas/damage_tiles.h"

namespace glasslate {

namespace {

// The rectangles of the tiles of 2^shift pixels touching `region`, as
// bands of rows; rows of the same runs run together into one band. Empty
// when there would be more than `maxRects`.
std::vector<QRect> TileRects(const QRegion& region, const QRect& bounds, int shift, int maxRects) {
  DamageTiles tiles;
  tiles.Reset(bounds.width(), bounds.height(), shift);
  for (const QRect& r : region) tiles.MarkRect(r.translated(-bounds.topLeft()));
  std::vector<QRect> rects, runs, previous;
  size_t bandStart = 0;
  bool tooMany = false;
  // A row of runs read: the band above grows down over it, or it begins one.
  const auto endRow = [&] {
    if (runs.empty()) return;
    const bool same = runs.size() == previous.size() && previous.front().bottom() + 1 == runs.front().top() &&
                      std::equal(runs.begin(), runs.end(), previous.begin(), [](const QRect& a, const QRect& b) {
                        return a.left() == b.left() && a.width() == b.width();
                      });
    if (same) {
      for (size_t i = bandStart; i < rects.size(); ++i) rects[i].setBottom(runs.front().bottom() + bounds.top());
    } else if (rects.size() + runs.size() > static_cast<size_t>(maxRects)) {
      tooMany = true;
    } else {
      bandStart = rects.size();
      for (const QRect& run : runs) rects.push_back(run.translated(bounds.topLeft()));
    }
    previous.swap(runs);
    runs.clear();
  };
  tiles.ForEachRun([&](const QRect& run) {
    if (!runs.empty() && run.top() != runs.front().top()) endRow();
    if (tooMany) return false;
    runs.push_back(run);
    return true;
  });
  endRow();
  if (tooMany) return {};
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
  int shift = 1;
  while (((int64_t{bounds.width()} >> shift) + 1) * ((int64_t{bounds.height()} >> shift) + 1) > kMaxTiles) ++shift;
  for (; (int64_t{1} << shift) / 2 < largest; ++shift) {
    const std::vector<QRect> rects = TileRects(region, bounds, shift, maxRects);
    if (rects.empty()) continue;
    QRegion coarse;
    coarse.setRects(rects.data(), static_cast<int>(rects.size()));
    return coarse;
  }
  return QRegion(bounds);
}

}  // namespace glasslate
