// The bitmap the core makes for the desktop picture: an image with a Qt
// canvas of its own.
#pragma once

#include <QImage>
#include <algorithm>
#include <cstdint>

#include "platform/host.h"
#include "shell_qt/canvas/qt_canvas.h"

namespace glasslate {

class QtBitmap : public TBitmap {
 public:
  explicit QtBitmap(int32_t pixelsPerInch) : canvas_(pixelsPerInch, &image_) {}
  int32_t Width() const override { return image_.width(); }
  int32_t Height() const override { return image_.height(); }
  void SetWidth(int32_t width) override { Resize(width, std::max(image_.height(), 1)); }
  void SetHeight(int32_t height) override { Resize(std::max(image_.width(), 1), height); }
  Canvas& GetCanvas() override { return canvas_; }
  QImage& Image() { return image_; }

 private:
  void Resize(int32_t width, int32_t height);
  QImage image_;
  QtCanvas canvas_;
};

}  // namespace glasslate
