// kwin's compositor draws a faint outline over a window's outermost pixels
// and rounds its corners: a client pixel there is its own colour darkened a
// little. The checks look at the client's own pixels, so on such a desktop
// an image has those pixels put back first, and only those: a pixel of the
// client's 1-px edge or of a corner square that is a uniform slight
// darkening (to no less than 0.65 of it) of a colour found just inside the
// client near it.
#pragma once

#include "screen_image.h"

namespace e2e {

// How far into each corner of the client the rounding reaches.
constexpr int kRoundedCorner = 8;

// Puts back, within `image`, the pixels of `client` the compositor shaded.
void UnshadeClientEdge(ScreenImage& image, const Rect& client);

}  // namespace e2e
