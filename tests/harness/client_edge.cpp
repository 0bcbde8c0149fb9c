#include "client_edge.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace e2e {
namespace {

// Whether `seen` is `base` darkened by the same factor, between 0.85 and 1,
// in every channel (each within rounding).
bool SlightlyDarker(uint32_t seen, uint32_t base) {
  if (seen == base) return false;
  for (int shift : {16, 8, 0}) {
    const int s = static_cast<int>((seen >> shift) & 0xFF), b = static_cast<int>((base >> shift) & 0xFF);
    if (s > b || s * 100 < b * 85) return false;
  }
  // The same factor: channels compared crosswise, within one step of rounding.
  const int sr = (seen >> 16) & 0xFF, sg = (seen >> 8) & 0xFF, sb = seen & 0xFF;
  const int br = (base >> 16) & 0xFF, bg = (base >> 8) & 0xFF, bb = base & 0xFF;
  auto alike = [](int s1, int b1, int s2, int b2) { return std::abs(s1 * b2 - s2 * b1) <= std::max(b1, b2) + 1; };
  return alike(sr, br, sg, bg) && alike(sg, bg, sb, bb) && alike(sr, br, sb, bb);
}

bool OnEdge(const Rect& c, int x, int y) {
  const int dx = std::min(x - c.x, c.x + c.width - 1 - x), dy = std::min(y - c.y, c.y + c.height - 1 - y);
  return dx == 0 || dy == 0 || (dx < kRoundedCorner && dy < kRoundedCorner);
}

}  // namespace

void UnshadeClientEdge(ScreenImage& image, const Rect& client) {
  const ScreenImage seen = image;
  constexpr int kNear = 4;
  for (int y = std::max(client.y, image.Y()); y < std::min(client.y + client.height, image.Y() + image.Height()); ++y)
    for (int x = std::max(client.x, image.X()); x < std::min(client.x + client.width, image.X() + image.Width());
         ++x) {
      if (!OnEdge(client, x, y)) continue;
      const uint32_t here = seen.At(x, y);
      bool done = false;
      for (int ny = y - kNear; ny <= y + kNear && !done; ++ny)
        for (int nx = x - kNear; nx <= x + kNear && !done; ++nx) {
          if (!seen.Contains(nx, ny) || nx < client.x || ny < client.y || nx >= client.x + client.width ||
              ny >= client.y + client.height || OnEdge(client, nx, ny))
            continue;
          if (SlightlyDarker(here, seen.At(nx, ny))) {
            image.Set(x, y, seen.At(nx, ny));
            done = true;
          }
        }
    }
}

}  // namespace e2e
