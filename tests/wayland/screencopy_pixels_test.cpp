// The screencopy frame's description is checked before a byte is read, the
// buffer's words land at their places whatever the stride and row order, and
// the outputs are laid out into their bounding box. No compositor needed.
#include "shell_qt/wayland/screencopy_pixels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using glasslate::ComposeOutputPictures;
using glasslate::PlacedOutputPicture;
using glasslate::ScreencopyBufferShape;

// Different at every pixel of a picture of up to 256 × 256, alpha included.
uint32_t Word(int x, int y, int salt) {
  return static_cast<uint32_t>(x & 0xff) | static_cast<uint32_t>(y & 0xff) << 8 |
         static_cast<uint32_t>((x * 3 + y + salt) & 0xff) << 16 | static_cast<uint32_t>((x + salt) * 7 & 0xff) << 24;
}

QImage Picture(int width, int height, int salt) {
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, Word(x, y, salt) | 0xff000000u);
  return image;
}

struct CheckCase {
  const char* what;
  ScreencopyBufferShape shape;
  int64_t bytes;  // 0: refused
};

TEST(ScreencopyBufferCheckTest, AcceptsWhatCanBeReadAndRefusesTheRest) {
  const uint32_t xrgb = glasslate::kShmFormatXrgb8888, argb = glasslate::kShmFormatArgb8888;
  const uint32_t xbgr = 0x34324258;  // 'XB24', a format the compositor may offer but we do not read
  const CheckCase cases[] = {
      {"rows packed", {xrgb, 800, 600, 3200}, int64_t{3200} * 600},
      {"rows padded, alpha format", {argb, 799, 3, 3328}, int64_t{3328} * 3},
      {"just under a pool's 2 GiB", {xrgb, 8192, 8191, 262144}, int64_t{262144} * 8191},
      {"a pool's 2 GiB", {xrgb, 8192, 8192, 262144}, 0},
      {"other format", {xbgr, 800, 600, 3200}, 0},
      {"no width", {xrgb, 0, 600, 3200}, 0},
      {"no height", {xrgb, 800, 0, 3200}, 0},
      {"absurd width", {xrgb, 1u << 20, 1, 1u << 22}, 0},
      {"absurd height", {xrgb, 1, 0xffffffffu, 4}, 0},
      {"stride shorter than a row", {xrgb, 800, 600, 3196}, 0},
      {"stride not whole pixels", {xrgb, 800, 600, 3202}, 0},
      {"stride times height past 32 bits", {xrgb, 800, 4096, 0xfffffffcu}, 0},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto check = glasslate::CheckScreencopyBuffer(c.shape, QStringLiteral("HEADLESS-7"));
    EXPECT_EQ(check.bytes, c.bytes);
    EXPECT_EQ(check.error.isEmpty(), c.bytes != 0) << check.error.toStdString();
    // A refusal names the output.
    EXPECT_EQ(check.error.contains(QStringLiteral("HEADLESS-7")), c.bytes == 0) << check.error.toStdString();
  }
}

TEST(ScreencopyBufferToImageTest, EveryWordLandsAtItsPlaceOpaqueWhateverStrideAndRowOrder) {
  const int width = 37, height = 23;
  for (const uint32_t stride : {uint32_t{width * 4}, uint32_t{width * 4 + 20}})
    for (const bool yInvert : {false, true}) {
      SCOPED_TRACE("stride " + std::to_string(stride) + (yInvert ? ", bottom row first" : ", top row first"));
      // Padding bytes hold garbage a reader must not take for pixels.
      std::vector<unsigned char> buffer(static_cast<size_t>(stride) * height, 0xab);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          const uint32_t word = Word(x, yInvert ? height - 1 - y : y, 5);
          std::memcpy(buffer.data() + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, &word, 4);
        }
      const QImage image = glasslate::ScreencopyBufferToImage(
          buffer.data(), {glasslate::kShmFormatArgb8888, width, height, stride}, yInvert);
      ASSERT_EQ(image.size(), QSize(width, height));
      ASSERT_EQ(image.format(), QImage::Format_RGB32);
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          ASSERT_EQ(image.pixel(x, y), Word(x, y, 5) | 0xff000000u) << "at " << x << "," << y;
    }
}

