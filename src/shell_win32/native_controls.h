// The toolbar's native child windows, one per control model. User input
// goes into the models (typing into TEdit::SetText, a radio button clicked
// into TRadioButton::SetChecked, a click into Click); each model's Changed
// callback shows here what code changed.
#pragma once

#include "platform/windows/win32.h"

#include <functional>
#include <map>
#include <vector>

#include "app/form1.h"

namespace glasslate {

class NativeControls {
 public:
  // Runs a call into the core the way the message loop does.
  using Dispatch = std::function<void(const std::function<void()>&)>;
  // A key pressed in an entry field: the field and the virtual-key code.
  using KeyDown = std::function<void(TControl& focused, WPARAM key)>;

  NativeControls(HWND window, HFONT font, Dispatch dispatch, KeyDown keyDown);
  ~NativeControls();
  NativeControls(const NativeControls&) = delete;
  NativeControls& operator=(const NativeControls&) = delete;

  // Makes a child window for every control but the drawing area, which is
  // the window's own client area.
  void Build(TForm1& form);
  HWND HandleOf(const TControl& control) const;

  // WM_COMMAND from a child control; true when it was one of ours.
  bool Command(HWND child, WORD code);
  // Tab and Shift+Tab move the focus along the tab order.
  void FocusNext(HWND from, bool backwards);
  bool Owns(HWND child) const { return models_.count(child) != 0; }

 private:
  static LRESULT CALLBACK PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  static LRESULT CALLBACK EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  HWND Create(TControl& model, HWND parent);
  void ShowModel(TControl& model);

  HWND window_;
  HFONT font_;
  Dispatch dispatch_;
  KeyDown keyDown_;
  std::map<const TControl*, HWND> natives_;
  std::map<HWND, TControl*> models_;
  std::vector<TControl*> tabOrder_;
  bool showing_ = false;  // text put in by the program: no change event from the native side
};

}  // namespace glasslate
