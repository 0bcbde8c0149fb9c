#include "shell_win32/main_window.h"

#include <windowsx.h>

#include <algorithm>

#include "app/layout.h"
#include "app/run_handler.h"
#include "gauges/see_through_clear.h"
#include "platform/exception.h"
#include "platform/pixel.h"
#include "platform/windows/wide_text.h"
#include "shell_win32/cover_window.h"
#include "shell_win32/error_box.h"
#include "shell_win32/gdi_bitmap.h"
#include "shell_win32/resource_ids.h"
#include "shell_win32/see_through_region.h"

namespace glasslate {

namespace {

constexpr wchar_t kWindowClass[] = L"GlasslateWindow";

constexpr DWORD kFramedStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;

void RegisterWindowClass(WNDPROC proc) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  if (GetClassInfoExW(GetModuleHandleW(nullptr), kWindowClass, &wc)) return;
  wc.style = CS_DBLCLKS;  // the drawing area tells a double click's second press apart
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // The program's own icon: the large one for Alt+Tab and the taskbar, the small
  // one at the system's small-icon size for the title bar.
  wc.hIcon = LoadIconW(wc.hInstance, MAKEINTRESOURCEW(GLASSLATE_ICON_ID));
  wc.hIconSm = static_cast<HICON>(LoadImageW(wc.hInstance, MAKEINTRESOURCEW(GLASSLATE_ICON_ID), IMAGE_ICON,
                                             GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  wc.lpszClassName = kWindowClass;
  if (!RegisterClassExW(&wc)) throw Exception("The window class could not be registered.");
}

// GetKeyState answers as of the message being handled, not the live keyboard, so the state fits
// the event. A negative result has the high bit set, which means the key is down.
TShiftState KeyboardShift() {
  TShiftState s = 0;
  if (GetKeyState(VK_SHIFT) < 0) s |= ssShift;
  if (GetKeyState(VK_MENU) < 0) s |= ssAlt;
  if (GetKeyState(VK_CONTROL) < 0) s |= ssCtrl;
  return s;
}

// The window's transparency key and the fill of a new back bitmap must be the same colour, so that
// a fresh surface is see-through until something is drawn on it.
COLORREF KeyColor() { return ToColorRef(kWindowLayout.transparentColorValue); }

}  // namespace

MainWindow::MainWindow(int32_t pixelsPerInch) : pixelsPerInch_(pixelsPerInch), canvas_(pixelsPerInch, nullptr) {
  RegisterWindowClass(&MainWindow::WindowProc);
  font_ = MakeFont(WindowFont(pixelsPerInch), Smoothing::System);
  backDc_ = CreateCompatibleDC(nullptr);
  if (!backDc_) throw Exception("The drawing surface could not be created.");
  canvas_.SetDc(backDc_);

  // The layout gives the client area; the frame goes around it.
  const DWORD style = kFramedStyle;
  const DWORD exStyle = WS_EX_TOPMOST;
  const WindowLayout laidOut = LayoutAt(pixelsPerInch).window;
  RECT outer{0, 0, laidOut.clientWidth, laidOut.clientHeight};
  AdjustWindowRectEx(&outer, style, FALSE, exStyle);
  const std::wstring caption = Utf8ToWide(laidOut.caption);
  hwnd_ = CreateWindowExW(exStyle, kWindowClass, caption.c_str(), style, laidOut.left, laidOut.top,
                          outer.right - outer.left, outer.bottom - outer.top, nullptr, nullptr,
                          GetModuleHandleW(nullptr), this);
  if (!hwnd_) throw Exception("The window could not be created.");
  framed_ = hwnd_;

  form_ = std::make_unique<TForm1>(*this);
  controls_ = std::make_unique<NativeControls>(
      hwnd_, font_, [this](const std::function<void()>& call) { Dispatch(call); },
      [this](TControl& focused, WPARAM key) { SendKeyDown(&focused, key); });
  controls_->Build(*form_);
  RECT client;
  GetClientRect(hwnd_, &client);
  ClientResized(client.right, client.bottom);
  Reshape();
}

MainWindow::~MainWindow() {
  if (hwnd_ && !destroyed_) {
    DropCover();
    DestroyWindow(hwnd_);
  }
  controls_.reset();
  form_.reset();
  canvas_.SetDc(nullptr);
  if (backDc_ && backOriginal_) SelectObject(backDc_, backOriginal_);
  if (backBitmap_) DeleteObject(backBitmap_);
  if (backDc_) DeleteDC(backDc_);
  if (font_) DeleteObject(font_);
  if (shape_) DeleteObject(shape_);
}

// FormShow runs while the window is still hidden, so what it changes is in place before the first
// frame. UpdateWindow then paints at once instead of waiting for the message loop.
void MainWindow::ShowFirstTime() {
  Dispatch([&] { form_->FormShow(*form_); });
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  UpdateWindow(hwnd_);
  // The first control in the tab order takes the focus, as a form's does.
  controls_->FocusNext(nullptr, false);
}

// True makes the loop drop the message. TranslateMessage then does not see the Tab, so no tab
// character is typed into an entry field.
bool MainWindow::PreTranslate(const MSG& msg) {
  if (msg.message == WM_KEYDOWN && msg.wParam == VK_TAB && (msg.hwnd == hwnd_ || controls_->Owns(msg.hwnd))) {
    controls_->FocusNext(msg.hwnd, GetKeyState(VK_SHIFT) < 0);
    return true;
  }
  return false;
}

void MainWindow::Dispatch(const std::function<void()>& call) { RunHandler(*this, call); }

LRESULT CALLBACK MainWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTW*>(lp);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self || !self->form_ || !self->controls_ || hwnd != self->hwnd_) {
    if (msg == WM_ERASEBKGND) return 1;
    return DefWindowProcW(hwnd, msg, wp, lp);
  }
  return self->Handle(msg, wp, lp);
}

