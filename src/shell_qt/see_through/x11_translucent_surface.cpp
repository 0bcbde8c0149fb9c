#include "shell_qt/see_through/x11_translucent_surface.h"

#include <QWidget>

#include "app/layout.h"
#include "shell_qt/canvas/to_qt.h"
#include "shell_qt/see_through/translucent_pixels.h"
#include "shell_qt/session/session.h"
#include "shell_qt/x11/input_shape.h"

namespace glasslate {

X11TranslucentSurface::X11TranslucentSurface(const Session& session, QWidget& window, int32_t pixelsPerInch,
                                             OverlayHooks hooks, Restore restore)
    : BackBufferSurface(session, MadeTranslucent(window), pixelsPerInch, std::move(hooks), DrawingAreaKind::kChild,
                        restore),
      inputShape_(X11InputShape::For(*session.X11(), window)) {
  // Painted through the window's translucent backing store, in no X window
  // of its own: one of the parent's default depth would show its key
  // pixels opaque.
  DrawingArea().setAttribute(Qt::WA_PaintOnScreen, false);
  DrawingArea().setAttribute(Qt::WA_NativeWindow, false);
}

X11TranslucentSurface::~X11TranslucentSurface() = default;

void X11TranslucentSurface::ShowOnly(const QRegion& region, int) {
  shown_ = region;
  // The grip takes the mouse with the rest (empty: all of it does).
  if (inputShape_) inputShape_->Set(region.isEmpty() ? region : region + Grip());
}

void X11TranslucentSurface::GripChanged() { ShowOnly(shown_, shown_.rectCount()); }

void X11TranslucentSurface::PaintPixels(QPainter& painter, const QRegion& area) {
  // Without see-through, all of it is opaque: a picture read from the X
  // root leaves the pixels' top byte undefined, and the toolkit copies
  // such pixels onto a translucent window as they are.
  const QRect opaque = SeeThrough() ? Hooks().alwaysShown() : BackBuffer().rect();
  PaintTranslucent(painter, BackBuffer(), area, ToQColor(kWindowLayout.transparentColorValue).rgb(), opaque,
                   translucentScratch_);
}

}  // namespace glasslate
