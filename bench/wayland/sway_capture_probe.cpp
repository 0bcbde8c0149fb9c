// Entering capture on sway, from the click to the frozen picture on the
// screen, beside grim writing a PNG of the same output, in one run.
//
//   build-dev/sway_capture_probe [REPETITIONS]
//
// Both are timed from outside the program. The click goes through
// swaymsg to wayvnc's virtual pointer; the screen is watched through
// screencopy (our own reader) until the capture window's toolbar shows at
// the output's corner and two reads in a row agree. grim is timed as a
// whole process, as a user runs it.
#include <QCoreApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "process.h"
#include "shell_qt/wayland/screencopy.h"
#include "sway_session.h"
#include "wayland_app.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

QImage Read() { return glasslate::CaptureDesktopByScreencopy(5000).image; }

// Reads until `done` holds for a picture and the next read is the same.
// The time is when the first read that saw it began: the compositor copies
// the frame it shows next, so the picture was on screen by then (a read
// takes a frame or more, which is not the program's).
std::optional<Clock::time_point> WaitForScreen(const std::function<bool(const QImage&)>& done,
                                               Clock::time_point deadline) {
  QImage last;
  std::optional<Clock::time_point> seenFrom;
  while (Clock::now() < deadline) {
    const auto started = Clock::now();
    QImage now = Read();
    if (now.isNull() || !done(now)) {
      seenFrom.reset();
    } else {
      if (!seenFrom || now != last) seenFrom = started;
      if (now == last) return seenFrom;
    }
    last = std::move(now);
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const int width = 1920, height = 1080;
  wayland_e2e::SwaySession sway(width, height, "for_window [app_id=\"" GLASSLATE_APP_ID "\"] floating enable");
  auto terminal = sway.StartPatternClient();
  sway.StartVirtualInput();
  sway.ExportClientEnv();
  const QImage desktop = sway.SettledGrimShot();

  const e2e::ProcessOptions options = e2e::WaylandAppOptions(sway.ClientEnv(), sway.Dir());
  e2e::Process glasslate(options);
  // Placed once floating at its size, where it stays (sway first shows it
  // tiled, then floating, then in the middle).
  std::optional<wayland_e2e::SwayView> view, last;
  const auto deadline = Clock::now() + std::chrono::seconds(15);
  while (Clock::now() < deadline) {
    view = sway.View(GLASSLATE_APP_ID);
    if (view && last && view->client == last->client && view->client.size() == QSize(606, 84)) break;
    last = view;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  const int left = view ? view->client.left() : 0, top = view ? view->client.top() : 0;
  if (!view || !WaitForScreen(
                   [&](const QImage& s) { return s.pixel(left + 300, top + 8) != desktop.pixel(left + 300, top + 8); },
                   Clock::now() + std::chrono::seconds(15))) {
    std::fprintf(stderr, "the window did not show (log: %s)\n", options.logPath.c_str());
    return 1;
  }
  // The toolbar's face, on a bare spot of the strip: the capture window's
  // strip lies at the output's corner (the frozen picture holds the
  // window's own too).
  const QRgb face = Read().pixel(left + 48, top + 8);
  const auto captureShown = [&](const QImage& s) { return s.pixel(48, 8) == face; };
  const auto gaugeShown = [&](const QImage& s) {
    return s.pixel(left + 48, top + 8) == face && s.pixel(48, 8) != face;
  };

  std::vector<double> reads;
  for (int i = 0; i < 10; ++i) {
    const auto t = Clock::now();
    Read();
    reads.push_back(Ms(Clock::now() - t));
  }
  std::vector<double> capture, grim;
  for (int i = 0; i < repetitions; ++i) {
    sway.MovePointer(left + 278, top + 8);  // "Mesure"
    WaitForScreen([](const QImage&) { return true; }, Clock::now() + std::chrono::seconds(5));
    // A radio button takes the click as the button comes up: the clock
    // starts there.
    sway.Swaymsg({"seat", "seat0", "cursor", "press", "button1"});
    const auto clicked = Clock::now();
    sway.Swaymsg({"seat", "seat0", "cursor", "release", "button1"});
    const auto shown = WaitForScreen(captureShown, Clock::now() + std::chrono::seconds(10));
    if (!shown) {
      Read().save(QString::fromStdString(sway.Dir() + "/../capture-failed.png"));
      std::fprintf(stderr, "the capture did not show (the screen: /tmp/capture-failed.png)\n");
      return 1;
    }
    capture.push_back(Ms(*shown - clicked));
    sway.Click(134, 8);  // "Line"
    if (!WaitForScreen(gaugeShown, Clock::now() + std::chrono::seconds(10))) {
      Read().save(QString::fromStdString(sway.Dir() + "/../capture-failed.png"));
      std::fprintf(stderr, "the window did not come back (the screen: /tmp/capture-failed.png)\n");
      return 1;
    }

    const auto started = Clock::now();
    e2e::ProcessOptions shot;
    shot.argv = {"grim", "-o", "HEADLESS-1", sway.Dir() + "/grim.png"};
    shot.env = sway.ClientEnv();
    e2e::Process grimProcess(shot);
    grimProcess.WaitFor(std::chrono::seconds(20));
    grim.push_back(Ms(Clock::now() - started));
  }
  std::printf("output %dx%d, %d repetitions (medians)\n", width, height, repetitions);
  std::printf("click to frozen picture on screen: %.1f ms\n", Median(capture));
  std::printf("grim writing a PNG of the output:  %.1f ms\n", Median(grim));
  std::printf("ratio: %.2f\n", Median(capture) / Median(grim));
  std::printf("one read of the output by the watcher (screencopy): %.1f ms\n", Median(reads));
  return 0;
}
