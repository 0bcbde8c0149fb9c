/*
 * Follows one window's size over a private connection, so its events do not mix with the
 * toolkit's. The constructor subscribes and notes the current size; Until then reads events up to
 * the one with the wanted size, the window's destruction or the deadline.
 */
#include "shell_qt/x11_configure_wait.h"

// Qt first: Xlib defines macros (Status, Bool) that Qt's headers refuse.
#include <QGuiApplication>

#include <X11/Xlib.h>
#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>

namespace glasslate {

X11ConfigureWait::X11ConfigureWait(unsigned long window) : window_(window) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || window == 0) return;
  display_ = XOpenDisplay(nullptr);
  if (!display_) return;
  XWindowAttributes attributes;
  // A window that is gone answers with an error; ignore errors meanwhile.
  auto* previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  // Subscribed before the size is read: a change in between then shows up in the size, as an
  // event, or both.
  XSelectInput(display_, window_, StructureNotifyMask);
  if (XGetWindowAttributes(display_, window_, &attributes)) {
    width_ = attributes.width;
    height_ = attributes.height;
  }
  // Brings in any error from these requests while the ignoring handler is still set.
  XSync(display_, False);
  XSetErrorHandler(previous);
}

X11ConfigureWait::~X11ConfigureWait() {
  if (display_) XCloseDisplay(display_);
}

bool X11ConfigureWait::Until(int width, int height, int timeoutMs) {
  if (!display_ || (width == width_ && height == height_)) return true;
  // The request for the new size is still in the toolkit's buffer.
  if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) xcb_flush(x11->connection());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // Events already in Xlib's queue do not make the socket readable, so the queue is emptied
    // before each poll.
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
    // Waking early is harmless: the loop looks again, and the fixed deadline keeps the total wait
    // from growing.
    pollfd fd{ConnectionNumber(display_), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left.count()));
  }
}

}  // namespace glasslate
