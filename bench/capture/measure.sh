#!/usr/bin/env bash
# Entering a capture mode, from the click on "Mesure" to the frozen picture
# fully on screen, beside a peer screen-capture tool (Debian's flameshot,
# `flameshot gui` with its help message off) from its start to its frozen
# frame on screen, both timed by capture_probe in the same run; and the
# program's memory (VmRSS) idle, in capture and after leaving capture. Each
# size runs on a private Xvfb with openbox; medians over RUNS runs of each
# (default 9). The machine's load moves both figures: compare the ratio.
#
#   bench/capture/measure.sh [BUILD_DIR] [RUNS] [SIZES...]
#   e.g. bench/capture/measure.sh build 9 1920x1080 3840x2160
#
# Needs the BENCH_PACKAGES of scripts/packages.sh (flameshot, and
# libxdamage-dev for the probe) besides the test packages; build the targets
# glasslate and capture_probe first. CAPTURE_OTHER=PROGRAM times another
# build of the program too, the two swapping places every run, and prints
# the ratios of its median and mean to the build's (the times gather round
# a few values, so the median of a few runs jumps between them).
# BENCH_COMPOSITOR=xcompmgr (or picom, its xrender backend) runs that
# compositing manager beside openbox, where the program takes its
# translucent route.
set -euo pipefail
build=${1:-build}
runs=${2:-9}
shift $(($# > 2 ? 2 : $#))
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(1920x1080 3840x2160)
probe="$build/capture_probe"
for f in "$probe" "$build/glasslate"; do
  [ -x "$f" ] || { echo "missing $f (install the BENCH_PACKAGES, build targets glasslate capture_probe)"; exit 1; }
done
other=
[ -z "${CAPTURE_OTHER:-}" ] || other=$(realpath "$CAPTURE_OTHER")
[ -z "$other" ] || [ -x "$other" ] || { echo "missing $other"; exit 1; }
command -v flameshot >/dev/null || { echo "flameshot missing: install the BENCH_PACKAGES of scripts/packages.sh"; exit 1; }

tmp=$(mktemp -d)
xvfb= wm= cm=
. "$(dirname "$0")/../compositor.sh"
stop_display() {
  [ -n "$cm" ] && kill "$cm" 2>/dev/null && wait "$cm" 2>/dev/null || true
  [ -n "$wm" ] && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null || true
  xvfb= wm= cm=
}
trap 'stop_display; rm -rf "$tmp"' EXIT

start_display() {
  rm -f "$tmp/displayfd"
  exec 3> "$tmp/displayfd"
  Xvfb -displayfd 3 -screen 0 "$1x24" -noreset >/dev/null 2>&1 &
  xvfb=$!
  exec 3>&-
  for _ in $(seq 200); do [ -s "$tmp/displayfd" ] && break; sleep 0.05; done
  [ -s "$tmp/displayfd" ] || { echo "Xvfb did not start"; exit 1; }
  export DISPLAY=:$(head -n1 "$tmp/displayfd")
  openbox >/dev/null 2>&1 &
  wm=$!
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.05; done
  start_compositor "${BENCH_COMPOSITOR:-}"
}

# The peer's settings: no help message, no tray icon or start-up notices.
peer_home="$tmp/peer-home"
mkdir -p "$peer_home/.config/flameshot" "$tmp/runtime"
chmod 700 "$tmp/runtime"
export XDG_RUNTIME_DIR="$tmp/runtime"
cat > "$peer_home/.config/flameshot/flameshot.ini" <<'EOF'
[General]
showHelp=false
showStartupLaunchMessage=false
showDesktopNotification=false
disabledTrayIcon=true
checkForUpdates=false
EOF

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }
# groups FILE: the times in two groups (two means, each time in the group
# of the nearer), with each group's size and median, when the means lie
# over 5 ms apart. The click lands at any moment of the program's frame,
# and the times gather in two groups about a frame apart: the share of each
# group moves from run to run, while a change to the program shows in the
# groups' medians.
groups() {
  cut -d' ' -f1 "$1" | sort -n | awk '
    function med(a, b, m) { m = (a + b) / 2; return m == int(m) ? v[m] : (v[int(m)] + v[int(m) + 1]) / 2 }
    {v[++n] = $1}
    END {
      lo = v[1]; hi = v[n]
      for (round = 0; round < 50; round++) {
        at = 0
        for (i = 1; i <= n; i++) if (v[i] - lo <= hi - v[i]) at = i
        if (at == 0 || at == n) break
        s = 0; for (i = 1; i <= at; i++) s += v[i]; lo = s / at
        s = 0; for (i = at + 1; i <= n; i++) s += v[i]; hi = s / (n - at)
      }
      if (at == 0 || at == n || hi - lo <= 5) {printf "one group, median %.1f ms", med(1, n); exit}
      printf "%d runs at median %.1f ms, %d at median %.1f ms", at, med(1, at), n - at, med(at + 1, n)
    }'
}

for size in "${sizes[@]}"; do
  start_display "$size"
  : > "$tmp/app" ; : > "$tmp/peer" ; : > "$tmp/other"
  # A run that fails (the window not settling on a loaded machine, at
  # times) is left out and counted, not the end of the whole measurement.
  failed=0
  for run in $(seq "$runs"); do
    # Click "Mesure" (client 280,8); leave with "Line" (screen 135,8 once
    # the window covers the desktop); the toolbar covers 620x24 at (0,0).
    # The other program, when given, and the build swap places every run.
    [ -z "$other" ] || [ $((run % 2)) = 1 ] || XDG_CONFIG_HOME="$tmp/other-config" QT_QPA_PLATFORM=xcb \
      "$probe" app Glasslate 280 8 135 8 620 24 -- "$other" >> "$tmp/other" || failed=$((failed + 1))
    XDG_CONFIG_HOME="$tmp/config" QT_QPA_PLATFORM=xcb \
      "$probe" app Glasslate 280 8 135 8 620 24 -- "$build/glasslate" >> "$tmp/app" || failed=$((failed + 1))
    [ -z "$other" ] || [ $((run % 2)) = 0 ] || XDG_CONFIG_HOME="$tmp/other-config" QT_QPA_PLATFORM=xcb \
      "$probe" app Glasslate 280 8 135 8 620 24 -- "$other" >> "$tmp/other" || failed=$((failed + 1))
    HOME="$peer_home" XDG_CONFIG_HOME="$peer_home/.config" \
      "$probe" peer flameshot -- flameshot gui >> "$tmp/peer" 2>>"$tmp/peer.log"
  done
  stop_display
  app_ms=$(cut -d' ' -f1 "$tmp/app" | median)
  peer_ms=$(median < "$tmp/peer")
  idle_kb=$(cut -d' ' -f2 "$tmp/app" | median)
  capture_kb=$(cut -d' ' -f3 "$tmp/app" | median)
  after_kb=$(cut -d' ' -f4 "$tmp/app" | median)
  [ "$failed" = 0 ] || echo "$size: $failed of the program's runs failed and are left out"
  w=${size%x*} h=${size#*x}
  frame_mb=$(awk "BEGIN{printf \"%.1f\", $w*$h*4/1048576}")
  echo "$size: click to frozen picture ${app_ms} ms, peer ${peer_ms} ms, ratio $(awk "BEGIN{printf \"%.3f\", $app_ms/$peer_ms}") (runs $runs, all app times: $(cut -d' ' -f1 "$tmp/app" | sort -n | tr '\n' ' '))"
  echo "$size: VmRSS idle $((idle_kb/1024)) MB, in capture $((capture_kb/1024)) MB (+$(awk "BEGIN{printf \"%.1f\", ($capture_kb-$idle_kb)/1024/$frame_mb}") frames of ${frame_mb} MB), after leaving $((after_kb/1024)) MB"
  if [ -n "$other" ]; then
    other_ms=$(cut -d' ' -f1 "$tmp/other" | median)
    other_mean=$(cut -d' ' -f1 "$tmp/other" | awk '{t += $1} END {printf "%.1f", t / NR}')
    app_mean=$(cut -d' ' -f1 "$tmp/app" | awk '{t += $1} END {printf "%.1f", t / NR}')
    echo "$size: $other click to frozen picture ${other_ms} ms beside the build's ${app_ms} ms, ratio $(awk "BEGIN{printf \"%.3f\", $other_ms/$app_ms}"); means ${other_mean} and ${app_mean} ms, ratio $(awk "BEGIN{printf \"%.3f\", $other_mean/$app_mean}") (all its times: $(cut -d' ' -f1 "$tmp/other" | sort -n | tr '\n' ' '))"
    echo "$size: groups: the build's $(groups "$tmp/app"); the other's $(groups "$tmp/other")"
    echo "$size: $other VmRSS idle $(($(cut -d' ' -f2 "$tmp/other" | median)/1024)) MB, in capture $(($(cut -d' ' -f3 "$tmp/other" | median)/1024)) MB, after leaving $(($(cut -d' ' -f4 "$tmp/other" | median)/1024)) MB"
  fi
done
