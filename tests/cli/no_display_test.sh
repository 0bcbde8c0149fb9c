#!/usr/bin/env bash
# With no display to reach, the program says which display it tried and
# exits with status 1: no abort, no signal. One case a line: the
# environment and arguments, and the text stderr must hold.
#
#   no_display_test.sh PROGRAM
set -uo pipefail
program=$1
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT
mkdir -m 0700 "$d/runtime"
# A socket file nobody listens on, as a compositor that died leaves it.
touch "$d/runtime/wayland-dead"
no_display="-u DISPLAY -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u QT_QPA_PLATFORM XDG_RUNTIME_DIR=$d/runtime"

cases=(
  "$no_display|-|glasslate: cannot open display: DISPLAY is not set"
  "$no_display DISPLAY=:987|-|glasslate: cannot open display \":987\""
  "$no_display DISPLAY=:987|-display :988|glasslate: cannot open display \":988\""
  "$no_display DISPLAY=:987 QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-dead|-|glasslate: cannot connect to Wayland display \"wayland-dead\" ($d/runtime/wayland-dead: Connection refused)"
  "$no_display DISPLAY=:987 WAYLAND_DISPLAY=wayland-dead|-platform wayland|glasslate: cannot connect to Wayland display \"wayland-dead\" ($d/runtime/wayland-dead: Connection refused)"
  "$no_display QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-9|-|glasslate: cannot connect to Wayland display \"wayland-9\" ($d/runtime/wayland-9: No such file or directory)"
  # A Wayland session with neither its compositor nor XWayland there: both named.
  "$no_display DISPLAY=:987 WAYLAND_DISPLAY=wayland-dead|-|glasslate: cannot open display \":987\""
  "$no_display DISPLAY=:987 WAYLAND_DISPLAY=wayland-dead|-|glasslate: cannot connect to Wayland display \"wayland-dead\""
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r environment arguments expected <<<"$entry"
  [ "$arguments" = "-" ] && arguments=""
  # shellcheck disable=SC2086  # the environment and arguments are word lists
  env $environment timeout 30 "$program" $arguments >"$d/out" 2>"$d/err"
  status=$?
  problem=""
  if [ "$status" -eq 124 ]; then problem="did not end within 30 s"
  elif [ "$status" -gt 128 ]; then problem="ended by signal $((status - 128))"
  elif [ "$status" -ne 1 ]; then problem="exit status $status, not 1"
  elif ! grep -qF -- "$expected" "$d/err"; then problem="stderr lacks: $expected"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL [$environment] $arguments: $problem" >&2
    sed 's/^/  stderr: /' "$d/err" >&2
    failures=$((failures + 1))
  else
    echo "ok   [$environment] $arguments"
  fi
done
[ "$failures" -eq 0 ]
