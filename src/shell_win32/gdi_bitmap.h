// Bitmaps and the whole-display device context for the desktop picture.
#pragma once

#include "platform/windows/win32.h"

#include <memory>

#include "platform/host.h"
#include "shell_win32/gdi_canvas.h"

namespace glasslate {

// A bitmap in the display's pixel format with a memory context of its own.
class GdiBitmap : public TBitmap {
 public:
  explicit GdiBitmap(int32_t pixelsPerInch);
  ~GdiBitmap() override;
  GdiBitmap(const GdiBitmap&) = delete;
  GdiBitmap& operator=(const GdiBitmap&) = delete;

  // The size actually held: a size the system cannot provide leaves the
  // bitmap empty (0 x 0), and the caller sees that.
  int32_t Width() const override { return width_; }
  int32_t Height() const override { return height_; }
  void SetWidth(int32_t width) override { Resize(width, wantHeight_); }
  void SetHeight(int32_t height) override { Resize(wantWidth_, height); }
  Canvas& GetCanvas() override { return canvas_; }

 private:
  void Resize(int32_t width, int32_t height);

  HDC dc_;
  HGDIOBJ original_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  int32_t wantWidth_ = 0, wantHeight_ = 0;
  int32_t width_ = 0, height_ = 0;
  GdiCanvas canvas_;
};

// CreateDCA("DISPLAY"): the whole display, released with DeleteDC.
class GdiDisplayDevice : public DisplayDevice {
 public:
  static std::unique_ptr<GdiDisplayDevice> Open(int32_t pixelsPerInch);
  ~GdiDisplayDevice() override;
  GdiDisplayDevice(const GdiDisplayDevice&) = delete;
  GdiDisplayDevice& operator=(const GdiDisplayDevice&) = delete;
  std::unique_ptr<Canvas> CreateCanvas() override;

 private:
  GdiDisplayDevice(HDC dc, int32_t pixelsPerInch) : dc_(dc), pixelsPerInch_(pixelsPerInch) {}
  HDC dc_;
  int32_t pixelsPerInch_;
};

}  // namespace glasslate
