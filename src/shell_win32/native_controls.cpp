#include "shell_win32/native_controls.h"

#include <algorithm>

#include "platform/exception.h"
#include "platform/windows/wide_text.h"
#include "shell_win32/gdi_canvas.h"

// Last: its macros (SelectFont, ...) would rename the canvas's methods.
#include <windowsx.h>

namespace glasslate {

namespace {

constexpr wchar_t kPanelClass[] = L"GlasslatePanel";
constexpr wchar_t kOwnerProp[] = L"GlasslateControls";
// One variable serves all entry fields, because they share the system's EDIT class and so replace
// the same procedure.
WNDPROC editDefault = nullptr;  // the system's entry-field procedure

void RegisterPanelClass(WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExW(GetModuleHandleW(nullptr), kPanelClass, &wc)) return;
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kPanelClass;
  RegisterClassExW(&wc);
}

NativeControls* OwnerOf(HWND hwnd) {
  // Every child of ours carries the owner as a window property.
  return static_cast<NativeControls*>(GetPropW(hwnd, kOwnerProp));
}

// The buffer has room for the terminator and is then cut to what was copied: "12.5" gives n = 4, a
// buffer of 5 and a result of 4.
std::wstring WindowText(HWND hwnd) {
  const int n = GetWindowTextLengthW(hwnd);
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  const int got = GetWindowTextW(hwnd, text.data(), n + 1);
  text.resize(static_cast<size_t>(std::max(0, got)));
  return text;
}

}  // namespace

NativeControls::NativeControls(HWND window, HFONT font, Dispatch dispatch, KeyDown keyDown)
    : window_(window), font_(font), dispatch_(std::move(dispatch)), keyDown_(std::move(keyDown)) {
  RegisterPanelClass(&NativeControls::PanelProc);
}

// The models belong to the form and can outlive this object, so the callbacks that captured it are
// cleared. A window still alive loses its property, and OwnerOf then returns null for it. The
// const_cast is needed because natives_ has const keys for HandleOf; Build filled it from
// non-const models.
NativeControls::~NativeControls() {
  for (auto& [model, hwnd] : natives_) {
    const_cast<TControl*>(model)->Changed = nullptr;
    if (IsWindow(hwnd)) RemovePropW(hwnd, kOwnerProp);
  }
}

HWND NativeControls::HandleOf(const TControl& control) const {
  auto it = natives_.find(&control);
  return it == natives_.end() ? nullptr : it->second;
}

void NativeControls::Build(TForm1& form) {
  for (TControl* model : form.Controls()) {
    if (model->Kind() == ControlKind::PaintBox) continue;
    // A parent has to come before its children in Controls(), as its handle is looked up among
    // those already made. A child listed first would get a null parent, and creating a WS_CHILD
    // window without one fails.
    HWND parent = model->Parent() ? HandleOf(*model->Parent()) : window_;
    HWND hwnd = Create(*model, parent);
    if (!hwnd) throw Exception("The control " + model->Name() + " could not be created.");
    SetPropW(hwnd, kOwnerProp, this);
    SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    // Both maps are filled before ShowModel runs, which returns without effect for a model that
    // has no window yet.
    natives_[model] = hwnd;
    models_[hwnd] = model;
    model->Changed = [this](TControl& c) { ShowModel(c); };
    ShowModel(*model);
  }
  tabOrder_ = TabCycle(form.Controls());
}

// Children start hidden and without text; ShowModel then supplies caption, text and visibility
// from the model.
HWND NativeControls::Create(TControl& model, HWND parent) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  const DWORD child = WS_CHILD | WS_CLIPSIBLINGS;
  const int x = model.Left(), y = model.Top(), w = model.Width(), h = model.Height();
  switch (model.Kind()) {
    case ControlKind::Panel:
      return CreateWindowExW(0, kPanelClass, L"", child | WS_CLIPCHILDREN, x, y, w, h, parent, nullptr,
                             instance, nullptr);
    case ControlKind::Button:
      return CreateWindowExW(0, L"BUTTON", L"", child | WS_TABSTOP | BS_PUSHBUTTON, x, y, w, h, parent,
                             nullptr, instance, nullptr);
    case ControlKind::Label:
      return CreateWindowExW(0, L"STATIC", L"", child | SS_LEFT | SS_NOPREFIX, x, y, w, h, parent, nullptr,
                             instance, nullptr);
    case ControlKind::RadioButton:
      // BS_RADIOBUTTON is not the automatic kind: a click does not move the mark by itself. The
      // model decides, and ShowModel sets the mark with BM_SETCHECK.
      return CreateWindowExW(0, L"BUTTON", L"", child | WS_TABSTOP | BS_RADIOBUTTON, x, y, w, h, parent,
                             nullptr, instance, nullptr);
    case ControlKind::Edit: {
      HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", child | WS_TABSTOP | ES_AUTOHSCROLL, x, y,
                                  w, h, parent, nullptr, instance, nullptr);
      // The arrow keys in an entry field reach the window's key handler.
      if (edit)
        editDefault = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&NativeControls::EditProc)));
      return edit;
    }
    case ControlKind::PaintBox: return nullptr;
  }
  return nullptr;
}

