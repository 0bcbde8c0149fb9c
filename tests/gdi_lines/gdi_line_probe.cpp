// A Windows console program: draws each line of its input file with
// MoveToEx and LineTo and a one-pixel solid pen on a 32-bit DIB section,
// and writes the pixels each line changed (formats in line_probe_picture.h).
// With "canvas", the lines go through the Windows shell's canvas instead.
//
//   gdi_line_probe.exe LINES OUT [canvas]
#include "platform/windows/win32.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "line_probe_picture.h"
#include "shell_win32/gdi_canvas.h"

namespace {

// Gives back 1 so that main can end on a failed step with one `return Fail(...)`; wrong arguments
// end with 2 instead.
int Fail(const char* what) {
  std::fprintf(stderr, "gdi_line_probe: %s (error %lu)\n", what, GetLastError());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "canvas") == 0)) {
    std::fprintf(stderr, "usage: gdi_line_probe LINES OUT [canvas]\n");
    return 2;
  }
  const bool throughCanvas = argc == 4;
  FILE* in = std::fopen(argv[1], "r");
  if (!in) return Fail("cannot read the lines");
  int width = 0, height = 0;
  if (std::fscanf(in, "%d %d", &width, &height) != 2 || width <= 0 || height <= 0) return Fail("no surface size");

  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down rows
  info.bmiHeader.biPlanes = 1;
  // At 32 bits a pixel the rows carry no padding, so pixel (x, y) is at y * width + x: with a
  // width of 10, (3, 2) is element 23.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap || !bits) return Fail("CreateDIBSection");
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return Fail("CreateCompatibleDC");
  SelectObject(dc, bitmap);
  auto* pixels = static_cast<uint32_t*>(bits);

  FILE* out = std::fopen(argv[2], "w");
  if (!out) return Fail("cannot write the pixels");
  long x0, y0, x1, y1;
  int mode = 0;
  unsigned colour = 0;
  // Stops at the first record that does not give all six fields, whether at the end of the file or
  // at malformed text. The colour is read as hex, the mode as decimal.
  for (int n = 0; std::fscanf(in, "%ld %ld %ld %ld %d %x", &x0, &y0, &x1, &y1, &mode, &colour) == 6; ++n) {
    // The surface is repainted for each line, so the differences found below belong to this line
    // alone and a mixing pen mode meets known pixels.
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels[y * width + x] = gdi_lines::Background(x, y);
    if (throughCanvas) {
      glasslate::GdiCanvas canvas(96, dc);
      // Swaps red and blue: 123456 in the input becomes 0x563412.
      canvas.SetPenColor((colour >> 16 & 0xFF) | (colour & 0xFF00) | (colour & 0xFF) << 16);
      // Any mode but kNotXor draws as a plain copy here, while the direct path hands the number to
      // SetROP2 as it is.
      canvas.SetPenMode(mode == gdi_lines::kNotXor ? glasslate::TPenMode::pmNotXor : glasslate::TPenMode::pmCopy);
      canvas.MoveTo(static_cast<int32_t>(x0), static_cast<int32_t>(y0));
      canvas.LineTo(static_cast<int32_t>(x1), static_cast<int32_t>(y1));
    } else {
      HPEN pen = CreatePen(PS_SOLID, 1, RGB(colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF));
      if (!pen) return Fail("CreatePen");
      HGDIOBJ old = SelectObject(dc, pen);
      SetROP2(dc, mode);
      MoveToEx(dc, static_cast<int>(x0), static_cast<int>(y0), nullptr);
      // LineTo leaves out the end point: (0, 0) to (3, 0) covers x 0 to 2.
      if (!LineTo(dc, static_cast<int>(x1), static_cast<int>(y1))) return Fail("LineTo");
      // A pen cannot be deleted while it is selected, so the old one goes back first.
      SelectObject(dc, old);
      DeleteObject(pen);
    }
    // GDI may batch drawing calls; without the flush the loop could read pixels not yet drawn.
    GdiFlush();
    std::fprintf(out, "line %d\n", n);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        // The top byte of a BI_RGB pixel holds no colour, so it is masked off. A drawn pixel that
        // ends up equal to the background is not listed.
        const uint32_t p = pixels[y * width + x] & 0xFFFFFFu;
        if (p != gdi_lines::Background(x, y)) std::fprintf(out, "%d %d %06x\n", x, y, static_cast<unsigned>(p));
      }
    std::fprintf(out, "end\n");
  }
  std::fclose(out);
  std::fclose(in);
  // The DC goes first because the bitmap is still selected into it.
  DeleteDC(dc);
  DeleteObject(bitmap);
  return 0;
}
