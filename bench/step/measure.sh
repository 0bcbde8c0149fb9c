#!/usr/bin/env bash
# What the user waits for when stepping the protractor's offset, whole
# program, on several X desktops: from a Shift + Right press (one, or ten
# typed 25 ms apart as a held key repeats) to the screen standing still
# again. The window's client area nearly fills the screen. Each desktop runs
# on a private Xvfb of WIDTHxHEIGHT: no window manager (the baseline),
# xcompmgr alone, openbox and fluxbox, each without and with xcompmgr.
#
#   bench/step/measure.sh [BUILD_DIR] [WIDTHxHEIGHT] [RUNS]
#
# Prints, per desktop, the median over RUNS of one step and of ten steps,
# and each as a ratio to the no-window-manager row of the same run; a wait
# longer than STEP_TIMEOUT_S (default 60) shows as "timeout". The screen
# counts as still once it has not changed for STEP_HOLD_MS (default 1000)
# while the X server, the program and the desktop's own programs were idle;
# the time is taken at its last change. The method's floor (a change drawn
# straight on the screen, timed the same way) is printed above the table.
# STEP_DESKTOPS picks some of the desktops (default: xcompmgr openbox
# openbox+xcompmgr fluxbox fluxbox+xcompmgr; none is always measured).
# STEP_OTHER=PROGRAM measures another build of the program too, the two
# taking turns desktop by desktop, and prints its table and the ratio of its
# medians to the build's; STEP_ROUNDS (default 1) repeats the turns, RUNS
# steps each time.
# STEP_SHOTS=DIR keeps a screenshot of every desktop before and after its
# first step (needs ImageMagick's import), to check that the keys land.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-build}
size=${2:-1920x1080}
runs=${3:-5}
hold=${STEP_HOLD_MS:-1000}
timeout_s=${STEP_TIMEOUT_S:-60}
presses=10
interval_ms=25
[ -x "$build/glasslate" ] || { echo "missing $build/glasslate (build target glasslate)"; exit 1; }
build=$(cd "$build" && pwd)
for tool in xdotool Xvfb openbox fluxbox xcompmgr xprop g++; do
  command -v "$tool" >/dev/null || { echo "missing $tool (see scripts/packages.sh)"; exit 1; }
