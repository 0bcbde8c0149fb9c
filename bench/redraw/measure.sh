#!/usr/bin/env bash
# Redraw of each instrument with the see-through shape update and the
# pixels on screen, beside one frame memcpy of the same size, on a private
# Xvfb with openbox large enough for a 3840 x 2160 client area and its frame.
# BM_ShapeChange is the X server's share for the shape change alone.
#
#   bench/redraw/measure.sh [BUILD_DIR] [REPETITIONS]
set -euo pipefail
build=${1:-build}
reps=${2:-3}
[ -x "$build/glasslate_bench" ] || { echo "missing $build/glasslate_bench (build target glasslate_bench)"; exit 1; }
source "$(dirname "$0")/../latency/private_x.sh"
start_x 4096x2304
trap stop_x EXIT
"$build/glasslate_bench" --benchmark_filter='FrameCopy|Redraw|ShapeChange' --benchmark_repetitions="$reps" \
  --benchmark_report_aggregates_only=true 2>&1 | grep -E "^BM_" | grep -vE "_(mean|stddev|cv) " | sed 's/_median//'
