// Waits until the X server reports that a top-level window has taken a
// given size. The window manager decides when a size asked for takes
// effect; until then the window keeps its old size on screen, and a
// full-screen picture sent to it in the meantime is clipped away and has
// to be sent again once the window has grown. Sending it only after the
// window has grown sends it once, and leaves the server free to let the
// window manager do its part first.
#pragma once

typedef struct _XDisplay Display;

namespace glasslate {

class X11Session;

class X11ConfigureWait {
 public:
  // Starts watching `window` on the session's extra connection; create it
  // before asking for the new size so the answer cannot be missed. Watches
  // nothing when `session` is null, its extra connection cannot be opened,
  // or the window is 0 (Until then returns at once).
  X11ConfigureWait(X11Session* session, unsigned long window);
  ~X11ConfigureWait();
  X11ConfigureWait(const X11ConfigureWait&) = delete;
  X11ConfigureWait& operator=(const X11ConfigureWait&) = delete;

  // Returns true once the window is width x height, false after timeoutMs
  // without that.
  bool Until(int width, int height, int timeoutMs);

 private:
  X11Session* session_;
  Display* display_;
  unsigned long window_;
};

// Asks the X server to place a top-level client window at (x, y) with the
// given size, on the toolkit's own connection. Qt sends no request for the
// geometry it last heard of, and that may be a stale report of an earlier
// move while the latest one is still on its way.
void RequestClientGeometry(X11Session& session, unsigned long window, int x, int y, int width, int height);

}  // namespace glasslate
