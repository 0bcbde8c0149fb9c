// The one place that chooses how the see-through drawing reaches the
// screen, from the session the program runs in.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "shell_qt/canvas/qt_canvas.h"
#include "shell_qt/see_through/overlay_surface.h"

namespace glasslate {

class Session;
enum class DisplaySystem;

// Each route is one class of surface.
enum class OverlayRoute {
  kX11DrawingWindow,    // X11DrawingWindowSurface
  kX11Translucent,      // X11TranslucentSurface
  kToolkitMask,         // ToolkitMaskSurface
  kWaylandTranslucent,  // WaylandTranslucentSurface
};

// The route for `session`. The toolkit's windows on an X server where a
// compositing manager runs are translucent and shaped for input only: a
// window manager stacks, moves and frames a window of its own over the
// client area apart from the client, and some draw it over their frames.
// Elsewhere on X11 (XWayland too: the compositor then ignores the shape,
// but that X server has the extension) the drawing takes the X shape where
// the server offers it.
OverlayRoute ChooseOverlayRoute(const Session& session);
// The same from what it looks at: the display system, the shape extension,
// a compositing manager running.
OverlayRoute ChooseOverlayRoute(DisplaySystem system, bool shape, bool compositorRuns);

// The surface of `session`'s route for `window`; `restore` is how the back
// buffer's canvas redoes a repeated restore (the full one serves a
// benchmark as the baseline to measure the partial one by).
std::unique_ptr<OverlaySurface> MakeOverlaySurface(const Session& session, QWidget& window, int32_t pixelsPerInch,
                                                   OverlayHooks hooks, Restore restore = Restore::kPartial);

// Makes a window's surface, given the window and what the surface asks of
// it.
using OverlaySurfaceMaker = std::function<std::unique_ptr<OverlaySurface>(QWidget& window, OverlayHooks hooks)>;

}  // namespace glasslate
