#!/usr/bin/env bash
# The Windows program: cross-builds glasslate.exe and its zip (build-win32,
# through scripts/package-win32.sh), prepares a Wine prefix inside that build
# folder with the window's and the message boxes' faces mapped to IPAPGothic
# and Wine's own faces in its Fonts folder, then builds natively
# (build-wine-tests) and runs the checks of the .exe's resources and the
# zip, the line walk against GDI's pixels, and the Wine end-to-end tests.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/ensure-packages.sh "${WIN32_PACKAGES[@]}"

jobs=$(nproc)
echo "== Cross build of glasslate.exe and its zip (mingw-w64)"
zip=$(scripts/package-win32.sh)
cmake --build build-win32 -j "$jobs"
exe="$PWD/build-win32/glasslate.exe"
echo "$(basename "$zip"): $(stat -c %s "$zip") bytes"
echo "glasslate.exe: $(stat -c %s "$exe") bytes; DLLs it needs:" \
  $(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/.*DLL Name: //p' | tr '\n' ' ')

echo "== Wine prefix"
export WINEPREFIX="$PWD/build-win32/wineprefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  # wineboot wants a display for its first run: a private one, gone afterwards.
  log=$(mktemp)
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >"$log" 2>&1 &
  xvfb=$!
  read -r -t 30 -u "$fd" display || { cat "$log"; echo "Xvfb did not start" >&2; exit 1; }
  DISPLAY=":$display" wineboot -i
  DISPLAY=":$display" wineserver -w
  kill "$xvfb"; wait "$xvfb" 2>/dev/null || true
  rm -f "$log"
fi
# The window face is missing here; IPAPGothic has the same metrics.
wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v 'ＭＳ Ｐゴシック' /t REG_SZ /d IPAPGothic /f >/dev/null
# The message boxes' face, MS Shell Dlg, stands for Tahoma, which has no
# Japanese glyphs: the error texts would be rows of empty boxes.
for face in 'MS Shell Dlg' 'MS Shell Dlg 2'; do
  wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' /v "$face" /t REG_SZ \
    /d IPAPGothic /f >/dev/null
done
# Wine's own faces (fonts-wine), Marlett for the caption buttons among them:
# this Wine reads them only from the prefix's Fonts folder.
cp -u /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
wineserver -w

echo "== Wine end-to-end tests"
cmake -S . -B build-wine-tests -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON \
  -DGLASSLATE_QT_SHELL=OFF -DGLASSLATE_BENCHMARKS=OFF \
  -DGLASSLATE_WIN32_EXE="$exe" -DGLASSLATE_WIN32_ZIP="$zip" -DGLASSLATE_WINE_PREFIX="$WINEPREFIX" \
  -DGLASSLATE_GDI_LINE_PROBE="$PWD/build-win32/gdi_line_probe.exe" >/dev/null
cmake --build build-wine-tests -j "$jobs" --target e2e_wine_tests win32_resources_tests gdi_line_tests
# What Windows reads from the file before it runs it: the icon, the version
# and the manifest, read back from the .exe; and the zip's contents.
ctest --test-dir build-wine-tests --output-on-failure -L "win32_resources|win32_zip"
# The core's line walk against GDI's own pixels for a table of lines.
ctest --test-dir build-wine-tests --output-on-failure -L gdi_lines
# Now and then Wine stops passing the pointer to a full-screen window: it
# confines the pointer to the foreground window that covers the screen with
# an InputOnly window and a pointer grab of its own, and that grab sometimes
# keeps the events from the program. Seen in the capture and flat-arc cases,
# more often on a loaded machine. A case that fails runs again, up to three
# times in all, before it counts as failed; a passing case runs once.
ctest --test-dir build-wine-tests --output-on-failure -L e2e_wine --repeat until-pass:3
