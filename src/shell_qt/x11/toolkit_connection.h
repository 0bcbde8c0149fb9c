// The toolkit's own connection to the X server, as LookAtSession finds it;
// the pieces that talk to the server past the toolkit get it from the
// X11Session.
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
