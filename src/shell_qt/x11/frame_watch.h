// Whether the window manager has framed a top-level window, and whether it
// would move and size it on request where it has not: kwin and xfwm4 give
// a client with a bounding shape no frame at all, and then nothing on
// screen lets the user move or size it.
//
// Unframed means mapped with no decoration: no _NET_FRAME_EXTENTS beyond
// zero, and no frame window larger than the client. Looked at again when
// the window is mapped or reparented, when its _NET_FRAME_EXTENTS change,
// and when a window manager comes or goes (the root's _NET_SUPPORTED and
// _NET_SUPPORTING_WM_CHECK).
#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace glasslate {

class X11Session;

class X11FrameWatch : public QAbstractNativeEventFilter {
 public:
  // For `topLevel` on the session's toolkit connection; null without one.
  // `changed` runs each time the answer of UnframedButMovable changes.
  static std::unique_ptr<X11FrameWatch> For(X11Session& session, QWidget& topLevel, std::function<void()> changed);
  ~X11FrameWatch() override;
  X11FrameWatch(const X11FrameWatch&) = delete;
  X11FrameWatch& operator=(const X11FrameWatch&) = delete;

  // The window is on screen without a frame, under a window manager that
  // moves and sizes it when asked (_NET_WM_MOVERESIZE).
  bool UnframedButMovable() const { return unframedButMovable_; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  X11FrameWatch(X11Session& session, QWidget& topLevel, std::function<void()> changed);
  // Looks again now.
  void Check();
  // Whether the window manager decorates the mapped client.
  bool Framed(uint32_t client) const;

  QWidget& topLevel_;
  void* connection_;  // xcb_connection_t
  uint32_t root_ = 0;
  uint32_t frameExtentsAtom_ = 0;
  uint32_t supportedAtom_ = 0;
  uint32_t checkAtom_ = 0;
  std::function<void()> changed_;
  bool unframedButMovable_ = false;
};

}  // namespace glasslate