LRESULT MainWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd_, &ps);
      inPaint_ = true;
      Dispatch([&] { form_->FormPaint(*form_); });
      inPaint_ = false;
      Present(dc);
      EndPaint(hwnd_, &ps);
      return 0;
    }
    case WM_ERASEBKGND: return 1;  // the paint covers the whole client area
    case WM_SIZE:
      if (wp != SIZE_MINIMIZED) ClientResized(LOWORD(lp), HIWORD(lp));
      return 0;
    case WM_KEYDOWN: SendKeyDown(nullptr, wp); return 0;
    case WM_MOUSEWHEEL: {
      const int delta = GET_WHEEL_DELTA_WPARAM(wp);
      Dispatch([&] { form_->MouseWheel(delta); });
      return 0;
    }
    case WM_LBUTTONDOWN: MouseDown(TMouseButton::mbLeft, lp, false); return 0;
    case WM_LBUTTONDBLCLK: MouseDown(TMouseButton::mbLeft, lp, true); return 0;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: MouseDown(TMouseButton::mbRight, lp, msg == WM_RBUTTONDBLCLK); return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: MouseDown(TMouseButton::mbMiddle, lp, msg == WM_MBUTTONDBLCLK); return 0;
    // Back, forward: a press like any other, never a click.
    case WM_XBUTTONDOWN:
    case WM_XBUTTONDBLCLK: MouseDown(TMouseButton::mbOther, lp, msg == WM_XBUTTONDBLCLK); return TRUE;
    case WM_LBUTTONUP: MouseUp(TMouseButton::mbLeft, lp); return 0;
    case WM_RBUTTONUP: MouseUp(TMouseButton::mbRight, lp); return 0;
    case WM_MBUTTONUP: MouseUp(TMouseButton::mbMiddle, lp); return 0;
    case WM_XBUTTONUP: MouseUp(TMouseButton::mbOther, lp); return TRUE;
    case WM_MOUSEMOVE: {
      const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
      const TShiftState shift = KeyboardShift();
      Dispatch([&] { form_->PaintBox1.MouseMove(shift, x, y); });
      return 0;
    }
    case WM_COMMAND:
      if (lp != 0 && controls_->Command(reinterpret_cast<HWND>(lp), HIWORD(wp))) return 0;
      break;
    case WM_GETMINMAXINFO:
      if (borderStyle_ == TBorderStyle::bsNone) {
        // Maximised without a frame, the window covers the whole desktop
        // from its top-left, so each pixel of the picture lies where it was
        // copied from.
        auto* info = reinterpret_cast<MINMAXINFO*>(lp);
        info->ptMaxPosition = {0, 0};
        info->ptMaxSize = {DesktopWidth(), DesktopHeight()};
        info->ptMaxTrackSize = {std::max<LONG>(info->ptMaxTrackSize.x, DesktopWidth()),
                                std::max<LONG>(info->ptMaxTrackSize.y, DesktopHeight())};
        return 0;
      }
      break;
    case WM_ACTIVATE:
      // A plain window gives the focus to itself when it is activated; the
      // control that had it before gets it back instead, as in a dialog.
      if (LOWORD(wp) == WA_INACTIVE) {
        if (HWND focused = FocusedControl()) focusKept_ = focused;
        break;
      }
      if (HIWORD(wp) == 0 && focusKept_ && IsChild(hwnd_, focusKept_) && IsWindowVisible(focusKept_) &&
          IsWindowEnabled(focusKept_)) {
        SetFocus(focusKept_);
        return 0;
      }
      break;
    case WM_CLOSE:
      DropCover();
      DestroyWindow(framed_);
      return 0;
    case WM_DESTROY:
      destroyed_ = true;
      Dispatch([&] { form_->FormDestroy(*form_); });
      PostQuitMessage(0);
      return 0;
    default: break;
  }
  return DefWindowProcW(hwnd_, msg, wp, lp);
}

