// Keeps a window of our own that the window manager never sees (an
// override-redirect one) exactly over the client area of a managed
// top-level window: at its place and size, stacked just beneath the window
// manager's frame of it, and mapped only while the top-level is viewable
// (not minimised, on the current workspace).
//
// The see-through drawing lives there. A reparenting window manager copies
// its client's shape onto the frame at every change and the server exposes
// both; shaping a window the manager does not handle keeps that work out
// of every redraw. The top-level shows only its toolbar above it.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QPoint>
#include <cstdint>
#include <memory>
#include <optional>

class QWidget;

namespace glasslate {

class X11Session;

class X11FrameFollower : public QAbstractNativeEventFilter {
 public:
  // On the session's toolkit connection; null without one. `follower` must
  // be a window of its own that bypasses the window manager; both outlive
  // the follower.
  static std::unique_ptr<X11FrameFollower> For(X11Session& session, QWidget& topLevel, QWidget& follower);
  ~X11FrameFollower() override;
  X11FrameFollower(const X11FrameFollower&) = delete;
  X11FrameFollower& operator=(const X11FrameFollower&) = delete;

  // Puts the follower where the top-level's client area now is, soon (the
  // events of one change come together).
  void FollowSoon();
  // The same at once; `place`, when given, is where the client area is
  // about to be (the window manager may not have moved it yet).
  void Follow(std::optional<QPoint> place = std::nullopt);

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  struct Native;
  explicit X11FrameFollower(std::unique_ptr<Native> native);
  // The top-level's ancestor that is a child of the root: the window
  // manager's frame, or the top-level itself where none frames it.
  uint32_t Frame();
  // Stacks the follower just beneath the frame.
  void Restack();

  std::unique_ptr<Native> native_;
};

}  // namespace glasslate
