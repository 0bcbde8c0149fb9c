// Starts a program, waits until its window (found by title) shows a given
// colour at a given client pixel, and prints the time from the start to
// that first painted frame and the program's resident memory a second
// later. Used by measure.sh; needs DISPLAY.
//
//   first_frame_probe TITLE X Y RRGGBB -- program args...
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>

#include "../x_window_lookup.h"

namespace {

long RssKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7 || std::strcmp(argv[5], "--") != 0) {
    std::fprintf(stderr, "usage: %s TITLE X Y RRGGBB -- program args...\n", argv[0]);
    return 2;
  }
  const char* title = argv[1];
  const int px = std::atoi(argv[2]), py = std::atoi(argv[3]);
  const unsigned long want = std::strtoul(argv[4], nullptr, 16);
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "cannot open display\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[6], argv + 6);
    _exit(127);
  }
  const auto deadline = start + std::chrono::seconds(20);
  double ms = -1;
  while (std::chrono::steady_clock::now() < deadline) {
    const Window w = glasslate::bench::FindWindowByTitle(d, DefaultRootWindow(d), title);
    XWindowAttributes attrs;
    if (w && XGetWindowAttributes(d, w, &attrs) && attrs.map_state == IsViewable && px < attrs.width &&
        py < attrs.height) {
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
    rss = RssKb(pid);
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  XCloseDisplay(d);
  if (ms < 0) {
    std::fprintf(stderr, "no painted frame within 20 s\n");
    return 1;
  }
  std::printf("%.1f %ld\n", ms, rss);
  return 0;
}
