// The pixels of a screencopy frame as the compositor describes them, checked
// before any arithmetic, turned into the desktop picture's format, and the
// outputs' pictures laid out into one desktop.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

#include "shell_qt/desktop_capture/desktop_picture.h"

namespace glasslate {

// wl_shm formats (32-bit words, little-endian): ARGB8888 and XRGB8888 are
// the two every compositor must offer, and the only ones read.
constexpr uint32_t kShmFormatArgb8888 = 0;
constexpr uint32_t kShmFormatXrgb8888 = 1;

// The frame's buffer event, as received.
struct ScreencopyBufferShape {
  uint32_t format = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t stride = 0;
};

// The size in bytes of a buffer of that shape, or (bytes 0) a user-facing
// error when no readable buffer can have it: an unknown format, an empty or
// absurd size, a stride shorter than a row, or more than a wl_shm pool holds.
struct ScreencopyBufferCheck {
  int64_t bytes = 0;
  QString error;
};
ScreencopyBufferCheck CheckScreencopyBuffer(const ScreencopyBufferShape& shape, const QString& outputName);

// A Format_RGB32 copy of a buffer whose shape passed the check; `yInvert`:
// the buffer holds the bottom row first. A null image when out of memory.
QImage ScreencopyBufferToImage(const unsigned char* data, const ScreencopyBufferShape& shape, bool yInvert);

// The output's picture the way up it is seen in the layout. The compositor
// copies an output as its buffer is scanned out, before the output's
// rotation or flip (wl_output.transform, 0 to 7) is applied; this undoes it.
// An unknown transform leaves the picture as it is.
QImage UprightOutputPicture(const QImage& picture, int32_t transform);

// One output's picture at its place in the compositor's layout (logical
// coordinates), with the output's scale.
struct PlacedOutputPicture {
  QImage image;
  int32_t x = 0;
  int32_t y = 0;
  int32_t scale = 1;
};

// The outputs in one picture whose (0, 0) is the top-left of their
// bounding box; what no output covers is black. An error when there is no
// output or the whole is too large to hold.
DesktopPicture ComposeOutputPictures(const std::vector<PlacedOutputPicture>& outputs);

}  // namespace glasslate
