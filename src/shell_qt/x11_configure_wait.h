// Waits until the X server reports that a top-level window has taken a
// given size. The window manager decides when a size asked for takes
// effect; until then the window keeps its old size on screen, and a
// full-screen picture sent to it in the meantime is clipped away and has
// to be sent again once the window has grown. Sending it only after the
// window has grown sends it once, and leaves the server free to let the
// window manager do its part first.
#pragma once

#include <memory>

typedef struct _XDisplay Display;

namespace glasslate {

class X11ConfigureWait {
 public:
  // Starts watching `window` on a connection of its own; create it before
  // asking for the new size so the answer cannot be missed. Watches
  // nothing when the display cannot be opened (Until then returns at once).
  explicit X11ConfigureWait(unsigned long window);
  ~X11ConfigureWait();
  X11ConfigureWait(const X11ConfigureWait&) = delete;
  X11ConfigureWait& operator=(const X11ConfigureWait&) = delete;

  // Returns true once the window is width x height, false after timeoutMs
  // without that.
  bool Until(int width, int height, int timeoutMs);

 private:
  Display* display_ = nullptr;
  unsigned long window_;
  int width_ = -1, height_ = -1;  // the size when watching began
};

}  // namespace glasslate
