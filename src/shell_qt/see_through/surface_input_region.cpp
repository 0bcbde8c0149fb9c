/*
 * Shifts the coarsened shape into surface coordinates, clips it to the client area and adds the
 * decoration ring.
 */
#include "shell_qt/see_through/surface_input_region.h"

#include <QRect>

#include "shell_qt/see_through/coarse_region.h"

namespace glasslate {

QRegion SurfaceInputRegion(const QRegion& shape, const QMargins& decoration, QSize client) {
  // Without this return, an empty shape would leave input to the decoration alone.
  if (shape.isEmpty()) return {};
  const QRect clientArea(QPoint(decoration.left(), decoration.top()), client);
  const QRect surface = clientArea.marginsAdded(decoration);
  // With margins left 10 and top 30, shape pixel (0,0) lands on (10,30) before clipping.
  return CoarseRegion(shape, kMaxInputRects).translated(clientArea.topLeft()).intersected(clientArea) +
         (QRegion(surface) - clientArea);
}

}  // namespace glasslate
