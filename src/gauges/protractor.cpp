#include "gauges/protractor.h"

#include <cmath>

#include "platform/number_text.h"
#include "platform/pixel.h"

namespace glasslate {

namespace {

using Real = long double;  // coordinate expressions in extended precision

constexpr int32_t kLabelFontSize = 6;
constexpr int32_t kRimClearance = 30;  // the radius leaves this much of the height free
constexpr double kStepDegrees = 2;
constexpr double kLastDegrees = 180;
constexpr int kStepsPerLabel = 5;  // every tenth degree from 10 on

// One point at radius `radius` on the ray at angle theta from the centre
// (cx, h); y grows downwards, so positive angles turn counterclockwise.
TPoint PointOnRay(Real theta, Real radius, int32_t cx, int32_t h) {
  return {TruncToPixel(SnapToZero(static_cast<double>(std::cos(theta) * radius)) + static_cast<Real>(cx)),
          TruncToPixel(static_cast<Real>(h) - SnapToZero(static_cast<double>(std::sin(theta) * radius)))};
}

}  // namespace

double SnapToZero(double x) { return (x > -1e-6 && x < 1e-6) ? 0.0 : x; }

void DrawProtractorScale(Canvas& canvas, const ProtractorInput& in) {
  const int32_t savedSize = canvas.FontSize();
  canvas.SetFontSize(kLabelFontSize);
  const TColor chosen = canvas.PenColor();
  const TColor radiusColor = chosen == clFuchsia ? clBlack : clRed;

  const int32_t cx = in.width / 2;
  const int32_t h = in.height;
  // Taken in 64 bits so no height can wrap it.
  const Real outer = static_cast<Real>(static_cast<int64_t>(h) - kRimClearance);
  const Real inner = outer * 0.5L;

  int k = -1;
  for (double a = 0; a <= kLastDegrees; a += kStepDegrees) {
    const Real theta = (static_cast<Real>(a) + in.offset) * in.degToRad;
    const TPoint o = PointOnRay(theta, outer, cx, h);
    const TPoint i = PointOnRay(theta, inner, cx, h);
    canvas.MoveTo(i.x, i.y);
    if (k == kStepsPerLabel - 1) {
      // The label shows the nominal angle and is aligned by it, whatever the
      // offset: left of 90 it starts at the rim point, right of 90 it ends there.
      const std::string label = FloatToStr(a);
      const int32_t w = canvas.TextWidth(label);
      int32_t x = o.x;
      if (a == 90) x = PixelAdd(o.x, -(w / 2));
      if (a > 90) x = PixelAdd(o.x, -static_cast<int64_t>(w));
      canvas.TextOut(x, PixelAdd(o.y, canvas.FontHeight()), label);
      canvas.SetPenColor(radiusColor);
      canvas.MoveTo(cx, h);
    }
    canvas.LineTo(o.x, o.y);
    canvas.SetPenColor(chosen);
    if (++k == kStepsPerLabel) k = 0;
  }

  canvas.SetFontSize(savedSize);
}

}  // namespace glasslate
