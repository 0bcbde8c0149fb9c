// Where a translucent Wayland surface takes input. The toolkit sets the
// input region in the surface's own coordinates, which begin at the
// decoration it draws itself (client-side decoration), not at the client
// area the see-through shape is measured in.
#pragma once

#include <QMargins>
#include <QRegion>
#include <QSize>

namespace glasslate {

// Each rectangle of an input region is a request of its own on the
// connection. The toolkit sends them all at once, and a connection whose
// buffer fills while the compositor is still reading is lost, which ends
// the program: a detailed drawing at a large size runs to tens of
// thousands. Past this many, the region is coarsened (never less than the
// shape: a click on a drawn pixel always reaches the window).
constexpr int kMaxInputRects = 2048;

// The see-through `shape` (client coordinates; empty: the whole window
// takes input) as the surface's input region, with the decoration, whose
// margins around the client area of `client` size are `decoration`, taking
// input all along (its title bar moves the window). Empty when the whole
// surface takes input. A shape of more than kMaxInputRects rectangles
// comes coarsened (CoarseRegion).
QRegion SurfaceInputRegion(const QRegion& shape, const QMargins& decoration, QSize client);

}  // namespace glasslate
