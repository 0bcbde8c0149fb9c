// The live two-point measurement: a ticked line from a fixed point to the
// pointer, with its inclination in degrees and its length in millimetres
// beside the pointer.
#pragma once

#include "platform/canvas.h"
#include "platform/types.h"

namespace glasslate {

struct MeasureLineInput {
  TPoint from;
  TPoint to;
  double pixelsPerMm;
  double degToRad;
};

// Draws with the canvas's pen, pen mode and brush as set by the caller;
// leaves the font size as it found it. Draws nothing when the two points
// coincide; without a usable millimetre (zero, negative, NaN or vanishingly
// small) the line and labels are drawn without ticks.
void DrawMeasureLineOn(Canvas& canvas, const MeasureLineInput& input);

}  // namespace glasslate
