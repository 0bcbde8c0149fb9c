// The toolkit's own connection to the X server, for the pieces that talk
// to the server past the toolkit.
#pragma once

typedef struct _XDisplay Display;
struct xcb_connection_t;

namespace glasslate {

// Null unless the program runs on X11. The offscreen platform offers the
// X11 interface too, but without a connection: asking it alone is not
// enough.
xcb_connection_t* ToolkitXcbConnection();
// The same connection through Xlib; null unless on X11.
Display* ToolkitXDisplay();

}  // namespace glasslate
