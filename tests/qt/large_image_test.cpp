// Full-screen images and the desktop bitmap, without a display.
#include "shell_qt/canvas/large_image.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <vector>

#include "shell_qt/canvas/qt_bitmap.h"

namespace glasslate {
namespace {

TEST(LargeImageTest, RefusesEmptyAndAbsurdSizes) {
  for (const QSize size : {QSize(0, 10), QSize(10, 0), QSize(-5, 5), QSize(100000, 100000), QSize(65536, 16385)})
    EXPECT_TRUE(NewLargeImage(size).isNull()) << size.width() << "x" << size.height();
}

TEST(LargeImageTest, SmallAndFullScreenImagesHoldTheirPixels) {
  for (const QSize size : {QSize(16, 9), QSize(1920, 1080), QSize(3840, 2160)}) {
    QImage image = NewLargeImage(size);
    ASSERT_FALSE(image.isNull()) << size.width();
    EXPECT_EQ(image.size(), size);
    EXPECT_EQ(image.format(), QImage::Format_RGB32);
    EXPECT_EQ(image.bytesPerLine(), size.width() * 4);  // rows back to back
    image.fill(0xFF102030);
    image.setPixel(size.width() - 1, size.height() - 1, 0xFFABCDEF);
    // A copy shares the pixels until one side writes; the writer gets its own.
    QImage copy = image;
    copy.setPixel(0, 0, 0xFF000000);
    EXPECT_EQ(image.pixel(0, 0), 0xFF102030u);
    EXPECT_EQ(image.pixel(size.width() - 1, size.height() - 1), 0xFFABCDEFu);
  }
}

// Pages of the image's pixels that are in memory now.
size_t ResidentPages(const QImage& image) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const size_t bytes = static_cast<size_t>(image.sizeInBytes());
  std::vector<unsigned char> resident((bytes + page - 1) / page);
  if (mincore(const_cast<uchar*>(image.constBits()), bytes, resident.data()) != 0) return 0;
  size_t count = 0;
  for (unsigned char r : resident) count += r & 1;
  return count;
}

TEST(LargeImageTest, AFullScreenImageIsMappedInWholeAndAnUntouchedOneNotAtAll) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  for (const QSize size : {QSize(1920, 1080), QSize(3840, 2160), QSize(1366, 768)}) {
    const QImage image = NewLargeImage(size);
    const size_t pages = (static_cast<size_t>(image.sizeInBytes()) + page - 1) / page;
    // Up to the last row: writing the picture then takes no page faults.
    EXPECT_EQ(ResidentPages(image), pages) << size.width() << "x" << size.height();
    const QImage untouched = NewLargeImage(size, false);
    ASSERT_FALSE(untouched.isNull());
    EXPECT_EQ(ResidentPages(untouched), 0u) << size.width() << "x" << size.height();
  }
}

TEST(QtBitmapTest, TakesTheDesktopSizeOrReportsNoSizeAtAll) {
  QtBitmap bitmap(96);
  bitmap.SetWidth(1920);
  bitmap.SetHeight(1080);
  EXPECT_EQ(bitmap.Width(), 1920);
  EXPECT_EQ(bitmap.Height(), 1080);
  // A size that cannot be had leaves no picture, which the caller sees as
  // the failure to capture.
  bitmap.SetWidth(200000);
  bitmap.SetHeight(200000);
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 0);
}

TEST(QtBitmapTest, CopiesFromAnotherCanvasPixelForPixel) {
  QImage source(40, 30, QImage::Format_RGB32);
  source.fill(0xFF00FF00);
  source.setPixel(7, 5, 0xFFFF0000);
  QtCanvas sourceCanvas(96, &source);
  QtBitmap bitmap(96);
  bitmap.SetWidth(40);
  bitmap.SetHeight(30);
  bitmap.Image().fill(0xFF0000FF);
  bitmap.GetCanvas().CopyRect({0, 0, 20, 10}, sourceCanvas, {0, 0, 20, 10});
  static_cast<QtCanvas&>(bitmap.GetCanvas()).Flush();
  EXPECT_EQ(bitmap.Image().pixel(7, 5), 0xFFFF0000u);
  EXPECT_EQ(bitmap.Image().pixel(19, 9), 0xFF00FF00u);
  EXPECT_EQ(bitmap.Image().pixel(20, 9), 0xFF0000FFu);
  EXPECT_EQ(bitmap.Image().pixel(19, 10), 0xFF0000FFu);
}

}  // namespace
}  // namespace glasslate
