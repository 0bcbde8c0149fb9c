/*
 * Holds a rectangle of screen pixels addressed by root coordinates, fills it from the X server and
 * writes it out as a PPM file. GrabScreen reads the part of the area that lies on the screen and
 * leaves the rest at kNoPixel, which At also returns outside the image. While shots are being
 * recorded, each grab that read pixels is also handed to the shot log.
 */
#include "screen_image.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "shot_log.h"

namespace e2e {

// Negative sizes become 0. The pixel count uses the members width_ and height_, which works
// because they are declared before pixels_.
ScreenImage::ScreenImage(int originX, int originY, int width, int height)
    : x_(originX),
      y_(originY),
      width_(std::max(0, width)),
      height_(std::max(0, height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_), kNoPixel) {}

bool ScreenImage::Contains(int rootX, int rootY) const {
  return rootX >= x_ && rootY >= y_ && rootX - x_ < width_ && rootY - y_ < height_;
}

uint32_t ScreenImage::At(int rootX, int rootY) const {
  if (!Contains(rootX, rootY)) return kNoPixel;
  // Rows lie one after another: with origin (10, 20) and width 5, pixel (12, 21) is at 1 * 5 + 2 =
  // 7.
  return pixels_[static_cast<size_t>(rootY - y_) * static_cast<size_t>(width_) + static_cast<size_t>(rootX - x_)];
}

void ScreenImage::Set(int rootX, int rootY, uint32_t rgb) {
  if (Contains(rootX, rootY))
    pixels_[static_cast<size_t>(rootY - y_) * static_cast<size_t>(width_) + static_cast<size_t>(rootX - x_)] = rgb;
}

bool ScreenImage::SavePpm(const std::string& path) const {
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), std::fclose);
  if (!f) return false;
  std::fprintf(f.get(), "P6\n%d %d\n255\n", width_, height_);
  std::vector<unsigned char> row(static_cast<size_t>(width_) * 3);
  for (int y = 0; y < height_; ++y) {
    for (int x = 0; x < width_; ++x) {
      const uint32_t p = At(x_ + x, y_ + y);
      // PPM wants red, green, blue: 0x123456 is written as 12 34 56 in hex. The top byte is
      // dropped, so kNoPixel comes out black.
      row[static_cast<size_t>(x) * 3 + 0] = static_cast<unsigned char>(p >> 16);
      row[static_cast<size_t>(x) * 3 + 1] = static_cast<unsigned char>(p >> 8);
      row[static_cast<size_t>(x) * 3 + 2] = static_cast<unsigned char>(p);
    }
    if (std::fwrite(row.data(), 1, row.size(), f.get()) != row.size()) return false;
  }
  return true;
}

ScreenImage GrabScreen(Display* display, const Rect& area) {
  const int screen = DefaultScreen(display);
  const int sw = DisplayWidth(display, screen), sh = DisplayHeight(display, screen);
  // An area with x = -10 and width 30 is read from 0 to 20, yet the image keeps the size asked
  // for, its columns -10..-1 staying kNoPixel.
  const int x0 = std::clamp(area.x, 0, sw), y0 = std::clamp(area.y, 0, sh);
  const int x1 = std::clamp(area.x + area.width, 0, sw), y1 = std::clamp(area.y + area.height, 0, sh);
  ScreenImage image(area.x, area.y, area.width, area.height);
  // The sizes are cast to unsigned for XGetImage, so an area with nothing on the screen has to
  // leave before that.
  if (x1 <= x0 || y1 <= y0) return image;
  XImage* xi = XGetImage(display, DefaultRootWindow(display), x0, y0, static_cast<unsigned>(x1 - x0),
                         static_cast<unsigned>(y1 - y0), AllPlanes, ZPixmap);
  if (!xi) return image;
  const bool rgb32 = xi->bits_per_pixel == 32 && xi->red_mask == 0xFF0000 && xi->green_mask == 0xFF00 &&
                     xi->blue_mask == 0xFF;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const unsigned long p = XGetPixel(xi, x - x0, y - y0);
      // The mask drops the unused top byte; with 0xFF there, a black pixel would equal kNoPixel.
      // In another pixel layout no colour is reported at all.
      image.Set(x, y, rgb32 ? static_cast<uint32_t>(p & 0xFFFFFF) : kNoPixel);
    }
  XDestroyImage(xi);
  // The image is captured by value because the log may hold the grab until a surrounding wait
  // ends, after this function has returned.
  if (shots::Recording()) shots::Take([image](const std::string& path) { image.SavePpm(path); });
  return image;
}

ScreenImage GrabScreen(Display* display) {
  const int screen = DefaultScreen(display);
  return GrabScreen(display, {0, 0, DisplayWidth(display, screen), DisplayHeight(display, screen)});
}

std::string ColourText(uint32_t rgb) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%06X", rgb & 0xFFFFFFu);
  return rgb == kNoPixel ? std::string("(none)") : std::string(buf);
}

}  // namespace e2e
