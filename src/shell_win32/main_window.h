// The Win32 window: hosts TForm1, draws it through a GdiCanvas back buffer
// the size of the client area (the drawing area fills it), and while see-
// through is on, is shaped to the drawing's pixels that are not the key
// colour, with its frame and toolbar strip, so the key-colour pixels show
// and pass the mouse to what lies beneath.
#pragma once

#include "platform/windows/win32.h"

#include <functional>
#include <memory>

#include "app/form1.h"
#include "platform/host.h"
#include "shell_win32/gdi_canvas.h"
#include "shell_win32/native_controls.h"
#include "settings/windows/real_registry.h"

namespace glasslate {

class MainWindow : public Host {
 public:
  explicit MainWindow(int32_t pixelsPerInch);
  ~MainWindow() override;
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Runs the show handler, then shows the window at its laid-out place.
  void ShowFirstTime();
  // Keyboard work the message loop does before dispatching (Tab).
  bool PreTranslate(const MSG& msg);

  // Host
  int32_t PixelsPerInch() const override { return pixelsPerInch_; }
  int32_t DesktopWidth() const override;
  int32_t DesktopHeight() const override;
  int32_t Left() const override { return Bounds().left; }
  int32_t Top() const override { return Bounds().top; }
  int32_t Width() const override { return Bounds().right - Bounds().left; }
  int32_t Height() const override { return Bounds().bottom - Bounds().top; }
  void SetLeft(int32_t left) override;
  void SetTop(int32_t top) override;
  void SetWidth(int32_t width) override;
  void SetHeight(int32_t height) override;
  TBorderStyle BorderStyle() const override { return borderStyle_; }
  void SetBorderStyle(TBorderStyle style) override;
  TWindowState WindowState() const override;
  void SetWindowState(TWindowState state) override;
  void CoverDesktop() override;
  void SetTransparentColor(bool on) override;
  void SetActiveControl(TControl& control) override;
  void Close() override;
  void ReleaseMouseCapture() override;
  Canvas& WindowCanvas() override { return canvas_; }
  Canvas& PaintBoxCanvas() override { return canvas_; }
  void OverlayDrawn() override;
  std::unique_ptr<DisplayDevice> CreateDisplayDC() override;
  std::unique_ptr<TBitmap> CreateBitmap() override;
  void ShowError(const std::string& message) override;
  Registry& UserRegistry() override { return registry_; }

 private:
  static LRESULT CALLBACK WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp);
  LRESULT Handle(UINT msg, WPARAM wp, LPARAM lp);
  // Runs a call into the core the way the message loop does: an error is
  // shown and the loop goes on.
  void Dispatch(const std::function<void()>& call);
  // A key pressed in the window (focused null) or in an entry field.
  void SendKeyDown(TControl* focused, WPARAM key);
  void MouseDown(TMouseButton button, LPARAM lp, bool doubleClick);
  void MouseUp(TMouseButton button, LPARAM lp);
  // The control of ours that has the focus now, else null.
  HWND FocusedControl() const;
  void ClientResized(int width, int height);
  void Present(HDC target);
  // The window's shape for the drawing now in the back buffer.
  void Reshape();
  RECT Bounds() const;
  RECT FramedBounds() const;
  void MoveTo(const RECT& outer);
  // The frameless window of the capture modes, in place of the framed one.
  void EnterCover();
  void LeaveCover();
  // A new cover in place of the one shown, with the toolbar and the focus.
  void RenewCover();
  // Gives the toolbar back to the framed window and destroys the cover.
  void DropCover();

  int32_t pixelsPerInch_;
  HWND hwnd_ = nullptr;  // the window shown now: the framed one, or the cover
  HWND framed_ = nullptr;
  HFONT font_ = nullptr;
  HDC backDc_ = nullptr;
  HBITMAP backBitmap_ = nullptr;
  HGDIOBJ backOriginal_ = nullptr;
  const uint32_t* backBits_ = nullptr;
  int backWidth_ = 0, backHeight_ = 0;
  GdiCanvas canvas_;
  RealRegistry registry_;
  std::unique_ptr<TForm1> form_;
  std::unique_ptr<NativeControls> controls_;
  TBorderStyle borderStyle_ = TBorderStyle::bsSizeable;
  bool inPaint_ = false;
  bool seeThrough_ = true;
  // The control that had the focus when the window was last deactivated (a
  // message box, another program): it gets the focus back on activation.
  HWND focusKept_ = nullptr;
  HRGN shape_ = nullptr;  // a copy of the window's region, to tell whether it changes
  bool destroyed_ = false;
};

}  // namespace glasslate
