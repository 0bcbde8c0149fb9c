// The window shape for the see-through key: every pixel that is not the key
// colour, plus the toolbar strip. X then shows what lies beneath the key
// pixels and passes clicks there through.
#pragma once

#include <QImage>
#include <QRegion>

#include "platform/types.h"

namespace glasslate {

// Built from horizontal runs of non-key pixels, row by row (much faster
// than going through a bitmap mask).
QRegion OpaqueRegion(const QImage& image, TColor key, const QRect& alwaysOpaque);

}  // namespace glasslate
