// Models of the window's controls with the event rules the system relies
// on, independent of any toolkit. A shell mirrors each model in a native
// control: user input goes into the model, and the model's Changed callback
// tells the shell to show what code changed.
//
// - Setting an entry field's text runs its change handler at once, before
//   the setter returns, and only when the text actually changes.
// - A radio button raises its click only when it becomes checked; checking
//   one unchecks the other radio buttons of the same parent.
// - The drawing area reports a press of any button, a click for a left
//   press released inside it (none for the second press of a double click),
//   and pointer moves.
// - A panel is clicked by a left press released over the same panel.
#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

namespace glasslate {

// Whatever raises an event: a control or the window.
class TObject {
 public:
  virtual ~TObject() = default;
};

enum class ControlKind { PaintBox, Panel, Button, Label, Edit, RadioButton };

class TControl : public TObject {
 public:
  TControl(ControlKind kind, std::string name) : kind_(kind), name_(std::move(name)) {}
  ControlKind Kind() const { return kind_; }
  const std::string& Name() const { return name_; }

  TControl* Parent() const { return parent_; }
  void SetParent(TControl* parent);
  const std::vector<TControl*>& Children() const { return children_; }

  int32_t Left() const { return left_; }
  int32_t Top() const { return top_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);

  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  // Tab order among the siblings; -1 for controls that take no focus.
  int TabOrder() const { return tabOrder_; }
  void SetTabOrder(int order) { tabOrder_ = order; }

  // The shell's hook: called after code changed something shown.
  std::function<void(TControl&)> Changed;

 protected:
  void NotifyChanged();

 private:
  ControlKind kind_;
  std::string name_;
  TControl* parent_ = nullptr;
  std::vector<TControl*> children_;
  int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  bool visible_ = true;
  int tabOrder_ = -1;
};

// Whether the keyboard can give the control the focus: entry fields, radio
// buttons and buttons inside the window with a place in the tab order.
// Labels, panels and the drawing area never take it.
bool TakesFocus(const TControl& control);
// The controls Tab steps through, by tab order (ties in the given order).
std::vector<TControl*> TabCycle(const std::vector<TControl*>& controls);
// Where Tab (Shift+Tab with `backwards`) takes the focus from `from`: the
// next visible control of `cycle`, round the end, skipping hidden ones;
// from a control not in it (the window itself, or none), the first visible
// one, or the last backwards. Null when none is visible.
TControl* NextInTabCycle(const std::vector<TControl*>& cycle, const TControl* from, bool backwards);

using TNotifyEvent = std::function<void(TObject& sender)>;

// mbOther: back, forward and any further button. Its press is a press like
// any other, and it never clicks.
enum class TMouseButton { mbLeft, mbRight, mbMiddle, mbOther };

// Modifier set: Shift, Alt, Ctrl are bits 0, 1, 2.
using TShiftState = unsigned;
constexpr TShiftState ssShift = 1u << 0;
constexpr TShiftState ssAlt = 1u << 1;
constexpr TShiftState ssCtrl = 1u << 2;

// Whether a press and the release that follows make a click: the left
// button, let go over the control it was pressed on. Other buttons leave a
// pending left press alone.
class LeftClick {
 public:
  // The second press of a double click starts no click.
  void Press(TMouseButton button, bool doubleClick) {
    if (button == TMouseButton::mbLeft) pending_ = !doubleClick;
  }
  // True when this release completes a click.
  bool Release(TMouseButton button, bool inside) {
    if (button != TMouseButton::mbLeft) return false;
    const bool pending = pending_;
    pending_ = false;
    return pending && inside;
  }

 private:
  bool pending_ = false;
};

class TLabel : public TControl {
 public:
  explicit TLabel(std::string name) : TControl(ControlKind::Label, std::move(name)) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  // A label grows to fit its caption, from its laid-out corner, and is
  // never narrower than laid out: its width for a caption this wide.
  int32_t FittedWidth(int32_t captionWidth) const { return std::max(Width(), captionWidth); }

 private:
  std::string caption_;
};

class TButton : public TControl {
 public:
  explicit TButton(std::string name) : TControl(ControlKind::Button, std::move(name)) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  void Click();  // the user clicked it
  TNotifyEvent OnClick;

 private:
  std::string caption_;
};

class TPanel : public TControl {
 public:
  explicit TPanel(std::string name) : TControl(ControlKind::Panel, std::move(name)) {}
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  // What the shell reports, in the panel's own pixels: a left press let go
  // over the panel clicks it.
  void MouseDown(TMouseButton button);
  void MouseUp(TMouseButton button, int32_t x, int32_t y);
  void Click();
  TNotifyEvent OnClick;

 private:
  TColor color_ = clBtnFace;
  LeftClick click_;
};

class TEdit : public TControl {
 public:
  explicit TEdit(std::string name) : TControl(ControlKind::Edit, std::move(name)) {}
  const std::string& Text() const { return text_; }
  // From code or from the user's typing: the change handler runs only when
  // the text differs.
  void SetText(const std::string& text);
  TNotifyEvent OnChange;

 private:
  std::string text_;
};

class TRadioButton : public TControl {
 public:
  explicit TRadioButton(std::string name) : TControl(ControlKind::RadioButton, std::move(name)) {}
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  bool Checked() const { return checked_; }
  // Checking unchecks the sibling radio buttons and raises the click.
  void SetChecked(bool checked);
  TNotifyEvent OnClick;

 private:
  std::string caption_;
  bool checked_ = false;
};

class TPaintBox : public TControl {
 public:
  explicit TPaintBox(std::string name) : TControl(ControlKind::PaintBox, std::move(name)) {}

  // What the shell reports, in drawing-area pixels.
  void MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y, bool doubleClick);
  void MouseUp(TMouseButton button, TShiftState shift, int32_t x, int32_t y);
  void MouseMove(TShiftState shift, int32_t x, int32_t y);

  std::function<void(TObject&, TMouseButton, TShiftState, int32_t, int32_t)> OnMouseDown;
  TNotifyEvent OnClick;
  std::function<void(TObject&, TShiftState, int32_t, int32_t)> OnMouseMove;

 private:
  LeftClick click_;
};

}  // namespace glasslate
