// Whether the screen's windows are redirected, that is, drawn off screen
// for a compositing manager to put together. Owning the compositing
// manager's selection is not enough: kwin keeps it while its compositing is
// suspended, with every window drawn straight on the screen again.
//
// The Composite extension lets one client only redirect a window for manual
// updates; a second one asking is refused with BadAccess. A compositing
// manager redirects the root's children manually, the windows made later
// included, so asking for a small unmapped window of our own, a child of the
// root, tells whether one does; where the ask succeeds it is taken back at
// once, in the same flush, and the window, never mapped, shows nothing.
#pragma once

#include <cstdint>

struct xcb_connection_t;

namespace glasslate {

class X11RedirectProbe {
 public:
  // A window of its own under `root`; without the Composite extension
  // nothing is redirected.
  X11RedirectProbe(xcb_connection_t* connection, uint32_t root);
  ~X11RedirectProbe();
  X11RedirectProbe(const X11RedirectProbe&) = delete;
  X11RedirectProbe& operator=(const X11RedirectProbe&) = delete;

  // Asks the server now (a round trip).
  bool RootChildrenRedirected() const;
  uint32_t Window() const { return window_; }

 private:
  xcb_connection_t* connection_;
  uint32_t window_ = 0;
};

}  // namespace glasslate