TEST(ComposeOutputPicturesTest, OutputsAtTheirPlacesInTheBoundingBoxBlackElsewhere) {
  // Left of and above the origin, and with a gap: (0, 0) of the picture is
  // the box's top-left, not the layout's origin.
  const std::vector<PlacedOutputPicture> outputs = {
      {Picture(40, 30, 1), -40, -10, 1},
      {Picture(25, 50, 2), 10, 0, 1},
  };
  const glasslate::DesktopPicture desktop = ComposeOutputPictures(outputs);
  ASSERT_TRUE(desktop.error.isEmpty()) << desktop.error.toStdString();
  ASSERT_EQ(desktop.image.size(), QSize(75, 60));
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 75; ++x) {
      QRgb want = 0xff000000u;
      for (const PlacedOutputPicture& output : outputs) {
        const QPoint local = QPoint(x - 40, y - 10) - QPoint(output.x, output.y);
        if (output.image.rect().contains(local)) want = output.image.pixel(local);
      }
      ASSERT_EQ(desktop.image.pixel(x, y), want) << "at " << x << "," << y;
    }
}

TEST(ComposeOutputPicturesTest, OneOutputAnywhereIsItsPictureAsItIs) {
  // Whatever its place and scale, and at the smallest and a large size: the
  // desktop is that output's picture, pixel for pixel.
  for (const PlacedOutputPicture& output : {PlacedOutputPicture{Picture(1, 1, 3), 0, 0, 1},
                                            PlacedOutputPicture{Picture(37, 21, 4), -500, 300, 1},
                                            PlacedOutputPicture{Picture(64, 48, 5), 1920, 0, 2},
                                            PlacedOutputPicture{Picture(3840, 2160, 6), 0, 0, 1}}) {
    SCOPED_TRACE(testing::Message() << output.image.width() << "x" << output.image.height() << " at " << output.x
                                    << "," << output.y);
    const glasslate::DesktopPicture desktop = ComposeOutputPictures({output});
    ASSERT_TRUE(desktop.error.isEmpty()) << desktop.error.toStdString();
    EXPECT_EQ(desktop.image, output.image);
  }
}

TEST(ComposeOutputPicturesTest, AScaledOutputsLargerBufferLeavesItsNeighbourWhole) {
  // Scale 2: a 20 × 20 logical output whose buffer is 40 × 40, with a scale-1
  // neighbour at its logical right edge, given first and second.
  const PlacedOutputPicture scaled{Picture(40, 40, 3), 0, 0, 2};
  const PlacedOutputPicture plain{Picture(30, 20, 4), 20, 0, 1};
  for (const auto& outputs : {std::vector{scaled, plain}, std::vector{plain, scaled}}) {
    const glasslate::DesktopPicture desktop = ComposeOutputPictures(outputs);
    ASSERT_EQ(desktop.image.size(), QSize(50, 40));
    EXPECT_EQ(desktop.image.copy(20, 0, 30, 20), plain.image);
    EXPECT_EQ(desktop.image.copy(0, 0, 20, 40), scaled.image.copy(0, 0, 20, 40));
  }
}

TEST(ComposeOutputPicturesTest, NoOutputOrATooLargeLayoutIsAnErrorNotAPicture) {
  const std::vector<std::pair<const char*, std::vector<PlacedOutputPicture>>> cases = {
      {"no output", {}},
      {"outputs a billion pixels apart", {{Picture(2, 2, 0), 0, 0, 1}, {Picture(2, 2, 0), 1 << 30, 1 << 30, 1}}},
      {"outputs at the ends of 32 bits", {{Picture(2, 2, 0), INT32_MIN, 0, 1}, {Picture(2, 2, 0), INT32_MAX, 0, 1}}},
  };
  for (const auto& [what, outputs] : cases) {
    SCOPED_TRACE(what);
    const glasslate::DesktopPicture desktop = ComposeOutputPictures(outputs);
    EXPECT_TRUE(desktop.image.isNull());
    EXPECT_FALSE(desktop.error.isEmpty());
  }
}

}  // namespace
