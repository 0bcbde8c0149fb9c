// The row of reference circles (5 mm upward, each with its cross and its
// diameter) and the adjustable circle of offset + 1 mm below them.
#pragma once

#include <cstdint>

#include "platform/canvas.h"

namespace glasslate {

struct CircleGaugeInput {
  double pixelsPerMm;
  double offset;
  int32_t width;  // of the drawing area
};

// Draws the row and the adjustable circle (the see-through clear is the
// caller's); leaves the font size as it found it.
void DrawCircleRow(Canvas& canvas, const CircleGaugeInput& input);

}  // namespace glasslate
