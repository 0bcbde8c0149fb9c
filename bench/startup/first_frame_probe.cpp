// Starts a program, waits until its window (found by title) shows a given
// colour at a given client pixel, and prints the time from the start to
// that first painted frame and the program's resident memory a second
// later. Used by measure.sh; needs DISPLAY.
//
//   first_frame_probe TITLE X Y RRGGBB -- program args...
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "process.h"
#include "x_windows.h"

namespace {

// The window may be destroyed between finding it and reading it.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7 || std::strcmp(argv[5], "--") != 0) {
    std::fprintf(stderr, "usage: %s TITLE X Y RRGGBB -- program args...\n", argv[0]);
    return 2;
  }
  const std::string title = argv[1];
  const int px = std::atoi(argv[2]), py = std::atoi(argv[3]);
  const unsigned long want = std::strtoul(argv[4], nullptr, 16);
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "cannot open display\n");
    return 2;
  }
  XSetErrorHandler(IgnoreErrors);
  e2e::ProcessOptions options;
  options.argv.assign(argv + 6, argv + argc);
  options.inheritOutput = true;
  const auto start = std::chrono::steady_clock::now();
  std::optional<e2e::Process> program;
  try {
    program.emplace(options);
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 2;
  }
  const auto deadline = start + std::chrono::seconds(20);
  double ms = -1;
  Window w = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    // The tree is walked without a server grab, which would stall the
    // program being timed.
    if (!w) {
      const std::vector<Window> found =
          e2e::FindViewableWindowsByTitle(d, title, e2e::WindowKind::Main, e2e::TreeWalk::Live);
      if (!found.empty()) w = found.front();
    }
    const std::optional<e2e::Rect> client = w ? e2e::ViewableClientRect(d, w) : std::nullopt;
    if (w && !client) w = 0;
    if (client && px < client->width && py < client->height) {
      XImage* image = XGetImage(d, w, px, py, 1, 1, AllPlanes, ZPixmap);
      if (image) {
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        if (pixel == want) {
          ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
          break;
        }
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  long rss = -1;
  if (ms >= 0) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    rss = program->ResidentKb();
  }
  program->Stop();
  XCloseDisplay(d);
  if (ms < 0) {
    std::fprintf(stderr, "no painted frame within 20 s\n");
    return 1;
  }
  std::printf("%.1f %ld\n", ms, rss);
  return 0;
}
