#include "window_ping.h"

#include <stdexcept>

#include "wait.h"

namespace e2e {

WindowPing::WindowPing(const std::string& displayName) : display_(XOpenDisplay(displayName.c_str())) {
  if (!display_) throw std::runtime_error("cannot open display " + displayName);
  protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
  ping_ = XInternAtom(display_, "_NET_WM_PING", False);
  // The answer goes to the root window, to the clients that watch its
  // structure (where Qt sends it) or its children's (where EWMH has it).
  XSelectInput(display_, DefaultRootWindow(display_), StructureNotifyMask | SubstructureNotifyMask);
  XSync(display_, False);
}

WindowPing::~WindowPing() { XCloseDisplay(display_); }

bool WindowPing::RoundTrip(Window window, std::chrono::milliseconds timeout) {
  const long stamp = ++stamp_;
  XEvent ping{};
  ping.xclient.type = ClientMessage;
  ping.xclient.window = window;
  ping.xclient.message_type = protocols_;
  ping.xclient.format = 32;
  ping.xclient.data.l[0] = static_cast<long>(ping_);
  ping.xclient.data.l[1] = stamp;  // stands for the timestamp, which comes back unchanged
  ping.xclient.data.l[2] = static_cast<long>(window);
  XSendEvent(display_, window, False, NoEventMask, &ping);
  XFlush(display_);
  return WaitUntil(timeout, [&] {
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == ClientMessage && event.xclient.message_type == protocols_ &&
          static_cast<Atom>(event.xclient.data.l[0]) == ping_ && event.xclient.data.l[1] == stamp)
        return true;
    }
    return false;
  }, std::chrono::milliseconds(2));
}

}  // namespace e2e
