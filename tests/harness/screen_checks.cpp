/*
 * Compares areas of a screen image with what a test expects and describes the first mismatch as
 * text, an empty string meaning that all is well. Areas are given in root coordinates and walked
 * row by row, so the first mismatch is the topmost, then the leftmost. Pixels outside the image
 * read as kNoPixel and so count as a mismatch with ordinary colours, while an area without pixels
 * passes.
 */
#include "screen_checks.h"

#include <algorithm>
#include <sstream>

namespace e2e {

namespace {

// Gives the position twice: relative to the area, to compare with a layout, and in root
// coordinates, to find it on the screen.
std::string Difference(const std::string& what, int x, int y, int relX, int relY, uint32_t got,
                       const std::string& expected) {
  std::ostringstream s;
  s << what << ": pixel (" << relX << ", " << relY << ") [root " << x << ", " << y << "] is " << ColourText(got)
    << ", expected " << expected;
  return s.str();
}

}  // namespace

std::string AllPixels(const ScreenImage& image, const Rect& area, uint32_t rgb, const std::string& what) {
  // Ink and paper are the same colour, so the answer of the predicate makes no difference.
  return PixelMap(image, area, rgb, rgb, [](int, int) { return true; }, what);
}

std::string OnlyColours(const ScreenImage& image, const Rect& area, std::initializer_list<uint32_t> allowed,
                        const std::string& what, const Rect& except) {
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x) {
      // The default `except` has no width or height, so Inside is false everywhere and nothing is
      // skipped.
      if (Inside(except, x, y)) continue;
      const uint32_t got = image.At(x, y);
      if (std::find(allowed.begin(), allowed.end(), got) == allowed.end()) {
        std::string list;
        for (uint32_t c : allowed) list += (list.empty() ? "" : " or ") + ColourText(c);
        return Difference(what, x, y, x - area.x, y - area.y, got, list);
      }
    }
  return {};
}

std::string PixelMap(const ScreenImage& image, const Rect& area, uint32_t ink, uint32_t paper,
                     const std::function<bool(int, int)>& isInk, const std::string& what) {
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x) {
      // The predicate sees coordinates from the area's corner: with the area at (100, 50), root
      // pixel (103, 52) is asked about as (3, 2).
      const bool wantInk = isInk(x - area.x, y - area.y);
      const uint32_t want = wantInk ? ink : paper;
      const uint32_t got = image.At(x, y);
      if (got != want) return Difference(what, x, y, x - area.x, y - area.y, got, ColourText(want));
    }
  return {};
}

int CountColour(const ScreenImage& image, const Rect& area, uint32_t rgb) {
  int count = 0;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x) count += image.At(x, y) == rgb ? 1 : 0;
  return count;
}

}  // namespace e2e

namespace e2e {

// Reads the top row alone, whatever the area's height; the columns come out in ascending order.
std::vector<int> ColumnsOf(const ScreenImage& image, const Rect& area, uint32_t rgb) {
  std::vector<int> columns;
  for (int x = area.x; x < area.x + area.width; ++x)
    if (image.At(x, area.y) == rgb) columns.push_back(x - area.x);
  return columns;
}

// {3, 7} gives "[3, 7]" and an empty list "[]".
std::string ListText(const std::vector<int>& values) {
  std::string text = "[";
  for (size_t i = 0; i < values.size(); ++i) text += (i ? ", " : "") + std::to_string(values[i]);
  return text + "]";
}

bool SameOutside(const ScreenImage& a, const ScreenImage& b, const Rect& except) {
  // Pixels are paired by root coordinates, so images of different origin or size count as
  // different even if they agree where they overlap.
  if (a.X() != b.X() || a.Y() != b.Y() || a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = a.Y(); y < a.Y() + a.Height(); ++y)
    for (int x = a.X(); x < a.X() + a.Width(); ++x)
      if (!Inside(except, x, y) && a.At(x, y) != b.At(x, y)) return false;
  return true;
}

}  // namespace e2e
