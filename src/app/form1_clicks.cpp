// Click tracking on the frozen desktop and the live preview.
#include "app/form1.h"

namespace glasslate {

void TForm1::PaintBox1MouseDown(TObject&, TMouseButton, TShiftState, int32_t X, int32_t Y) {
  DownPoint = {X, Y};
}

// A picked point is where the button of its click was pressed.
void TForm1::PaintBox1Click(TObject&) {
  if (Mode == modeArc) {
    ++ArcClicks;
    if (ArcClicks == 1) FirstPoint = DownPoint;
    if (ArcClicks == 2) SecondPoint = DownPoint;
    if (ArcClicks > 2) ArcClicks = 0;
  } else if (Mode == modeMeasure) {
    ++MeasureClicks;
    if (MeasureClicks == 1) FirstPoint = DownPoint;
    if (MeasureClicks >= 2) MeasureClicks = 0;
  }
}

void TForm1::PaintBox1MouseMove(TObject&, TShiftState, int32_t X, int32_t Y) {
  const bool open = (Mode == modeMeasure && MeasureClicks == 1) ||
                    (Mode == modeArc && (ArcClicks == 1 || ArcClicks == 2));
  // Capture mode is never entered without a picture; should it be missing
  // all the same, there is nothing to restore and nothing is drawn.
  if (!open || !Snapshot) return;
  Canvas& canvas = host_.PaintBoxCanvas();
  canvas.CopyRect(DesktopRect, Snapshot->GetCanvas(), DesktopRect);
  const TPenMode penMode = canvas.PenMode();
  const TBrushStyle brushStyle = canvas.BrushStyle();
  canvas.SetPenMode(TPenMode::pmNotXor);
  canvas.SetBrushStyle(TBrushStyle::bsClear);
  CurrentPoint = {X, Y};
  if (Mode == modeArc && ArcClicks == 2)
    DrawArcMeasure(FirstPoint, SecondPoint, CurrentPoint);
  else
    DrawMeasureLine(FirstPoint, CurrentPoint);
  canvas.SetPenMode(penMode);
  canvas.SetBrushStyle(brushStyle);
  host_.OverlayDrawn();
}

}  // namespace glasslate
