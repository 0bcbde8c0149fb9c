#!/usr/bin/env bash
# What the user waits for when stepping the protractor's offset, whole
# program, on several X desktops: from a Shift + Right press (one, or ten
# typed 25 ms apart as a held key repeats) to the screen standing still
# again. The window's client area nearly fills the screen. Each desktop runs
# on a private Xvfb of WIDTHxHEIGHT with GLX and Composite, Mesa's software
# GL and a private session bus (bench/step/desktops.sh): no window manager
# (none), a compositing manager alone (xcompmgr, picom with its xrender
# backend, picom-glx with its glx one), a window manager alone (openbox,
# fluxbox, mutter and gnome-shell with --x11, kwin for kwin_x11, xfwm4 with
# its compositor, xfwm4-nocomp without), or WM+CM (openbox+picom...).
#
#   bench/step/measure.sh [BUILD_DIR] [WIDTHxHEIGHT] [RUNS]
#
# Prints, per desktop, the median over RUNS of one step and of ten steps,
# and each as a ratio to its floor measured in the same run: the same
# desktop's compositing manager alone for WM+CM, no window manager for the
# others (a window manager that composites cannot composite alone); a wait
# longer than STEP_TIMEOUT_S (default 60) shows as "timeout". The screen
# counts as still once it has not changed for STEP_HOLD_MS (default 1000)
# while the X server, the program and the desktop's own programs were idle;
# the time is taken at its last change. The method's floor (a change drawn
# straight on the screen, timed the same way) is printed above the table.
# STEP_DESKTOPS picks some of the desktops (default: all of xcompmgr
# openbox openbox+xcompmgr fluxbox fluxbox+xcompmgr mutter gnome-shell kwin
# xfwm4 xfwm4-nocomp openbox+picom openbox+picom-glx; none and each row's
# floor are always measured). A desktop that does not start shows as
# "failed", and says so on stderr.
# Then, per desktop, where the time of a step goes, measured without
# reading the screen: the median over RUNS of the CPU time of the program,
# the X server, the window manager, the compositing manager and the
# desktop's other processes (its buses, xfconfd...) over the median step
# timed above and 50 ms (step_probe cpu), their idle use taken off.
# Beside each row, a stand-in for the program on the same desktop (step_probe
# standin: a plain Xlib client, a managed 32-bit ARGB window of the same
# client area at the same place that puts, at each press, the rectangles one
# step of the program puts on its window, measured first with XDamage on
# xcompmgr) is timed the same way: what any client that changes those pixels
# waits on that desktop; each row's ratio to it is printed beside the one to
# its floor. STEP_STANDIN=0 leaves it out.
# STEP_OTHER=PROGRAM measures another build of the program too, on the same
# rows, the two taking turns desktop by desktop, and prints its table and the
# ratio of its medians to the build's (the breakdown is the build's alone);
# STEP_ROUNDS (default 1) repeats the turns, RUNS steps each time.
# STEP_SHOTS=DIR keeps a screenshot of every desktop before and after its
# first step (needs ImageMagick's import), to check that the keys land.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/desktops.sh"
build=${1:-build}
size=${2:-1920x1080}
runs=${3:-5}
hold=${STEP_HOLD_MS:-1000}
timeout_s=${STEP_TIMEOUT_S:-60}
mode_wait_s=${STEP_MODE_WAIT_S:-4}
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
  for pid in $app $cm_pid $wm_pid $bus_pid $sysbus_pid $x_pid; do kill "$pid" 2>/dev/null || true; done
  for _ in $(seq 50); do
    left=
    for pid in $app $cm_pid $wm_pid $bus_pid $sysbus_pid $x_pid; do kill -0 "$pid" 2>/dev/null && left+=" $pid"; done
    [ -n "$left" ] || break
    sleep 0.1
  done
  for pid in $left; do kill -KILL "$pid" 2>/dev/null || true; done
  for pid in $app $cm_pid $wm_pid $bus_pid $sysbus_pid $x_pid; do wait "$pid" 2>/dev/null || true; done
  stop_strays
  [ -z "${x_tmp:-}" ] || rm -rf "$x_tmp"
  x_pid= wm_pid= cm_pid= app= x_tmp= bus_pid= sysbus_pid=
}
trap 'stop_desktop; rm -rf "$work"' EXIT

g++ -O2 -std=c++17 -pthread -o "$work/step_probe" "$here/step_probe.cpp" -lX11 -lXext -lXtst -lXdamage
probe=$work/step_probe

