// Hands a pressed pointer to the window manager, to move a top-level with
// it as a title-bar drag would, or to size it from its bottom-right corner
// (_NET_WM_MOVERESIZE). The press's own grab is given up first: the window
// manager takes the pointer over until the button is let go.
#pragma once

#include <cstdint>

struct xcb_connection_t;

namespace glasslate {

enum class MoveResize : uint32_t {
  // The protocol's directions.
  kSizeBottomRight = 4,
  kMove = 8,
};

// `window` was pressed with `button` (1 for the left) at (`x`, `y`) of its
// own pixels; the window manager measures the drag from there.
void RequestMoveResize(xcb_connection_t* connection, uint32_t window, int x, int y, MoveResize what,
                       uint32_t button);

}  // namespace glasslate
