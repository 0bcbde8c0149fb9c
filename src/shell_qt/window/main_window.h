// The Qt window: hosts TForm1 (the core's Host) and wires it to the native
// widgets of its controls (NativeControls), the window's place on the
// desktop (WindowPlacement) and the see-through drawing (OverlaySurface),
// and passes the keyboard, the wheel and the mouse to the form.
#pragma once

#include <QWidget>
#include <memory>

#include "app/form1.h"
#include "platform/host.h"
#include "settings/linux/reg_file_registry.h"
#include "shell_qt/window/frameless_move_size.h"
#include "shell_qt/window/native_controls.h"
#include "shell_qt/see_through/make_overlay_surface.h"
#include "shell_qt/see_through/overlay_surface.h"
#include "shell_qt/window/route_switch.h"
#include "shell_qt/window/window_placement.h"

namespace glasslate {

class Session;

class MainWindow : public QWidget, public Host {
  Q_OBJECT

 public:
  // The window as `session` shows it.
  MainWindow(const Session& session, int32_t pixelsPerInch);
  // With the surface `makeSurface` makes in place of the session's own (a
  // benchmark's baseline canvas, say).
  MainWindow(const Session& session, int32_t pixelsPerInch, const OverlaySurfaceMaker& makeSurface);
  ~MainWindow() override;

  TForm1& Form() { return *form_; }
  // Runs the show handler, then shows the window at its laid-out place.
  void ShowFirstTime();

  // Host
  int32_t PixelsPerInch() const override { return pixelsPerInch_; }
  int32_t DesktopWidth() const override { return WindowPlacement::DesktopWidth(); }
  int32_t DesktopHeight() const override { return WindowPlacement::DesktopHeight(); }
  // Where the window is now: a capture saves it, Ctrl + arrows step from it.
  // The size is read at every redraw, so from the record; reading Left
  // first, as a capture does, brings the whole record up to the server's.
  int32_t Left() const override { return placement_.BoundsOnServer().x(); }
  int32_t Top() const override { return placement_.BoundsOnServer().y(); }
  int32_t Width() const override { return placement_.Bounds().width(); }
  int32_t Height() const override { return placement_.Bounds().height(); }
  void SetLeft(int32_t left) override;
  void SetTop(int32_t top) override;
  void SetWidth(int32_t width) override;
  void SetHeight(int32_t height) override;
  TBorderStyle BorderStyle() const override { return placement_.BorderStyle(); }
  void SetBorderStyle(TBorderStyle style) override;
  TWindowState WindowState() const override { return placement_.WindowState(); }
  void SetWindowState(TWindowState state) override;
  void CoverDesktop() override;
  void SetTransparentColor(bool on) override;
  void SetActiveControl(TControl& control) override;
  void Close() override { close(); }
  void ReleaseMouseCapture() override;
  Canvas& WindowCanvas() override { return surface_->BackBufferCanvas(); }
  Canvas& PaintBoxCanvas() override { return surface_->BackBufferCanvas(); }
  void OverlayDrawn() override;
  std::unique_ptr<DisplayDevice> CreateDisplayDC() override;
  std::unique_ptr<TBitmap> CreateBitmap() override;
  void ShowError(const std::string& message) override;
  Registry& UserRegistry() override { return registry_; }

  // The see-through shape last set: what of the window shows (empty
  // while the whole window does).
  const QRegion& SeeThroughShape() const { return surface_->SeeThroughShape(); }

  // Runs a handler of the form the way the message loop does.
  template <typename F>
  void Dispatch(F&& f);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  // The mouse over the drawing area, passed to the paint box model.
  void DrawingAreaMouse(QMouseEvent* event);
  // A key pressed in a control, or in the window (focused null).
  void SendKeyDown(TControl* focused, QKeyEvent* event);
  // What the surface asks of this window.
  OverlayHooks SurfaceHooks();
  // The window cannot be made anew now: a handler of the form runs (one
  // may wait in a message box, or on the desktop's picture), a capture
  // covers the desktop (its picture and live measurement are in the back
  // buffer only), or it is minimised (a window manager takes a new window
  // minimised only where it places it itself; nothing of it shows
  // meanwhile).
  bool BusyForRebuild() const;
  // Makes the native window and its surface anew for the session's route
  // (a new visual), with the drawing area handed to the controls, the
  // window's place, size, maximised state and focus as they were, and the
  // drawing redrawn from the form.
  void RebuildSurface();

  // Its X11 side, when there is one, holds the connection the window
  // manager is waited on through and the desktop read from: the form's
  // display device borrows it.
  const Session& session_;
  int32_t pixelsPerInch_;
  // The per-user settings file.
  RegFileRegistry registry_{DefaultRegistryFilePath()};
  WindowPlacement placement_;
  // Where the window manager leaves the window unframed: moved from the
  // toolbar, sized from a corner grip.
  FramelessMoveSize moveSize_;
  // Makes the surface, again when the route changes.
  OverlaySurfaceMaker makeSurface_;
  // Outlives the form, which draws on its canvas.
  std::unique_ptr<OverlaySurface> surface_;
  // Outlives the form, whose controls' Changed callbacks call into it.
  NativeControls controls_;
  std::unique_ptr<TForm1> form_;
  // Handlers of the form running, one within another.
  int handlersRunning_ = 0;
  // Made last: it may rebuild the surface once the form is there.
  std::unique_ptr<RouteSwitch> routeSwitch_;
};

}  // namespace glasslate
