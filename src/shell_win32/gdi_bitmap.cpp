#include "shell_win32/gdi_bitmap.h"

namespace glasslate {

GdiBitmap::GdiBitmap(int32_t pixelsPerInch)
    : dc_(CreateCompatibleDC(nullptr)), canvas_(pixelsPerInch, dc_) {}

GdiBitmap::~GdiBitmap() {
  canvas_.SetDc(nullptr);
  if (dc_ && original_) SelectObject(dc_, original_);
  if (bitmap_) DeleteObject(bitmap_);
  if (dc_) DeleteDC(dc_);
}

void GdiBitmap::Resize(int32_t width, int32_t height) {
  // The wish is kept even when no bitmap results: width 800 with height 0 holds 0 x 0, and a later
  // height of 600 makes 800 x 600.
  wantWidth_ = width;
  wantHeight_ = height;
  if (!dc_) return;
  HBITMAP fresh = nullptr;
  if (width > 0 && height > 0) {
    // The display's own pixel format, as the screen context has it.
    HDC screen = GetDC(nullptr);
    fresh = CreateCompatibleBitmap(screen, width, height);
    ReleaseDC(nullptr, screen);
  }
  if (fresh) {
    // The new bitmap goes in before the old one is deleted below, since GDI does not delete a
    // selected bitmap.
    HGDIOBJ previous = SelectObject(dc_, fresh);
    if (!original_) original_ = previous;
  } else if (original_) {
    SelectObject(dc_, original_);
  }
  if (bitmap_) DeleteObject(bitmap_);
  bitmap_ = fresh;
  width_ = fresh ? width : 0;
  height_ = fresh ? height : 0;
}

std::unique_ptr<GdiDisplayDevice> GdiDisplayDevice::Open(int32_t pixelsPerInch) {
  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (!dc) return nullptr;
  // The picture's (0, 0) is the virtual screen's top-left, which lies left
  // of or above the primary monitor's when another monitor is there.
  SetViewportOrgEx(dc, GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), nullptr);
  return std::unique_ptr<GdiDisplayDevice>(new GdiDisplayDevice(dc, pixelsPerInch));
}

std::unique_ptr<Canvas> GdiDisplayDevice::CreateCanvas() { return std::make_unique<GdiCanvas>(pixelsPerInch_, dc_); }

GdiDisplayDevice::~GdiDisplayDevice() { DeleteDC(dc_); }

}  // namespace glasslate
