// Where the window lies: its outer bounds as the form sets and reads them,
// the window manager's decoration around the client area, the border style,
// and covering the whole desktop for a capture. The window manager answers
// requests late, so a place asked for is kept until it confirms it.
#pragma once

#include <QElapsedTimer>
#include <QMargins>
#include <QRect>
#include <functional>
#include <memory>
#include <optional>

#include "app/layout.h"
#include "platform/host.h"

class QWidget;

namespace glasslate {

class Session;
class X11ConfigureReports;

class WindowPlacement {
 public:
  // Places `window`, a top-level widget, in `session` (on X11, the window
  // manager is waited on through its extra connection while the window
  // grows).
  WindowPlacement(QWidget& window, const Session& session, int32_t pixelsPerInch);
  ~WindowPlacement();
  WindowPlacement(const WindowPlacement&) = delete;
  WindowPlacement& operator=(const WindowPlacement&) = delete;
  // Puts the hidden window at the form's laid-out place and size.
  void PlaceAsLaidOut();

  // The whole desktop, all monitors together.
  static int32_t DesktopWidth();
  static int32_t DesktopHeight();
  // Keeps the window's client area within the desktop's size.
  void BoundToDesktop();

  // The window's outer bounds, as last set or as the window manager last
  // reported them. Read at every redraw (the size): no round trip.
  const QRect& Bounds() const { return bounds_; }
  // The same, brought up to where the X server has the window now: another
  // client, or a window manager that tells the client nothing, may have
  // moved it since the last report. A place asked for that is still with
  // the window manager stays. Costs a round trip on X11.
  const QRect& BoundsOnServer() const;
  void SetLeft(int32_t left);
  void SetTop(int32_t top);
  void SetWidth(int32_t width);
  void SetHeight(int32_t height);

  TBorderStyle BorderStyle() const { return borderStyle_; }
  // Tells the window manager the new style; `beforeWindowManagerTold` runs
  // once the style is recorded, before the window manager hears of it.
  void SetBorderStyle(TBorderStyle style, const std::function<void()>& beforeWindowManagerTold);
  // Maximised or not by the window manager.
  TWindowState WindowState() const;
  // wsNormal also ends covering the desktop.
  void SetWindowState(TWindowState state);
  // Over the whole desktop from its top-left, waiting (briefly) for the
  // window to have that size. Until SetWindowState(wsNormal), the bounds
  // the form sets are not asked of the window manager.
  void CoverDesktop();
  bool CoversDesktop() const { return coversDesktop_; }

  // The window was moved or resized: by the user or the window manager,
  // the bounds follow, and the decoration's size is learnt when known.
  void NoteWindowMoved();

 private:
  // Asks for the client area that gives the outer bounds.
  void RequestBounds();
  // Takes the window's place on the X server into the bounds, when that is
  // where the window is meant to be.
  void FollowServer() const;
  // A report reached the window: the place asked for is done with once the
  // server has the window there.
  void ConfirmRequest(std::optional<QRect> reported);
  // On X11, whether the window manager's full-screen state covers the
  // desktop, the frame left to it, rather than a frameless window of the
  // desktop's size.
  bool CoversByFullScreenOnX11() const;
  // What the decoration adds around the client area in the border style.
  QMargins Decoration() const;

  QWidget& window_;
  const Session& session_;
  // The window as laid out at the screen's resolution.
  const WindowLayout laidOut_;
  // The window's own record of its outer bounds: after a decoration change
  // Qt's geometry() can lag behind. Brought up to the server's when read.
  mutable QRect bounds_;
  // The window manager's decoration: from the outer bounds to the client
  // area.
  QMargins decoration_;
  // The client place last asked for, until the window manager confirms it.
  mutable std::optional<QRect> requestedClient_;
  QElapsedTimer requestedAt_;
  static constexpr qint64 kRequestPatienceMs = 1000;
  TBorderStyle borderStyle_ = TBorderStyle::bsSizeable;
  bool coversDesktop_ = false;
  // The frame was left on when the window went frameless to cover the
  // desktop: the full-screen state covers it instead (on Wayland under a
  // compositor that draws the frame; on X11 under mutter).
  bool frameKeptForCover_ = false;
  // Set while this class moves the window: the moves it causes are its own.
  bool requesting_ = false;
  // On X11: the reports that confirm a place asked for.
  std::unique_ptr<X11ConfigureReports> reports_;
};

}  // namespace glasslate
