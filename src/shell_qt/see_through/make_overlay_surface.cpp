/*
 * Reduces the session to three facts (display system, shape extension, running compositor), maps
 * them to a route, and builds that route's surface. The mapping needs no session object. The
 * toolkit mask is the fallback, both when no other route fits and when an X11 route finds
 * `session.X11()` unset.
 */
#include "shell_qt/see_through/make_overlay_surface.h"

#include "shell_qt/see_through/toolkit_mask_surface.h"
#include "shell_qt/see_through/wayland_translucent_surface.h"
#include "shell_qt/see_through/x11_drawing_window_surface.h"
#include "shell_qt/see_through/x11_translucent_surface.h"
#include "shell_qt/session/session.h"

namespace glasslate {

OverlayRoute ChooseOverlayRoute(DisplaySystem system, bool shape, bool compositorRuns) {
  if (system == DisplaySystem::Wayland) return OverlayRoute::kWaylandTranslucent;
  // Has to precede the next test, which X11 with the shape extension also passes; XWayland with
  // shape and a compositor still gets kX11DrawingWindow.
  if (system == DisplaySystem::X11 && shape && compositorRuns) return OverlayRoute::kX11Translucent;
  if ((system == DisplaySystem::X11 || system == DisplaySystem::XWayland) && shape) return OverlayRoute::kX11DrawingWindow;
  // X11 or XWayland without the shape extension ends here, even with a compositor running.
  return OverlayRoute::kToolkitMask;
}

OverlayRoute ChooseOverlayRoute(const Session& session) {
  return ChooseOverlayRoute(session.displaySystem, session.shape, session.CompositorRuns());
}

std::unique_ptr<OverlaySurface> MakeOverlaySurface(const Session& session, QWidget& window, int32_t pixelsPerInch,
                                                   OverlayHooks hooks, Restore restore) {
  switch (ChooseOverlayRoute(session)) {
    case OverlayRoute::kX11DrawingWindow:
      // A session made up without the X server's side (a test's) gets the
      // mask.
      if (!session.X11()) break;
      return std::make_unique<X11DrawingWindowSurface>(session, window, pixelsPerInch, std::move(hooks), restore);
    case OverlayRoute::kX11Translucent:
      if (!session.X11()) break;
      return std::make_unique<X11TranslucentSurface>(session, window, pixelsPerInch, std::move(hooks), restore);
    case OverlayRoute::kWaylandTranslucent:
      return std::make_unique<WaylandTranslucentSurface>(session, window, pixelsPerInch, std::move(hooks), restore);
    case OverlayRoute::kToolkitMask:
      break;
  }
  // Every break above arrives with `hooks` intact, as it is moved from only in a case that
  // returns.
  return std::make_unique<ToolkitMaskSurface>(session, window, pixelsPerInch, std::move(hooks), restore);
}

}  // namespace glasslate