. "$here/../latency/private_x.sh"

# start_server: a private Xvfb and session bus; DISPLAY is exported.
start_server() {
  local dir=$work/desktop
  rm -rf "$dir"
  mkdir -p "$dir/home" "$dir/config" "$dir/app-config"
  start_xvfb "$size" +extension GLX +extension Composite || return 1
  start_session_bus "$dir"
}

# start_desktop WM COMPOSITOR: a private Xvfb with WM and COMPOSITOR (each
# a name of desktops.sh, or none), and the program in protractor mode, its
# window focused.
start_desktop() {
  local wm=$1 comp=$2 dir=$work/desktop
  start_server || return 1
  # The window managers keep their settings in the desktop's own home.
  if [ "$wm" != none ]; then start_named_wm "$wm" "$dir" || return 1; fi
  if [ "$comp" != none ]; then start_named_cm "$comp" || return 1; fi
  XDG_CONFIG_HOME=$dir/app-config QT_QPA_PLATFORM=xcb "${tagged[@]}" "$program" >/dev/null 2>&1 &
  app=$!
  window=$(timeout 20 xdotool search --sync --onlyvisible --name "$window_name" | head -n1) || true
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
  # still. The caret blinks in the meantime, so that wait is a bounded one
  # (STEP_MODE_WAIT_S, default 4 s).
  if [ "$wm" = gnome-shell ]; then
    # It starts in its overview, where the keys would go to its search
    # field: Escape leaves it for the focused window.
    STEP_PROBE_PIDS="$x_pid $app $wm_pid" "$probe" still "$hold" "$mode_wait_s" || true
    xdotool key Escape
    STEP_PROBE_PIDS="$x_pid $app $wm_pid" "$probe" still "$hold" "$mode_wait_s" || true
    timeout 10 xdotool windowactivate --sync "$window" || true
  fi
  [ "$program" != "$standin" ] || return 0  # it takes the keys as it is
  # A 32-bit top-level is the translucent route, which draws in the framed
  # window itself; only the drawing window of the shaped route can lie
  # over the toolbar.
  local depth
  depth=$(xwininfo -id "$window" 2>/dev/null | awk '/Depth:/ {print $2}')
  case "$wm/$depth" in
    mutter/[!3]* | gnome-shell/[!3]*)
      # Here the drawing window lies over the toolbar and takes its clicks:
      # the protractor comes from the keyboard instead. Edit1 has the focus:
      # Tab goes to "Line", Right checks "Circle" (and the focus goes back
      # to Edit1), again to "Angle". Shift + Right then steps from Edit1,
      # whose caret the drawing window hides.
      xdotool key --delay 200 Tab Right Tab Right
      STEP_PROBE_PIDS="$x_pid $app $wm_pid $cm_pid" "$probe" still "$hold" "$mode_wait_s" || true
      ;;
    *)
      xdotool mousemove --window "$window" 222 8 click 1
      STEP_PROBE_PIDS="$x_pid $app $wm_pid $cm_pid" "$probe" still "$hold" "$mode_wait_s" || true
      xdotool mousemove --window "$window" 50 8 click 1
      ;;
  esac
}

# step PRESSES: milliseconds to the screen standing still, or "timeout".
# Still means, besides unchanged reads, that the X server, the program, the
# window manager and the compositor have been idle.
step() {
  STEP_PROBE_QUIET_PERCENT=$quiet_percent STEP_PROBE_PIDS="$x_pid $app $wm_pid $cm_pid" \
    "$probe" keys "$1" "$interval_ms" "$hold" "$timeout_s" || true
}

# cpu PRESSES [SPAN_MS]: "SPAN X APP WM CM OTHER" in milliseconds (see
# step_probe cpu), OTHER the sum over the desktop's other processes;
# "timeout" when they do not go idle.
cpu() {
  local others="" pid out
  for pid in $(tagged_pids); do
    case " $x_pid $app $wm_pid $cm_pid " in *" $pid "*) ;; *) others+=" $pid" ;; esac
  done
  out=$(STEP_PROBE_PIDS="$x_pid $app ${wm_pid:-0} ${cm_pid:-0}$others" "$probe" cpu "$1" "$interval_ms" "$hold" \
    "$timeout_s" ${2:-}) || { echo timeout; return 0; }
  echo "$out" | awk '{o = 0; for (i = 6; i <= NF; ++i) o += $i; printf "%s %s %s %s %s %.1f\n", $1, $2, $3, $4, $5, o}'
}

