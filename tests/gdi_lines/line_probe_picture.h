// What the GDI line probe and its test agree on: the picture each line is
// drawn over, the pens, and the probe's text formats.
//
// Input, one line of text per line drawn: "x0 y0 x1 y1 mode colour" with
// mode 13 (copy) or 10 (not-XOR) and the pen colour as 0xRRGGBB; the first
// line of the file is "width height". Output: per line drawn, "line N",
// then "x y rrggbb" for each pixel that differs from the picture, then "end".
#pragma once

#include <cstdint>

namespace gdi_lines {

constexpr int kCopy = 13;    // R2_COPYPEN
constexpr int kNotXor = 10;  // R2_NOTXORPEN

// 0xRRGGBB, as a 32-bit DIB holds it. Bit 7 of blue is always set, so a pen
// without it shows wherever it copies; a not-XOR pen other than white
// changes every pixel it touches.
constexpr uint32_t Background(int64_t x, int64_t y) {
  return static_cast<uint32_t>(((x * 37 + y * 11) & 0xFF) << 16 | ((x ^ (y * 3)) & 0xFF) << 8 | 0x80 |
                               ((x + y) & 0x7F));
}

// The pixel a pen leaves on `under`.
constexpr uint32_t Drawn(int mode, uint32_t pen, uint32_t under) {
  return mode == kNotXor ? ~(under ^ pen) & 0xFFFFFFu : pen;
}

}  // namespace gdi_lines
