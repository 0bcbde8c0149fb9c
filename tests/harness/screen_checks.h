// Building blocks for ScreenCheck: expectations about areas of an image,
// each answering with the first difference it finds.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "screen_image.h"

namespace e2e {

// Every pixel of `area` (root coordinates) has colour `rgb`.
std::string AllPixels(const ScreenImage& image, const Rect& area, uint32_t rgb, const std::string& what);
// Every pixel of `area` is one of `allowed`; those in `except` (an
// element of the window's own, such as its corner grip) are not looked at.
std::string OnlyColours(const ScreenImage& image, const Rect& area, std::initializer_list<uint32_t> allowed,
                        const std::string& what, const Rect& except = {});
// Every pixel of `area` is `ink` where `isInk(x, y)` (coordinates relative to
// `area`'s corner) and `paper` elsewhere.
std::string PixelMap(const ScreenImage& image, const Rect& area, uint32_t ink, uint32_t paper,
                     const std::function<bool(int, int)>& isInk, const std::string& what);
// How many pixels of `area` have colour `rgb`.
int CountColour(const ScreenImage& image, const Rect& area, uint32_t rgb);
// The two images hold the same pixels outside `except`.
bool SameOutside(const ScreenImage& a, const ScreenImage& b, const Rect& except);
// (x, y) lies in `rect`.
inline bool Inside(const Rect& rect, int x, int y) {
  return x >= rect.x && y >= rect.y && x < rect.x + rect.width && y < rect.y + rect.height;
}

// The columns (relative to area.x) of row area.y that have colour `rgb`.
std::vector<int> ColumnsOf(const ScreenImage& image, const Rect& area, uint32_t rgb);
// "[a, b, c]", for messages.
std::string ListText(const std::vector<int>& values);

// Joins the answers of several checks: the first difference wins.
inline std::string FirstProblem(std::initializer_list<std::string> problems) {
  for (const std::string& p : problems)
    if (!p.empty()) return p;
  return {};
}

}  // namespace e2e