done
width=${size%x*}
height=${size#*x}
# The client area: 1880 x 960 on 1920 x 1080, 3760 x 2040 on 3840 x 2160.
client_w=$((width * 47 / 48))
client_h=$((height - 120))

work=$(mktemp -d)
x_pid= wm_pid= cm_pid= app=
# Ends the desktop's processes; any still there after 5 s (fluxbox can hang
# on its way out) are killed.
stop_desktop() {
  local pid left
  for pid in $app $cm_pid $wm_pid $x_pid; do kill "$pid" 2>/dev/null || true; done
  for _ in $(seq 50); do
    left=
    for pid in $app $cm_pid $wm_pid $x_pid; do kill -0 "$pid" 2>/dev/null && left+=" $pid"; done
    [ -n "$left" ] || break
    sleep 0.1
  done
  for pid in $left; do kill -KILL "$pid" 2>/dev/null || true; done
  for pid in $app $cm_pid $wm_pid $x_pid; do wait "$pid" 2>/dev/null || true; done
  [ -z "${x_tmp:-}" ] || rm -rf "$x_tmp"
  x_pid= wm_pid= cm_pid= app= x_tmp=
}
trap 'stop_desktop; rm -rf "$work"' EXIT

g++ -O2 -std=c++17 -pthread -o "$work/step_probe" "$here/step_probe.cpp" -lX11 -lXext -lXtst
probe=$work/step_probe

. "$here/../latency/private_x.sh"

# start_server: a private Xvfb; DISPLAY is exported.
start_server() {
  local dir=$work/desktop
  rm -rf "$dir"
  mkdir -p "$dir/home" "$dir/config" "$dir/app-config"
  start_xvfb "$size"
}

# start_desktop WM COMPOSITOR: a private Xvfb with WM (none, openbox or
# fluxbox), xcompmgr when COMPOSITOR is 1, and the program in protractor
# mode, its window focused.
start_desktop() {
  local wm=$1 comp=$2 dir=$work/desktop
  start_server || return 1
  # The window managers keep their settings in the desktop's own home.
  case "$wm" in
    openbox) HOME=$dir/home XDG_CONFIG_HOME=$dir/config openbox --sm-disable >/dev/null 2>&1 & wm_pid=$! ;;
    fluxbox)
      # Its toolbar without the clock, which ticks every second and so would
      # never let the screen stand still. An init of the current version is
      # kept as it is (an older or missing one is replaced by the defaults).
      mkdir -p "$dir/home/.fluxbox"
      printf '%s\n' "session.configVersion: 13" \
        "session.screen0.toolbar.tools: prevworkspace, workspacename, nextworkspace, prevwindow, nextwindow, iconbar" \
        > "$dir/home/.fluxbox/init"
      # No wallpaper: fbsetbg would put up a message window without a program to set one.
      echo "background: unset" > "$dir/home/.fluxbox/overlay"
      HOME=$dir/home fluxbox >/dev/null 2>&1 &
      wm_pid=$!
      ;;
  esac
  if [ -n "$wm_pid" ]; then
    # Up once it has set its check window on the root.
    for _ in $(seq 200); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.05; done
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || { echo "$wm did not start" >&2; return 1; }
  fi
  if [ "$comp" = 1 ]; then
    xcompmgr >/dev/null 2>&1 &
    cm_pid=$!
    for _ in $(seq 200); do "$probe" owned _NET_WM_CM_S0 && break; sleep 0.05; done
    "$probe" owned _NET_WM_CM_S0 || { echo "xcompmgr did not start" >&2; return 1; }
  fi
  XDG_CONFIG_HOME=$dir/app-config QT_QPA_PLATFORM=xcb "$program" >/dev/null 2>&1 &
  app=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Glasslate$' | head -n1) || true
  [ -n "$window" ] || { echo "the program's window did not show within 20 s" >&2; return 1; }
  timeout 20 xdotool windowsize --sync "$window" "$client_w" "$client_h" || true
  timeout 20 xdotool windowmove --sync "$window" 8 32 || true
  if [ -n "$wm_pid" ]; then timeout 10 xdotool windowactivate --sync "$window" || true
  else timeout 10 xdotool windowfocus --sync "$window" || true; fi
  # The protractor, then the toolbar's empty spot between "exit" and
  # "Scall": that gives the focus to the window itself, where Shift + Right
  # steps the offset (a focused radio button would take the arrow).
  # The focus moves to Edit1 once the mode change is handled: the second
  # click waits until the protractor is on screen, or that move can come
  # after it and leave a blinking caret that keeps the screen from standing
  # still.
  xdotool mousemove --window "$window" 222 8 click 1
  STEP_PROBE_PIDS="$x_pid $app $wm_pid $cm_pid" "$probe" keys 0 "$interval_ms" "$hold" "$timeout_s" >/dev/null || true
  xdotool mousemove --window "$window" 50 8 click 1
}

# step PRESSES: milliseconds to the screen standing still, or "timeout".
# Still means, besides unchanged reads, that the X server, the program, the
# window manager and the compositor have been idle.
step() { STEP_PROBE_PIDS="$x_pid $app $wm_pid $cm_pid" "$probe" keys "$1" "$interval_ms" "$hold" "$timeout_s" || true; }

shot() {
  [ -n "${STEP_SHOTS:-}" ] && command -v import >/dev/null || return 0
  mkdir -p "$STEP_SHOTS"
  import -window root "$STEP_SHOTS/$1.png" 2>/dev/null || true
}

rows=(none)
for row in ${STEP_DESKTOPS:-xcompmgr openbox openbox+xcompmgr fluxbox fluxbox+xcompmgr}; do
  [ "$row" = none ] || rows+=("$row")
