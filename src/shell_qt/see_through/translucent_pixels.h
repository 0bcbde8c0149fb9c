// The drawing as a translucent window shows it: where the compositor, not
// the window's shape, decides what lies beneath shows through.
#pragma once

#include <QImage>
#include <QRegion>
#include <QRect>
#include <QRgb>

class QPainter;

namespace glasslate {

// The pixels of `rect` of `drawing` (RGB32) as premultiplied ARGB, with
// those of the `key` colour fully transparent, except inside `opaque` (the
// toolbar, which always shows as drawn). Parts of `rect` off the drawing
// are transparent.
QImage TranslucentPixels(const QImage& drawing, const QRect& rect, QRgb key, const QRect& opaque);
// The same pixels written into the top-left of `scratch`, which is made
// (premultiplied ARGB) at least rect's size first when it is not: a paint
// that reuses one scratch image allocates and clears no new memory each
// time. False when no image of that size can be made.
bool TranslucentPixelsInto(const QImage& drawing, const QRect& rect, QRgb key, const QRect& opaque, QImage& scratch);

// The same pixels as TranslucentPixels, worked out pixel by pixel: the
// plain form the faster one is checked against.
QImage TranslucentPixelsReference(const QImage& drawing, const QRect& rect, QRgb key, const QRect& opaque);

// Paints `area` of `drawing` with `painter` (composition mode Source) as
// those pixels, reusing `scratch`: the paint of every translucent route.
void PaintTranslucent(QPainter& painter, const QImage& drawing, const QRegion& area, QRgb key, const QRect& opaque,
                      QImage& scratch);

}  // namespace glasslate