void MainWindow::SendKeyDown(TControl* focused, WPARAM key) {
  const uint16_t code = static_cast<uint16_t>(key);
  const TShiftState shift = KeyboardShift();
  Dispatch([&] { form_->KeyPressedIn(focused, code, shift); });
}

void MainWindow::MouseDown(TMouseButton button, LPARAM lp, bool doubleClick) {
  // The drawing area keeps the mouse until the button is let go, so a
  // release outside it still arrives (and is then no click).
  SetCapture(hwnd_);
  // The coordinates are signed, because captured mouse input can come from left of or above the
  // client area: x = -5 arrives as 0xFFFB, which LOWORD would read as 65531.
  const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
  const TShiftState shift = KeyboardShift();
  Dispatch([&] { form_->PaintBox1.MouseDown(button, shift, x, y, doubleClick); });
}

void MainWindow::MouseUp(TMouseButton button, LPARAM lp) {
  const int x = GET_X_LPARAM(lp), y = GET_Y_LPARAM(lp);
  const TShiftState shift = KeyboardShift();
  Dispatch([&] { form_->PaintBox1.MouseUp(button, shift, x, y); });
  // Capture lasts until the last button is up: with left and right held, letting go of the right
  // one keeps the left drag captured.
  const bool anyHeld = GetKeyState(VK_LBUTTON) < 0 || GetKeyState(VK_RBUTTON) < 0 || GetKeyState(VK_MBUTTON) < 0 ||
                       GetKeyState(VK_XBUTTON1) < 0 || GetKeyState(VK_XBUTTON2) < 0;
  if (!anyHeld && GetCapture() == hwnd_) ReleaseCapture();
}

void MainWindow::ClientResized(int width, int height) {
  if (width != backWidth_ || height != backHeight_ || !backBitmap_) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = std::max(1, width);
    info.bmiHeader.biHeight = -std::max(1, height);  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP fresh = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // Without memory for the new size the old surface stays, clipped.
    if (fresh) {
      HGDIOBJ previous = SelectObject(backDc_, fresh);
      if (!backOriginal_) backOriginal_ = previous;
      if (backBitmap_) DeleteObject(backBitmap_);
      backBitmap_ = fresh;
      backBits_ = static_cast<const uint32_t*>(bits);
      backWidth_ = width;
      backHeight_ = height;
      FillSeeThrough(canvas_, std::max(1, width), std::max(1, height), kWindowLayout.transparentColorValue);
    }
  }
  if (form_) form_->PaintBox1.SetBounds(0, 0, width, height);
  InvalidateRect(hwnd_, nullptr, FALSE);
}

void MainWindow::Present(HDC target) {
  GdiFlush();  // the back buffer's pixels are read directly for the shape
  if (seeThrough_) Reshape();
  BitBlt(target, 0, 0, backWidth_, backHeight_, backDc_, 0, 0, SRCCOPY);
  GdiFlush();
}

