#!/usr/bin/env bash
# Start-up to first painted frame and idle memory of the program, beside a
# bare Qt 6 window measured the same way in the same run, on a private Xvfb
# with openbox. Prints medians over RUNS starts of each (default 15). Given
# a third program (the installed one, /usr/bin/glasslate), it takes its turn
# too and is set beside the build's, the two swapping places every run.
#
#   bench/startup/measure.sh [BUILD_DIR] [RUNS] [OTHER_GLASSLATE]
#
# BENCH_COMPOSITOR=xcompmgr (or picom, its xrender backend) runs that
# compositing manager beside openbox, where the program takes its
# translucent route.
set -euo pipefail
build=${1:-build}
runs=${2:-15}
other=${3:-}
probe="$build/first_frame_probe"
for f in "$probe" "$build/bare_qt_window" "$build/glasslate"; do
  [ -x "$f" ] || { echo "missing $f (build targets glasslate bare_qt_window first_frame_probe)"; exit 1; }
done
tmp=$(mktemp -d)
exec 3> "$tmp/displayfd"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $wm $xvfb 2>/dev/null || true; rm -rf "$tmp"' EXIT
for _ in $(seq 100); do [ -s "$tmp/displayfd" ] && break; sleep 0.05; done
export DISPLAY=:$(head -n1 "$tmp/displayfd")
openbox >/dev/null 2>&1 &
wm=$!
sleep 1
cm=
. "$(dirname "$0")/../compositor.sh"
start_compositor "${BENCH_COMPOSITOR:-}"
trap 'kill $cm $wm $xvfb 2>/dev/null || true; rm -rf "$tmp"' EXIT
export XDG_CONFIG_HOME="$tmp/config" QT_QPA_PLATFORM=xcb
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
# The two take turns, so that a change in the machine's load over the run
# moves both alike.
: > "$tmp/bare"
: > "$tmp/glasslate"
: > "$tmp/other"
# With a third program, the build and it swap places every run, so that
# neither always starts right after the other.
for run in $(seq "$runs"); do
  "$probe" Bare 10 10 000000 -- "$build/bare_qt_window" >> "$tmp/bare"
  [ -z "$other" ] || [ $((run % 2)) = 1 ] || "$probe" Glasslate 0 50 000000 -- "$other" >> "$tmp/other"
  # A pixel of the ruler's upright arm, drawn black.
  "$probe" Glasslate 0 50 000000 -- "$build/glasslate" >> "$tmp/glasslate"
  [ -z "$other" ] || [ $((run % 2)) = 0 ] || "$probe" Glasslate 0 50 000000 -- "$other" >> "$tmp/other"
done
bare_ms=$(cut -d' ' -f1 "$tmp/bare" | median); bare_kb=$(cut -d' ' -f2 "$tmp/bare" | median)
app_ms=$(cut -d' ' -f1 "$tmp/glasslate" | median); app_kb=$(cut -d' ' -f2 "$tmp/glasslate" | median)
echo "first frame: bare Qt window ${bare_ms} ms, glasslate ${app_ms} ms, ratio $(awk "BEGIN{printf \"%.2f\", $app_ms/$bare_ms}")"
echo "idle memory: bare Qt window $((bare_kb/1024)) MB, glasslate $((app_kb/1024)) MB, difference $(((app_kb-bare_kb)/1024)) MB"
if [ -n "$other" ]; then
  other_ms=$(cut -d' ' -f1 "$tmp/other" | median)
  # Run by run, the other's time over the build's: the median of those holds
  # when the machine's speed drifts over the run.
  pair_ratio=$(paste -d' ' <(cut -d' ' -f1 "$tmp/other") <(cut -d' ' -f1 "$tmp/glasslate") |
    awk '{printf "%.4f\n", $1 / $2}' | median)
  echo "first frame: $other ${other_ms} ms beside the build's ${app_ms} ms, ratio $(awk "BEGIN{printf \"%.2f\", $other_ms/$app_ms}"), run by run $(awk "BEGIN{printf \"%.2f\", $pair_ratio}")"
fi
