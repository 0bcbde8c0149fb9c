// A region made of rectangles, for the tests of what covers a region.
#pragma once

#include <QRect>
#include <QRegion>
#include <vector>

namespace glasslate::testing {

inline QRegion RegionOf(const std::vector<QRect>& rects) {
  QRegion region;
  for (const QRect& r : rects) region += r;
  return region;
}

}  // namespace glasslate::testing
