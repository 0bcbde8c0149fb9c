// Whether a window manager runs that moves and sizes a window on its
// client's asking (_NET_WM_MOVERESIZE, the request a toolkit's "system
// move" sends): one that names itself on the root (_NET_SUPPORTING_WM_CHECK,
// a window of its own carrying the same property, gone when it is) and
// lists the request in _NET_SUPPORTED. A window manager that has gone
// leaves its _NET_SUPPORTED behind; its check window goes with it.
#pragma once

#include <cstdint>

struct xcb_connection_t;

namespace glasslate {

bool WindowManagerMovesOnRequest(xcb_connection_t* connection, uint32_t root);

}  // namespace glasslate
