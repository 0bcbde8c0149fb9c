#include "shell_qt/see_through/translucent_pixels.h"

#include <QPainter>
#include <algorithm>
#include <cstdint>
#include <cstring>

namespace glasslate {

namespace {

// RGB32 pixels carry 0xFF in their top byte: opaque as premultiplied ARGB
// already, so only the key changes.
constexpr QRgb kOpaque = 0xFF000000u;

// Four pixels at a time, in whatever vector registers the machine has.
using Pixels4 = uint32_t __attribute__((vector_size(16)));

// `n` pixels of `from` into `to`, opaque, those of `keyPixel` (opaque
// already) transparent; or, with `keepKey`, all of them opaque as drawn.
void ConvertRun(const QRgb* from, QRgb* to, int n, QRgb keyPixel, bool keepKey) {
  const Pixels4 opaque = {kOpaque, kOpaque, kOpaque, kOpaque};
  const Pixels4 key = {keyPixel, keyPixel, keyPixel, keyPixel};
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    Pixels4 p;
    std::memcpy(&p, from + i, sizeof p);
    p |= opaque;
    if (!keepKey) p &= ~reinterpret_cast<Pixels4>(p == key);
    std::memcpy(to + i, &p, sizeof p);
  }
  for (; i < n; ++i) {
    const QRgb pixel = from[i] | kOpaque;
    to[i] = pixel == keyPixel && !keepKey ? 0u : pixel;
  }
}

}  // namespace

bool TranslucentPixelsInto(const QImage& drawing, const QRect& rect, QRgb key, const QRect& opaque, QImage& scratch) {
  if (rect.isEmpty()) return false;
  if (scratch.format() != QImage::Format_ARGB32_Premultiplied || scratch.width() < rect.width() ||
      scratch.height() < rect.height()) {
    scratch = QImage(std::max(scratch.width(), rect.width()), std::max(scratch.height(), rect.height()),
                     QImage::Format_ARGB32_Premultiplied);
    if (scratch.isNull()) return false;
  }
  const QRect inside = rect.intersected(drawing.rect());
  const QRgb keyPixel = key | kOpaque;
  // The columns of `inside` in which the key stays opaque, where a row
  // crosses `opaque`: [keepFrom, keepTo).
  const int keepFrom = std::clamp(opaque.left(), inside.left(), inside.right() + 1);
  const int keepTo = std::clamp(opaque.right() + 1, keepFrom, inside.right() + 1);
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
    QRgb* const at = to - rect.left();  // indexed by the drawing's columns
    if (y < opaque.top() || y > opaque.bottom() || keepFrom == keepTo) {
      ConvertRun(from + inside.left(), at + inside.left(), inside.width(), keyPixel, false);
      continue;
    }
    ConvertRun(from + inside.left(), at + inside.left(), keepFrom - inside.left(), keyPixel, false);
    ConvertRun(from + keepFrom, at + keepFrom, keepTo - keepFrom, keyPixel, true);
    ConvertRun(from + keepTo, at + keepTo, inside.right() + 1 - keepTo, keyPixel, false);
  }
  return true;
}

QImage TranslucentPixelsReference(const QImage& drawing, const QRect& rect, QRgb key, const QRect& opaque) {
  if (rect.isEmpty()) return {};
  QImage scratch(rect.size(), QImage::Format_ARGB32_Premultiplied);
  if (scratch.isNull()) return {};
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
  return scratch;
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
