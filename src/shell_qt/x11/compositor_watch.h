// Whether a compositing manager runs on the screen, followed as it changes.
// A compositing manager owns the screen's selection _NET_WM_CM_S<screen>
// while it runs; the X server's XFixes extension tells each change of that
// selection's owner, so a manager that announces itself no other way (as
// xcompmgr, with no MANAGER message) is seen starting, and one that stops
// (its window destroyed, its connection closed, the selection let go) is
// seen going.
#pragma once

#include <QAbstractNativeEventFilter>
#include <cstdint>
#include <functional>

typedef struct _XDisplay Display;
struct xcb_connection_t;

namespace glasslate {

class X11CompositorWatch : public QAbstractNativeEventFilter {
 public:
  // Looks now, on the toolkit's connection (`display`: the same through
  // Xlib), then hears of every change while it lives; `changed` gets the new
  // state. Without XFixes the first look stands.
  X11CompositorWatch(xcb_connection_t* connection, Display* display, std::function<void(bool)> changed);
  ~X11CompositorWatch() override;
  X11CompositorWatch(const X11CompositorWatch&) = delete;
  X11CompositorWatch& operator=(const X11CompositorWatch&) = delete;

  bool Runs() const { return runs_; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 private:
  std::function<void(bool)> changed_;
  uint32_t selection_ = 0;
  // The first of XFixes' events on this connection; -1 without XFixes.
  int eventBase_ = -1;
  bool runs_ = false;
};

}  // namespace glasslate
