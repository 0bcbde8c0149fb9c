// Pixels read from the screen, as 0xRRGGBB.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct Rect {
  int x = 0, y = 0, width = 0, height = 0;
};

class ScreenImage {
 public:
  ScreenImage() = default;
  ScreenImage(int originX, int originY, int width, int height);
  int X() const { return x_; }
  int Y() const { return y_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  const std::vector<uint32_t>& Pixels() const { return pixels_; }
  bool Contains(int rootX, int rootY) const;
  // Pixel at root coordinates; 0xFF000000 (no colour) outside the image.
  uint32_t At(int rootX, int rootY) const;
  void Set(int rootX, int rootY, uint32_t rgb);
  // Binary PPM (P6).
  bool SavePpm(const std::string& path) const;

 private:
  int x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  std::vector<uint32_t> pixels_;
};

constexpr uint32_t kNoPixel = 0xFF000000u;

// Reads a rectangle of the root window (clipped to the screen).
ScreenImage GrabScreen(Display* display, const Rect& area);
ScreenImage GrabScreen(Display* display);

std::string ColourText(uint32_t rgb);

}  // namespace e2e
