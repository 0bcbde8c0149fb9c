// What the Qt shell's canvases copy from: the pixels of a source canvas, as
// the core hands it to CopyRect (Canvas::AsPixelSource).
#pragma once

#include <QImage>
#include <QPoint>
#include <cstdint>
#include <optional>

#include "platform/types.h"

namespace glasslate {

class PixelSource {
 public:
  virtual ~PixelSource() = default;
  // The pixels of `rect` (in the source's coordinates) as an RGB32 image
  // whose top-left is rect's top-left; may be a view of a larger image.
  virtual QImage PixelsOf(const TRect& rect) = 0;
  // A value that changes whenever the pixels may have changed, unique to
  // this source's present pixels; none when the source cannot tell (a live
  // display), which makes every copy from it a full one.
  virtual std::optional<uint64_t> ContentStamp() { return std::nullopt; }
  // The whole image, sharing its pixels, where the source is one; null
  // otherwise.
  virtual QImage WholeImage() { return {}; }
  // Writes the pixels of `rect` into `target` (RGB32), with rect's top-left
  // at `at` and the whole rectangle inside the target, where the source can
  // do so without an image between; false when it cannot (then nothing is
  // written and PixelsOf serves).
  virtual bool CopyInto(const TRect&, QImage&, QPoint) { return false; }
};

}  // namespace glasslate
