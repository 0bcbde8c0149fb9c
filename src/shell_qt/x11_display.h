// The X display as the capture modes and the calibration see it: the
// resolution from Xft.dpi, and the whole desktop copied from the root
// window (shared-memory grab where the server offers it).
#pragma once

#include <QImage>
#include <cstdint>

#include "platform/host.h"
#include "shell_qt/qt_canvas.h"

typedef struct _XDisplay Display;

namespace glasslate {

// Xft.dpi from the X resource database, rounded; 96 when unset or absurd.
int32_t ReadXftDpi(Display* display);
// The screen's logical resolution, read once at start from the display.
int32_t ReadScreenPixelsPerInch();

// A connection of its own to the display, from which the root is read.
class X11DisplayDevice : public DisplayDevice {
 public:
  // Null when the display cannot be opened.
  static std::unique_ptr<X11DisplayDevice> Open();
  ~X11DisplayDevice() override;
  // The root window's pixels of `rect` as RGB32; null on failure.
  QImage Grab(const TRect& rect);

 private:
  explicit X11DisplayDevice(Display* display) : display_(display) {}
  Display* display_;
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
  QImage PixelsOf(const TRect& rect) override { return device_.Grab(rect); }

 private:
  X11DisplayDevice& device_;
};

// An image with a Qt canvas of its own.
class QtBitmap : public TBitmap {
 public:
  explicit QtBitmap(int32_t pixelsPerInch) : canvas_(pixelsPerInch, &image_) {}
  int32_t Width() const override { return image_.width(); }
  int32_t Height() const override { return image_.height(); }
  void SetWidth(int32_t width) override { Resize(width, std::max(image_.height(), 1)); }
  void SetHeight(int32_t height) override { Resize(std::max(image_.width(), 1), height); }
  Canvas& GetCanvas() override { return canvas_; }
  QImage& Image() { return image_; }

 private:
  void Resize(int32_t width, int32_t height);
  QImage image_;
  QtCanvas canvas_;
};

}  // namespace glasslate
