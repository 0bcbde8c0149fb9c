#include "shell_qt/desktop_capture/x11_desktop.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/Xlib-xcb.h>
#include <xcb/randr.h>
#include <xcb/shm.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "shell_qt/canvas/large_image.h"
#include "shell_qt/session/session.h"
#include "shell_qt/x11/session.h"
#include "shell_qt/x11/shared_segment.h"

namespace glasslate {

int32_t XftDpiOf(std::string_view resources) {
  // Lines of "name:\tvalue". The value is written with a point whatever
  // the user's locale; by now the toolkit has set the C library's locale,
  // under which strtod would stop at that point where the decimal
  // separator is a comma.
  size_t pos = 0;
  while (pos < resources.size()) {
    const size_t end = std::min(resources.find('\n', pos), resources.size());
    std::string_view line = resources.substr(pos, end - pos);
    pos = end + 1;
    constexpr std::string_view kName = "Xft.dpi:";
    if (!line.starts_with(kName)) continue;
    line.remove_prefix(kName.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    if (line.starts_with('+')) line.remove_prefix(1);
    double dpi = 0;
    const bool read = std::from_chars(line.data(), line.data() + line.size(), dpi).ec == std::errc();
    if (read && std::isfinite(dpi) && dpi >= 24 && dpi <= 1200)
      return static_cast<int32_t>(std::lround(dpi));
  }
  return kDesignPixelsPerInch;
}

int32_t ReadXftDpi(Display* display) {
  if (!display) return kDesignPixelsPerInch;
  const char* resources = XResourceManagerString(display);
  return resources ? XftDpiOf(resources) : kDesignPixelsPerInch;
}

int32_t ReadScreenPixelsPerInch(const Session& session) {
  // The toolkit's own connection holds the resource database it read at
  // start; a connection of our own only for this costs the start a
  // millisecond or more.
  if (session.X11() && session.X11()->ToolkitDisplay()) return ReadXftDpi(session.X11()->ToolkitDisplay());
  X11Session standalone(nullptr, nullptr);
  return ReadXftDpi(standalone.Extra());
}

namespace {

// Rows read at a time: small enough that the one shared segment costs
// little to set up, large enough that the round trips do not count.
constexpr int64_t kStripBytes = 512 * 1024;

bool IsPlainRgb32(Display* display) {
  const int screen = DefaultScreen(display);
  const int depth = DefaultDepth(display, screen);
  const Visual* visual = DefaultVisual(display, screen);
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  bool bits32 = false;
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == depth) bits32 = formats[i].bits_per_pixel == 32;
  if (formats) XFree(formats);
  return bits32 && (depth == 24 || depth == 32) && visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 &&
         visual->blue_mask == 0xFF && ImageByteOrder(display) == LSBFirst;
}

// XWayland serves X programs in a Wayland session; the windows of Wayland
// programs are not its to read. It names its outputs (RandR) XWAYLAND0,
// XWAYLAND1, ...
bool IsXWayland(Display* display) {
  xcb_connection_t* connection = XGetXCBConnection(display);
  const xcb_query_extension_reply_t* randr = xcb_get_extension_data(connection, &xcb_randr_id);
  if (!randr || !randr->present) return false;
  const auto root = static_cast<xcb_window_t>(DefaultRootWindow(display));
  xcb_randr_get_screen_resources_current_reply_t* resources = xcb_randr_get_screen_resources_current_reply(
      connection, xcb_randr_get_screen_resources_current(connection, root), nullptr);
  if (!resources) return false;
  bool xwayland = false;
  const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources);
  const int count = xcb_randr_get_screen_resources_current_outputs_length(resources);
  for (int i = 0; i < count && !xwayland; ++i) {
    xcb_randr_get_output_info_reply_t* info = xcb_randr_get_output_info_reply(
        connection, xcb_randr_get_output_info(connection, outputs[i], resources->config_timestamp), nullptr);
    if (!info) continue;
    const auto* name = reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info));
    const int length = xcb_randr_get_output_info_name_length(info);
    xwayland = std::string_view(name, static_cast<size_t>(length)).starts_with("XWAYLAND");
    std::free(info);
  }
  std::free(resources);
  return xwayland;
}

