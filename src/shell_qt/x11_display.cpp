/*
 * Reads the screen's resolution and copies parts of the root window into QImages, and resizes the
 * bitmap a canvas draws on. Grab tries shared memory first and falls back to a plain XGetImage
 * whenever that gives no image. Both ways accept only one pixel layout, the one that can be copied
 * row by row into RGB32; with another layout the result is a null image.
 */
#include "shell_qt/x11_display.h"

#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace glasslate {

// The string from XResourceManagerString belongs to the display and is not freed here. Without a
// display, resources or a usable entry the answer is 96.
int32_t ReadXftDpi(Display* display) {
  if (!display) return 96;
  const char* resources = XResourceManagerString(display);
  if (!resources) return 96;
  // Lines of "name:\tvalue"; look for Xft.dpi.
  const std::string db(resources);
  size_t pos = 0;
  while (pos < db.size()) {
    const size_t end = std::min(db.find('\n', pos), db.size());
    const std::string line = db.substr(pos, end - pos);
    pos = end + 1;
    if (line.rfind("Xft.dpi:", 0) != 0) continue;
    // The prefix is 8 characters long and strtod skips the tab after it: "Xft.dpi:" followed by a
    // tab and 143.6 gives 144. A value outside 24 to 1200 is passed over and the search goes on.
    const double dpi = std::strtod(line.c_str() + 8, nullptr);
    if (std::isfinite(dpi) && dpi >= 24 && dpi <= 1200) return static_cast<int32_t>(std::lround(dpi));
  }
  return 96;
}

int32_t ReadScreenPixelsPerInch() {
  Display* display = XOpenDisplay(nullptr);
  const int32_t dpi = ReadXftDpi(display);
  if (display) XCloseDisplay(display);
  return dpi;
}

std::unique_ptr<X11DisplayDevice> X11DisplayDevice::Open() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return nullptr;
  return std::unique_ptr<X11DisplayDevice>(new X11DisplayDevice(display));
}

// Open() makes a device only once its display has opened, so there is one to close.
X11DisplayDevice::~X11DisplayDevice() { XCloseDisplay(display_); }

namespace {

// Copies an XImage of depth 24/32 with 32 bits a pixel into an RGB32 image.
QImage ToQImage(XImage* xi) {
  QImage out(xi->width, xi->height, QImage::Format_RGB32);
  if (out.isNull()) return out;
  // Only the pixels of a row are copied, not its padding, since the two images may have different
  // row lengths.
  const size_t rowBytes = static_cast<size_t>(xi->width) * 4;
  for (int y = 0; y < xi->height; ++y)
    std::memcpy(out.scanLine(y), xi->data + static_cast<ptrdiff_t>(y) * xi->bytes_per_line, rowBytes);
  return out;
}

bool IsPlainRgb32(XImage* xi) {
  return xi->bits_per_pixel == 32 && xi->red_mask == 0xFF0000 && xi->green_mask == 0xFF00 &&
         xi->blue_mask == 0xFF && xi->byte_order == LSBFirst;
}

}  // namespace

QImage X11DisplayDevice::Grab(const TRect& rect) {
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  if (w <= 0 || h <= 0) return {};
  const int screen = DefaultScreen(display_);
  const Window root = RootWindow(display_, screen);
  Visual* visual = DefaultVisual(display_, screen);
  const int depth = DefaultDepth(display_, screen);

  if (XShmQueryExtension(display_)) {
    XShmSegmentInfo shm{};
    XImage* xi = XShmCreateImage(display_, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &shm,
                                 static_cast<unsigned>(w), static_cast<unsigned>(h));
    if (xi) {
      shm.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(xi->bytes_per_line) * static_cast<size_t>(h),
                         IPC_CREAT | 0600);
      if (shm.shmid >= 0) {
        shm.shmaddr = xi->data = static_cast<char*>(shmat(shm.shmid, nullptr, 0));
        shm.readOnly = False;
        QImage out;
        if (shm.shmaddr != reinterpret_cast<char*>(-1) && XShmAttach(display_, &shm)) {
          // The pixels are copied out while the segment is still attached; the QImage owns its own
          // memory afterwards.
          if (XShmGetImage(display_, root, xi, rect.left, rect.top, AllPlanes) && IsPlainRgb32(xi))
            out = ToQImage(xi);
          XShmDetach(display_, &shm);
          XSync(display_, False);
        }
        if (shm.shmaddr != reinterpret_cast<char*>(-1)) shmdt(shm.shmaddr);
        // Reached when attaching failed as well, so the segment does not outlive this call.
        shmctl(shm.shmid, IPC_RMID, nullptr);
        // The segment is detached by now, so the image drops its pointer into it before it is
        // destroyed.
        xi->data = nullptr;
        XDestroyImage(xi);
        // A null image here, whether from a failed attach, a failed read or an unsuitable layout,
        // leads on to the plain request.
        if (!out.isNull()) return out;
      } else {
        XDestroyImage(xi);
      }
    }
  }
  // Without shared memory: the plain (slower) request.
  XImage* xi = XGetImage(display_, root, rect.left, rect.top, static_cast<unsigned>(w),
                         static_cast<unsigned>(h), AllPlanes, ZPixmap);
  if (!xi) return {};
  QImage out = IsPlainRgb32(xi) ? ToQImage(xi) : QImage();
  XDestroyImage(xi);
  return out;
}

X11DisplayCanvas::X11DisplayCanvas(X11DisplayDevice& device)
    : CanvasBase(96, LogFont{}, clBlack), device_(device) {}

void QtBitmap::Resize(int32_t width, int32_t height) {
  // A size that cannot be allocated leaves an empty image; the caller sees
  // the size it asked for was not made.
  canvas_.Flush();
  // The product is taken in 64 bits so it cannot overflow. The limit is 268435456 pixels, or 1 GiB
  // at 4 bytes each: 16384 x 16384 just passes.
  if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > (int64_t{1} << 28)) {
    image_ = QImage();
  } else {
    image_ = QImage(width, height, QImage::Format_RGB32);
  }
  canvas_.SetImage(&image_);
}

}  // namespace glasslate