void MainWindow::Reshape() {
  RECT outer, client;
  if (!GetWindowRect(hwnd_, &outer) || !GetClientRect(hwnd_, &client)) return;
  POINT origin{0, 0};
  ClientToScreen(hwnd_, &origin);
  const LONG left = origin.x - outer.left, top = origin.y - outer.top;
  const RECT inWindow{left, top, left + client.right, top + client.bottom};
  const RECT toolbar{form_->Panel8.Left(), form_->Panel8.Top(), form_->Panel8.Left() + form_->Panel8.Width(),
                     form_->Panel8.Top() + form_->Panel8.Height()};
  const DrawnPixels drawn{backBits_, backBits_ ? backWidth_ : 0, backBits_ ? backHeight_ : 0};
  HRGN fresh = SeeThroughRegion({outer.right - outer.left, outer.bottom - outer.top}, inWindow, drawn, KeyColor(),
                                toolbar);
  if (!fresh) return;  // without memory for it the last shape stays
  if (shape_ && EqualRgn(fresh, shape_)) {
    DeleteObject(fresh);
    return;
  }
  HRGN kept = CreateRectRgn(0, 0, 0, 0);
  if (kept) CombineRgn(kept, fresh, nullptr, RGN_COPY);
  // The window owns the region once it is set.
  if (!SetWindowRgn(hwnd_, fresh, FALSE)) {
    DeleteObject(fresh);
    if (kept) DeleteObject(kept);
    return;
  }
  if (shape_) DeleteObject(shape_);
  shape_ = kept;
}

// The surface already holds the change, so it is copied without running FormPaint. The hwnd_ test
// matters because GetDC(nullptr) would give the DC of the whole screen.
void MainWindow::OverlayDrawn() {
  // Inside a paint the paint presents the frame itself.
  if (inPaint_ || !hwnd_) return;
  HDC dc = GetDC(hwnd_);
  Present(dc);
  ReleaseDC(hwnd_, dc);
}

// The virtual screen spans all monitors: two of 1920 side by side give 3840.
int32_t MainWindow::DesktopWidth() const { return GetSystemMetrics(SM_CXVIRTUALSCREEN); }
int32_t MainWindow::DesktopHeight() const { return GetSystemMetrics(SM_CYVIRTUALSCREEN); }

RECT MainWindow::FramedBounds() const {
  // A cover is made small, where the framed window is, and only then moved
  // over the desktop (CreateCoverWindow).
  RECT r{0, 0, 0, 0};
  GetWindowRect(framed_, &r);
  return r;
}

RECT MainWindow::Bounds() const {
  RECT r{0, 0, 0, 0};
  GetWindowRect(hwnd_, &r);
  return r;
}

void MainWindow::MoveTo(const RECT& outer) {
  SetWindowPos(hwnd_, nullptr, outer.left, outer.top, std::max<LONG>(0, outer.right - outer.left),
               std::max<LONG>(0, outer.bottom - outer.top), SWP_NOZORDER | SWP_NOACTIVATE);
}

// The width is taken before left changes, or the move would also resize: 100 to 500 moved to 150
// becomes 150 to 550.
void MainWindow::SetLeft(int32_t left) {
  RECT r = Bounds();
  const LONG width = r.right - r.left;
  r.left = left;
  r.right = PixelAdd(left, width);
  MoveTo(r);
}

void MainWindow::SetTop(int32_t top) {
  RECT r = Bounds();
  const LONG height = r.bottom - r.top;
  r.top = top;
  r.bottom = PixelAdd(top, height);
  MoveTo(r);
}

void MainWindow::SetWidth(int32_t width) {
  RECT r = Bounds();
  r.right = PixelAdd(r.left, std::max(0, width));
  MoveTo(r);
}

void MainWindow::SetHeight(int32_t height) {
  RECT r = Bounds();
  r.bottom = PixelAdd(r.top, std::max(0, height));
  MoveTo(r);
}

void MainWindow::EnterCover() {
  // The toolbar moves over with its controls, texts and focus; the framed
  // window stays as it is, beneath, until it is hidden once the cover lies
  // over the desktop.
  HWND cover = CreateCoverWindow(kWindowClass, Utf8ToWide(kWindowLayout.caption), FramedBounds(), this);
  if (!cover) throw Exception("The window could not be created.");
  SetParent(controls_->HandleOf(form_->Panel8), cover);
  hwnd_ = cover;
  RECT client;
  GetClientRect(hwnd_, &client);
  ClientResized(client.right, client.bottom);
}

