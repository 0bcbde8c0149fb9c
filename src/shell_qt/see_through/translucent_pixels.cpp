#include "shell_qt/see_through/translucent_pixels.h"

#include <QPainter>
#include <algorithm>

namespace glasslate {

bool TranslucentPixelsInto(const QImage& drawing, const QRect& rect, QRgb key, const QRect& opaque, QImage& scratch) {
  if (rect.isEmpty()) return false;
  if (scratch.format() != QImage::Format_ARGB32_Premultiplied || scratch.width() < rect.width() ||
      scratch.height() < rect.height()) {
    scratch = QImage(std::max(scratch.width(), rect.width()), std::max(scratch.height(), rect.height()),
                     QImage::Format_ARGB32_Premultiplied);
    if (scratch.isNull()) return false;
  }
  const QRect inside = rect.intersected(drawing.rect());
  // RGB32 pixels carry 0xFF in their top byte: opaque as premultiplied ARGB
  // already, so only the key changes.
  const QRgb keyPixel = key | 0xFF000000u;
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    auto* to = reinterpret_cast<QRgb*>(scratch.scanLine(y - rect.top()));
    if (y < inside.top() || y > inside.bottom()) {
      std::fill(to, to + rect.width(), 0u);
      continue;
    }
    // Off the drawing to the left and right: transparent.
    std::fill(to, to + (inside.left() - rect.left()), 0u);
    std::fill(to + (inside.right() + 1 - rect.left()), to + rect.width(), 0u);
    const auto* from = reinterpret_cast<const QRgb*>(drawing.constScanLine(y));
    const bool rowOpaque = y >= opaque.top() && y <= opaque.bottom();
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QRgb pixel = from[x] | 0xFF000000u;
      to[x - rect.left()] = pixel == keyPixel && !(rowOpaque && x >= opaque.left() && x <= opaque.right()) ? 0u : pixel;
    }
  }
  return true;
}

QImage TranslucentPixels(const QImage& drawing, const QRect& rect, QRgb key, const QRect& opaque) {
  QImage out;
  if (!TranslucentPixelsInto(drawing, rect, key, opaque, out)) return {};
  return out;
}

void PaintTranslucent(QPainter& painter, const QImage& drawing, const QRegion& area, QRgb key, const QRect& opaque,
                      QImage& scratch) {
  for (const QRect& rect : area)
    if (TranslucentPixelsInto(drawing, rect, key, opaque, scratch))
      painter.drawImage(rect.topLeft(), scratch, QRect(QPoint(0, 0), rect.size()));
}

}  // namespace glasslate
