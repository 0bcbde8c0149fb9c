// The gauges of gauge_drawings.h drawn by the Windows shell's canvas on a
// 32-bit DIB section, each written whole and with its text left out:
// DIR/gdi-NAME.rgb and DIR/gdi-NAME-lines.rgb.
//
//   wine gdi_gauge_pixels.exe DIR
#include "platform/windows/win32.h"

#include <cstdio>

#include "gauge_drawings.h"
#include "shell_win32/gdi_canvas.h"

namespace {

// Draws every gauge twice through the same Draw code, once per canvas type, so the second picture
// lacks just what TextOut would have put there. Draw returns the pixels from the top row down, or
// an empty vector when GDI gives no bitmap or DC. main treats that like a failed write and stops
// with status 1, leaving files already written in place.
class LinesOnlyCanvas : public glasslate::GdiCanvas {
 public:
  using GdiCanvas::GdiCanvas;
  void TextOut(int32_t, int32_t, const std::string&) override {}
};

template <typename CanvasType>
std::vector<uint32_t> Draw(const shell_pixels::GaugeDrawing& drawing) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = shell_pixels::kWidth;
  // Negative makes the DIB top-down, so bits begins with the top row, as WritePixels expects; +500
  // would put the bottom row first.
  info.bmiHeader.biHeight = -shell_pixels::kHeight;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  std::vector<uint32_t> pixels;
  if (!bitmap || !bits || !dc) return pixels;
  HGDIOBJ old = SelectObject(dc, bitmap);
  {
    CanvasType canvas(96, dc);
    drawing.draw(canvas);
  }
  // GDI may batch its calls; without the flush, bits could be read before the last ones land.
  GdiFlush();
  const auto* p = static_cast<const uint32_t*>(bits);
  // The mask clears the unused top byte: 0xFFC0C0C0 becomes 0x00C0C0C0.
  for (int i = 0; i < shell_pixels::kWidth * shell_pixels::kHeight; ++i) pixels.push_back(p[i] & 0xFFFFFFu);
  // A bitmap still selected into a DC cannot be deleted.
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bitmap);
  return pixels;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: gdi_gauge_pixels DIR\n");
    return 2;
  }
  const std::string dir = argv[1];
  for (const auto& drawing : shell_pixels::kDrawings) {
    const std::vector<uint32_t> whole = Draw<glasslate::GdiCanvas>(drawing);
    const std::vector<uint32_t> lines = Draw<LinesOnlyCanvas>(drawing);
    if (whole.empty() || lines.empty() ||
        !shell_pixels::WritePixels(dir + "/gdi-" + drawing.name + ".rgb", whole) ||
        !shell_pixels::WritePixels(dir + "/gdi-" + drawing.name + "-lines.rgb", lines)) {
      std::fprintf(stderr, "gdi_gauge_pixels: cannot draw or write into %s\n", dir.c_str());
      return 1;
    }
  }
  return 0;
}
