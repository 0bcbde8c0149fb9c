// A region simplified to at most a given number of rectangles, by rounding
// it out to ever larger square tiles: it always covers the region it
// stands for, and little more.
#pragma once

#include <QRegion>

namespace glasslate {

// `region` itself when it has at most `maxRects` rectangles; otherwise the
// tiles (2, 4, 8, ... pixels square, the smallest size that does) touching
// it, within its bounding rectangle, that bounding rectangle when none
// does.
QRegion CoarseRegion(const QRegion& region, int maxRects);

}  // namespace glasslate
