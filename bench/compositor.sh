# Sourced by the benchmark scripts: start_compositor NAME starts that
# compositing manager (xcompmgr, or picom with its xrender backend; none
# when NAME is empty) on $DISPLAY, sets cm to its pid and waits until it
# has put up the window it owns the compositing selection with.
start_compositor() {
  case "$1" in
    "") return 0 ;;
    xcompmgr) xcompmgr >/dev/null 2>&1 & cm=$! ;;
    picom) picom --backend xrender --config /dev/null >/dev/null 2>&1 & cm=$! ;;
    *) echo "unknown compositing manager $1" >&2; exit 1 ;;
  esac
  for _ in $(seq 100); do xwininfo -root -tree 2>/dev/null | grep -q "\"$1\"" && return 0; sleep 0.05; done
  echo "$1 did not start" >&2
  exit 1
}
