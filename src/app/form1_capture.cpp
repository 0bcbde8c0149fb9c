// Entering and leaving the capture modes: the desktop picture and the
// window's frame, state, bounds and see-through.
#include "app/form1.h"
#include "platform/exception.h"

namespace glasslate {

void TForm1::ApplyMode() {
  if (IsCaptureMode(Mode)) {
    MeasureClicks = 0;
    ArcClicks = 0;
    if (Snapshot) return;  // switching between the two capture modes keeps the picture

    DisplayDC = host_.CreateDisplayDC();
    if (DisplayDC) DisplayCanvas = DisplayDC->CreateCanvas();
    if (DisplayCanvas) Snapshot = host_.CreateBitmap();
    const int32_t w = host_.DesktopWidth();
    const int32_t h = host_.DesktopHeight();
    if (Snapshot) {
      Snapshot->SetWidth(w);
      Snapshot->SetHeight(h);
    }
    if (!Snapshot || Snapshot->Width() != w || Snapshot->Height() != h || w <= 0 || h <= 0) CaptureFailed({});
    SavedLeft = host_.Left();
    SavedTop = host_.Top();
    SavedWidth = host_.Width();
    SavedHeight = host_.Height();
    DesktopRect = {0, 0, w, h};
    Snapshot->GetCanvas().CopyRect(DesktopRect, *DisplayCanvas, DesktopRect);
    // A read the display refused leaves pixels that are not the desktop: a
    // black picture shown as if it were would be measured on.
    if (const std::string reason = DisplayDC->ReadError(); !reason.empty()) CaptureFailed(reason);
    SetBorderStyle(TBorderStyle::bsNone);
    Button1.SetVisible(true);
    host_.SetTransparentColor(false);
    host_.CoverDesktop();
    coversDesktop_ = true;
    return;
  }

  SetBorderStyle(TBorderStyle::bsSizeable);
  if (coversDesktop_ || host_.WindowState() != TWindowState::wsNormal) {
    host_.SetWindowState(TWindowState::wsNormal);
    coversDesktop_ = false;
    // Before the first capture there are no saved bounds: a window the user
    // maximised keeps the bounds the platform restores rather than 0 x 0.
    if (SavedWidth > 0 && SavedHeight > 0) {
      host_.SetTop(SavedTop);
      host_.SetLeft(SavedLeft);
      host_.SetHeight(SavedHeight);
      host_.SetWidth(SavedWidth);
    }
  }
  FreeSnapshot();
  Button1.SetVisible(false);
  host_.SetTransparentColor(true);
}

void TForm1::CaptureFailed(const std::string& reason) {
  // Without a picture there is nothing to measure on: stay with the gauge.
  FreeSnapshot();
  RadioButton1.SetChecked(true);  // runs RadioButton1Click for "Line"
  std::string message = "The desktop could not be captured; the ruler is shown instead.";
  if (!reason.empty()) message += "\n\n" + reason;
  throw Exception(message);
}

void TForm1::FreeSnapshot() {
  Snapshot.reset();
  DisplayCanvas.reset();  // the canvas goes before the device it is bound to
  DisplayDC.reset();
}

}  // namespace glasslate
