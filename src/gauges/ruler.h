// The two-armed millimetre ruler: a base arm along the bottom of the drawing
// area and an upright arm at right angles from the same corner, ticked every
// millimetre and labelled every ten, both turned counterclockwise by the
// offset in degrees.
#pragma once

#include <cstdint>
#include <string>

#include "platform/canvas.h"

namespace glasslate {

struct RulerInput {
  double pixelsPerMm;
  double offset;    // degrees
  double degToRad;
  int32_t width;    // of the drawing area
  int32_t height;
  std::string labelFace;  // face of the upright arm's turned labels
};

// Draws both arms, their ticks and labels (the see-through clear is the
// caller's). Leaves the font size as it found it. Without a usable
// millimetre (zero, negative, NaN or vanishingly small) the arms are drawn
// without ticks.
void DrawRulerArms(Canvas& canvas, const RulerInput& input);

// Draws `text` with a font of cell height `height` pixels turned `angle`
// degrees counterclockwise about (x, y), with a clear brush. The font is
// made for this one label and deleted; the canvas font and its height are
// put back, and the brush style is left solid.
void DrawRotatedText(Canvas& canvas, int32_t x, int32_t y, double angle, double height,
                     const std::string& text, const std::string& face);

}  // namespace glasslate
