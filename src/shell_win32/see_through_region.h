// The window's shape while its drawing area is see-through: the frame, the
// toolbar strip whatever its controls draw, and every drawn pixel of the
// client area that is not the key colour. Outside the shape the desktop
// shows and takes the mouse, pixel for pixel, as a colour key would have it;
// unlike a colour key it cannot reach into the toolbar, where a themed
// control may draw a pixel of the key colour (a button's rounded corner).
#pragma once

#include "platform/windows/win32.h"

#include <cstdint>

namespace glasslate {

// The drawing as it is in memory: a top-down 32-bit DIB, 0x00RRGGBB.
struct DrawnPixels {
  const uint32_t* bits = nullptr;
  int width = 0, height = 0;
};

// In window coordinates (the window rectangle's top-left is 0, 0), for
// SetWindowRgn. `client` is the client area there; `alwaysOpaque` is in
// client coordinates. Pixels of the client area beyond the drawing are
// opaque. Null when the system cannot make the region.
HRGN SeeThroughRegion(SIZE window, const RECT& client, const DrawnPixels& drawn, COLORREF key,
                      const RECT& alwaysOpaque);

}  // namespace glasslate
