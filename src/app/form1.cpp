#include "app/form1.h"

#include "app/layout.h"

namespace glasslate {

TForm1::TForm1(Host& host) : host_(host) {
  controls_ = {&PaintBox1,    &Panel8,       &Button1,      &Label1,       &Edit1,
               &RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4, &RadioButton5,
               &Label2,       &Edit2,        &Panel1,       &Panel2,       &Panel3,
               &Panel4,       &Panel5,       &Panel6,       &Panel7,       &Button2};
  BuildLayout();
  // Bound after the layout, so that setting the texts and the checked button there runs no
  // handler; Loading is still false at that point and would not hold Edit1Exit back.
  BindEvents();

  // Start values of the state record.
  Locale.clear();
  // FormShow passes this as the default when it reads the stored factor.
  Scale = 1.025;
  Offset = 0;
  Loading = true;
  Snapshot.reset();
  DisplayCanvas.reset();
  DisplayDC.reset();
  // Deliberately not the double nearest π: ten digits, and DegToRad that
  // value / 180 rounded to double. Every tick, label and readout the
  // window's users compare against was computed with exactly these, so
  // "correcting" them moves pixels and changes readouts.
  Pi = 3.141592654;
  // The rounded Pi above divided by 180 (3.141592654 / 180); change both together.
  DegToRad = 0.017453292522222223;
  ArcClicks = 0;
  MeasureClicks = 0;
}

TForm1::~TForm1() { FreeSnapshot(); }

TControl* TForm1::FindControl(const std::string& name) const {
  for (TControl* c : controls_)
    if (c->Name() == name) return c;
  return nullptr;
}

// The controls at the screen's resolution, read once at start.
void TForm1::BuildLayout() {
  for (const ControlLayout& l : LayoutAt(host_.PixelsPerInch()).controls) {
    TControl* c = FindControl(l.name);
    if (l.parent) c->SetParent(FindControl(l.parent));
    c->SetBounds(l.left, l.top, l.width, l.height);
    c->SetTabOrder(l.tabOrder);
    c->SetVisible(l.visible);
    const std::string text = l.text ? l.text : "";
    switch (l.kind) {
      case ControlKind::Label: static_cast<TLabel*>(c)->SetCaption(text); break;
      case ControlKind::Button: static_cast<TButton*>(c)->SetCaption(text); break;
      case ControlKind::Edit: static_cast<TEdit*>(c)->SetText(text); break;
      case ControlKind::RadioButton:
        static_cast<TRadioButton*>(c)->SetCaption(text);
        static_cast<TRadioButton*>(c)->SetChecked(l.checked);
        break;
      case ControlKind::Panel: static_cast<TPanel*>(c)->SetColor(l.color); break;
      case ControlKind::PaintBox: break;
    }
  }
}

void TForm1::BindEvents() {
  Button1.OnClick = [this](TObject& s) { Button1Click(s); };
  Button2.OnClick = [this](TObject& s) { Button2Click(s); };
  // Bound to the change, not to leaving the field, whatever its name says:
  // every text of Edit1 that parses is taken and stored as it is typed.
  Edit1.OnChange = [this](TObject& s) { Edit1Exit(s); };
  Edit2.OnChange = [this](TObject& s) { Edit2Change(s); };
  // One handler serves all five and tells them apart by the sender's address.
  for (TRadioButton* r : {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4, &RadioButton5})
    r->OnClick = [this](TObject& s) { RadioButton1Click(s); };
  for (TPanel* p : {&Panel2, &Panel3, &Panel4, &Panel5, &Panel6, &Panel7})
    p->OnClick = [this](TObject& s) { Panel2Click(s); };
  PaintBox1.OnMouseDown = [this](TObject& s, TMouseButton b, TShiftState sh, int32_t x, int32_t y) {
    PaintBox1MouseDown(s, b, sh, x, y);
  };
  PaintBox1.OnClick = [this](TObject& s) { PaintBox1Click(s); };
  PaintBox1.OnMouseMove = [this](TObject& s, TShiftState sh, int32_t x, int32_t y) {
    PaintBox1MouseMove(s, sh, x, y);
  };
}

void TForm1::FormDestroy(TObject&) {
  FreeSnapshot();
  host_.ReleaseMouseCapture();
}

void TForm1::SetBorderStyle(TBorderStyle style) {
  // Without this, each switch between gauges would reload the stored settings, since ApplyMode
  // asks for bsSizeable every time.
  if (host_.BorderStyle() == style) return;
  host_.SetBorderStyle(style);
  // The platform rebuilds the window and shows it anew. A load that fails
  // there (a bad stored factor) must not leave the window half changed.
  try {
    FormShow(*this);
  } catch (...) {
    if (!heldShowError_) heldShowError_ = std::current_exception();
  }
}

}  // namespace glasslate
