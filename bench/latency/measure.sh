#!/usr/bin/env bash
# Latency from an XTest pointer move to the live preview readable on the
# screen, beside a bare Xlib window that draws a marker at the pointer and
# the same marker in a bare Qt widget, all measured the same way in the
# same run, on a private Xvfb with openbox at 1920x1080 and at 3840x2160.
# Prints medians and the ratio to the bare window, and the time from the
# last move of a burst of 200 to its drawing.
#
#   bench/latency/measure.sh [BUILD_DIR] [SAMPLES]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
samples=${2:-200}
for f in preview_latency_probe bare_marker_window qt_marker_window glasslate; do
  [ -x "$build/$f" ] || { echo "missing $build/$f (build targets glasslate bare_marker_window qt_marker_window preview_latency_probe)"; exit 1; }
done
. "$here/private_x.sh"
trap stop_x EXIT
for size in 1920x1080 3840x2160; do
  start_x "$size"
  read -r bare bare90 bare_burst < <("$build/preview_latency_probe" bare "$samples" -- "$build/bare_marker_window")
  read -r qt qt90 qt_burst < <("$build/preview_latency_probe" qt "$samples" -- "$build/qt_marker_window")
  read -r app app90 app_burst < <("$build/preview_latency_probe" glasslate "$samples" -- "$build/glasslate")
  stop_x
  echo "$size: move to screen, median (p90): bare window ${bare} ms (${bare90}), bare Qt widget ${qt} ms (${qt90})," \
       "glasslate ${app} ms (${app90}); glasslate / bare window $(awk "BEGIN{printf \"%.2f\", $app/$bare}")," \
       "bare Qt widget / bare window $(awk "BEGIN{printf \"%.2f\", $qt/$bare}")"
  echo "$size: last of a burst of 200 moves to screen, median: bare window ${bare_burst} ms," \
       "bare Qt widget ${qt_burst} ms, glasslate ${app_burst} ms"
done
