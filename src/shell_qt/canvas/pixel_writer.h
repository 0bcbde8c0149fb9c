// Pen or brush pixels written straight into an RGB32 image: copied, or
// turned into ~(pixel ^ colour) under the not-XOR mode.
#pragma once

#include <QImage>
#include <cstdint>

#include "platform/canvas.h"

namespace glasslate {

// Pixels must lie inside the image.
class PixelWriter {
 public:
  PixelWriter(QImage& image, QRgb colour, TPenMode mode)
      : bits_(image.bits()),  // once: every scanLine() call would detach again
        bytesPerLine_(image.bytesPerLine()),
        colour_(colour & 0xFFFFFF),
        notXor_(mode == TPenMode::pmNotXor) {}

  void Pixel(int64_t x, int64_t y) { Put(reinterpret_cast<QRgb*>(bits_ + y * bytesPerLine_)[x]); }
  void Run(int32_t y, int32_t x0, int32_t x1) {
    QRgb* row = reinterpret_cast<QRgb*>(bits_ + qsizetype{y} * bytesPerLine_);
    for (int32_t x = x0; x <= x1; ++x) Put(row[x]);
  }

 private:
  void Put(QRgb& pixel) const { pixel = 0xFF000000u | (notXor_ ? (~(pixel ^ colour_) & 0xFFFFFF) : colour_); }

  uchar* bits_;
  qsizetype bytesPerLine_;
  QRgb colour_;
  bool notXor_;
};

}  // namespace glasslate
