#include "shell_qt/see_through/wayland_translucent_surface.h"

#include <QPainter>
#include <QWidget>
#include <QWindow>

#include "app/layout.h"
#include "shell_qt/see_through/surface_input_region.h"
#include "shell_qt/see_through/translucent_pixels.h"

namespace glasslate {

WaylandTranslucentSurface::WaylandTranslucentSurface(const Session& session, QWidget& window, int32_t pixelsPerInch,
                                                     OverlayHooks hooks, Restore restore)
    : BackBufferSurface(session, MadeTranslucent(window), pixelsPerInch, std::move(hooks), DrawingAreaKind::kChild, restore) {}

void WaylandTranslucentSurface::ShowOnly(const QRegion&, int) { SetInputRegion(); }

void WaylandTranslucentSurface::SetInputRegion() {
  // The native window's mask only: on Wayland that is the input region, and
  // the widget's mask would also keep what a new shape uncovers from being
  // painted over with transparent pixels.
  QWindow* native = Window().windowHandle();
  if (!native) return;
  inputMargins_ = native->frameMargins();
  native->setMask(SurfaceInputRegion(SeeThroughShape(), inputMargins_, Window().size()));
}

void WaylandTranslucentSurface::Paint(const QRegion& area) {
  // The toolkit draws its decoration once the window is on screen, after
  // the first shape was set.
  QWindow* native = Window().windowHandle();
  if (native && native->frameMargins() != inputMargins_) SetInputRegion();
  BackBufferSurface::Paint(area);
}

void WaylandTranslucentSurface::PaintPixels(QPainter& painter, const QRegion& area) {
  if (!SeeThrough()) {
    BackBufferSurface::PaintPixels(painter, area);
    return;
  }
  PaintTranslucent(painter, BackBuffer(), area, ToQColor(kWindowLayout.transparentColorValue).rgb(), Hooks().alwaysShown(),
                   translucentScratch_);
}

}  // namespace glasslate
