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
python3 - "$out" <<'PY'
import sys, glob, os, array
out = sys.argv[1]
for qt in sorted(glob.glob(os.path.join(out, "qt-*.rgb"))):
    name = os.path.basename(qt)[3:-4]
    a, b = array.array("I"), array.array("I")
    a.frombytes(open(qt, "rb").read())
    b.frombytes(open(os.path.join(out, "gdi-" + name + ".rgb"), "rb").read())
    differ = sum(1 for p, q in zip(a, b) if p != q)
    ink = sum(1 for p in a if p != 0xC0C0C0)
    print(f"{name}: {differ} pixels differ ({ink} drawn by the Qt canvas)")
PY
