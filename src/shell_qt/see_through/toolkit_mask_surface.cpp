#include "shell_qt/see_through/toolkit_mask_surface.h"

#include <QWidget>

namespace glasslate {

ToolkitMaskSurface::ToolkitMaskSurface(const Session& session, QWidget& window, int32_t pixelsPerInch, OverlayHooks hooks, Restore restore)
    : BackBufferSurface(session, window, pixelsPerInch, std::move(hooks), DrawingAreaKind::kChild, restore) {
  // On X11 the drawing area comes ready to be painted past the toolkit,
  // which only the X11 route does.
  DrawingArea().setAttribute(Qt::WA_PaintOnScreen, false);
}

void ToolkitMaskSurface::ShowOnly(const QRegion& region, int) {
  if (region.isEmpty())
    Window().clearMask();
  else
    Window().setMask(region);
}

}  // namespace glasslate
