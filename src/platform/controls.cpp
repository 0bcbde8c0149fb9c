/*
 * Setters for what is shown store the value and then call Changed, through which the shell
 * updates; OnChange and OnClick follow within the same call. Mouse presses and releases go through
 * a LeftClick, which decides whether they make a click. For Tab, TabCycle filters and sorts the
 * controls and NextInTabCycle walks the result.
 */
#include "platform/controls.h"

#include <algorithm>

namespace glasslate {

// Leaving the old parent's list first keeps a control in at most one children_ list; null just
// detaches it. Setting the same parent again moves it to the end.
void TControl::SetParent(TControl* parent) {
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
}

void TControl::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) {
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  NotifyChanged();
}

void TControl::SetVisible(bool visible) {
  if (visible_ == visible) return;
  visible_ = visible;
  NotifyChanged();
}

void TControl::NotifyChanged() {
  if (Changed) Changed(*this);
}

bool TakesFocus(const TControl& control) {
  const ControlKind kind = control.Kind();
  // Visibility is left to NextInTabCycle, so a cycle stays usable while controls are shown and
  // hidden.
  return control.TabOrder() >= 0 && control.Parent() != nullptr &&
         (kind == ControlKind::Edit || kind == ControlKind::RadioButton || kind == ControlKind::Button);
}

std::vector<TControl*> TabCycle(const std::vector<TControl*>& controls) {
  std::vector<TControl*> cycle;
  for (TControl* c : controls)
    if (TakesFocus(*c)) cycle.push_back(c);
  std::stable_sort(cycle.begin(), cycle.end(),
                   [](const TControl* a, const TControl* b) { return a->TabOrder() < b->TabOrder(); });
  return cycle;
}

TControl* NextInTabCycle(const std::vector<TControl*>& cycle, const TControl* from, bool backwards) {
  const size_t n = cycle.size();
  const auto at = std::find(cycle.begin(), cycle.end(), from);
  // Not in the cycle: as if just before the first, or just after the last.
  size_t i = at != cycle.end() ? static_cast<size_t>(at - cycle.begin()) : (backwards ? 0 : n - 1);
  for (size_t step = 0; step < n; ++step) {
    // Adding n first keeps the unsigned index from wrapping below zero. With n = 3 and no match, i
    // goes from 2 to 0 forwards, or from 0 to 2 backwards. A `from` in the cycle is tried last, so
    // a lone visible control keeps the focus.
    i = backwards ? (i + n - 1) % n : (i + 1) % n;
    if (cycle[i]->Visible()) return cycle[i];
  }
  return nullptr;
}

void TLabel::SetCaption(const std::string& caption) {
  caption_ = caption;
  NotifyChanged();
}

void TButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  NotifyChanged();
}

void TButton::Click() {
  if (OnClick) OnClick(*this);
}

void TPanel::SetColor(TColor color) {
  color_ = color;
  NotifyChanged();
}

void TPanel::MouseDown(TMouseButton button) { click_.Press(button, false); }

void TPanel::MouseUp(TMouseButton button, int32_t x, int32_t y) {
  const bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
  if (click_.Release(button, inside)) Click();
}

void TPanel::Click() {
  if (OnClick) OnClick(*this);
}

void TEdit::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  NotifyChanged();
  // The text is already stored, so a handler that sets the same text again returns at once.
  if (OnChange) OnChange(*this);
}

void TRadioButton::SetCaption(const std::string& caption) {
  caption_ = caption;
  NotifyChanged();
}

void TRadioButton::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  if (checked && Parent()) {
    // Siblings are unchecked before OnClick runs, so its handler finds the group settled.
    for (TControl* sibling : Parent()->Children()) {
      if (sibling == this || sibling->Kind() != ControlKind::RadioButton) continue;
      auto* radio = static_cast<TRadioButton*>(sibling);
      if (radio->checked_) {
        radio->checked_ = false;
        radio->NotifyChanged();
      }
    }
  }
  NotifyChanged();
  if (checked && OnClick) OnClick(*this);
}

void TPaintBox::MouseDown(TMouseButton button, TShiftState shift, int32_t x, int32_t y,
                          bool doubleClick) {
  click_.Press(button, doubleClick);
  if (OnMouseDown) OnMouseDown(*this, button, shift, x, y);
}

void TPaintBox::MouseUp(TMouseButton button, TShiftState, int32_t x, int32_t y) {
  const bool inside = x >= 0 && y >= 0 && x < Width() && y < Height();
  // Release is tested first so that the pending press is cleared even without an OnClick.
  if (click_.Release(button, inside) && OnClick) OnClick(*this);
}

void TPaintBox::MouseMove(TShiftState shift, int32_t x, int32_t y) {
  if (OnMouseMove) OnMouseMove(*this, shift, x, y);
}

}  // namespace glasslate
