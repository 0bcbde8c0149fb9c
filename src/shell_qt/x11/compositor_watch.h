// Whether the screen is composited, followed as it changes: a compositing
// manager owns the screen's selection _NET_WM_CM_S<screen> and has the
// root's children redirected (x11/redirect_probe.h). Looked at again on each
// change of the selection's owner (XFixes tells it, so a manager that
// announces itself no other way, as xcompmgr, is seen starting, and one that
// stops is seen going) and on each window of the root's made, mapped,
// unmapped or destroyed: kwin suspending or resuming its compositing keeps
// its selection but takes down or puts up the composite overlay window.
// A manager takes its selection before it redirects the windows: owned but
// not yet redirected is looked at again a few times, a little later each.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>

typedef struct _XDisplay Display;
struct xcb_connection_t;

namespace glasslate {

class X11RedirectProbe;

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
  bool Composited() const;
  // Once the event loop gets to it: a burst of events is looked at once.
  void LookSoon();
  void Look();

  xcb_connection_t* connection_;
  std::function<void(bool)> changed_;
  uint32_t root_ = 0;
  uint32_t selection_ = 0;
  std::unique_ptr<X11RedirectProbe> probe_;
  // The first of XFixes' events on this connection; -1 without XFixes.
  int eventBase_ = -1;
  bool runs_ = false;
  QTimer look_;
  // Looks again while the selection is owned and nothing is redirected.
  QTimer again_;
  int lookedAgain_ = 0;
};

}  // namespace glasslate
