#include "shell_qt/canvas/qt_bitmap.h"

#include "shell_qt/canvas/large_image.h"

namespace glasslate {

void QtBitmap::Resize(int32_t width, int32_t height) {
  // A size that cannot be allocated leaves an empty image; the caller sees
  // the size it asked for was not made.
  canvas_.Flush();
  image_ = NewLargeImage(QSize(width, height));
  canvas_.SetImage(&image_);
}

}  // namespace glasslate