bool AllBlack(const QImage& image, const QRect& rect) {
  const QRect r = rect.intersected(image.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = r.left(); x <= r.right(); ++x)
      if ((row[x] & 0xFFFFFFu) != 0) return false;
  }
  return true;
}

// Copies `rows` rows of `width` pixels, `bytesPerLine` apart in `from`.
void CopyRows(const uint8_t* from, int width, int bytesPerLine, int rows, QImage& target, QPoint at) {
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  for (int y = 0; y < rows; ++y)
    std::memcpy(target.scanLine(at.y() + y) + static_cast<ptrdiff_t>(at.x()) * 4,
                from + static_cast<ptrdiff_t>(y) * bytesPerLine, rowBytes);
}

// Whether an image read from the root holds 32-bit RGB pixels as the
// picture keeps them.
bool IsPlainRgb32(const XImage* xi) {
  return xi->bits_per_pixel == 32 && xi->red_mask == 0xFF0000 && xi->green_mask == 0xFF00 &&
         xi->blue_mask == 0xFF && xi->byte_order == LSBFirst;
}

void FillBlack(QImage& target, const QRect& rect) {
  const QRect r = rect.intersected(target.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(target.scanLine(y));
    std::fill(row + r.left(), row + r.left() + r.width(), qRgb(0, 0, 0));
  }
}

}  // namespace

struct X11DisplayDevice::Strip {
  std::unique_ptr<X11SharedSegment> shared;
  int width = 0;
  int rows = 0;
};

std::unique_ptr<X11DisplayDevice> X11DisplayDevice::Open(X11Session& session) {
  Display* display = session.Extra();
  if (!display || !IsPlainRgb32(display)) return nullptr;
  return std::unique_ptr<X11DisplayDevice>(new X11DisplayDevice(session, nullptr));
}

std::unique_ptr<X11DisplayDevice> X11DisplayDevice::Open() {
  auto own = std::make_unique<X11Session>(nullptr, nullptr);
  Display* display = own->Extra();
  if (!display || !IsPlainRgb32(display)) return nullptr;
  X11Session& session = *own;
  return std::unique_ptr<X11DisplayDevice>(new X11DisplayDevice(session, std::move(own)));
}

X11DisplayDevice::X11DisplayDevice(X11Session& session, std::unique_ptr<X11Session> owned)
    : ownSession_(std::move(owned)), session_(session), display_(session.Extra()) {
  sharedMemory_ = session_.SharedMemory();
}

X11DisplayDevice::~X11DisplayDevice() { DropStrip(); }

bool X11DisplayDevice::MakeStrip(int width) {
  if (strip_ && strip_->width == width) return true;
  DropStrip();
  const int rows = static_cast<int>(std::max<int64_t>(1, kStripBytes / (int64_t{width} * 4)));
  bool serverRefused = false;
  std::unique_ptr<X11SharedSegment> shared = X11SharedSegment::Attach(
      XGetXCBConnection(display_), static_cast<size_t>(width) * 4 * static_cast<size_t>(rows), true, serverRefused);
  if (!shared) return false;
  strip_ = std::make_unique<Strip>(Strip{std::move(shared), width, rows});
  return true;
}

void X11DisplayDevice::DropStrip() { strip_.reset(); }

bool X11DisplayDevice::GrabStripsShared(const QRect& source, QImage& target, QPoint at) {
  if (!MakeStrip(source.width())) return false;
  xcb_connection_t* connection = XGetXCBConnection(display_);
  const auto root = static_cast<xcb_window_t>(DefaultRootWindow(display_));
  const size_t rowBytes = static_cast<size_t>(source.width()) * 4;
  for (int y = 0; y < source.height(); y += strip_->rows) {
    const int rows = std::min(strip_->rows, source.height() - y);  // the last band may be shorter
    xcb_generic_error_t* error = nullptr;
    xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(
        connection,
        xcb_shm_get_image(connection, root, static_cast<int16_t>(source.left()), static_cast<int16_t>(source.top() + y),
                          static_cast<uint16_t>(source.width()), static_cast<uint16_t>(rows), ~0u,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, strip_->shared->Id(), 0),
        &error);
    // Rows as the server pads them; a padding the strip cannot hold fails
    // the read above.
    const size_t bytesPerLine = reply ? reply->size / static_cast<size_t>(rows) : 0;
    std::free(reply);
    std::free(error);
    if (bytesPerLine < rowBytes) return false;
    CopyRows(strip_->shared->Memory(), source.width(), static_cast<int>(bytesPerLine), rows, target,
             at + QPoint(0, y));
  }
  return true;
}

