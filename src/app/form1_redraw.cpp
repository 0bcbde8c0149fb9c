// Painting: the redraw dispatcher and the thin methods that hand each
// instrument its inputs.
#include "app/form1.h"
#include "app/layout.h"
#include "capture/arc_measure.h"
#include "capture/measure_line.h"
#include "gauges/calibration.h"
#include "gauges/circle_gauge.h"
#include "gauges/protractor.h"
#include "gauges/ruler.h"
#include "gauges/see_through_clear.h"

namespace glasslate {

void TForm1::FormPaint(TObject&) { RedrawOverlay(); }

void TForm1::RedrawOverlay() {
  switch (Mode) {
    case modeLine: DrawRuler(); break;
    case modeCircle: DrawCircleGauge(); break;
    case modeAngle: DrawProtractor(); break;
    case modeMeasure:
    case modeArc:
      if (!Snapshot) return;
      // Copying the whole picture back also wipes a preview line or arc left by
      // PaintBox1MouseMove.
      host_.PaintBoxCanvas().CopyRect(DesktopRect, Snapshot->GetCanvas(), DesktopRect);
      break;
    default: return;
  }
  host_.OverlayDrawn();
}

void TForm1::DrawRuler() {
  // Worked out anew on each draw, so a new Scale or pixel density shows at the next redraw.
  const double pixelsPerMm = PixelsPerMm(host_.PixelsPerInch(), Scale);
  // Has to be a named local declared before the drawing: it lives until the method returns and so
  // spans DrawRulerArms.
  SeeThroughClear clear(host_.WindowCanvas(), host_.PaintBoxCanvas(), host_.Width(), host_.Height(),
                        kWindowLayout.transparentColorValue);
  DrawRulerArms(host_.PaintBoxCanvas(), {pixelsPerMm, Offset, DegToRad, PaintBox1.Width(),
                                         PaintBox1.Height(), kWindowLayout.fontFace});
}

void TForm1::DrawCircleGauge() {
  const double pixelsPerMm = PixelsPerMm(host_.PixelsPerInch(), Scale);
  SeeThroughClear clear(host_.WindowCanvas(), host_.PaintBoxCanvas(), host_.Width(), host_.Height(),
                        kWindowLayout.transparentColorValue);
  DrawCircleRow(host_.PaintBoxCanvas(), {pixelsPerMm, Offset, PaintBox1.Width()});
}

// Takes no pixelsPerMm: the scale shows angles, so Scale has no effect here while Offset does.
void TForm1::DrawProtractor() {
  SeeThroughClear clear(host_.WindowCanvas(), host_.PaintBoxCanvas(), host_.Width(), host_.Height(),
                        kWindowLayout.transparentColorValue);
  DrawProtractorScale(host_.PaintBoxCanvas(), {Offset, DegToRad, PaintBox1.Width(), PaintBox1.Height()});
}

// The qualifier picks the free function; without it the name would resolve to this member, which
// would call itself without end.
double TForm1::SnapToZero(double x) const { return glasslate::SnapToZero(x); }

// PaintBox1MouseMove selects pmNotXor and a clear brush before this call and restores both after
// it.
void TForm1::DrawMeasureLine(const TPoint& From, const TPoint& To) {
  DrawMeasureLineOn(host_.PaintBoxCanvas(),
                    {From, To, PixelsPerMm(host_.PixelsPerInch(), Scale), DegToRad});
}

// P and Q are the picked points and R the mouse position; PaintBox1MouseMove calls this with
// ArcClicks at 2.
void TForm1::DrawArcMeasure(const TPoint& P, const TPoint& Q, const TPoint& R) {
  DrawArcMeasureOn(host_.PaintBoxCanvas(),
                   {P, Q, R, ArcClicks, PixelsPerMm(host_.PixelsPerInch(), Scale), Pi, DegToRad});
}

}  // namespace glasslate
