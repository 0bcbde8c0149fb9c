// Where a translucent Wayland surface takes input. The toolkit sets the
// input region in the surface's own coordinates, which begin at the
// decoration it draws itself (client-side decoration), not at the client
// area the see-through shape is measured in.
#pragma once

#include <QMargins>
#include <QRegion>
#include <QSize>

namespace glasslate {

// The see-through `shape` (client coordinates; empty: the whole window
// takes input) as the surface's input region, with the decoration, whose
// margins around the client area of `client` size are `decoration`, taking
// input all along (its title bar moves the window). Empty when the whole
// surface takes input.
QRegion SurfaceInputRegion(const QRegion& shape, const QMargins& decoration, QSize client);

}  // namespace glasslate
