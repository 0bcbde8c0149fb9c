#include "shell_qt/x11/presenter.h"

#include <sys/mman.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <QWidget>
#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>

#include "shell_qt/x11/session.h"
#include "shell_qt/x11/shared_segment.h"

namespace glasslate {

namespace {

// Pixels per plain request at most: well under any server's request limit,
// and small enough that the server's request buffer stays small.
constexpr int64_t kRequestBytes = 256 * 1024;
// The staging area grows with the largest show up to this; a larger one is
// sent in parts, waiting for the server between them. The smallest holds
// a row of the widest window X allows.
constexpr size_t kMinStagingBytes = 256 * 1024;
constexpr size_t kMaxStagingBytes = 8 * 1024 * 1024;

bool TakesRgb32(xcb_connection_t* connection, uint8_t depth) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || (depth != 24 && depth != 32)) return false;
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
    if (it.data->depth == depth) return it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
  return false;
}

// Copies row y of `image` from x = left on, `width` pixels, to `to`; with
// `defined` not empty, only the parts of the row within it.
void CopyRow(const QImage& image, int y, int left, int width, uint8_t* to, const QRegion& defined) {
  const uint8_t* from = image.constScanLine(y);
  if (defined.isEmpty()) {
    std::memcpy(to, from + static_cast<ptrdiff_t>(left) * 4, static_cast<size_t>(width) * 4);
    return;
  }
  // A region's rectangles come in bands, top to bottom, each band's left
  // to right: the band holding row y starts at the first rectangle that
  // does not end above it.
  const QRect* piece = std::lower_bound(defined.begin(), defined.end(), y,
                                        [](const QRect& r, int row) { return r.bottom() < row; });
  for (; piece != defined.end() && piece->top() <= y; ++piece) {
    const int fromX = std::max(piece->left(), left);
    const int toX = std::min(piece->right() + 1, left + width);
    if (fromX < toX)
      std::memcpy(to + static_cast<ptrdiff_t>(fromX - left) * 4, from + static_cast<ptrdiff_t>(fromX) * 4,
                  static_cast<size_t>(toX - fromX) * 4);
  }
}

}  // namespace

// Memory shared with the server, attached on both sides while `shared` is
// set.
struct SharedArea {
  std::unique_ptr<X11SharedSegment> shared;
  uint8_t* Memory() const { return shared ? shared->Memory() : nullptr; }
  size_t Capacity() const { return shared ? shared->Size() : 0; }
  uint32_t Segment() const { return shared ? shared->Id() : 0; }
  // A round trip sent after the last put from the area; its reply means
  // the server is done reading it.
  bool pending = false;
  xcb_get_input_focus_cookie_t doneCookie{};
};

struct X11Presenter::Native {
  xcb_connection_t* connection;
  xcb_window_t window;
  xcb_gcontext_t gc;
  uint8_t depth;
  bool shmOffered;  // the server has the shared-memory extension
  // Rectangles packed one after the other for a show.
  SharedArea staging{};
  // Laid out as the back buffer, for pixels written at their own place.
  SharedArea copy{};
  int copyWidth = 0;  // of the layout the copy area was last handed out for
  int copyHeight = 0;
};

