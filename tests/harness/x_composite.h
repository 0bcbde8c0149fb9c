// Whether a compositing manager really composites the screen, beyond
// owning its selection: the root's children are redirected off screen.
#pragma once

#include <X11/Xlib.h>

namespace e2e {

// True when a new child of the root is redirected (as a compositing
// manager redirects them all): the server then names a pixmap for it. Asks
// with an unmanaged window off the screen, so nothing shows or moves.
bool RootChildrenRedirected(Display* display);

}  // namespace e2e
