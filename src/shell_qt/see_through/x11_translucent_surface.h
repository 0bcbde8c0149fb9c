// The see-through drawing on an X server where a compositing manager runs:
// one window the window manager frames like any other, with a 32-bit visual
// whose key-colour pixels are fully transparent and all others opaque (the
// compositor shows what lies beneath), no bounding shape, and an input
// shape on the opaque pixels, so that clicks elsewhere reach what lies
// beneath. Unlike a window of its own over the client area, the drawing is
// the window: the window manager stacks, moves, hides and frames all of it.
#pragma once

#include <QImage>
#include <memory>

#include "shell_qt/see_through/back_buffer_surface.h"

namespace glasslate {

class Session;
class X11InputShape;

class X11TranslucentSurface : public BackBufferSurface {
 public:
  // Makes `window` translucent (before it has a native window) and the
  // drawing area a child painted through the toolkit.
  X11TranslucentSurface(const Session& session, QWidget& window, int32_t pixelsPerInch, OverlayHooks hooks,
                        Restore restore = Restore::kPartial);
  ~X11TranslucentSurface() override;

  void GripChanged() override;

 protected:
  void PaintPixels(QPainter& painter, const QRegion& area) override;
  void ShowOnly(const QRegion& region, int oldRectCount) override;

 private:
  // On the window and its frame, kept there as the window manager changes
  // the frame.
  std::unique_ptr<X11InputShape> inputShape_;
  // The shape last shown, without the grip.
  QRegion shown_;
  // Where the pixels are made before they are painted, kept from paint to
  // paint.
  QImage translucentScratch_;
};

}  // namespace glasslate
