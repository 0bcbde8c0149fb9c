#!/usr/bin/env bash
# Start to first painted frame under Wine: glasslate.exe beside the bare
# window of win32_minimal.cpp (same place, client size, frame and build),
# measured alternately in the same run on a private Xvfb with openbox, with
# the prefix's Wine server already running. A frame counts as painted when
# the client pixel (0, 50) turns black: the ruler's upright arm, or the
# bare window's fill. Polls with xwininfo and ImageMagick's import, so the
# figures carry a few tens of milliseconds of polling granularity.
# Usage: bench/win32/measure-startup.sh [runs]   (after scripts/test-win32.sh)
set -euo pipefail
cd "$(dirname "$0")/../.."
runs=${1:-5}
app=build-win32/glasslate.exe
base=build-win32/win32_minimal.exe
for f in "$app" "$base" build-win32/wineprefix/system.reg; do
  [ -e "$f" ] || { echo "missing $f: run scripts/test-win32.sh first" >&2; exit 1; }
done
export WINEPREFIX="$PWD/build-win32/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1920x1080x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb=$!
read -r -t 30 -u "$fd" display
export DISPLAY=":$display"
openbox >/dev/null 2>&1 &
wm=$!
cleanup() { wineserver -k 2>/dev/null || true; kill "$wm" "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
xsetroot -solid '#2E8B57'
wineserver -p  # keep the server up between starts
wine cmd /c exit >/dev/null 2>&1 || true

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# Milliseconds from launch until the window titled $2 shows black at client (0, 50).
first_frame() {
  local exe=$1 title=$2 start pid geometry w h x y border top pixel
  start=$(now_ms)
  wine "$exe" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 1 2000); do
    geometry=$(xwininfo -root -tree 2>/dev/null | sed -n "s/.*\"$title\": ([^)]*)  \([0-9]*\)x\([0-9]*\)+[-0-9]*+[-0-9]*  +\([-0-9]*\)+\([-0-9]*\).*/\1 \2 \3 \4/p" | head -1)
    if [ -n "$geometry" ]; then
      read -r w h x y <<<"$geometry"
      border=$(( (w - 606) / 2 )); top=$(( h - 84 - border ))
      pixel=$(import -window root -crop "1x1+$((x + border))+$((y + top + 50))" txt:- 2>/dev/null | tail -1 | awk '{print $3}')
      case "$pixel" in \#000000*) break ;; esac
    fi
  done
  echo $(( $(now_ms) - start ))
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  for _ in $(seq 1 500); do xwininfo -root -tree 2>/dev/null | grep -q "\"$title\"" || break; done
}

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

app_times=(); base_times=()
for _ in $(seq 1 "$runs"); do
  base_times+=("$(first_frame "$base" Win32Minimal)")
  app_times+=("$(first_frame "$app" Glasslate)")
done
app_median=$(printf '%s\n' "${app_times[@]}" | median)
base_median=$(printf '%s\n' "${base_times[@]}" | median)
echo "glasslate.exe size: $(stat -c %s "$app") bytes (win32_minimal.exe: $(stat -c %s "$base") bytes)"
echo "first painted frame, ms: glasslate.exe ${app_times[*]} (median $app_median)"
echo "                         win32_minimal  ${base_times[*]} (median $base_median)"
awk -v a="$app_median" -v b="$base_median" 'BEGIN { printf "ratio glasslate / bare window: %.2f\n", a / b }'
