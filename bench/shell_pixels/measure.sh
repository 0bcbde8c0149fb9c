#!/usr/bin/env bash
# The same gauges drawn by both shells' canvases: the Qt canvas offscreen
# and the Windows canvas under Wine, 900 x 500, the ruler turned by 30
# degrees and the protractor. Prints how many pixels differ, whole and with
# the text left out.
#
#   bench/shell_pixels/measure.sh [BUILD_DIR] [WIN32_BUILD_DIR]
#   (BUILD_DIR with target qt_gauge_pixels; WIN32_BUILD_DIR with
#   gdi_gauge_pixels.exe and the Wine prefix of scripts/test-win32.sh)
set -euo pipefail
build=${1:-build}
win32=${2:-build-win32}
[ -x "$build/qt_gauge_pixels" ] || { echo "missing $build/qt_gauge_pixels (build target qt_gauge_pixels)"; exit 1; }
[ -f "$win32/gdi_gauge_pixels.exe" ] || { echo "missing $win32/gdi_gauge_pixels.exe (build target gdi_gauge_pixels)"; exit 1; }
[ -f "$win32/wineprefix/system.reg" ] || { echo "missing the Wine prefix $win32/wineprefix (scripts/test-win32.sh)"; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
QT_QPA_PLATFORM=offscreen "$build/qt_gauge_pixels" "$out"
WINEPREFIX="$(cd "$win32" && pwd)/wineprefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
  wine "$win32/gdi_gauge_pixels.exe" "$out"
for qt in "$out"/qt-*.rgb; do
  name=$(basename "$qt" .rgb); name=${name#qt-}
  # Pixels are four bytes: count the pixels with any byte different.
  differ=$({ cmp -l "$qt" "$out/gdi-$name.rgb" || true; } | awk '{ print int(($1 - 1) / 4) }' | uniq | wc -l)
  ink=$(od -An -v -tx4 -w4 "$qt" | { grep -vc ' 00c0c0c0' || true; })
  echo "$name: $differ pixels differ ($ink drawn by the Qt canvas)"
done