bool X11DisplayDevice::GrabStripsPlain(const QRect& source, QImage& target, QPoint at) {
  X11Session::ErrorTrap trap(session_);
  const Window root = DefaultRootWindow(display_);
  const int bandRows = static_cast<int>(std::max<int64_t>(1, kStripBytes / (int64_t{source.width()} * 4)));
  for (int y = 0; y < source.height(); y += bandRows) {
    const int rows = std::min(bandRows, source.height() - y);
    XImage* image = XGetImage(display_, root, source.left(), source.top() + y, static_cast<unsigned>(source.width()),
                              static_cast<unsigned>(rows), AllPlanes, ZPixmap);
    if (!image) return false;
    const bool plain = IsPlainRgb32(image);
    if (plain)
      CopyRows(reinterpret_cast<const uint8_t*>(image->data), image->width, image->bytes_per_line, rows, target,
               at + QPoint(0, y));
    XDestroyImage(image);
    if (!plain) return false;
  }
  return !trap.Failed();
}

bool X11DisplayDevice::GrabInto(const QRect& source, QImage& target, QPoint at) {
  if (source.isEmpty()) return true;
  if (target.format() != QImage::Format_RGB32 || !target.rect().contains(QRect(at, source.size()))) return false;
  const int screen = DefaultScreen(display_);
  const QRect root(0, 0, DisplayWidth(display_, screen), DisplayHeight(display_, screen));
  const QRect inside = source.intersected(root);
  if (inside != source) {
    // Off the root there is nothing to read; asking for it is an error.
    FillBlack(target, QRect(at, source.size()));
    if (inside.isEmpty()) return true;
  }
  const QPoint insideAt = at + (inside.topLeft() - source.topLeft());
  bool read = sharedMemory_ && GrabStripsShared(inside, target, insideAt);
  if (!read) {
    sharedMemory_ = false;  // not offered, or refused: read through the connection from now on
    DropStrip();
    read = GrabStripsPlain(inside, target, insideAt);
  }
  // XWayland holds only the X windows' pixels, and not always those: its
  // root reads as an error, or as black. A desktop with this program's
  // window on it is never all black, so a read with any other pixel is the
  // desktop, and the server's outputs are asked for only otherwise (their
  // names cost round trips while the user waits for the picture).
  if (read && !AllBlack(target, QRect(insideAt, inside.size()))) return true;
  const bool xwayland = IsXWayland(display_);
  if (read && !xwayland) return true;
  FillBlack(target, QRect(insideAt, inside.size()));
  readError_ = xwayland ? "This X server runs inside a Wayland session and cannot see the desktop's other windows."
                        : "The X server refused to give the desktop's pixels.";
  return false;
}

QImage X11DisplayDevice::Grab(const QRect& source) {
  QImage out = NewLargeImage(source.size());
  if (out.isNull() || !GrabInto(source, out, QPoint(0, 0))) return {};
  return out;
}

X11DisplayCanvas::X11DisplayCanvas(X11DisplayDevice& device)
    : CanvasBase(kDesignPixelsPerInch, LogFont{}, clBlack), device_(device) {}

std::unique_ptr<Canvas> X11DisplayDevice::CreateCanvas() { return std::make_unique<X11DisplayCanvas>(*this); }

namespace {
QRect SourceRect(const TRect& rect) {
  return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)).normalized();
}
}  // namespace

QImage X11DisplayCanvas::PixelsOf(const TRect& rect) { return device_.Grab(SourceRect(rect)); }

bool X11DisplayCanvas::CopyInto(const TRect& rect, QImage& target, QPoint at) {
  const QRect source = SourceRect(rect);
  if (target.format() != QImage::Format_RGB32 || !target.rect().contains(QRect(at, source.size()))) return false;
  // A failed read leaves black, as a failed PixelsOf does: the copy is done
  // either way.
  device_.GrabInto(source, target, at);
  return true;
}

}  // namespace glasslate
