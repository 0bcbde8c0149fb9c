#include "shell_qt/translucent_pixels.h"

namespace glasslate {

QImage TranslucentPixels(const QImage& drawing, const QRect& rect, QRgb key, const QRect& opaque) {
  QImage out(rect.size(), QImage::Format_ARGB32_Premultiplied);
  if (out.isNull()) return out;
  out.fill(Qt::transparent);
  const QRect inside = rect.intersected(drawing.rect());
  // RGB32 pixels carry 0xFF in their top byte: opaque as premultiplied ARGB
  // already, so only the key changes.
  const QRgb keyPixel = key | 0xFF000000u;
  for (int y = inside.top(); y <= inside.bottom(); ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(drawing.constScanLine(y));
    auto* to = reinterpret_cast<QRgb*>(out.scanLine(y - rect.top()));
    const bool rowOpaque = y >= opaque.top() && y <= opaque.bottom();
    for (int x = inside.left(); x <= inside.right(); ++x) {
      const QRgb pixel = from[x] | 0xFF000000u;
      to[x - rect.left()] = pixel == keyPixel && !(rowOpaque && x >= opaque.left() && x <= opaque.right()) ? 0u : pixel;
    }
  }
  return out;
}

}  // namespace glasslate
