#include "capture/arc_measure.h"

#include <cmath>
#include <string>

#include "capture/label_font.h"
#include "platform/number_text.h"
#include "platform/pixel.h"

namespace glasslate {

namespace {

using Real = long double;  // every real expression is evaluated in extended precision

// A nearly straight arc has its centre far away. The circle's box is drawn
// only while every corner, and so its width and height too, is a 32-bit
// pixel value: a box cut down to that range would be another ellipse and
// draw a wrong arc across the screen. Past it the arc is left out; the
// labels and the centre ring, which lie where their saturated positions put
// them (off any screen), are drawn as usual.
constexpr Real kMaxCircleExtent = 1 << 30;

bool CircleBoxFits(double cx, double cy, double R) {
  return std::fabs(static_cast<Real>(cx)) + R < kMaxCircleExtent &&
         std::fabs(static_cast<Real>(cy)) + R < kMaxCircleExtent;
}

// The direction of a point seen from the centre, growing clockwise on
// screen (y grows downwards): 0 right, pi/2 down, -pi/2 up, pi left. The
// quarter and half turns use the window's own pi.
double DirectionAngle(const TPoint& pt, double cx, double cy, double pi) {
  const Real dx = pt.x - static_cast<Real>(cx);
  const Real dy = pt.y - static_cast<Real>(cy);
  if (dx == 0) {
    if (dy > 0) return static_cast<double>(pi * 0.5L);
    if (dy < 0) return static_cast<double>(-pi * 0.5L);
    return 0;  // the point is the centre: only with a zero radius, which never gets here
  }
  const Real t = std::atan(dy / dx);
  if (dx > 0) return static_cast<double>(t);
  if (t > 0) return static_cast<double>(t - pi);
  if (t < 0) return static_cast<double>(t + pi);
  return pi;
}

}  // namespace

void DrawArcMeasureOn(Canvas& canvas, const ArcMeasureInput& in) {
  if (in.arcClicks < 2) return;
  const LabelFontSize labelFont(canvas);
  const TPoint& p = in.p;
  const TPoint& q = in.q;
  const TPoint& r = in.r;

  // The perpendicular bisectors of p-q and p-r: a1*cx + b1*cy + c1 = 0 and
  // a2*cx + b2*cy + c2 = 0. The doubled differences need 34 bits.
  const int64_t a1 = 2 * (static_cast<int64_t>(q.x) - p.x);
  const int64_t b1 = 2 * (static_cast<int64_t>(q.y) - p.y);
  const int64_t a2 = 2 * (static_cast<int64_t>(r.x) - p.x);
  const int64_t b2 = 2 * (static_cast<int64_t>(r.y) - p.y);
  const Real c1 = static_cast<Real>(p.x) * p.x - static_cast<Real>(q.x) * q.x +
                  static_cast<Real>(p.y) * p.y - static_cast<Real>(q.y) * q.y;
  const Real c2 = static_cast<Real>(p.x) * p.x - static_cast<Real>(r.x) * r.x +
                  static_cast<Real>(p.y) * p.y - static_cast<Real>(r.y) * r.y;

  const Real det = static_cast<Real>(b1) * a2 - static_cast<Real>(b2) * a1;
  if (det == 0) return;  // on one straight line, or two points coincide

  const double cx = static_cast<double>((b2 * c1 - b1 * c2) / det);
  const double cy = b1 != 0 ? static_cast<double>(-(a1 * static_cast<Real>(cx) + c1) / b1)
                            : static_cast<double>(-(a2 * static_cast<Real>(cx) + c2) / b2);

  const Real squared = static_cast<Real>(cx) * cx - 2 * static_cast<Real>(cx) * p.x +
                       static_cast<Real>(p.x) * p.x + static_cast<Real>(cy) * cy -
                       2 * static_cast<Real>(cy) * p.y + static_cast<Real>(p.y) * p.y;
  if (squared < 0) return;
  const double R = static_cast<double>(std::sqrt(squared));

  const double radiusMm = static_cast<double>(static_cast<Real>(R) / in.pixelsPerMm);
  canvas.TextOut(PixelAdd(r.x, 15), PixelAdd(r.y, -5), FormatFloat("#.#", radiusMm) + "mm");

  const double thetaP = DirectionAngle(p, cx, cy, in.pi);
  const double thetaQ = DirectionAngle(q, cx, cy, in.pi);
  const double thetaR = DirectionAngle(r, cx, cy, in.pi);

  // Arc draws counterclockwise on screen, towards smaller angles, so the arc
  // from start to end covers theta(end)..theta(start). Choose the ends so
  // that this is the arc through r; ties go to the inclusive side.
  bool fromQ;
  if (thetaP <= thetaQ)
    fromQ = thetaP <= thetaR && thetaR <= thetaQ;
  else
    fromQ = thetaR >= thetaP || thetaR <= thetaQ;
  const TPoint& start = fromQ ? q : p;
  const TPoint& end = fromQ ? p : q;
  double sweep = fromQ ? static_cast<double>(static_cast<Real>(thetaQ) - thetaP)
                       : static_cast<double>(static_cast<Real>(thetaP) - thetaQ);
  if (sweep < 0) sweep = static_cast<double>(sweep + 2 * static_cast<Real>(in.pi));

  const double length =
      static_cast<double>(static_cast<Real>(radiusMm) * in.pi * 2 * sweep / in.pi * 0.5L);
  canvas.TextOut(PixelAdd(r.x, 15), PixelAdd(r.y, 5), FormatFloat("#.#", length) + "mm");
  canvas.TextOut(TruncToPixel(cx), TruncToPixel(cy + 3.0L),
                 FormatFloat("#.#", static_cast<Real>(sweep) / in.degToRad) + "°");

  if (CircleBoxFits(cx, cy, R))
    canvas.Arc(TruncToPixel(cx - static_cast<Real>(R)), TruncToPixel(cy - static_cast<Real>(R)),
               TruncToPixel(cx + static_cast<Real>(R)), TruncToPixel(cy + static_cast<Real>(R)),
               start.x, start.y, end.x, end.y);
  canvas.Ellipse(TruncToPixel(cx - 2.0L), TruncToPixel(cy - 2.0L), TruncToPixel(cx + 2.0L),
                 TruncToPixel(cy + 2.0L));
}

}  // namespace glasslate
