// Which rectangles to send a region of the back buffer to the X server in.
// Through a shaped window the server walks every rectangle of the shape for
// each request, so a gauge's shape of thousands of rectangles makes many
// small requests dear; one block over everything makes the copy dear
// instead. This picks between the two, band by band.
#pragma once

#include <QRect>
#include <QRegion>
#include <cstdint>
#include <vector>

namespace glasslate {

// Rectangles covering `region`: each band of it is taken as one span, and
// neighbouring spans join while the pixels that adds cost less than a
// request, given as `requestCost` pixels.
std::vector<QRect> PutBlocks(const QRegion& region, int64_t requestCost);

}  // namespace glasslate
