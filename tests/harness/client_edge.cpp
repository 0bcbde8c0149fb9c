#include "client_edge.h"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>

namespace e2e {
namespace {

// Whether `seen` is `base` darkened by the same factor, between 0.65 and 1,
// in every channel (each within rounding).
bool SlightlyDarker(uint32_t seen, uint32_t base) {
  if (seen == base) return false;
  for (int shift : {16, 8, 0}) {
    const int s = static_cast<int>((seen >> shift) & 0xFF), b = static_cast<int>((base >> shift) & 0xFF);
    if (s > b || s * 100 < b * 65) return false;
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
  auto inside = [&](int x, int y) {
    return seen.Contains(x, y) && x >= client.x && y >= client.y && x < client.x + client.width &&
           y < client.y + client.height && !OnEdge(client, x, y);
  };
  // The colours looked at: along the row, the column and the diagonals
  // from the pixel, as far as just past a corner's rounding.
  constexpr int kNear = kRoundedCorner + 4;
  constexpr int kDirections[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  for (int y = std::max(client.y, image.Y()); y < std::min(client.y + client.height, image.Y() + image.Height()); ++y)
    for (int x = std::max(client.x, image.X()); x < std::min(client.x + client.width, image.X() + image.Width());
         ++x) {
      if (!OnEdge(client, x, y)) continue;
      const uint32_t here = seen.At(x, y);
      bool done = false;
      for (int step = 1; step <= kNear && !done; ++step)
        for (const auto& d : kDirections) {
          const int nx = x + d[0] * step, ny = y + d[1] * step;
          if (inside(nx, ny) && SlightlyDarker(here, seen.At(nx, ny))) {
            image.Set(x, y, seen.At(nx, ny));
            done = true;
            break;
          }
        }
    }
}

}  // namespace e2e
