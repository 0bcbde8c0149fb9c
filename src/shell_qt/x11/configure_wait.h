// Waits until the X server reports that a top-level window has taken a
// given size. The window manager decides when a size asked for takes
// effect; until then the window keeps its old size on screen, and a
// full-screen picture sent to it in the meantime is clipped away and has
// to be sent again once the window has grown. Sending it only after the
// window has grown sends it once, and leaves the server free to let the
// window manager do its part first.
#pragma once

#include <future>

typedef struct _XDisplay Display;

namespace glasslate {

// A display connection for watching the window, opened ahead of need and
// kept. Opening one costs more than the wait itself, and far more while the
// server is busy with the window manager's work, as it is on entering
// capture.
class X11WatchConnection {
 public:
  X11WatchConnection() = default;
  ~X11WatchConnection();
  X11WatchConnection(const X11WatchConnection&) = delete;
  X11WatchConnection& operator=(const X11WatchConnection&) = delete;
  // Starts opening the connection on another thread (once; not off X11).
  void OpenInBackground();
  // Null when not on X11 or the display cannot be opened. Opens it now if
  // that has not been started, or waits for the opening under way.
  Display* Get();

 private:
  Display* display_ = nullptr;
  bool tried_ = false;
  std::future<Display*> opening_;
};

class X11ConfigureWait {
 public:
  // Starts watching `window`; create it before asking for the new size so
  // the answer cannot be missed. Watches nothing when `display` is null or
  // the window is 0 (Until then returns at once).
  X11ConfigureWait(Display* display, unsigned long window);
  ~X11ConfigureWait();
  X11ConfigureWait(const X11ConfigureWait&) = delete;
  X11ConfigureWait& operator=(const X11ConfigureWait&) = delete;

  // Returns true once the window is width x height, false after timeoutMs
  // without that.
  bool Until(int width, int height, int timeoutMs);

 private:
  Display* display_;
  unsigned long window_;
  // Xlib's error handler to put back (its type needs Xlib's header).
  void (*previousHandler_)() = nullptr;
};

// Asks the X server to place a top-level client window at (x, y) with the
// given size, on the toolkit's own connection. Qt sends no request for the
// geometry it last heard of, and that may be a stale report of an earlier
// move while the latest one is still on its way.
void RequestClientGeometry(unsigned long window, int x, int y, int width, int height);

}  // namespace glasslate
