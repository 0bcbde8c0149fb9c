// The drawing as a translucent window shows it: where the compositor, not
// the window's shape, decides what lies beneath shows through.
#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>

namespace glasslate {

// The pixels of `rect` of `drawing` (RGB32) as premultiplied ARGB, with
// those of the `key` colour fully transparent, except inside `opaque` (the
// toolbar, which always shows as drawn). Parts of `rect` off the drawing
// are transparent.
QImage TranslucentPixels(const QImage& drawing, const QRect& rect, QRgb key, const QRect& opaque);

}  // namespace glasslate
