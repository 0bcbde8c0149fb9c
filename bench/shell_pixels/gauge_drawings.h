// The drawings both shells' canvases make of the same gauges, for comparing
// their pixels: the ruler turned by 30 degrees and the protractor, at the
// default calibration on a 900 x 500 drawing area, over the key colour; and
// the turned ruler at an absurd factor.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/layout.h"
#include "gauges/calibration.h"
#include "gauges/protractor.h"
#include "gauges/ruler.h"
#include "platform/canvas.h"

namespace shell_pixels {

constexpr int32_t kWidth = 900, kHeight = 500;
constexpr double kDegToRad = 0.017453292522222223;

struct GaugeDrawing {
  const char* name;
  void (*draw)(glasslate::Canvas&);
};

inline void Background(glasslate::Canvas& canvas) {
  canvas.SetBrushColor(glasslate::kWindowLayout.transparentColorValue);
  canvas.FillRect({0, 0, kWidth, kHeight});
}

inline const GaugeDrawing kDrawings[] = {
    {"ruler-offset-30",
     [](glasslate::Canvas& c) {
       Background(c);
       glasslate::DrawRulerArms(c, {glasslate::PixelsPerMm(96, 1.025), 30, kDegToRad, kWidth, kHeight,
                                    glasslate::kWindowLayout.fontFace});
     }},
    // A factor so large that the arms' far ends saturate at the 32-bit
    // range: lines the Windows canvas cannot hand to GDI as they are.
    {"ruler-factor-1e9-offset-30",
     [](glasslate::Canvas& c) {
       Background(c);
       glasslate::DrawRulerArms(c, {glasslate::PixelsPerMm(96, 1e9), 30, kDegToRad, kWidth, kHeight,
                                    glasslate::kWindowLayout.fontFace});
     }},
    {"protractor-offset-0",
     [](glasslate::Canvas& c) {
       Background(c);
       glasslate::DrawProtractorScale(c, {0, kDegToRad, kWidth, kHeight});
     }},
};

// Writes width x height pixels as 0xRRGGBB words, rows from the top.
inline bool WritePixels(const std::string& path, const std::vector<uint32_t>& pixels) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  const bool ok = std::fwrite(pixels.data(), sizeof(uint32_t), pixels.size(), out) == pixels.size();
  return std::fclose(out) == 0 && ok;
}

}  // namespace shell_pixels
