// The live three-point measurement: the arc from the first point to the
// second through the pointer, its centre ring, radius, arc length and
// central angle.
#pragma once

#include <cstdint>

#include "platform/canvas.h"
#include "platform/types.h"

namespace glasslate {

struct ArcMeasureInput {
  TPoint p;  // first picked point
  TPoint q;  // second picked point
  TPoint r;  // the pointer
  int32_t arcClicks;
  double pixelsPerMm;
  double pi;
  double degToRad;
};

// Draws with the canvas's pen, pen mode and brush as set by the caller;
// leaves the font size as it found it. Draws nothing before the second
// click, or when the points lie on one line. A circle too large for a
// 32-bit pixel box (nearly straight arcs) is labelled but its arc left out.
void DrawArcMeasureOn(Canvas& canvas, const ArcMeasureInput& input);

}  // namespace glasslate
