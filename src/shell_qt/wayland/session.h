// Whether the program runs in a Wayland session, and whether the toolkit
// talks Wayland there or X11 through XWayland.
#pragma once

namespace glasslate {

// The session's compositor is a Wayland one (its socket is named in the
// environment), whichever protocol the toolkit speaks to it.
bool InWaylandSession();
// The toolkit's windows are Wayland surfaces: the compositor places them,
// and takes no shape from them, only an input region.
bool ToolkitOnWayland();

}  // namespace glasslate
