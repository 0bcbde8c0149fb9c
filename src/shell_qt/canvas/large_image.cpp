#include "shell_qt/canvas/large_image.h"

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace glasslate {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// Larger than any desktop (16384 x 16384 x 4 bytes).
constexpr int64_t kMaxBytes = int64_t{1} << 30;

struct Mapping {
  void* base;
  size_t length;
};

void Unmap(void* info) {
  auto* mapping = static_cast<Mapping*>(info);
  munmap(mapping->base, mapping->length);
  delete mapping;
}

}  // namespace

QImage NewLargeImage(QSize size, bool touched) {
  if (size.width() <= 0 || size.height() <= 0) return {};
  const int64_t bytes = int64_t{size.width()} * size.height() * 4;
  if (bytes > kMaxBytes) return {};
  if (bytes < static_cast<int64_t>(kHugePage)) return QImage(size, QImage::Format_RGB32);

  // Whole huge pages: a part of one at the end would be mapped a small page
  // at a time, and left out by the populate below. The unused rest of the
  // last one is less than a huge page.
  const size_t span = (static_cast<size_t>(bytes) + kHugePage - 1) / kHugePage * kHugePage;
  // Room to start the pixels on a huge-page boundary.
  const size_t length = span + kHugePage;
  void* base = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (base == MAP_FAILED) return {};
  const uintptr_t aligned = (reinterpret_cast<uintptr_t>(base) + kHugePage - 1) & ~(uintptr_t{kHugePage} - 1);
  auto* pixels = reinterpret_cast<uchar*>(aligned);
  // Only a hint: without huge pages the image works the same, only slower
  // to touch for the first time.
  madvise(pixels, span, MADV_HUGEPAGE);
  // Every caller writes the whole image at once; the kernel maps it in one
  // go far faster than a fault at a time (kernels before 5.14 refuse: no
  // matter).
  if (touched) madvise(pixels, span, MADV_POPULATE_WRITE);
  auto* mapping = new Mapping{base, length};
  QImage image(pixels, size.width(), size.height(), static_cast<qsizetype>(size.width()) * 4, QImage::Format_RGB32,
               Unmap, mapping);
  if (image.isNull()) Unmap(mapping);  // a null image never calls its cleanup
  return image;
}

}  // namespace glasslate
