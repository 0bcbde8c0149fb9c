#include "gauges/circle_gauge.h"

#include "platform/number_text.h"
#include "platform/pixel.h"

namespace glasslate {

namespace {

using Real = long double;  // coordinate expressions in extended precision

constexpr int32_t kRowTop = 20;
constexpr int64_t kRowLeft = 20;
constexpr int64_t kRowGap = 5;
constexpr int kFirstDiameterMm = 5;
constexpr int kMostRowCircles = 40;
constexpr int32_t kLabelFontSize = 6;
constexpr int32_t kAdjustableLeft = 10;
constexpr int32_t kAdjustableTop = 60;
constexpr double kLabelInsideAbove = 20;
constexpr int32_t kAdjustableLabelX = 10;
constexpr int32_t kAdjustableLabelY = 48;

// A circle of diameter d in the box from (left, top), with its cross; f is
// half the diameter, truncated on its own. Start and end of the arc are the
// same point, so the whole outline is drawn. The sums are taken in 64 bits
// and saturate, since absurd factors or offsets give d near the 32-bit
// limits (and negative d below an offset of -1).
void DrawCrossedCircle(Canvas& canvas, int64_t left, int32_t top, int32_t d, int32_t f) {
  const int32_t x1 = ClampToPixel(left);
  const int32_t x2 = ClampToPixel(left + d);
  const int32_t y2 = PixelAdd(top, d);
  const int32_t start = ClampToPixel(static_cast<int64_t>(d) + f);
  canvas.Arc(x1, top, x2, y2, start, top, start, top);
  const int32_t crossY = PixelAdd(top, f);
  canvas.MoveTo(x1, crossY);
  canvas.LineTo(x2, crossY);
  const int32_t crossX = ClampToPixel(left + f);
  canvas.MoveTo(crossX, top);
  canvas.LineTo(crossX, y2);
}

}  // namespace

void DrawCircleRow(Canvas& canvas, const CircleGaugeInput& in) {
  const int32_t savedSize = canvas.FontSize();
  canvas.SetFontSize(kLabelFontSize);

  // c runs in 64 bits: 40 boxes of up to 2^31 pixels each fit there.
  int64_t c = kRowLeft;
  for (int i = 0;;) {
    const Real x = static_cast<Real>(i + kFirstDiameterMm) * in.pixelsPerMm;
    const int32_t d = TruncToPixel(x);
    const int32_t f = TruncToPixel(x * 0.5L);
    DrawCrossedCircle(canvas, c, kRowTop, d, f);
    canvas.TextOut(ClampToPixel(c + f + 2), PixelAdd(f, kRowTop + 2), IntToStr(i + kFirstDiameterMm));
    c += static_cast<int64_t>(d) + kRowGap;
    // The next circle must fit by the last one's diameter plus a millimetre.
    if (static_cast<Real>(in.width) < static_cast<Real>(c + d) + in.pixelsPerMm) break;
    if (++i == kMostRowCircles) break;
  }

  canvas.SetFontSize(savedSize);

  // The adjustable circle, labelled at the canvas's own font size.
  const Real diameterMm = static_cast<Real>(in.offset) + 1;
  const Real x = diameterMm * in.pixelsPerMm;
  const int32_t e = TruncToPixel(x);
  const int32_t f = TruncToPixel(x * 0.5L);
  DrawCrossedCircle(canvas, kAdjustableLeft, kAdjustableTop, e, f);
  const std::string label = FloatToStr(static_cast<double>(diameterMm));
  if (in.offset > kLabelInsideAbove)
    canvas.TextOut(PixelAdd(f, kAdjustableLeft + 2), PixelAdd(f, kAdjustableTop + 2), label);
  else
    canvas.TextOut(kAdjustableLabelX, kAdjustableLabelY, label);
}

}  // namespace glasslate
