/*
 * Holds the key colour in two canvases' brushes for an object's lifetime, filling the window
 * canvas at the start and putting the old colours back at the end. The one-off fill does the same
 * with a single canvas in both roles.
 */
#include "gauges/see_through_clear.h"

namespace glasslate {

// Both colours are read before either brush changes, so one canvas passed twice still gets its
// original colour back.
SeeThroughClear::SeeThroughClear(Canvas& window, Canvas& paintBox, int32_t outerWidth, int32_t outerHeight,
                                 TColor keyColour)
    : window_(window),
      paintBox_(paintBox),
      windowBrush_(window.BrushColor()),
      paintBoxBrush_(paintBox.BrushColor()) {
  window_.SetBrushColor(keyColour);
  paintBox_.SetBrushColor(keyColour);
  window_.FillRect({0, 0, outerWidth, outerHeight});
}

SeeThroughClear::~SeeThroughClear() {
  paintBox_.SetBrushColor(paintBoxBrush_);
  window_.SetBrushColor(windowBrush_);
}

void FillSeeThrough(Canvas& canvas, int32_t width, int32_t height, TColor keyColour) {
  const TBrushStyle style = canvas.BrushStyle();
  canvas.SetBrushStyle(TBrushStyle::bsSolid);
  { const SeeThroughClear clear(canvas, canvas, width, height, keyColour); }
  canvas.SetBrushStyle(style);
}

}  // namespace glasslate
