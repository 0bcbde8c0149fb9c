// Toolbar, keyboard and wheel handlers.
#include <algorithm>
#include <exception>
#include <utility>

#include "app/form1.h"
#include "platform/number_text.h"

namespace glasslate {

namespace {
constexpr double kOffsetStep = 0.1;
constexpr int32_t kWheelNotch = 120;
constexpr int64_t kMaxNotchesPerEvent = 100;
}  // namespace

void TForm1::RadioButton1Click(TObject& Sender) {
  const struct {
    TRadioButton* button;
    int32_t mode;
  } buttons[] = {{&RadioButton1, modeLine},
                 {&RadioButton2, modeCircle},
                 {&RadioButton3, modeAngle},
                 {&RadioButton4, modeMeasure},
                 {&RadioButton5, modeArc}};
  for (const auto& b : buttons) {
    if (&Sender != b.button) continue;
    if (b.button->Checked()) Mode = b.mode;
    if (b.button == &RadioButton4) MeasureClicks = 0;
    if (b.button == &RadioButton5) ArcClicks = 0;
  }
  ApplyMode();
  RedrawOverlay();
  host_.SetActiveControl(Edit1);
  // The window is in its new form: now a load that failed on the way is
  // reported, once.
  if (std::exception_ptr error = std::exchange(heldShowError_, nullptr)) std::rethrow_exception(error);
}

void TForm1::Edit1Exit(TObject&) {
  if (Loading) return;
  Scale = StrToFloat(Edit1.Text());
  RedrawOverlay();
  StoreScale();
}

void TForm1::Edit2Change(TObject&) {
  Offset = StrToFloat(Edit2.Text());
  RedrawOverlay();
}

void TForm1::OffsetStep(double delta) {
  Offset = Offset + delta;
  // Runs Edit2Change when the text changes, which parses Offset back from
  // the text shown and redraws: no rounding drift builds up.
  Edit2.SetText(FloatToStr(Offset));
}

void TForm1::FormMouseWheelUp(TObject&) {
  if (Mode == modeMeasure || Mode == modeArc) return;
  OffsetStep(kOffsetStep);
}

void TForm1::FormMouseWheelDown(TObject&) {
  if (Mode == modeMeasure || Mode == modeArc) return;
  OffsetStep(-kOffsetStep);
}

void TForm1::MouseWheel(int32_t delta) {
  const int64_t total = static_cast<int64_t>(wheelRemainder_) + delta;
  wheelRemainder_ = static_cast<int32_t>(total % kWheelNotch);
  // A broken device can report absurd rotations; a bounded number of steps
  // per event keeps the window responsive.
  const int64_t notches = std::clamp<int64_t>(total / kWheelNotch, -kMaxNotchesPerEvent, kMaxNotchesPerEvent);
  for (int64_t i = 0; i < notches; ++i) FormMouseWheelUp(*this);
  for (int64_t i = 0; i > notches; --i) FormMouseWheelDown(*this);
}

void TForm1::FormKeyDown(TObject&, uint16_t& Key, TShiftState Shift) {
  if (Shift & ssCtrl) {
    switch (Key) {
      case VK_DOWN: host_.SetTop(host_.Top() + 1); break;
      case VK_UP: host_.SetTop(host_.Top() - 1); break;
      case VK_LEFT: host_.SetLeft(host_.Left() - 1); break;
      case VK_RIGHT: host_.SetLeft(host_.Left() + 1); break;
      default: break;
    }
  }
  if (Shift & ssShift) {
    switch (Key) {
      case VK_DOWN:
      case VK_LEFT: OffsetStep(-kOffsetStep); break;
      case VK_UP:
      case VK_RIGHT: OffsetStep(kOffsetStep); break;
      default: break;
    }
  }
}

void TForm1::KeyPressedIn(TControl* focused, uint16_t key, TShiftState shift) {
  if (focused != nullptr && focused->Kind() != ControlKind::Edit) return;
  FormKeyDown(focused != nullptr ? static_cast<TObject&>(*focused) : *this, key, shift);
}

void TForm1::Panel2Click(TObject& Sender) {
  Canvas& canvas = host_.PaintBoxCanvas();
  for (TPanel* swatch : {&Panel2, &Panel3, &Panel4, &Panel5, &Panel6, &Panel7})
    if (&Sender == swatch) canvas.SetPenColor(swatch->Color());
  Panel1.SetColor(canvas.PenColor());
  canvas.SetFontColor(Panel1.Color());
  RedrawOverlay();
}

void TForm1::Button1Click(TObject&) { host_.Close(); }

}  // namespace glasslate