shot() {
  [ -n "${STEP_SHOTS:-}" ] && command -v import >/dev/null || return 0
  mkdir -p "$STEP_SHOTS"
  import -window root "$STEP_SHOTS/$1.png" 2>/dev/null || true
}

# desktop_parts ROW: "WM COMPOSITOR", each a name or none.
desktop_parts() {
  case "$1" in
    none) echo "none none" ;;
    xcompmgr | picom | picom-glx) echo "none $1" ;;
    *+*) echo "${1%+*} ${1#*+}" ;;
    *) echo "$1 none" ;;
  esac
}
# floor_of ROW: the row it is measured against.
floor_of() {
  case "$1" in
    *+*) echo "${1#*+}" ;;
    *) echo none ;;
  esac
}

# span MS...: the median of the times and 50, in whole milliseconds; empty
# when the median is a timeout.
span() {
  printf '%s\n' "$@" | awk '$1 ~ /^[0-9.]+$/ {print $1} $1 !~ /^[0-9.]+$/ {print 1e18}' | sort -g |
    awk '{v[++n] = $1} END {if (n && v[int((n + 1) / 2)] < 1e18) printf "%d\n", v[int((n + 1) / 2)] + 51}'
}

rows=(none)
add_row() {
  local row
  for row in "${rows[@]}"; do [ "$row" = "$1" ] && return 0; done
  rows+=("$1")
}
all_rows="xcompmgr openbox openbox+xcompmgr fluxbox fluxbox+xcompmgr mutter gnome-shell kwin xfwm4 xfwm4-nocomp"
all_rows+=" openbox+picom openbox+picom-glx"
for row in ${STEP_DESKTOPS:-$all_rows}; do
  add_row "$(floor_of "$row")"
  add_row "$row"
