// The half-circle protractor centred on the bottom edge of the drawing area,
// turned counterclockwise by the offset in degrees.
#pragma once

#include <cstdint>

#include "platform/canvas.h"

namespace glasslate {

struct ProtractorInput {
  double offset;
  double degToRad;
  int32_t width;  // of the drawing area
  int32_t height;
};

// Values strictly between -1e-6 and 1e-6 become 0, so points on the axes
// stay exact; everything else comes back unchanged.
double SnapToZero(double x);

// Draws the scale (the see-through clear is the caller's); leaves the font
// size and the pen colour as it found them.
void DrawProtractorScale(Canvas& canvas, const ProtractorInput& input);

}  // namespace glasslate
