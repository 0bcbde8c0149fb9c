#include "shell_qt/desktop_capture/picture_display.h"

#include "shell_qt/canvas/qt_canvas.h"

namespace glasslate {

std::unique_ptr<Canvas> PictureDisplayDevice::CreateCanvas() {
  // The canvas only lends the picture out: a whole copy shares its pixels.
  return std::make_unique<QtCanvas>(kDesignPixelsPerInch, &picture_.image);
}

std::string PictureDisplayDevice::ReadError() const {
  if (!picture_.image.isNull()) return {};
  return picture_.error.isEmpty() ? std::string("The desktop gave no picture.") : picture_.error.toStdString();
}

}  // namespace glasslate
