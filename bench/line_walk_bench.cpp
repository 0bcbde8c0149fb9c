// The line walk alone: every line of a gauge walked onto a 32-bit frame,
// beside BM_FrameCopy of the same size in the same run.
//
//   glasslate_bench --benchmark_filter='FrameCopy/1920|LineWalk'
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "gauges/calibration.h"
#include "gauges/protractor.h"
#include "gauges/ruler.h"
#include "platform/line_raster.h"
#include "app/layout.h"
#include "platform/recording_canvas.h"

namespace {

using glasslate::DrawOp;
using glasslate::TPoint;

constexpr int32_t kWidth = 1920, kHeight = 1080;
constexpr double kDegToRad = 0.017453292522222223;

struct Segment {
  TPoint from, to;
};

// The ruler turned by 30 degrees (0), or the protractor (1), as segments.
std::vector<Segment> GaugeLines(int64_t gauge) {
  glasslate::RecordingCanvas canvas{96, glasslate::WindowFont(96)};
  if (gauge == 0)
    glasslate::DrawRulerArms(canvas, {glasslate::PixelsPerMm(96, 1.025), 30, kDegToRad, kWidth, kHeight, "face"});
  else
    glasslate::DrawProtractorScale(canvas, {0, kDegToRad, kWidth, kHeight});
  std::vector<Segment> lines;
  TPoint at;
  for (const glasslate::DrawCall& call : canvas.Calls()) {
    if (call.op == DrawOp::MoveTo) at = {call.args[0], call.args[1]};
    if (call.op == DrawOp::LineTo) {
      lines.push_back({at, {call.args[0], call.args[1]}});
      at = lines.back().to;
    }
  }
  return lines;
}

void BM_LineWalk(benchmark::State& state) {
  const std::vector<Segment> lines = GaugeLines(state.range(0));
  std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight, 0xC0C0C0);
  for (auto _ : state) {
    for (const Segment& s : lines)
      glasslate::WalkLine(s.from, s.to, kWidth, kHeight,
                          [&](int64_t x, int64_t y) { frame[static_cast<size_t>(y * kWidth + x)] ^= 0xFFFFFF; });
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  state.counters["lines"] = static_cast<double>(lines.size());
}

BENCHMARK(BM_LineWalk)->ArgName("gauge")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
