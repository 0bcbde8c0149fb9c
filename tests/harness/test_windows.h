// Windows the tests put on the screen: a backdrop that stands for the
// desktop under the app, and ordinary managed windows.
#pragma once

#include <X11/Xlib.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "screen_image.h"

namespace e2e {

struct Press {
  int rootX = 0, rootY = 0;
  unsigned button = 0;
};

// An undecorated window at the bottom of the stack covering the whole
// screen. Its picture is a background pixmap, so the server repaints it
// by itself whenever something above it moves. It records button presses,
// which is how a test sees a click pass through the app.
enum class BackdropKind {
  // Outside the window manager, lowered to the bottom.
  kOverrideRedirect,
  // A managed window of type _NET_WM_WINDOW_TYPE_DESKTOP, which the window
  // manager keeps below all others unframed: for a window manager that
  // stacks unmanaged windows above its frames (mutter).
  kDesktopWindow,
};
class Backdrop {
 public:
  Backdrop(Display* display, uint32_t rgb, BackdropKind kind = BackdropKind::kOverrideRedirect);
  ~Backdrop();
  Backdrop(const Backdrop&) = delete;
  Backdrop& operator=(const Backdrop&) = delete;

  Window Id() const { return window_; }
  // Paints part of the picture; shows at once.
  void FillRect(const Rect& area, uint32_t rgb);
  void Fill(uint32_t rgb);
  // Presses received so far (drains the queue).
  std::vector<Press> TakePresses();
  // Polls until a press arrives; all presses received meanwhile.
  std::vector<Press> WaitForPresses(std::chrono::milliseconds timeout);

 private:
  void Show();
  Display* display_;
  int width_, height_;
  Window window_ = 0;
  Pixmap picture_ = 0;
  GC gc_ = nullptr;
};

// An ordinary top-level window, framed and stacked by the window manager.
class PlainWindow {
 public:
  PlainWindow(Display* display, const std::string& title, const Rect& area, uint32_t rgb);
  ~PlainWindow();
  PlainWindow(const PlainWindow&) = delete;
  PlainWindow& operator=(const PlainWindow&) = delete;
  Window Id() const { return window_; }

 private:
  Display* display_;
  Window window_ = 0;
};

// Covers an area for a moment with a window of the given colour, above
// everything. The windows beneath then get an expose for it; as long as
// they have not repainted, the colour stays where they have no background.
void FlashCover(Display* display, const Rect& area, uint32_t rgb);

}  // namespace e2e