done
# The build, and the other program when given: they take turns desktop by
# desktop, round after round, so that a change in the machine's load over
# the run moves both alike.
programs=("$build/glasslate")
[ -z "${STEP_OTHER:-}" ] || programs+=("$(realpath "$STEP_OTHER")")
# The stand-in runs as a program of its own, so that $! is its pid.
standin=$work/standin
printf '#!/bin/sh\nexec "%s" standin %s %s "%s"\n' "$probe" "$client_w" "$client_h" "$work/damage.rects" > "$standin"
chmod +x "$standin"
[ "${STEP_STANDIN:-1}" = 0 ] || programs+=("$standin")
standin_p=$((${#programs[@]} - 1))
[ "${STEP_STANDIN:-1}" != 0 ] || standin_p=
damage_note=
# What one step of the build puts on its window: measured on xcompmgr,
# where the whole drawing is the framed window's own.
measure_damage() {
  program=${programs[0]} window_name='^Glasslate$'
  start_desktop none xcompmgr || { echo "the damage of a step could not be measured" >&2; stop_desktop; return 0; }
  step 1 >/dev/null
  "$probe" damage "$window" 1 "$interval_ms" "$hold" "$timeout_s" > "$work/damage.rects" 2> "$work/damage.note" || true
  damage_note=$(cat "$work/damage.note")
  stop_desktop
}
rounds=${STEP_ROUNDS:-1}
floor=
# Keyed ROW/P, P the program's index.
declare -A one ten cpu_one cpu_ten
for _ in $(seq "$rounds"); do
  for row in "${rows[@]}"; do
    read -r wm comp <<< "$(desktop_parts "$row")"
    # Under mutter and gnome-shell the caret of Edit1 blinks beneath the
    # drawing window, and each blink costs the compositor a repaint: 3-4 % of
    # a core at 3840 x 2160, over the probe's 2 % for idle.
    case "$wm" in mutter | gnome-shell) quiet_percent=6 ;; *) quiet_percent=2 ;; esac
    if [ -z "$floor" ]; then
      # The method's floor, on the bare server before anything else runs.
      start_server
      floor=$("$probe" floor 7 200 || echo "timeout")
      stop_desktop
    fi
    [ -z "$standin_p" ] || [ -s "$work/damage.rects" ] || measure_damage
    for p in "${!programs[@]}"; do
      program=${programs[$p]} key=$row/$p window_name='^Glasslate$'
      [ "$program" != "$standin" ] || window_name='^Glasslate stand-in$'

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
      if [ "$p" = 0 ] || [ "$p" = "$standin_p" ]; then
        # The CPU time over what the user waited: the median step so far,
        # timed from the screen, and 50 ms more.
        span_one=$(span ${one[$key]}) span_ten=$(span ${ten[$key]})
        for _ in $(seq "$runs"); do
          cpu_one[$key]+="$(cpu 1 "$span_one");"
          cpu_ten[$key]+="$(cpu "$presses" "$span_ten");"
        done
      fi
      stop_desktop
      echo "$row, $program: one step${one[$key]} ms; ten steps${ten[$key]} ms${cpu_one[$key]:+; cpu one ${cpu_one[$key]} ten ${cpu_ten[$key]}}" >&2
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
[ -z "$standin_p" ] || echo "one step puts on the window: ${damage_note:-not measured (the stand-in puts all of it)}"
# spread LIST: "lowest-highest" of the numbers in LIST, in seconds.
spread() {
  echo "$@" | tr ' ' '\n' | awk '$1 ~ /^[0-9.]+$/' | sort -g |
    awk '{v[++n] = $1} END {if (n) printf "%.3f-%.3f", v[1] / 1000, v[n] / 1000; else printf "-"}'
}
# table P: the rows of program P, each as a ratio to its floor row and
# to the stand-in on the same desktop; the lowest and highest of the runs.
table() {
  local row f o t fo ft so st
  printf "%-18s %9s %9s %-9s %9s %9s %9s %9s %9s %9s  %s\n" "desktop" "one step" "ten steps" "floor" "one/floor" \
    "ten/floor" "stand one" "stand ten" "one/stand" "ten/stand" "spread one; ten"
  for row in "${rows[@]}"; do
    f=$(floor_of "$row")
    o=$(median ${one[$row/$1]:-})
    t=$(median ${ten[$row/$1]:-})
    if [ "$row" = none ]; then f=- fo= ft=; else fo=$(median ${one[$f/$1]:-}) ft=$(median ${ten[$f/$1]:-}); fi
    so= st=
    [ -z "$standin_p" ] || so=$(median ${one[$row/$standin_p]:-}) st=$(median ${ten[$row/$standin_p]:-})
    printf "%-18s %9s %9s %-9s %9s %9s %9s %9s %9s %9s  %s; %s\n" "$row" "$(seconds "$o")" "$(seconds "$t")" "$f" \
      "$(ratio "$o" "$fo")" "$(ratio "$t" "$ft")" "$(seconds "${so:--}")" "$(seconds "${st:--}")" "$(ratio "$o" "$so")" \
      "$(ratio "$t" "$st")" "$(spread ${one[$row/$1]:-})" "$(spread ${ten[$row/$1]:-})"
  done
}
[ ${#programs[@]} = 1 ] || echo "${programs[0]}, $((runs * rounds)) runs in $rounds rounds:"
table 0
if [ -n "${STEP_OTHER:-}" ]; then
  echo "${programs[1]}, the same:"
  table 1
  echo "the other program against the build, medians' ratio:"
  printf "%-20s %10s %10s\n" "desktop" "one step" "ten steps"
  for row in "${rows[@]}"; do
    printf "%-20s %10s %10s\n" "$row" "$(ratio "$(median ${one[$row/1]:-})" "$(median ${one[$row/0]:-})")" \
      "$(ratio "$(median ${ten[$row/1]:-})" "$(median ${ten[$row/0]:-})")"
  done
fi

# cpu_column LIST N: the median of field N over the runs of LIST.
cpu_column() { median $(echo "$1" | tr ';' '\n' | awk -v n="$2" 'NF {print $n}'); }
for p in 0 $standin_p; do
  echo
  echo "where the time goes in ${programs[$p]} (no screen reads): CPU ms of each process over the median step and 50 ms (over ms);"
  echo "idle use taken off; the program's, the X server's and the compositor's threads all counted"
  printf "%-20s %6s %9s %8s %8s %8s %8s %8s\n" "desktop" "steps" "over ms" "program" "X" "WM" "CM" "others"
  for row in "${rows[@]}"; do
    for n in 1 "$presses"; do
      if [ "$n" = 1 ]; then list=${cpu_one[$row/$p]:-}; else list=${cpu_ten[$row/$p]:-}; fi
      printf "%-20s %6s" "$row" "$n"
      for field in 1 3 2 4 5 6; do printf " %8s" "$(cpu_column "$list" "$field")"; done
      echo
    done
  done
done
