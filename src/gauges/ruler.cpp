#include "gauges/ruler.h"

#include <cmath>

#include "gauges/calibration.h"
#include "platform/number_text.h"
#include "platform/pixel.h"

namespace glasslate {

namespace {

using Real = long double;  // every coordinate expression is evaluated in extended precision

// One arm: the line from the corner, then a tick every millimetre, 20 pixels
// long, 30 at the fifth, 40 with a label at every tenth starting with the
// first. The arm runs along (fx, fy) from (x0, y0); ticks point along
// (ux, uy). Tick positions come from the running sum d.
template <typename Label>
void DrawArm(Canvas& canvas, int32_t x0, int32_t y0, double length, double fx, double fy, double ux,
             double uy, double pixelsPerMm, Label&& drawLabel) {
  canvas.MoveTo(x0, y0);
  canvas.LineTo(TruncToPixel(static_cast<Real>(length) * fx + x0),
                TruncToPixel(static_cast<Real>(length) * fy + y0));
  if (!TickWalkIsBounded(length, pixelsPerMm)) return;
  const double v20x = 20.0 * ux, v20y = 20.0 * uy;
  const double v30x = 30.0 * ux, v30y = 30.0 * uy;
  const double v40x = 40.0 * ux, v40y = 40.0 * uy;
  int k = 0, n = 0;
  for (double d = 0; d < length; d = static_cast<double>(static_cast<Real>(d) + pixelsPerMm)) {
    const int32_t tx = TruncToPixel(static_cast<Real>(d) * fx + x0);
    const int32_t ty = TruncToPixel(static_cast<Real>(d) * fy + y0);
    canvas.MoveTo(tx, ty);
    canvas.LineTo(TruncToPixel(static_cast<Real>(tx) + v20x), TruncToPixel(static_cast<Real>(ty) + v20y));
    if (k == 5) {
      canvas.MoveTo(tx, ty);
      canvas.LineTo(TruncToPixel(static_cast<Real>(tx) + v30x), TruncToPixel(static_cast<Real>(ty) + v30y));
    }
    if (k == 0) {
      const int32_t ex = TruncToPixel(static_cast<Real>(tx) + v40x);
      const int32_t ey = TruncToPixel(static_cast<Real>(ty) + v40y);
      canvas.MoveTo(tx, ty);
      canvas.LineTo(ex, ey);
      const std::string label = IntToStr(static_cast<long long>(n) * 10);
      drawLabel(ex, ey, label, canvas.TextWidth(label));
      ++n;
    }
    if (++k == 10) k = 0;
  }
}

}  // namespace

void DrawRotatedText(Canvas& canvas, int32_t x, int32_t y, double angle, double height,
                     const std::string& text, const std::string& face) {
  const int32_t savedHeight = canvas.FontHeight();
  const FontHandle savedHandle = canvas.GetFontHandle();
  LogFont font;
  font.height = TruncToPixel(height);
  font.width = 0;
  font.escapement = TruncToPixel(static_cast<Real>(angle) * 10);
  font.orientation = font.escapement;
  font.weight = 0;
  font.charSet = DEFAULT_CHARSET;
  font.quality = PROOF_QUALITY;
  font.pitchAndFamily = 0;
  font.faceName = face;
  const FontHandle rotated = canvas.CreateFontIndirect(font);
  canvas.SetFontHandle(rotated);
  canvas.SetBrushStyle(TBrushStyle::bsClear);
  canvas.TextOut(x, y, text);
  canvas.SetBrushStyle(TBrushStyle::bsSolid);
  canvas.SetFontHandle(savedHandle);
  canvas.DeleteFontObject(rotated);
  canvas.SetFontHeight(savedHeight);
  canvas.Refresh();
}

void DrawRulerArms(Canvas& canvas, const RulerInput& in) {
  const int32_t savedSize = canvas.FontSize();
  canvas.SetFontSize(6);

  const int32_t W = in.width;
  const int32_t H = in.height;
  const Real theta = static_cast<Real>(in.offset) * in.degToRad;
  const double s = static_cast<double>(std::sin(theta));
  const double c = static_cast<double>(std::cos(theta));
  const int32_t x0 = TruncToPixel(static_cast<double>(static_cast<Real>(H) * s));
  const int32_t y0 = H;

  // Lengths: squares and sums of integers, taken wide enough never to wrap.
  const int32_t t = TruncToPixel(static_cast<Real>(H) - static_cast<double>(static_cast<Real>(W) * s));
  const Real bx = static_cast<Real>(W) - x0, by = static_cast<Real>(t) - H;
  const double baseLength = static_cast<double>(std::sqrt(bx * bx + by * by));
  const Real ux = x0, uy = y0;
  const double uprightLength = static_cast<double>(std::sqrt(ux * ux + uy * uy));

  // Base arm along (c, -s), ticks along (-s, -c), labels centred above.
  DrawArm(canvas, x0, y0, baseLength, c, -s, -s, -c, in.pixelsPerMm,
          [&](int32_t ex, int32_t ey, const std::string& label, int32_t w) {
            canvas.TextOut(PixelAdd(ex, -(w / 2)), PixelAdd(ey, -5), label);
          });

  // Upright arm along (-s, -c), ticks along (c, -s); its labels stand on
  // their side, turned by a tenth of the offset on top of a quarter turn.
  const double labelAngle = static_cast<double>(90 + static_cast<Real>(0.1) * in.offset);
  DrawArm(canvas, x0, y0, uprightLength, -s, -c, c, -s, in.pixelsPerMm,
          [&](int32_t ex, int32_t ey, const std::string& label, int32_t w) {
            DrawRotatedText(canvas, PixelAdd(ex, 5), PixelAdd(ey, w / 2), labelAngle, 9, label,
                            in.labelFace);
          });

  canvas.SetFontSize(savedSize);
}

}  // namespace glasslate