std::unique_ptr<X11Presenter> X11Presenter::For(X11Session& session, QWidget& widget) {
  xcb_connection_t* connection = session.Toolkit();
  if (!connection) return nullptr;
  const auto window = static_cast<xcb_window_t>(widget.winId());
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
  if (!geometry) return nullptr;
  const uint8_t depth = geometry->depth;
  free(geometry);
  if (!TakesRgb32(connection, depth)) return nullptr;
  const xcb_gcontext_t gc = xcb_generate_id(connection);
  const uint32_t noExposures = 0;
  xcb_create_gc(connection, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  return std::unique_ptr<X11Presenter>(
      new X11Presenter(std::make_unique<Native>(Native{connection, window, gc, depth, session.SharedMemory()})));
}

X11Presenter::X11Presenter(std::unique_ptr<Native> native) : native_(std::move(native)) {}

X11Presenter::~X11Presenter() {
  Release(native_->staging);
  Release(native_->copy);
  xcb_free_gc(native_->connection, native_->gc);
  xcb_flush(native_->connection);
}

void X11Presenter::WaitForServer(SharedArea& area) {
  if (!area.pending) return;
  free(xcb_get_input_focus_reply(native_->connection, area.doneCookie, nullptr));
  area.pending = false;
}

void X11Presenter::MarkRead(SharedArea& area) {
  area.doneCookie = xcb_get_input_focus(native_->connection);
  area.pending = true;
}

void X11Presenter::Release(SharedArea& area) {
  if (!area.shared) return;
  WaitForServer(area);
  area.shared.reset();
}

bool X11Presenter::Ensure(SharedArea& area, size_t bytes, bool populate) {
  if (!native_->shmOffered) return false;
  if (area.Capacity() >= bytes) return true;
  Release(area);
  bool serverRefused = false;
  area.shared = X11SharedSegment::Attach(native_->connection, bytes, false, serverRefused);
  if (!area.shared) {
    // Refused by the server, it never takes one; refused by the system, a
    // smaller one may do.
    if (serverRefused) native_->shmOffered = false;
    return false;
  }
  // Written a few pixels a row, all over: a fault for each of its pages
  // costs more than making them all at once.
  if (populate) madvise(area.shared->Memory(), bytes, MADV_POPULATE_WRITE);
  return true;
}

uint8_t* X11Presenter::SharedCopy(const QImage& like) {
  SharedArea& area = native_->copy;
  // X sizes are 16-bit, and the layout is the image's, row padding and all.
  if (like.format() != QImage::Format_RGB32 || like.bytesPerLine() % 4 != 0 || like.bytesPerLine() / 4 > 32767 ||
      like.height() > 32767)
    return nullptr;
  const size_t bytes = static_cast<size_t>(like.bytesPerLine()) * static_cast<size_t>(like.height());
  // What the last show from it put may still be read.
  WaitForServer(area);
  // Grown with room to spare: a window dragged larger would otherwise get
  // a new area, made and faulted in, at every step.
  if (area.Capacity() < bytes && !Ensure(area, std::max(bytes, area.Capacity() + area.Capacity() / 2), true) &&
      !Ensure(area, bytes, true))
    return nullptr;
  native_->copyWidth = static_cast<int>(like.bytesPerLine() / 4);
  native_->copyHeight = like.height();
  return area.Memory();
}

void X11Presenter::ReleaseSharedCopy() {
  Release(native_->copy);
  native_->copyWidth = native_->copyHeight = 0;
}

void X11Presenter::PutSharedCopy(const QRegion& region) {
  Native& n = *native_;
  if (!n.copy.shared) return;
  bool put = false;
  for (const QRect& rect : region) {
    const QRect r = rect.intersected(QRect(0, 0, n.copyWidth, n.copyHeight));
    if (r.isEmpty()) continue;
    xcb_shm_put_image(n.connection, n.window, n.gc, static_cast<uint16_t>(n.copyWidth),
                      static_cast<uint16_t>(n.copyHeight), static_cast<uint16_t>(r.left()),
                      static_cast<uint16_t>(r.top()), static_cast<uint16_t>(r.width()),
                      static_cast<uint16_t>(r.height()), static_cast<int16_t>(r.left()), static_cast<int16_t>(r.top()),
                      n.depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0, n.copy.Segment(), 0);
    put = true;
  }
  if (!put) return;
  MarkRead(n.copy);
  xcb_flush(n.connection);
}

uint32_t X11Presenter::PutRows(const QImage& image, const QRect& rect) {
  uint32_t first = 0;
  const int64_t rowBytes = int64_t{rect.width()} * 4;
  const int bandRows = static_cast<int>(std::max<int64_t>(1, kRequestBytes / rowBytes));
  const bool wholeRows = rect.left() == 0 && rect.width() == image.width() && image.bytesPerLine() == rowBytes;
  for (int y = rect.top(); y <= rect.bottom(); y += bandRows) {
    const int rows = std::min(bandRows, rect.bottom() + 1 - y);
    const uint8_t* data = image.constScanLine(y);
    if (!wholeRows) {
      // Rows of a narrower rectangle lie apart in the image: gather them.
      scratch_.resize(static_cast<size_t>(rect.width()) * static_cast<size_t>(rows));
      for (int r = 0; r < rows; ++r)
        std::memcpy(scratch_.data() + static_cast<size_t>(r) * static_cast<size_t>(rect.width()),
                    image.constScanLine(y + r) + static_cast<ptrdiff_t>(rect.left()) * 4, static_cast<size_t>(rowBytes));
      data = reinterpret_cast<const uint8_t*>(scratch_.data());
    }
    const xcb_void_cookie_t put = xcb_put_image(
        native_->connection, XCB_IMAGE_FORMAT_Z_PIXMAP, native_->window, native_->gc,
        static_cast<uint16_t>(rect.width()), static_cast<uint16_t>(rows), static_cast<int16_t>(rect.left()),
        static_cast<int16_t>(y), 0, native_->depth, static_cast<uint32_t>(rowBytes * rows), data);
    if (y == rect.top()) first = put.sequence;
  }
  return first;
}

std::optional<uint32_t> X11Presenter::Show(const QImage& image, const QRegion& region, bool shared,
                                           const QRegion& defined) {
  std::optional<uint32_t> first;
  if (image.format() != QImage::Format_RGB32) return first;
  // X coordinates and sizes are 16-bit; no window is larger than that.
  const QRect limit = image.rect().intersected(QRect(0, 0, 32767, 32767));
  size_t bytes = 0;
  for (const QRect& rect : region) {
    const QRect r = rect.intersected(limit);
    bytes += static_cast<size_t>(r.width()) * static_cast<size_t>(r.height()) * 4;
  }
  if (bytes == 0) return first;
  SharedArea& staging = native_->staging;
  shared = shared && Ensure(staging, std::clamp(std::bit_ceil(bytes), kMinStagingBytes, kMaxStagingBytes), false);
  // The last show's pixels may still be read from the staging area; puts
  // over the socket are handled after them anyway.
  if (shared) WaitForServer(staging);
  size_t used = 0;
  for (const QRect& rect : region) {
    const QRect r = rect.intersected(limit);
    if (r.isEmpty()) continue;
    if (!shared) {
      const uint32_t put = PutRows(image, r);
      if (!first) first = put;
      continue;
    }
    const size_t rowBytes = static_cast<size_t>(r.width()) * 4;
    for (int y = r.top(); y <= r.bottom();) {
      size_t fit = (staging.Capacity() - used) / rowBytes;
      if (fit == 0) {
        // Full: wait for the server to read it, then start again.
        MarkRead(staging);
        WaitForServer(staging);
        used = 0;
        fit = staging.Capacity() / rowBytes;
      }
      const int rows = static_cast<int>(std::min<size_t>(fit, static_cast<size_t>(r.bottom() + 1 - y)));
      uint8_t* to = staging.Memory() + used;
      for (int row = 0; row < rows; ++row)
        CopyRow(image, y + row, r.left(), r.width(), to + static_cast<size_t>(row) * rowBytes, defined);
      const xcb_void_cookie_t put = xcb_shm_put_image(
          native_->connection, native_->window, native_->gc, static_cast<uint16_t>(r.width()),
          static_cast<uint16_t>(rows), 0, 0, static_cast<uint16_t>(r.width()), static_cast<uint16_t>(rows),
          static_cast<int16_t>(r.left()), static_cast<int16_t>(y), native_->depth, XCB_IMAGE_FORMAT_Z_PIXMAP, 0,
          staging.Segment(), static_cast<uint32_t>(used));
      if (!first) first = put.sequence;
      used += static_cast<size_t>(rows) * rowBytes;
      y += rows;
    }
  }
  // Not waited for here: the next show waits, usually long after the
  // server is done.
  if (shared) MarkRead(staging);
  xcb_flush(native_->connection);
  return first;
}

}  // namespace glasslate
