// Where a framed top-level takes input, set straight on the X server: on
// the client window, and on the window manager's frame too.
//
// Window managers differ in what they do with a client's input shape:
// kwin copies it onto its frame; openbox and xfwm4 copy it only when told
// it changed after they framed the window, and openbox without its title
// bar and borders; mutter, gnome-shell and fluxbox never do. A click that
// passes the client then stops at the frame. So the frame gets the input
// shape as well (X11 lets a client shape another's window): all of the
// frame outside the client area, and the client's shape where the client
// lies. A window manager that reshapes its frame, or frames the window
// anew, overwrites that: it is set again each time (ShapeNotify on the
// frame, ReparentNotify and MapNotify on the client), and again when the
// frame or the client changes size (ConfigureNotify).
#pragma once

#include <QAbstractNativeEventFilter>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <optional>

class QWidget;

namespace glasslate {

class X11Session;
class X11Shape;

class X11InputShape : public QAbstractNativeEventFilter {
 public:
  // For `window`'s native window on the session's toolkit connection; null
  // unless the server has the shape extension. Installed on the
  // application for as long as it lives.
  static std::unique_ptr<X11InputShape> For(X11Session& session, QWidget& window);
  ~X11InputShape() override;
  X11InputShape(const X11InputShape&) = delete;
  X11InputShape& operator=(const X11InputShape&) = delete;

  // The window takes input in `region` (client coordinates) only; empty:
  // all over.
  void Set(const QRegion& region);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  X11InputShape(X11Session& session, QWidget& window, std::unique_ptr<X11Shape> shape);
  // Sets the last region again, on the client and its frame.
  void Apply();
  // The frame's input shape for the last region; `onlyIfResized`: only
  // where the frame or the client area within it changed size or place.
  void ApplyToFrame(uint32_t client, bool onlyIfResized);

  QWidget& window_;
  void* connection_;  // xcb_connection_t
  std::unique_ptr<X11Shape> shape_;
  uint8_t shapeNotify_ = 0;  // the shape extension's event code
  QRegion region_;
  // The frame last shaped, and the extents its input shape was given:
  // a change of the frame's shape to other extents is the window
  // manager's.
  uint32_t frame_ = 0;
  std::optional<QRect> frameExtents_;
  // The frame's rectangle and the client area within it, as last seen.
  QRect frameRect_;
  QRect clientArea_;
};

}  // namespace glasslate