void NativeControls::ShowModel(TControl& c) {
  HWND hwnd = HandleOf(c);
  if (!hwnd) return;
  switch (c.Kind()) {
    case ControlKind::Label: {
      auto& label = static_cast<TLabel&>(c);
      const std::wstring caption = Utf8ToWide(label.Caption());
      SetWindowTextW(hwnd, caption.c_str());
      HDC dc = GetDC(hwnd);
      // A fresh DC holds the system font, so the label's own font goes in for the measuring and
      // the old one back before the release.
      HGDIOBJ old = SelectObject(dc, font_);
      SIZE size{0, 0};
      GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
      SelectObject(dc, old);
      ReleaseDC(hwnd, dc);
      SetWindowPos(hwnd, nullptr, c.Left(), c.Top(), label.FittedWidth(size.cx), c.Height(),
                   SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    case ControlKind::Button:
      SetWindowTextW(hwnd, Utf8ToWide(static_cast<TButton&>(c).Caption()).c_str());
      break;
    case ControlKind::RadioButton: {
      auto& radio = static_cast<TRadioButton&>(c);
      const std::wstring caption = Utf8ToWide(radio.Caption());
      if (WindowText(hwnd) != caption) SetWindowTextW(hwnd, caption.c_str());
      SendMessageW(hwnd, BM_SETCHECK, radio.Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
      break;
    }
    case ControlKind::Edit: {
      const std::wstring text = Utf8ToWide(static_cast<TEdit&>(c).Text());
      // Setting the text sends the caret to the start and raises EN_CHANGE. After typing, the
      // field already equals the model, so it is left alone and the caret stays. For text set by
      // code, EN_CHANGE arrives before SetWindowTextW returns, so showing_ needs to cover just
      // that call to keep Command from taking it as user input.
      if (WindowText(hwnd) != text) {
        showing_ = true;
        SetWindowTextW(hwnd, text.c_str());
        showing_ = false;
      }
      break;
    }
    case ControlKind::Panel: InvalidateRect(hwnd, nullptr, TRUE); break;
    case ControlKind::PaintBox: break;
  }
  if (c.Kind() != ControlKind::Label)
    SetWindowPos(hwnd, nullptr, c.Left(), c.Top(), c.Width(), c.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hwnd, c.Visible() ? SW_SHOWNA : SW_HIDE);
}

// Returns true for any child found in the map, even when the code calls for nothing, so default
// handling is left to commands from elsewhere.
bool NativeControls::Command(HWND child, WORD code) {
  auto it = models_.find(child);
  if (it == models_.end()) return false;
  TControl& model = *it->second;
  switch (model.Kind()) {
    case ControlKind::Button:
      if (code == BN_CLICKED) dispatch_([&] { static_cast<TButton&>(model).Click(); });
      return true;
    case ControlKind::RadioButton:
      // Only a button that becomes checked raises its click (the model's rule).
      if (code == BN_CLICKED) dispatch_([&] { static_cast<TRadioButton&>(model).SetChecked(true); });
      return true;
    case ControlKind::Edit:
      if (code == EN_CHANGE && !showing_) {
        const std::string text = WideToUtf8(WindowText(child));
        dispatch_([&] { static_cast<TEdit&>(model).SetText(text); });
      }
      return true;
    default: return true;
  }
}

void NativeControls::FocusNext(HWND from, bool backwards) {
  const auto it = models_.find(from);
  const TControl* model = it != models_.end() ? it->second : nullptr;
  if (TControl* next = NextInTabCycle(tabOrder_, model, backwards)) SetFocus(HandleOf(*next));
}

LRESULT CALLBACK NativeControls::PanelProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // Messages sent during creation come before Build has set the property and the map entry, so
  // self and model can both be null.
  NativeControls* self = OwnerOf(hwnd);
  TControl* model = nullptr;
  if (self) {
    auto it = self->models_.find(hwnd);
    if (it != self->models_.end()) model = it->second;
  }
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      // The cast holds because Create uses this window class for the Panel kind alone.
      const TColor color = model ? static_cast<TPanel*>(model)->Color() : clBtnFace;
      HBRUSH brush = CreateSolidBrush(ToColorRef(color));
      FillRect(dc, &r, brush);
      DeleteObject(brush);
      DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;
    // The panel keeps the mouse from a left press to its release, so a
    // release elsewhere still arrives here and the model sees it is no click.
    case WM_LBUTTONDOWN:
      SetCapture(hwnd);
      if (self && model) self->dispatch_([&] { static_cast<TPanel*>(model)->MouseDown(TMouseButton::mbLeft); });
      return 0;
    case WM_LBUTTONUP: {
      // Released before the model is told, so whatever the click starts does not begin with the
      // mouse still captured.
      if (GetCapture() == hwnd) ReleaseCapture();
      const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
      if (self && model) self->dispatch_([&] { static_cast<TPanel*>(model)->MouseUp(TMouseButton::mbLeft, x, y); });
      return 0;
    }
    // Controls notify their direct parent, which is the panel here; a panel inside a panel passes
    // the message on again.
    case WM_COMMAND:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN:
      // The toolbar's children report to the window.
      return SendMessageW(GetParent(hwnd), msg, wp, lp);
    default: return DefWindowProcW(hwnd, msg, wp, lp);
  }
}

// The key goes to the form first and then to the system's procedure, so it still edits or moves
// the caret whatever the form did with it. Tab does not get here, as the window's PreTranslate
// takes it out of the loop.
LRESULT CALLBACK NativeControls::EditProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  NativeControls* self = OwnerOf(hwnd);
  if (self && msg == WM_KEYDOWN) {
    auto it = self->models_.find(hwnd);
    if (it != self->models_.end()) self->keyDown_(*it->second, wp);
  }
  return CallWindowProcW(editDefault, hwnd, msg, wp, lp);
}

}  // namespace glasslate
