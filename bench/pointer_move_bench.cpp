// Cost of one pointer move with an open measurement: restore the picture,
// draw the live measurement and show it, through the window's own move
// handler. Each run also times one memcpy of a full frame of the same size
// and reports the move as a number of such frame copies ("frame_copies").
// For figures that mean anything, run against a real X server:
//
//   QT_QPA_PLATFORM=xcb DISPLAY=:N build-pointer/glasslate_bench --benchmark_filter=PointerMove
//
// with an Xvfb of 1920x1080 and of 3840x2160 (the window covers the screen).
// BM_PointerMove/<what>/<w>/<h>: what 0 is the two-point line, 1 the arc,
// 2 the line with every restore a full copy (the cost before the partial
// restore), 3 a flat arc with the pointer crossing its chord back and forth
// (a circle of about 150,000 px at 3840 wide, flipping sides at each move),
// 4 a nearly straight one (the pointer a pixel off the chord).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QScreen>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "app/form1.h"
#include "bench_session.h"
#include "shell_qt/see_through/make_overlay_surface.h"
#include "shell_qt/window/main_window.h"
#include "shell_qt/canvas/qt_bitmap.h"

namespace {

using glasslate::MainWindow;
using Clock = std::chrono::steady_clock;

enum What : int64_t { kLine = 0, kArc = 1, kLineFullRestore = 2, kFlatArc = 3, kNearlyStraightArc = 4 };

// Median time of one full-frame memcpy, in seconds.
double FrameCopySeconds(size_t bytes) {
  std::vector<char> from(bytes, 1), to(bytes, 0);
  std::vector<double> times;
  for (int i = 0; i < 21; ++i) {
    const auto start = Clock::now();
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
    times.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::nth_element(times.begin(), times.begin() + 10, times.end());
  return times[10];
}

// A desktop picture with detail everywhere, as a real desktop has.
void FillPicture(QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) row[x] = qRgb((x * 7) ^ (y * 3), x + y, (x / 16 + y / 16) * 40);
  }
}

void BM_PointerMove(benchmark::State& state) {
  const auto what = static_cast<What>(state.range(0));
  const int w = static_cast<int>(state.range(1)), h = static_cast<int>(state.range(2));
  const glasslate::Session& session = bench::Session();
  // The full restore's baseline: the session's surface, its canvas told to
  // copy every pixel each time.
  const auto restore = what == kLineFullRestore ? glasslate::Restore::kFull : glasslate::Restore::kPartial;
  MainWindow window(session, 96, [&](QWidget& top, glasslate::OverlayHooks hooks) {
    return glasslate::MakeOverlaySurface(session, top, 96, std::move(hooks), restore);
  });
  window.ShowFirstTime();
  window.SetBorderStyle(glasslate::TBorderStyle::bsNone);
  window.SetTransparentColor(false);
  window.setGeometry(0, 0, w, h);
  QApplication::processEvents();

  // Capture mode as entering it leaves things, with a picture of its own in
  // place of the grabbed desktop.
  glasslate::TForm1& form = window.Form();
  auto snapshot = std::make_unique<glasslate::QtBitmap>(96);
  snapshot->SetWidth(w);
  snapshot->SetHeight(h);
  FillPicture(snapshot->Image());
  form.Snapshot = std::move(snapshot);
  form.DesktopRect = {0, 0, w, h};
  const bool arc = what == kArc || what == kFlatArc || what == kNearlyStraightArc;
  form.Mode = arc ? glasslate::modeArc : glasslate::modeMeasure;
  form.FirstPoint = {w / 4, h / 2};
  form.SecondPoint = {3 * w / 4, h / 2};
  form.MeasureClicks = 1;
  form.ArcClicks = 2;
  form.RedrawOverlay();
  QApplication::processEvents();

  // A long line (or a wide arc) that moves a little each time, as the hand does.
  glasslate::TPoint a{3 * w / 4 - 40, h / 3}, b{3 * w / 4 - 33, h / 3 + 5};
  if (what == kFlatArc) {
    a = {w / 2, h / 2 - 3};
    b = {w / 2 + 7, h / 2 + 3};
  } else if (what == kNearlyStraightArc) {
    a = {w / 2, h / 2 - 1};
    b = {w / 2 + 5, h / 2 - 1};
  }
  bool odd = false;
  const auto start = Clock::now();
  for (auto _ : state) {
    const glasslate::TPoint& p = odd ? a : b;
    form.PaintBox1MouseMove(form.PaintBox1, 0, p.x, p.y);
    odd = !odd;
  }
  const double perMove = std::chrono::duration<double>(Clock::now() - start).count() /
                         static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["frame_copies"] = perMove / FrameCopySeconds(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
}

void WhatAndSizes(benchmark::internal::Benchmark* b) {
  for (int64_t what : {kLine, kArc, kLineFullRestore, kFlatArc, kNearlyStraightArc})
    for (auto [w, h] : {std::pair<int64_t, int64_t>{1920, 1080}, {3840, 2160}}) b->Args({what, w, h});
  b->ArgNames({"what", "w", "h"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_PointerMove)->Apply(WhatAndSizes);

}  // namespace