void MainWindow::RenewCover() {
  HWND old = hwnd_;
  HWND cover = CreateCoverWindow(kWindowClass, Utf8ToWide(kWindowLayout.caption), FramedBounds(), this);
  if (!cover) return;  // the old one stays
  SetParent(controls_->HandleOf(form_->Panel8), cover);
  hwnd_ = cover;
  CoverDesktop();
  DestroyWindow(old);
  RECT client;
  GetClientRect(hwnd_, &client);
  ClientResized(client.right, client.bottom);
  if (focusKept_ && IsChild(hwnd_, focusKept_)) SetFocus(focusKept_);
}

void MainWindow::LeaveCover() {
  ShowWindow(framed_, SW_SHOW);
  DropCover();
  RECT client;
  GetClientRect(hwnd_, &client);
  ClientResized(client.right, client.bottom);
}

void MainWindow::DropCover() {
  if (hwnd_ == framed_) return;
  HWND cover = hwnd_;
  hwnd_ = framed_;
  SetParent(controls_->HandleOf(form_->Panel8), framed_);
  DestroyWindow(cover);
}

void MainWindow::SetBorderStyle(TBorderStyle style) {
  // Without a frame is the capture modes' cover window; the core runs the
  // show handler afterwards.
  if (style == borderStyle_) return;
  if (style == TBorderStyle::bsNone) EnterCover();
  else LeaveCover();
  borderStyle_ = style;
}

TWindowState MainWindow::WindowState() const {
  return IsZoomed(hwnd_) ? TWindowState::wsMaximized : TWindowState::wsNormal;
}

void MainWindow::SetWindowState(TWindowState state) {
  if (state == TWindowState::wsMaximized) {
    ShowWindow(hwnd_, SW_MAXIMIZE);
    return;
  }
  // SW_RESTORE also shows and activates a window, so it is not used on one that is already normal.
  if (IsZoomed(hwnd_) || IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
}

void MainWindow::CoverDesktop() {
  // Over the whole virtual screen, every monitor, so each pixel of the
  // picture lies where it was copied from: placed directly, never through a
  // maximise or a full-screen state, which a window manager keeps to one
  // monitor. Moved before anything activates it (CreateCoverWindow).
  SetWindowPos(hwnd_, nullptr, GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN),
               DesktopWidth(), DesktopHeight(), SWP_NOZORDER | SWP_NOACTIVATE);
  // Out of sight beneath the cover until the capture ends.
  if (hwnd_ != framed_) ShowWindow(framed_, SW_HIDE);
}

void MainWindow::SetTransparentColor(bool on) {
  seeThrough_ = on;
  if (on) {
    Reshape();
  } else {
    SetWindowRgn(hwnd_, nullptr, FALSE);
    if (shape_) DeleteObject(shape_);
    shape_ = nullptr;
  }
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME);
}

void MainWindow::SetActiveControl(TControl& control) {
  // A control without a native window, such as the drawing area, leaves the focus alone;
  // SetFocus(nullptr) would take it from every window.
  if (HWND hwnd = controls_->HandleOf(control)) SetFocus(hwnd);
}

// Posted rather than sent, so the handler that asks for the close returns before the window and
// the form's FormDestroy are run down.
void MainWindow::Close() { PostMessageW(hwnd_, WM_CLOSE, 0, 0); }

void MainWindow::ReleaseMouseCapture() {
  if (GetCapture() == hwnd_) ReleaseCapture();
}

std::unique_ptr<DisplayDevice> MainWindow::CreateDisplayDC() { return GdiDisplayDevice::Open(pixelsPerInch_); }

std::unique_ptr<TBitmap> MainWindow::CreateBitmap() { return std::make_unique<GdiBitmap>(pixelsPerInch_); }

HWND MainWindow::FocusedControl() const {
  HWND focused = GetFocus();
  return focused && hwnd_ && IsChild(hwnd_, focused) ? focused : nullptr;
}

void MainWindow::ShowError(const std::string& message) {
  const bool owned = hwnd_ && IsWindow(hwnd_);
  // The box deactivates the window; when it goes, the window is activated
  // again and typing goes on where it was (the field that raised the error).
  if (HWND focused = owned ? FocusedControl() : nullptr) focusKept_ = focused;
  ShowErrorBox(owned ? hwnd_ : nullptr, message);
  // Under Wine the box hands its owner to the window manager, which keeps a
  // cover to one monitor from then on: a new one takes its place.
  if (owned && IsWindow(hwnd_) && hwnd_ != framed_) RenewCover();
}

}  // namespace glasslate
