#include "shell_qt/x11/configure_wait.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>

#include "shell_qt/x11/session.h"

namespace glasslate {

X11ConfigureWait::X11ConfigureWait(X11Session* session, unsigned long window)
    : session_(session), display_(session && window ? session->Extra() : nullptr), window_(window) {
  if (!display_) return;
  // Errors on this connection (a window already gone) only end the wait:
  // the session's handler takes them.
  while (XPending(display_)) {  // left over from an earlier wait
    XEvent stale;
    XNextEvent(display_, &stale);
  }
  XSelectInput(display_, static_cast<Window>(window_), StructureNotifyMask);
  // Handled before the caller asks for the new size on the toolkit's
  // connection: the server takes the two connections in no fixed order,
  // and a selection it takes after the resize hears of nothing. A flush
  // alone can lose that race on a busy server, leaving the wait to run to
  // its full timeout.
  XSync(display_, False);
}

X11ConfigureWait::~X11ConfigureWait() {
  if (!display_) return;
  XSelectInput(display_, static_cast<Window>(window_), NoEventMask);
  XFlush(display_);
}

bool X11ConfigureWait::Until(int width, int height, int timeoutMs) {
  if (!display_) return true;
  // The request for the new size is still in the toolkit's buffer.
  if (xcb_connection_t* toolkit = session_->Toolkit()) xcb_flush(toolkit);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    while (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == ConfigureNotify && event.xconfigure.window == static_cast<Window>(window_) &&
          event.xconfigure.width == width && event.xconfigure.height == height)
        return true;
      if (event.type == DestroyNotify && event.xdestroywindow.window == static_cast<Window>(window_)) return false;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left.count()));
  }
}

void RequestClientGeometry(X11Session& session, unsigned long window, int x, int y, int width, int height) {
  xcb_connection_t* toolkit = session.Toolkit();
  if (!toolkit || !window || width <= 0 || height <= 0) return;
  // Positions go out as 32-bit values that the server reads as signed.
  const uint32_t values[] = {static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(width),
                             static_cast<uint32_t>(height)};
  xcb_configure_window(toolkit, static_cast<xcb_window_t>(window),
                       XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                       values);
  xcb_flush(toolkit);
}

}  // namespace glasslate
