# Sourced by the benchmark scripts: start_x WIDTHxHEIGHT starts a private
# Xvfb of that size with openbox and exports DISPLAY; stop_x ends both.
# start_xvfb WIDTHxHEIGHT [OPTION...] starts only the server (x_pid, and
# x_tmp, a folder that goes with it), passing it the options.
start_xvfb() {
  x_tmp=$(mktemp -d)
  exec 3> "$x_tmp/displayfd"
  Xvfb -displayfd 3 -screen 0 "$1x24" -noreset -nolisten tcp "${@:2}" >/dev/null 2>&1 &
  x_pid=$!
  exec 3>&-
  for _ in $(seq 200); do [ -s "$x_tmp/displayfd" ] && break; sleep 0.05; done
  [ -s "$x_tmp/displayfd" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=:$(head -n1 "$x_tmp/displayfd")
}

start_x() {
  start_xvfb "$1" || return 1
  openbox --sm-disable >/dev/null 2>&1 &
  wm_pid=$!
  # openbox is up once it has set its check window on the root ("no such
  # atom on any window" before: not a match). A window mapped earlier can be
  # left unmapped.
  for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break; sleep 0.05; done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" || { echo "openbox did not start" >&2; return 1; }
  export XDG_CONFIG_HOME="$x_tmp/config" QT_QPA_PLATFORM=xcb
}

stop_x() {
  [ -n "${x_pid:-}" ] || return 0
  kill "$wm_pid" "$x_pid" 2>/dev/null || true
  wait "$wm_pid" "$x_pid" 2>/dev/null || true
  rm -rf "$x_tmp"
  x_pid=
}
