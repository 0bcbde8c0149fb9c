// The see-through drawing on a Wayland compositor, which takes no shape
// from a window: the window is translucent, the key colour's pixels are
// made transparent as they are painted, and the see-through shape becomes
// the surface's input region, so that clicks there reach what lies beneath.
#pragma once

#include <QImage>
#include <QMargins>

#include "shell_qt/see_through/back_buffer_surface.h"

namespace glasslate {

class Session;

class WaylandTranslucentSurface : public BackBufferSurface {
 public:
  // Makes `window` translucent (before it has a native window) and the
  // drawing area as its child.
  WaylandTranslucentSurface(const Session& session, QWidget& window, int32_t pixelsPerInch, OverlayHooks hooks,
                            Restore restore = Restore::kPartial);

 protected:
  void Paint(const QRegion& area) override;
  void PaintPixels(QPainter& painter, const QRegion& area) override;
  void ShowOnly(const QRegion& region, int oldRectCount) override;

 private:
  // The window takes input within the shape, and on its decoration.
  void SetInputRegion();

  // The decoration's margins the input region was last set for.
  QMargins inputMargins_;
  // Where the pixels are made before they are painted, kept from paint to
  // paint.
  QImage translucentScratch_;
};

}  // namespace glasslate
