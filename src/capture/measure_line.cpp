#include "capture/measure_line.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "capture/label_font.h"
#include "gauges/calibration.h"
#include "platform/number_text.h"
#include "platform/pixel.h"

namespace glasslate {

namespace {

using Real = long double;  // every real expression is evaluated in extended precision

void Segment(Canvas& canvas, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  canvas.MoveTo(x0, y0);
  canvas.LineTo(x1, y1);
}

// The inclination to the horizontal, positive when the line rises to the
// right on screen; the same for both directions of a line except upright.
double Inclination(double dx, double dy, double degToRad) {
  if (dx != 0) return static_cast<double>(-std::atan(static_cast<Real>(dy) / dx) / degToRad);
  return dy > 0 ? 90.0 : -90.0;
}

}  // namespace

void DrawMeasureLineOn(Canvas& canvas, const MeasureLineInput& in) {
  const LabelFontSize labelFont(canvas);

  // Differences taken in 64 bits: two pixel values may be a full 32-bit
  // range apart.
  const double dx = static_cast<double>(static_cast<int64_t>(in.to.x) - in.from.x);
  const double dy = static_cast<double>(static_cast<int64_t>(in.to.y) - in.from.y);
  const Real squared = static_cast<Real>(dx) * dx + static_cast<Real>(dy) * dy;
  if (squared == 0) return;  // the pointer is on the fixed point
  const double len = static_cast<double>(std::sqrt(squared));
  const double P = in.pixelsPerMm;

  const double angle = Inclination(dx, dy, in.degToRad);
  canvas.TextOut(PixelAdd(in.to.x, 12), PixelAdd(in.to.y, -10), FormatFloat("#.#", angle) + "°");
  canvas.TextOut(PixelAdd(in.to.x, 12), in.to.y, FormatFloat("#.#", static_cast<Real>(len) / P) + "mm");

  const double c = static_cast<double>(static_cast<Real>(dx) / len);
  const double s = static_cast<double>(static_cast<Real>(dy) / len);
  // Ends on the pointer, or next to it where len * c falls just short of a
  // whole number.
  Segment(canvas, in.from.x, in.from.y, TruncToPixel(in.from.x + static_cast<Real>(len) * c),
          TruncToPixel(in.from.y + static_cast<Real>(len) * s));

  // A millimetre at or below zero, NaN or vanishingly small would make the
  // walk endless: the line and labels then stand without ticks.
  if (!TickWalkIsBounded(len, P)) return;
  // A tick every millimetre, up to but not including the far end, pointing a
  // quarter turn to the left of the line: 40 pixels at every tenth from the
  // fixed point on, 30 at the fifth, 20 otherwise. d is a running sum.
  int k = 0;
  for (double d = 0; d < len; d = static_cast<double>(static_cast<Real>(d) + P)) {
    const int32_t fx = TruncToPixel(in.from.x + static_cast<Real>(d) * c);
    const int32_t fy = TruncToPixel(in.from.y + static_cast<Real>(d) * s);
    const Real L = k == 0 ? 40 : k == 5 ? 30 : 20;
    Segment(canvas, fx, fy, TruncToPixel(fx + L * s), TruncToPixel(fy - L * c));
    if (++k == 10) k = 0;
  }
}

}  // namespace glasslate
