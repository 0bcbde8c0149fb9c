// The Qt window: hosts TForm1, mirrors its control models in native
// widgets (ControlMirror), paints through a QtCanvas back buffer and keeps the see-through
// shape in step with every redraw.
#pragma once

#include <QImage>
#include <QWidget>
#include <memory>
#include <optional>

#include "app/form1.h"
#include "platform/host.h"
#include "platform/reg_file_registry.h"
#include "shell_qt/control_mirror.h"
#include "shell_qt/qt_canvas.h"
#include "shell_qt/window_placement.h"
#include "shell_qt/x11_configure_wait.h"

namespace glasslate {

class OverlayWidget;
class X11ExposeWatch;
class X11Presenter;
class X11Shape;

class MainWindow : public QWidget, public Host {
  Q_OBJECT

 public:
  MainWindow(int32_t pixelsPerInch);
  ~MainWindow() override;

  TForm1& Form() { return *form_; }
  // Runs the show handler, then shows the window at its laid-out place.
  void ShowFirstTime();

  // Host
  int32_t PixelsPerInch() const override { return pixelsPerInch_; }
  int32_t DesktopWidth() const override { return WindowPlacement::DesktopWidth(); }
  int32_t DesktopHeight() const override { return WindowPlacement::DesktopHeight(); }
  int32_t Left() const override { return placement_.Bounds().x(); }
  int32_t Top() const override { return placement_.Bounds().y(); }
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
  void SetTransparentColor(bool on) override;
  void SetActiveControl(TControl& control) override;
  void Close() override { close(); }
  void ReleaseMouseCapture() override;
  Canvas& WindowCanvas() override { return canvas_; }
  Canvas& PaintBoxCanvas() override { return canvas_; }
  void OverlayDrawn() override;
  std::unique_ptr<DisplayDevice> CreateDisplayDC() override;
  std::unique_ptr<Canvas> CreateDisplayCanvas(DisplayDevice& device) override;
  std::unique_ptr<TBitmap> CreateBitmap() override;
  void ShowError(const std::string& message) override;
  Registry& UserRegistry() override { return registry_; }

  // The see-through shape last set: what of the window shows (empty
  // while the whole window does).
  const QRegion& SeeThroughShape() const { return shape_; }

  // Runs a handler of the form the way the message loop does.
  template <typename F>
  void Dispatch(F&& f);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  friend class OverlayWidget;
  void RebuildShape();
  // Shows only `region` of the window; an empty one: the whole window.
  void SetShape(const QRegion& region);
  void PaintOverlay(QPainter& painter, const QRegion& area);
  // Runs the paint handler unless the back buffer already holds the
  // drawing a paint is for; leaves the buffer readable.
  void PaintFrameIfStale();
  void PresentOverlay(X11Presenter& presenter, const QRegion& area);
  // Puts `tiles` (whole tiles of the back buffer, as the canvas reports
  // changes) on screen as they stand.
  void ShowFrame(X11Presenter& presenter, const QRegion& tiles);
  // The drawing area's presenter while it is shown; null while hidden, or
  // where the toolkit paints.
  X11Presenter* ShownPresenter();
  void SendKeyDown(TObject& sender, QKeyEvent* event);
  // A back buffer of `size` filled with the key: the one prepared for it,
  // if any, else a new one.
  QImage NewFrame(QSize size);

  int32_t pixelsPerInch_;
  // The per-user settings file.
  RegFileRegistry registry_{DefaultRegistryFilePath()};
  // For waiting on the window manager, and for reading the desktop: the
  // form's display device borrows it, so it outlives the form.
  X11WatchConnection watch_;
  WindowPlacement placement_;
  QImage frame_;
  // Where the see-through shape was looked for, and so lies within: the
  // tiles drawn on since the last fill with the key, and the toolbar.
  QRegion shapeTiles_;
  QRegion shape_;
  // The presenter's shared frame holds the pixels of the shape as it was
  // built: shows of a see-through window are put from there.
  bool shapeInSharedFrame_ = false;
  // Sets the shape on X11 (null elsewhere: the toolkit's mask then).
  std::unique_ptr<X11Shape> x11Shape_;
  QtCanvas canvas_;
  // Outlives the form, whose controls' Changed callbacks call into it.
  ControlMirror controls_;
  std::unique_ptr<TForm1> form_;
  OverlayWidget* overlay_ = nullptr;
  bool transparent_ = true;
  // The back buffer holds the form's last drawing at the window's size. A
  // paint the window system asks for (an expose) then only shows it: a
  // redraw there would wipe a live measurement drawn over the picture.
  bool frameDrawn_ = false;
  // Without a shape (capture): the request from which the whole back
  // buffer has been on screen, and what the server lost after it (the
  // exposes heard since). A paint then puts back only what was lost: the
  // expose of a window grown to the desktop's size, or a repaint the
  // toolkit asks for, come after the picture has been put whole.
  std::optional<uint32_t> wholeShownFrom_;
  QRegion lostSinceWholeShown_;
  std::unique_ptr<X11ExposeWatch> exposeWatch_;
  bool inPaint_ = false;
};

}  // namespace glasslate
