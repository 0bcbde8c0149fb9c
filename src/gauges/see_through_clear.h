// The see-through clear each live-desktop gauge begins with: both brushes
// in the key colour, the window filled with it. The destructor puts back
// the drawing area's brush colour, then the window canvas's. And the fill
// a new back buffer starts with, so a window is see-through before its
// first drawing.
#pragma once

#include <cstdint>

#include "platform/canvas.h"

namespace glasslate {

class SeeThroughClear {
 public:
  // The fill covers (0, 0, outer width, outer height) of the window canvas,
  // at least the whole client area. Both canvases may be the same object.
  SeeThroughClear(Canvas& window, Canvas& paintBox, int32_t outerWidth, int32_t outerHeight, TColor keyColour);
  ~SeeThroughClear();
  SeeThroughClear(const SeeThroughClear&) = delete;
  SeeThroughClear& operator=(const SeeThroughClear&) = delete;

 private:
  Canvas& window_;
  Canvas& paintBox_;
  TColor windowBrush_;
  TColor paintBoxBrush_;
};

// Fills (0, 0, width, height) with the key colour under a solid brush; the
// canvas's brush colour and style are put back.
void FillSeeThrough(Canvas& canvas, int32_t width, int32_t height, TColor keyColour);

}  // namespace glasslate
