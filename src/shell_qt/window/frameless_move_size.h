// Moving and sizing a window the window manager gives no frame (kwin and
// xfwm4 leave a shaped client undecorated): a left press on the toolbar's
// empty area moves it, one on the grip in its bottom-right corner sizes it
// from that corner, both handed to the window manager as the press starts.
// Where the window is framed, covers the desktop, or no window manager
// would move it, there is no grip and a press does what it always did.
#pragma once

#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>

class QMouseEvent;
class QPainter;
class QWidget;
struct xcb_connection_t;

namespace glasslate {

class Session;
class X11FrameWatch;
enum class MoveResize : uint32_t;

class FramelessMoveSize {
 public:
  // For the top-level `window` in `session`. `applies` tells whether the
  // window is meant to have a frame now (not frameless, not over the
  // desktop); `gripChanged` runs when the grip comes or goes.
  FramelessMoveSize(QWidget& window, const Session& session, std::function<bool()> applies,
                    std::function<void()> gripChanged);
  ~FramelessMoveSize();
  FramelessMoveSize(const FramelessMoveSize&) = delete;
  FramelessMoveSize& operator=(const FramelessMoveSize&) = delete;

  // The grip in client coordinates while the window has one; else empty.
  QRect Grip() const;
  // The window's border style or its covering the desktop changed: the
  // grip comes or goes with it.
  void Recheck();

  // A press on the toolbar's own background: true when it started a move.
  bool PressOnToolbar(const QMouseEvent& event);
  // A press at `client` (client coordinates): true when it was on the
  // grip; a resize is then under way and the press is no one else's.
  bool PressOnGrip(const QMouseEvent& event, QPoint client);
  // Draws the grip, where there is one.
  void PaintGrip(QPainter& painter) const;

 private:
  bool Active() const;
  // Tells when the grip came or went.
  void Update();
  // Gives the pressed pointer to the window manager.
  void HandOver(const QMouseEvent& event, MoveResize what);

  QWidget& window_;
  std::function<bool()> applies_;
  std::function<void()> gripChanged_;
  xcb_connection_t* connection_ = nullptr;
  std::unique_ptr<X11FrameWatch> watch_;
  // What Grip() last said was there: the grip comes and goes with it.
  bool gripShown_ = false;
};

}  // namespace glasslate
