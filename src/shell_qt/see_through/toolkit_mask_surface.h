// The see-through drawing cut by the toolkit's mask on the window: where
// neither the X shape extension is at hand nor a Wayland compositor (the
// toolkit's offscreen platform, say, or an X server without the extension).
// The drawing area is a child, painted through the toolkit.
#pragma once

#include "shell_qt/see_through/back_buffer_surface.h"

namespace glasslate {

class Session;

class ToolkitMaskSurface : public BackBufferSurface {
 public:
  // Makes the drawing area as a child of `window`, which the mask cuts.
  ToolkitMaskSurface(const Session& session, QWidget& window, int32_t pixelsPerInch, OverlayHooks hooks, Restore restore = Restore::kPartial);

 protected:
  void ShowOnly(const QRegion& region, int oldRectCount) override;
};

}  // namespace glasslate
