// A display whose desktop was read ahead in one go (a Wayland compositor
// gives the whole picture at once, not a surface to read from): copies
// from it come from that picture.
#pragma once

#include <memory>
#include <string>

#include "platform/host.h"
#include "shell_qt/desktop_capture/desktop_picture.h"

namespace glasslate {

class PictureDisplayDevice : public DisplayDevice {
 public:
  explicit PictureDisplayDevice(DesktopPicture picture) : picture_(std::move(picture)) {}
  // A canvas that reads the picture; parts off it read as black.
  std::unique_ptr<Canvas> CreateCanvas() override;
  // The reason the picture could not be read, or empty.
  std::string ReadError() const override;

 private:
  DesktopPicture picture_;
};

}  // namespace glasslate
