// Latency from a pointer move to the new drawing readable on the screen.
// Starts a program, brings it to where it draws at the pointer, then moves
// the pointer with XTest between two places A and B and reads a small
// square of the screen around B (XGetImage on the root) until it shows
// what it showed, settled, after the same move during a calibration. Every
// program is measured the same way; only the set-up differs:
//
//   bare       the bare marker window (bench/latency/bare_marker_window)
//   qt         the same in a Qt widget (bench/latency/qt_marker_window)
//   glasslate  the program: "Mesure" chosen, a first point clicked, so every
//              move draws the live two-point line from that point
//
// Also times a burst of moves: the time from the last move of the burst to
// its drawing, which stays small only if stale moves do not queue up.
//
//   preview_latency_probe bare|qt|glasslate SAMPLES -- program args...
//
// Prints: median-ms p90-ms burst-median-ms. Needs DISPLAY; fails loudly.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "app/layout.h"
#include "process.h"
#include "wait.h"
#include "x_windows.h"

namespace {

using Clock = std::chrono::steady_clock;
using Pixels = std::vector<unsigned long>;

// main reports the failure; the program is stopped as its Process goes out
// of scope on the way there.
[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The client area of a viewable window with the title that passes `check`.
template <typename Check>
e2e::Rect WaitForWindow(Display* d, const std::string& title, Check check, const char* what) {
  std::optional<e2e::Rect> placed;
  e2e::WaitUntil(std::chrono::seconds(20), [&] {
    for (const Window w : e2e::FindViewableWindowsByTitle(d, title)) {
      placed = e2e::ClientRect(d, w);
      if (placed && check(*placed)) return true;
    }
    placed.reset();
    return false;
  });
  if (!placed) Fail(std::string("timed out waiting for ") + what);
  return *placed;
}

struct Square {
  int x, y, size;
};

Pixels Read(Display* d, const Square& s) {
  XImage* image = XGetImage(d, DefaultRootWindow(d), s.x, s.y, static_cast<unsigned>(s.size),
                            static_cast<unsigned>(s.size), AllPlanes, ZPixmap);
  if (!image) Fail("XGetImage failed");
  Pixels pixels;
  pixels.reserve(static_cast<size_t>(s.size * s.size));
  for (int y = 0; y < s.size; ++y)
    for (int x = 0; x < s.size; ++x) pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
  XDestroyImage(image);
  return pixels;
}

void MoveTo(Display* d, int x, int y) {
  XTestFakeMotionEvent(d, -1, x, y, 0);
  XFlush(d);
}

void Click(Display* d, int x, int y) {
  MoveTo(d, x, y);
  Sleep(50);
  XTestFakeButtonEvent(d, 1, True, 0);
  XTestFakeButtonEvent(d, 1, False, 0);
  XFlush(d);
  Sleep(100);
}

// What the square shows once the drawing after a move has settled.
Pixels Settled(Display* d, const Square& s) {
  Sleep(300);
  Pixels last = Read(d, s);
  const auto start = Clock::now();
  while (MsSince(start) < 5000) {
    Sleep(50);
    Pixels now = Read(d, s);
    if (now == last) return now;
    last = std::move(now);
  }
  Fail("the screen does not settle after a move");
}

// Milliseconds from the move until the square shows `want`.
double TimeUntil(Display* d, const Square& s, const Pixels& want, Clock::time_point moved) {
  while (MsSince(moved) < 2000)
    if (Read(d, s) == want) return MsSince(moved);
  Fail("the drawing for a move never appeared");
}

double Percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5)];
}

