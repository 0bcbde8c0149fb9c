// Plain row work inside RGB32 images, for the copies and fills that need no
// painter.
#pragma once

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstddef>
#include <cstring>

namespace glasslate {

// Pixel-for-pixel copy of the `part` of `dest` (in the destination's
// coordinates) from `src`, whose top-left lands on dest's top-left.
inline void CopyRows(QImage& image, const QImage& src, const QRect& dest, const QRect& part) {
  const int sx = part.left() - dest.left(), sy = part.top() - dest.top();
  const size_t rowBytes = static_cast<size_t>(part.width()) * 4;
  for (int row = 0; row < part.height(); ++row) {
    const uchar* from = src.constScanLine(sy + row) + static_cast<qsizetype>(sx) * 4;
    uchar* to = image.scanLine(part.top() + row) + static_cast<qsizetype>(part.left()) * 4;
    std::memmove(to, from, rowBytes);
  }
}

// Fills `part`, which lies inside the image, with `rgb`; the image's pixels
// must be its own (bits() would copy shared ones at every call).
inline void FillRows(uchar* bits, qsizetype bytesPerLine, const QRect& part, QRgb rgb) {
  for (int y = part.top(); y <= part.bottom(); ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(bits + y * bytesPerLine);
    std::fill(row + part.left(), row + part.left() + part.width(), rgb);
  }
}

}  // namespace glasslate
