// A round trip through a program's event loop: the window manager's ping
// (_NET_WM_PING), which the toolkit answers when it reads the message, that
// is after every event the server sent the program before it.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <string>

namespace e2e {

class WindowPing {
 public:
  // A connection of its own, so the answers it waits for never meet the
  // events other helpers read. Throws when the display cannot be opened.
  explicit WindowPing(const std::string& displayName);
  ~WindowPing();
  WindowPing(const WindowPing&) = delete;
  WindowPing& operator=(const WindowPing&) = delete;

  // Pings the client window `window`; true once the answer came back in time.
  bool RoundTrip(Window window, std::chrono::milliseconds timeout);

 private:
  Display* display_;
  Atom protocols_, ping_;
  long stamp_ = 0;
};

}  // namespace e2e