done
# The build, and the other program when given: they take turns desktop by
# desktop, round after round, so that a change in the machine's load over
# the run moves both alike.
programs=("$build/glasslate")
[ -z "${STEP_OTHER:-}" ] || programs+=("$(realpath "$STEP_OTHER")")
rounds=${STEP_ROUNDS:-1}
floor=
declare -A one ten
for _ in $(seq "$rounds"); do
  for row in "${rows[@]}"; do
    case "$row" in
      none) wm=none comp=0 ;;
      xcompmgr) wm=none comp=1 ;;
      openbox | fluxbox) wm=$row comp=0 ;;
      openbox+xcompmgr | fluxbox+xcompmgr) wm=${row%+*} comp=1 ;;
      *) echo "unknown desktop $row" >&2; exit 1 ;;
    esac
    if [ -z "$floor" ]; then
      # The method's floor, on the bare server before anything else runs.
      start_server
      floor=$("$probe" floor 7 200 || echo "timeout")
      stop_desktop
    fi
    for p in "${!programs[@]}"; do
      program=${programs[$p]} key=$row/$p
      if ! start_desktop "$wm" "$comp"; then
        stop_desktop
        one[$key]+=" failed" ten[$key]+=" failed"
        continue
      fi
      shot "$row$([ "$p" = 0 ] || echo -other)-before"
      # A first step makes its fonts and layouts once; not counted.
      step 1 >/dev/null
      shot "$row$([ "$p" = 0 ] || echo -other)-after"
      for _ in $(seq "$runs"); do
        one[$key]+=" $(step 1)"
        ten[$key]+=" $(step "$presses")"
      done
      stop_desktop
      echo "$row, $program: one step${one[$key]} ms; ten steps${ten[$key]} ms" >&2
    done
  done
done

# The median of a list of milliseconds, "timeout" counting as the longest;
# "timeout" when the median is one.
median() {
  echo "$@" | tr ' ' '\n' | awk 'NF {print ($1 == "timeout" || $1 == "failed") ? 1e18 : $1}' | sort -g |
    awk '{v[++n] = $1}
      END {
        if (!n) {print "failed"; exit}
        m = v[int((n + 1) / 2)]
        if (m >= 1e18) print "timeout"; else printf "%.1f\n", m
      }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (a + 0 > 0 && b + 0 > 0) printf "%.2f", a / b; else printf "-"}'; }
seconds() { awk -v a="$1" 'BEGIN {if (a ~ /^[0-9.]+$/) printf "%.3f s", a / 1000; else printf "%s", a}'; }

read -r floor_ms read_ms <<< "$floor"
echo "screen ${size}, client area ${client_w}x${client_h}, protractor; $((runs * rounds)) runs, medians;" \
  "still = unchanged for ${hold} ms; floor ${floor_ms} ms (one full-screen read ${read_ms:-?} ms)"
# table P: the rows of program P, each as a ratio to its own no-window-manager row.
table() {
  local o t base_one base_ten
  printf "%-22s %12s %12s %10s %10s\n" "desktop" "one step" "ten steps" "one/none" "ten/none"
  base_one=$(median ${one[none/$1]:-})
  base_ten=$(median ${ten[none/$1]:-})
  for row in "${rows[@]}"; do
    o=$(median ${one[$row/$1]:-})
    t=$(median ${ten[$row/$1]:-})
    printf "%-22s %12s %12s %10s %10s\n" "$row" "$(seconds "$o")" "$(seconds "$t")" "$(ratio "$o" "$base_one")" \
      "$(ratio "$t" "$base_ten")"
  done
}
[ ${#programs[@]} = 1 ] || echo "${programs[0]}, $((runs * rounds)) runs in $rounds rounds:"
table 0
if [ ${#programs[@]} -gt 1 ]; then
  echo "${programs[1]}, the same:"
  table 1
  echo "the other program against the build, medians' ratio:"
  printf "%-22s %12s %12s\n" "desktop" "one step" "ten steps"
  for row in "${rows[@]}"; do
    printf "%-22s %12s %12s\n" "$row" "$(ratio "$(median ${one[$row/1]:-})" "$(median ${one[$row/0]:-})")" \
      "$(ratio "$(median ${ten[$row/1]:-})" "$(median ${ten[$row/0]:-})")"
  done
fi
