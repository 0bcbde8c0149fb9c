// The X display as the capture modes and the calibration see it: the
// resolution from Xft.dpi, and the whole desktop copied from the root
// window straight into the desktop picture (shared-memory grab where the
// server offers it).
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/host.h"
#include "shell_qt/canvas/qt_canvas.h"

typedef struct _XDisplay Display;

namespace glasslate {

class Session;
class X11Session;

// Xft.dpi from the text of an X resource database, rounded; 96 when unset
// or absurd. The same in every locale.
int32_t XftDpiOf(std::string_view resources);
// Xft.dpi from the display's resource database, as XftDpiOf reads it.
int32_t ReadXftDpi(Display* display);
// The screen's logical resolution, read once at start from the display:
// the toolkit's connection where the toolkit is on X11, else one opened
// for the read.
int32_t ReadScreenPixelsPerInch(const Session& session);

// The display's root, read through an X11Session's extra connection, apart
// from the toolkit's.
class X11DisplayDevice : public DisplayDevice {
 public:
  // Null when the display cannot be opened or its pixels are not 32-bit
  // RGB (the only format the desktop picture is kept in). Borrows the
  // extra connection of `session`, opened ahead (opening one costs
  // milliseconds the moment a capture starts), while the device lives.
  static std::unique_ptr<X11DisplayDevice> Open(X11Session& session);
  // The same through a connection of its own to the default display.
  static std::unique_ptr<X11DisplayDevice> Open();
  ~X11DisplayDevice() override;
  X11DisplayDevice(const X11DisplayDevice&) = delete;
  X11DisplayDevice& operator=(const X11DisplayDevice&) = delete;

  // Copies the root window's pixels of `source` into `target` (RGB32, which
  // must hold the rectangle of source's size at `at`). Parts of `source`
  // off the root read as black. False when the display gave no pixels; the
  // target is then black there.
  bool GrabInto(const QRect& source, QImage& target, QPoint at);
  // The root window's pixels of `source` as a new image; null on failure.
  QImage Grab(const QRect& source);
  std::unique_ptr<Canvas> CreateCanvas() override;
  std::string ReadError() const override { return readError_; }

 private:
  X11DisplayDevice(X11Session& session, std::unique_ptr<X11Session> owned);
  bool GrabStripsShared(const QRect& source, QImage& target, QPoint at);
  bool GrabStripsPlain(const QRect& source, QImage& target, QPoint at);
  bool MakeStrip(int width);
  void DropStrip();

  // Set when the device opened its own.
  std::unique_ptr<X11Session> ownSession_;
  X11Session& session_;
  Display* display_;
  // A band of rows read at a time through shared memory and copied on: one
  // small segment, reused, rather than a second full-screen buffer.
  struct Strip;
  std::unique_ptr<Strip> strip_;
  bool sharedMemory_ = true;
  std::string readError_;
};

// The canvas over the whole display. It is only ever read from: drawing on
// the live desktop is nothing the system does, so its drawing calls do
// nothing.
class X11DisplayCanvas : public CanvasBase, public PixelSource {
 public:
  explicit X11DisplayCanvas(X11DisplayDevice& device);
  void MoveTo(int32_t, int32_t) override {}
  void LineTo(int32_t, int32_t) override {}
  void Arc(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
  void Ellipse(int32_t, int32_t, int32_t, int32_t) override {}
  void TextOut(int32_t, int32_t, const std::string&) override {}
  int32_t TextWidth(const std::string&) override { return 0; }
  void FillRect(const TRect&) override {}
  void CopyRect(const TRect&, Canvas&, const TRect&) override {}
  PixelSource* AsPixelSource() override { return this; }
  QImage PixelsOf(const TRect& rect) override;
  // Reads the root straight into the target, with no full-screen image
  // between.
  bool CopyInto(const TRect& rect, QImage& target, QPoint at) override;

 private:
  X11DisplayDevice& device_;
};

}  // namespace glasslate
