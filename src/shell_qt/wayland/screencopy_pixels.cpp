#include "shell_qt/wayland/screencopy_pixels.h"

#include <QTransform>
#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace glasslate {

namespace {

// wl_shm's formats are little-endian words, as Format_RGB32 is on the
// machines we build for; a big-endian host would have to swap.
static_assert(std::endian::native == std::endian::little, "screencopy pixels are read as little-endian words");

// No output is wider or taller than this; larger numbers are a broken reply.
constexpr uint32_t kMaxSide = 1u << 15;
// The desktop picture is kept whole in memory: a bound well above any real
// set of screens (eight 8K outputs), below what would take the machine down.
constexpr int64_t kMaxDesktopPixels = int64_t{1} << 28;

}  // namespace

ScreencopyBufferCheck CheckScreencopyBuffer(const ScreencopyBufferShape& shape, const QString& outputName) {
  if (shape.format != kShmFormatArgb8888 && shape.format != kShmFormatXrgb8888)
    return {0, QStringLiteral("The compositor offers the picture of output %1 only in pixel format 0x%2, which this "
                              "program cannot read (it reads XRGB8888 and ARGB8888).")
                   .arg(outputName)
                   .arg(shape.format, 8, 16, QLatin1Char('0'))};
  if (shape.width == 0 || shape.height == 0 || shape.width > kMaxSide || shape.height > kMaxSide)
    return {0, QStringLiteral("The compositor describes output %1 as %2 × %3 pixels, which cannot be read.")
                   .arg(outputName)
                   .arg(shape.width)
                   .arg(shape.height)};
  // 64-bit from here: a stride near 2^32 times a height overflows 32 bits.
  const int64_t row = int64_t{shape.width} * 4;
  const int64_t bytes = int64_t{shape.stride} * shape.height;
  if (shape.stride < row || shape.stride % 4 != 0 || bytes > std::numeric_limits<int32_t>::max())
    return {0, QStringLiteral("The compositor describes the rows of output %1 as %2 bytes apart for %3 pixels, which "
                              "cannot be read.")
                   .arg(outputName)
                   .arg(shape.stride)
                   .arg(shape.width)};
  return {bytes, {}};
}

QImage ScreencopyBufferToImage(const unsigned char* data, const ScreencopyBufferShape& shape, bool yInvert) {
  const int width = static_cast<int>(shape.width);
  const int height = static_cast<int>(shape.height);
  QImage image(width, height, QImage::Format_RGB32);
  if (image.isNull()) return {};
  for (int y = 0; y < height; ++y) {
    const int64_t sourceRow = yInvert ? height - 1 - y : y;
    const unsigned char* source = data + sourceRow * int64_t{shape.stride};
    auto* target = reinterpret_cast<uint32_t*>(image.scanLine(y));
    std::memcpy(target, source, static_cast<size_t>(width) * 4);
    // ARGB8888's alpha is not part of the screen; RGB32 wants it opaque.
    for (int x = 0; x < width; ++x) target[x] |= 0xff000000u;
  }
  return image;
}

QImage UprightOutputPicture(const QImage& picture, int32_t transform) {
  // wl_output_transform: 0 normal, 1..3 turned by 90, 180, 270 degrees
  // counter-clockwise, 4 flipped about the vertical axis, 5..7 flipped and
  // turned. The copy is turned back clockwise (Qt's y points down) and then
  // flipped; the sway tests hold this against grim for all seven.
  if (transform < 1 || transform > 7) return picture;
  const bool flipped = transform >= 4;
  const int quarters = transform % 4;
  QImage upright = picture;
  if (quarters != 0) upright = upright.transformed(QTransform().rotate(90.0 * quarters));
  if (flipped) upright = upright.mirrored(true, false);
  return upright;
}

DesktopPicture ComposeOutputPictures(const std::vector<PlacedOutputPicture>& outputs) {
  if (outputs.empty()) return {{}, QStringLiteral("The compositor reports no outputs (screens) to read.")};
  int64_t left = std::numeric_limits<int64_t>::max(), top = left;
  int64_t right = std::numeric_limits<int64_t>::min(), bottom = right;
  for (const PlacedOutputPicture& output : outputs) {
    left = std::min<int64_t>(left, output.x);
    top = std::min<int64_t>(top, output.y);
    right = std::max<int64_t>(right, int64_t{output.x} + output.image.width());
    bottom = std::max<int64_t>(bottom, int64_t{output.y} + output.image.height());
  }
  const int64_t width = right - left, height = bottom - top;
  if (width <= 0 || height <= 0 || width > std::numeric_limits<int>::max() ||
      height > std::numeric_limits<int>::max() || width * height > kMaxDesktopPixels)
    return {{}, QStringLiteral("The desktop (%1 × %2 pixels) is too large to hold in memory.").arg(width).arg(height)};
  // One output is the whole desktop as it stands: no second picture of
  // its size to make, fill and copy into while the user waits.
  if (outputs.size() == 1 && outputs.front().image.format() == QImage::Format_RGB32) return {outputs.front().image, {}};
  QImage desktop(static_cast<int>(width), static_cast<int>(height), QImage::Format_RGB32);
  if (desktop.isNull())
    return {{},
            QStringLiteral("There is not enough memory for a picture of the desktop (%1 × %2 pixels).")
                .arg(width)
                .arg(height)};
  desktop.fill(Qt::black);
  // An output of scale > 1 keeps its device pixels one to one (a measuring
  // tool wants the real pixels, not a resampled copy) with its top-left at
  // its logical place; its buffer then reaches beyond its logical extent,
  // over where a neighbour may be. The scaled outputs are drawn first so
  // that every output's own top-left area stays its own and those of scale 1
  // are exact.
  std::vector<const PlacedOutputPicture*> order;
  for (const PlacedOutputPicture& output : outputs) order.push_back(&output);
  std::stable_sort(order.begin(), order.end(), [](const auto* a, const auto* b) { return a->scale > b->scale; });
  for (const PlacedOutputPicture* output : order) {
    const int x = static_cast<int>(output->x - left), y = static_cast<int>(output->y - top);
    const size_t rowBytes = static_cast<size_t>(output->image.width()) * 4;
    for (int row = 0; row < output->image.height(); ++row)
      std::memcpy(desktop.scanLine(y + row) + static_cast<ptrdiff_t>(x) * 4, output->image.constScanLine(row),
                  rowBytes);
  }
  return {desktop, {}};
}

}  // namespace glasslate
