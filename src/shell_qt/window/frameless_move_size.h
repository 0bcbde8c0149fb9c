// Moving and sizing a window the window manager gives no frame (kwin and
// xfwm4 leave a shaped client undecorated): a left-button drag from the
// toolbar's empty area moves it, one from the grip in its bottom-right
// corner sizes it from that corner, both handed to the window manager once
// the pointer has moved the toolkit's drag distance with the button held. A
// click stays a click: a window manager handed a press already let go of
// (xfwm4) keeps moving the window until the next click.
// Where the window is framed, covers the desktop, or no window manager
// would move it, there is no grip and a press does what it always did.
#pragma once

#include <QRect>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <QPointF>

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

  // A press on the toolbar's own background: true when a move may follow.
  bool PressOnToolbar(const QMouseEvent& event);
  // A press at `client` (client coordinates): true when it was on the
  // grip; a resize may then follow and the press is no one else's.
  bool PressOnGrip(const QMouseEvent& event, QPoint client);
  // The pointer moved, or a button was let go: true while a press above
  // holds it (the event is no one else's); a drag far enough starts the
  // move or resize.
  bool Moved(const QMouseEvent& event);
  bool Released(const QMouseEvent& event);
  // Draws the grip, where there is one.
  void PaintGrip(QPainter& painter) const;

 private:
  bool Active() const;
  // Tells when the grip came or went.
  void Update();
  // Gives the pointer pressed at `at` (window coordinates) to the window
  // manager.
  void HandOver(QPointF at, MoveResize what);

  QWidget& window_;
  std::function<bool()> applies_;
  std::function<void()> gripChanged_;
  xcb_connection_t* connection_ = nullptr;
  std::unique_ptr<X11FrameWatch> watch_;
  // What Grip() last said was there: the grip comes and goes with it.
  bool gripShown_ = false;
  // A left press that a drag would hand over: where, and for what.
  std::optional<MoveResize> pressedFor_;
  QPointF pressedAt_;
};

}  // namespace glasslate
