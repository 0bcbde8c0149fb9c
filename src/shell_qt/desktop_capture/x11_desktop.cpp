#include "shell_qt/desktop_capture/x11_desktop.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/Xlib-xcb.h>
#include <X11/extensions/XShm.h>
#include <xcb/randr.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "shell_qt/canvas/large_image.h"
#include "shell_qt/x11/toolkit_connection.h"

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

int32_t ReadScreenPixelsPerInch() {
  // The toolkit's own connection holds the resource database it read at
  // start; a connection of our own only for this costs the start a
  // millisecond or more.
  if (Display* toolkits = ToolkitXDisplay()) return ReadXftDpi(toolkits);
  Display* display = XOpenDisplay(nullptr);
  const int32_t dpi = ReadXftDpi(display);
  if (display) XCloseDisplay(display);
  return dpi;
}

namespace {

// Rows read at a time: small enough that the one shared segment costs
// little to set up, large enough that the round trips do not count.
constexpr int64_t kStripBytes = 512 * 1024;

bool IsPlainRgb32(const XImage* xi) {
  return xi->bits_per_pixel == 32 && xi->red_mask == 0xFF0000 && xi->green_mask == 0xFF00 &&
         xi->blue_mask == 0xFF && xi->byte_order == LSBFirst;
}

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

// Turns X protocol errors into a result instead of the default handler's
// exit: a server without usable shared memory answers an attach with an
// error, and a read of the root that does not fit is an error too. Xlib's
// handler is process-wide; it is put back before the trap goes.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display) : display_(display) {
    XSync(display_, False);
    failed_ = false;
    previous_ = XSetErrorHandler(&ErrorTrap::Note);
  }
  ~ErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;
  // Whether any request so far failed (waits for the server's answers).
  bool Failed() {
    XSync(display_, False);
    return failed_;
  }

 private:
  static int Note(Display*, XErrorEvent*) {
    failed_ = true;
    return 0;
  }
  static inline bool failed_ = false;
  Display* display_;
  int (*previous_)(Display*, XErrorEvent*);
};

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

void CopyRows(const XImage* from, int rows, QImage& target, QPoint at) {
  const size_t rowBytes = static_cast<size_t>(from->width) * 4;
  for (int y = 0; y < rows; ++y)
    std::memcpy(target.scanLine(at.y() + y) + static_cast<ptrdiff_t>(at.x()) * 4,
                from->data + static_cast<ptrdiff_t>(y) * from->bytes_per_line, rowBytes);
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
  XShmSegmentInfo shm{};
  XImage* image = nullptr;
  int rows = 0;
};

std::unique_ptr<X11DisplayDevice> X11DisplayDevice::Open(Display* kept) {
  Display* display = kept ? kept : XOpenDisplay(nullptr);
  if (!display) return nullptr;
  if (!IsPlainRgb32(display)) {
    if (!kept) XCloseDisplay(display);
    return nullptr;
  }
  return std::unique_ptr<X11DisplayDevice>(new X11DisplayDevice(display, !kept));
}

X11DisplayDevice::X11DisplayDevice(Display* display, bool owned) : display_(display), ownsDisplay_(owned) {
  sharedMemory_ = XShmQueryExtension(display_);
}

X11DisplayDevice::~X11DisplayDevice() {
  DropStrip();
  if (ownsDisplay_) XCloseDisplay(display_);
}

bool X11DisplayDevice::MakeStrip(int width) {
  if (strip_ && strip_->image->width == width) return true;
  DropStrip();
  const int screen = DefaultScreen(display_);
  const int rows = static_cast<int>(std::max<int64_t>(1, kStripBytes / (int64_t{width} * 4)));
  auto strip = std::make_unique<Strip>();
  strip->rows = rows;
  strip->image = XShmCreateImage(display_, DefaultVisual(display_, screen),
                                 static_cast<unsigned>(DefaultDepth(display_, screen)), ZPixmap, nullptr, &strip->shm,
                                 static_cast<unsigned>(width), static_cast<unsigned>(rows));
  if (!strip->image) return false;
  if (!IsPlainRgb32(strip->image)) {
    XDestroyImage(strip->image);
    return false;
  }
  strip->shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(strip->image->bytes_per_line) * static_cast<size_t>(rows),
                            IPC_CREAT | 0600);
  if (strip->shm.shmid < 0) {
    XDestroyImage(strip->image);
    return false;
  }
  void* address = shmat(strip->shm.shmid, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    shmctl(strip->shm.shmid, IPC_RMID, nullptr);
    XDestroyImage(strip->image);
    return false;
  }
  strip->shm.shmaddr = strip->image->data = static_cast<char*>(address);
  strip->shm.readOnly = False;
  bool attached = false;
  {
    ErrorTrap trap(display_);
    attached = XShmAttach(display_, &strip->shm) && !trap.Failed();
  }
  // The segment goes away by itself once both sides have let go of it.
  shmctl(strip->shm.shmid, IPC_RMID, nullptr);
  if (!attached) {
    shmdt(strip->shm.shmaddr);
    strip->image->data = nullptr;
    XDestroyImage(strip->image);
    return false;
  }
  strip_ = std::move(strip);
  return true;
}

void X11DisplayDevice::DropStrip() {
  if (!strip_) return;
  {
    ErrorTrap trap(display_);
    XShmDetach(display_, &strip_->shm);
  }
  shmdt(strip_->shm.shmaddr);
  strip_->image->data = nullptr;
  XDestroyImage(strip_->image);
  strip_.reset();
}

bool X11DisplayDevice::GrabStripsShared(const QRect& source, QImage& target, QPoint at) {
  if (!MakeStrip(source.width())) return false;
  ErrorTrap trap(display_);
  const Window root = DefaultRootWindow(display_);
  XImage* image = strip_->image;
  bool ok = true;
  for (int y = 0; y < source.height() && ok; y += strip_->rows) {
    const int rows = std::min(strip_->rows, source.height() - y);
    image->height = rows;  // the last band may be shorter
    ok = XShmGetImage(display_, root, image, source.left(), source.top() + y, AllPlanes);
    if (ok) CopyRows(image, rows, target, at + QPoint(0, y));
  }
  image->height = strip_->rows;
  return ok && !trap.Failed();
}

bool X11DisplayDevice::GrabStripsPlain(const QRect& source, QImage& target, QPoint at) {
  ErrorTrap trap(display_);
  const Window root = DefaultRootWindow(display_);
  const int bandRows = static_cast<int>(std::max<int64_t>(1, kStripBytes / (int64_t{source.width()} * 4)));
  for (int y = 0; y < source.height(); y += bandRows) {
    const int rows = std::min(bandRows, source.height() - y);
    XImage* image = XGetImage(display_, root, source.left(), source.top() + y, static_cast<unsigned>(source.width()),
                              static_cast<unsigned>(rows), AllPlanes, ZPixmap);
    if (!image) return false;
    const bool plain = IsPlainRgb32(image);
    if (plain) CopyRows(image, rows, target, at + QPoint(0, y));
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
