// The whole desktop read in one go, or why it could not be read.
#pragma once

#include <QImage>
#include <QString>

namespace glasslate {

struct DesktopPicture {
  // Device pixels, Format_RGB32, the desktop's top-left at (0, 0). Null
  // when the desktop could not be read; `error` then says why, in words a
  // user can act on.
  QImage image;
  QString error;
  // The way it was asked for does not exist on this desktop: another way
  // may serve.
  bool unavailable = false;
};

}  // namespace glasslate
