// Redraw cost of each instrument, with the see-through shape update, beside
// one memcpy of a frame of the same size measured in the same run.
//
//   bench/redraw/measure.sh [BUILD_DIR]   (a private Xvfb with openbox)
//   QT_QPA_PLATFORM=wayland glasslate_bench --benchmark_filter='FrameCopy|Redraw'
//       (in a Wayland session, the window floating: the wall time runs until
//       the compositor takes the frame, at its next refresh; the CPU time is
//       the program's own work)
//
// Compare BM_Redraw/<mode>/<w>/<h> with BM_FrameCopy/<w>/<h>; of its wall
// time, BM_ShapeChange/<mode>/<w>/<h> is the X server's for the shape alone.
#include <benchmark/benchmark.h>

#include <xcb/xcb.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/form1.h"
#include "bench_session.h"
#include "shell_qt/startup/heap_tuning.h"
#include "shell_qt/window/main_window.h"
#include "shell_qt/x11/session.h"
#include "shell_qt/x11/shape.h"

namespace {

using glasslate::MainWindow;

void BM_FrameCopy(benchmark::State& state) {
  const size_t bytes = static_cast<size_t>(state.range(0)) * static_cast<size_t>(state.range(1)) * 4;
  std::vector<char> from(bytes, 1), to(bytes, 0);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
}

// Notes the toolkit's update request: on Wayland it comes once the
// compositor has taken the last frame (its frame callback).
class UpdateRequestWatch : public QObject {
 public:
  explicit UpdateRequestWatch(QEventLoop& loop) : loop_(loop) {}

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::UpdateRequest) loop_.quit();
    return false;
  }

 private:
  QEventLoop& loop_;
};

// Waits until the display has handled everything sent so far, so the time
// of a redraw includes its share: the X server's (the shape, the pixels),
// or the Wayland compositor's (the frame with its input region).
void WaitForDisplay(QWidget& window) {
  const glasslate::X11Session* x11 = bench::Session().X11();
  if (xcb_connection_t* connection = x11 ? x11->Toolkit() : nullptr) {
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    return;
  }
  QWindow* native = window.windowHandle();
  if (!bench::Session().ToolkitOnWayland() || !native) return;  // offscreen: nothing to wait for
  // Asleep meanwhile: the CPU time stays the program's own work.
  QEventLoop loop;
  UpdateRequestWatch watch(loop);
  native->installEventFilter(&watch);
  native->requestUpdate();
  QTimer::singleShot(1000, &loop, &QEventLoop::quit);
  loop.exec();
  native->removeEventFilter(&watch);
}

// A window of the program at the benchmark's size, shown and exposed.
bool ShowAtSize(MainWindow& window, benchmark::State& state) {
  window.ShowFirstTime();
  const QSize size(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  window.resize(size);
  QElapsedTimer waited;
  waited.start();
  while ((window.size() != size || !window.windowHandle()->isExposed()) && waited.elapsed() < 5000)
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  if (window.size() == size) return true;
  state.SkipWithError("the window did not take the size");
  return false;
}

// Mode code in range(0); window client size in range(1) x range(2).
void BM_Redraw(benchmark::State& state) {
  MainWindow window(bench::Session(), 96);
  // Measured on the window as the user sees it: mapped, at its new size.
  if (!ShowAtSize(window, state)) return;
  window.Form().Mode = static_cast<int32_t>(state.range(0));
  // One drawing in the mode first: the first after a change of mode loads
  // its font and lays out its labels once; stepping the offset is measured.
  window.Form().Offset = 1;
  window.Form().RedrawOverlay();
  WaitForDisplay(window);
  // Every redraw draws something else (the offset alternates), so the shape
  // and the pixels on screen change each time, as when the user steps it.
  bool odd = false;
  for (auto _ : state) {
    window.Form().Offset = odd ? 1 : 0;
    odd = !odd;
    window.Form().RedrawOverlay();
    WaitForDisplay(window);
  }
}

// The X server's share alone: the same two shapes the redraw benchmark
// alternates between, set on the same window with nothing drawn. Uncovering
// what lies beneath a shape of thousands of rectangles is work the server
// does whoever sets the shape.
void BM_ShapeChange(benchmark::State& state) {
  MainWindow window(bench::Session(), 96);
  if (!ShowAtSize(window, state)) return;
  window.Form().Mode = static_cast<int32_t>(state.range(0));
  QRegion shapes[2];
  for (int i = 0; i < 2; ++i) {
    window.Form().Offset = i;
    window.Form().RedrawOverlay();
    shapes[i] = window.SeeThroughShape();
  }
  // Set as the window sets it.
  glasslate::X11Session* session = bench::Session().X11();
  const std::unique_ptr<glasslate::X11Shape> x11 = session ? glasslate::X11Shape::For(*session, window) : nullptr;
  int i = 0;
  for (auto _ : state) {
    if (x11)
      x11->Set(shapes[i]);
    else
      window.setMask(shapes[i]);
    i = 1 - i;
    WaitForDisplay(window);
  }
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Args({606, 84})->Args({1920, 1080})->Args({3840, 2160})->Unit(benchmark::kMicrosecond);
}

void ModesAndSizes(benchmark::internal::Benchmark* b) {
  for (int64_t mode : {glasslate::modeLine, glasslate::modeCircle, glasslate::modeAngle})
    for (auto [w, h] : {std::pair<int64_t, int64_t>{606, 84}, {1920, 1080}, {3840, 2160}}) b->Args({mode, w, h});
  b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_FrameCopy)->Apply(Sizes);
BENCHMARK(BM_Redraw)->Apply(ModesAndSizes);
BENCHMARK(BM_ShapeChange)->Apply(ModesAndSizes);

}  // namespace

int main(int argc, char** argv) {
  glasslate::KeepMidSizedBlocksInTheHeap();  // as the program does
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::unique_ptr<glasslate::Session> session = glasslate::LookAtSession();
  bench::SetSession(*session);
  QFont::insertSubstitution(QString::fromUtf8("ＭＳ Ｐゴシック"), "IPAPGothic");
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
