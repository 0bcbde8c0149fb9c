// The canvas's colours, rectangles and fonts in the toolkit's terms.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>

#include "platform/canvas.h"
#include "platform/types.h"

namespace glasslate {

// Resolves system colours and turns 0x00BBGGRR into a QColor.
QColor ToQColor(TColor color);

// A rectangle whose right column and bottom row lie outside it, its corners
// put in order and clamped to a range QRect can hold; callers intersect it
// with their image.
QRect ToQRect(const TRect& rect);

// The font a description asks for, drawn without antialiasing: the window
// face's stand-in where it is missing, a negative height as the character
// (em) height, a positive one as the cell height (ascent plus descent).
QFont ToQFont(const LogFont& font);

}  // namespace glasslate
