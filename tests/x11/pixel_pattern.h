// A picture for pixel tests on the X server, in which every pixel differs
// from its neighbours: a pixel that lands in the wrong place shows.
#pragma once

#include <cstdint>

inline uint32_t PatternAt(int x, int y) {
  return static_cast<uint32_t>(((x * 7) ^ (y * 13)) & 0xFF) << 16 | static_cast<uint32_t>((x + 3 * y) & 0xFF) << 8 |
         static_cast<uint32_t>((x / 5 + y / 3) & 0xFF);
}
