/*
 * Sends rectangles of an RGB32 image to a widget's X window as put-image requests over the
 * connection Qt already holds. The factory method settles what later calls rely on, namely
 * connection, window, depth and graphics context, and returns null if a check fails. Showing a
 * region cuts each rectangle to the image, then sends it in bands of bounded size. Closing each
 * show with a flush pushes out whatever is still buffered.
 */
#include "shell_qt/x11_presenter.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace glasslate {

namespace {

// Pixels per request at most: well under any server's request limit, and
// small enough that the server's request buffer stays small.
constexpr int64_t kRequestBytes = 256 * 1024;

// Pixels go out unconverted, so the server must take the low byte first, 32 bits per pixel and
// rows padded to 32 bits. Depth alone does not tell this, hence the search of the format list.
bool TakesRgb32(xcb_connection_t* connection, uint8_t depth) {
  const xcb_setup_t* setup = xcb_get_setup(connection);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST || (depth != 24 && depth != 32)) return false;
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
    if (it.data->depth == depth) return it.data->bits_per_pixel == 32 && it.data->scanline_pad == 32;
  return false;
}

}  // namespace

struct X11Presenter::Native {
  xcb_connection_t* connection;
  xcb_window_t window;
  xcb_gcontext_t gc;
  uint8_t depth;
};

std::unique_ptr<X11Presenter> X11Presenter::For(QWidget& widget) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
  if (!connection) return nullptr;
  const auto window = static_cast<xcb_window_t>(widget.winId());
  xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr);
  if (!geometry) return nullptr;
  // Kept for the puts: a Z-format image whose depth differs from the window's is refused by the
  // server.
  const uint8_t depth = geometry->depth;
  free(geometry);
  if (!TakesRgb32(connection, depth)) return nullptr;
  const xcb_gcontext_t gc = xcb_generate_id(connection);
  const uint32_t noExposures = 0;
  xcb_create_gc(connection, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  return std::unique_ptr<X11Presenter>(new X11Presenter(std::make_unique<Native>(Native{connection, window, gc, depth})));
}

X11Presenter::X11Presenter(std::unique_ptr<Native> native) : native_(std::move(native)) {}

// Only the graphics context is released here; the connection is Qt's and the window is the
// widget's.
X11Presenter::~X11Presenter() {
  xcb_free_gc(native_->connection, native_->gc);
  xcb_flush(native_->connection);
}

void X11Presenter::PutRows(const QImage& image, const QRect& rect) {
  const int64_t rowBytes = int64_t{rect.width()} * 4;
  // At 1920 pixels a row takes 7680 bytes, so a band holds 262144 / 7680 = 34 rows. The minimum of
  // 1 keeps the loop advancing; an empty rectangle would divide by zero, so callers filter those
  // out.
  const int bandRows = static_cast<int>(std::max<int64_t>(1, kRequestBytes / rowBytes));
  const bool wholeRows = rect.left() == 0 && rect.width() == image.width() && image.bytesPerLine() == rowBytes;
  for (int y = rect.top(); y <= rect.bottom(); y += bandRows) {
    // QRect's bottom is the last row inside, hence the + 1.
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
    // The data is buffered or written before this returns, so the next band may reuse the scratch
    // rows.
    xcb_put_image(native_->connection, XCB_IMAGE_FORMAT_Z_PIXMAP, native_->window, native_->gc,
                  static_cast<uint16_t>(rect.width()), static_cast<uint16_t>(rows), static_cast<int16_t>(rect.left()),
                  static_cast<int16_t>(y), 0, native_->depth, static_cast<uint32_t>(rowBytes * rows), data);
  }
}

void X11Presenter::Show(const QImage& image, const QRegion& region) {
  if (image.format() != QImage::Format_RGB32) return;
  // X coordinates and sizes are 16-bit; no window is larger than that.
  const QRect limit = image.rect().intersected(QRect(0, 0, 32767, 32767));
  for (const QRect& rect : region) {
    const QRect r = rect.intersected(limit);
    if (!r.isEmpty()) PutRows(image, r);
  }
  xcb_flush(native_->connection);
}

}  // namespace glasslate
