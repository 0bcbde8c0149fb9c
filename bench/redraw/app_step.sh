#!/usr/bin/env bash
# CPU of one offset step (shift + right arrow) of an instrument in the
# running program, whole process with all its threads, the exposes that
# follow a shape change included, which the redraw benchmark leaves out.
# On a private Xvfb with openbox, the client area at WIDTHxHEIGHT. Each step
# is counted once the X server and the program have both gone idle.
#
#   bench/redraw/app_step.sh [BUILD_DIR] [circle|angle|line] [WIDTHxHEIGHT] [STEPS]
#
# Prints the median and every step's CPU in ms.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
mode=${2:-angle}
size=${3:-3840x2160}
steps=${4:-7}
[ -x "$build/glasslate" ] || { echo "missing $build/glasslate (build target glasslate)"; exit 1; }
for tool in xdotool Xvfb openbox; do command -v "$tool" >/dev/null || { echo "missing $tool"; exit 1; }; done
case "$mode" in  # the radio buttons' indicators, client coordinates
  line) spot="134 8" ;;
  circle) spot="174 8" ;;
  angle) spot="222 8" ;;
  *) echo "mode: line, circle or angle"; exit 1 ;;
esac
width=${size%x*}
height=${size#*x}
. "$here/../latency/private_x.sh"
# Room for the client area and openbox's frame.
start_x "$((width + 256))x$((height + 144))"
app=
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; stop_x' EXIT

# CPU time of every thread of a process, in nanoseconds.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d\n", s}'; }
# Waits until neither the X server nor the program has run for 1.5 s.
settle() {
  local last now quiet=0
  last=$(( $(cpu_ns "$x_pid") + $(cpu_ns "$app") ))
  while [ "$quiet" -lt 3 ]; do
    sleep 0.5
    now=$(( $(cpu_ns "$x_pid") + $(cpu_ns "$app") ))
    if [ $((now - last)) -lt 2000000 ]; then quiet=$((quiet + 1)); else quiet=0; fi
    last=$now
  done
}

"$build/glasslate" >/dev/null 2>&1 &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Glasslate$' | head -n1) || true
[ -n "$window" ] || { echo "the program's window did not show within 20 s"; exit 1; }
xdotool windowsize --sync "$window" "$width" "$height"
xdotool mousemove --window "$window" $spot click 1
settle
# One step first: its font and layout are made once.
xdotool key --window "$window" shift+Right
settle
: > /tmp/app_step.$$
for _ in $(seq "$steps"); do
  before=$(cpu_ns "$app")
  xdotool key --window "$window" shift+Right
  settle
  # The quiet wait itself costs the idle program next to nothing.
  echo $(( ($(cpu_ns "$app") - before) / 1000 )) >> /tmp/app_step.$$
done
geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ {print $2}')
sort -n /tmp/app_step.$$ | awk -v mode="$mode" -v geometry="$geometry" '
  {a[NR] = $1 / 1000; all = all sprintf(" %.1f", $1 / 1000)}
  END {printf "%s at %s: step CPU median %.1f ms (steps:%s)\n", mode, geometry, a[int((NR + 1) / 2)], all}'
rm -f /tmp/app_step.$$