void SetUpGlasslate(Display* d, int screenW, int screenH, int firstX, int firstY) {
  const e2e::Rect window = WaitForWindow(
      d, glasslate::kWindowLayout.caption, [](const e2e::Rect&) { return true; }, "the program's window");
  Sleep(300);
  for (const glasslate::ControlLayout& c : glasslate::kControlLayout)
    if (std::strcmp(c.name, "RadioButton4") == 0) Click(d, window.x + c.left + 7, window.y + c.top + c.height / 2);
  // The capture window is a new native window covering the screen.
  WaitForWindow(
      d, glasslate::kWindowLayout.caption,
      [&](const e2e::Rect& r) { return r.x == 0 && r.y == 0 && r.width == screenW && r.height == screenH; },
      "the capture window over the whole screen");
  Sleep(500);
  Click(d, firstX, firstY);
}

int Run(int argc, char** argv) {
  const std::string which = argv[1];
  const int samples = std::max(1, std::atoi(argv[2]));
  if (which != "bare" && which != "qt" && which != "glasslate") Fail("unknown set-up " + which);
  Display* d = XOpenDisplay(nullptr);
  if (!d) Fail("cannot open display");
  int eventBase, errorBase, major, minor;
  if (!XTestQueryExtension(d, &eventBase, &errorBase, &major, &minor)) Fail("no XTest extension");
  const int screenW = DisplayWidth(d, DefaultScreen(d)), screenH = DisplayHeight(d, DefaultScreen(d));

  e2e::ProcessOptions options;
  options.argv.assign(argv + 4, argv + argc);
  options.inheritOutput = true;
  e2e::Process program(options);

  // A long line from the first point to the pointer; B lies far enough to
  // the right of A that nothing drawn for A reaches the square around B.
  const int firstX = screenW / 4, firstY = screenH / 2;
  const int ax = screenW / 2, ay = screenH / 2, bx = ax + 200, by = ay;
  const Square square{bx - 16, by - 16, 32};

  if (which == "glasslate") {
    SetUpGlasslate(d, screenW, screenH, firstX, firstY);
  } else {
    WaitForWindow(
        d, which == "bare" ? "BareMarker" : "QtMarker",
        [&](const e2e::Rect& r) { return r.width == screenW && r.height == screenH; }, "the marker window");
    Sleep(300);
  }

  MoveTo(d, ax, ay);
  const Pixels atA = Settled(d, square);
  MoveTo(d, bx, by);
  const Pixels atB = Settled(d, square);
  if (atA == atB) Fail("the square around B shows the same after moves to A and to B: nothing is drawn");

  // Single moves, each from a settled screen.
  std::vector<double> times;
  for (int i = 0; i < samples + 4; ++i) {
    const bool toA = i % 2 == 0;
    const auto moved = Clock::now();
    MoveTo(d, toA ? ax : bx, toA ? ay : by);
    const double ms = TimeUntil(d, square, toA ? atA : atB, moved);
    if (i >= 4) times.push_back(ms);  // the first few warm up
    Sleep(20);
  }

  // Bursts: many moves sent at once, then B; the time from the last move.
  std::vector<double> bursts;
  for (int rep = 0; rep < 7; ++rep) {
    MoveTo(d, ax, ay);
    TimeUntil(d, square, atA, Clock::now());
    Sleep(50);
    for (int i = 1; i <= 200; ++i) XTestFakeMotionEvent(d, -1, ax + 1 + (i * 37) % 150, ay - 1 + i % 3, 0);
    XFlush(d);
    const auto moved = Clock::now();
    MoveTo(d, bx, by);
    bursts.push_back(TimeUntil(d, square, atB, moved));
  }

  std::printf("%.3f %.3f %.3f\n", Percentile(times, 0.5), Percentile(times, 0.9), Percentile(bursts, 0.5));
  program.Stop();
  XCloseDisplay(d);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5 || std::strcmp(argv[3], "--") != 0) {
    std::fprintf(stderr, "usage: %s bare|qt|glasslate SAMPLES -- program args...\n", argv[0]);
    return 2;
  }
  try {
    return Run(argc, argv);
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "preview_latency_probe: %s\n", e.what());
    return 1;
  }
}
