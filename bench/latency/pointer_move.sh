#!/usr/bin/env bash
# The pointer-move benchmark (bench/pointer_move_bench.cpp) on a private
# Xvfb of each screen size, so that showing the drawing goes to a real X
# server. Its frame_copies column is the move's cost in full-frame memcpys.
#
#   bench/latency/pointer_move.sh [BUILD_DIR]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
[ -x "$build/glasslate_bench" ] || { echo "missing $build/glasslate_bench"; exit 1; }
. "$here/private_x.sh"
trap stop_x EXIT
for size in 1920x1080 3840x2160; do
  start_x "$size"
  "$build/glasslate_bench" --benchmark_filter="PointerMove/.*/w:${size%x*}/" --benchmark_min_time=1
  stop_x
done
