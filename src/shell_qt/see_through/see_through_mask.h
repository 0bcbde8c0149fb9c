// The window shape for the see-through key: every pixel that is not the key
// colour, plus the toolbar strip. X then shows what lies beneath the key
// pixels and passes clicks there through.
#pragma once

#include <QImage>
#include <QRegion>
#include <cstdint>

#include "platform/types.h"

namespace glasslate {

// Built from horizontal runs of non-key pixels, row by row (much faster
// than going through a bitmap mask). Only the pixels inside `within` are
// looked at: the caller knows the rest holds the key colour (a gauge drawn
// after a fill with the key touches a small part of a full-screen image).
// The part of `alwaysOpaque` within the image is opaque whatever it holds.
// With `copyTo` (laid out as the image), the pixels of the region are also
// copied there, each to its own place; nothing else there is written.
QRegion OpaqueRegion(const QImage& image, TColor key, const QRect& alwaysOpaque, const QRegion& within,
                     uint8_t* copyTo = nullptr);
inline QRegion OpaqueRegion(const QImage& image, TColor key, const QRect& alwaysOpaque) {
  return OpaqueRegion(image, key, alwaysOpaque, QRegion(image.rect()));
}

}  // namespace glasslate
