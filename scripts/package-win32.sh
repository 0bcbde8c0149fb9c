#!/usr/bin/env bash
# The Windows download: cross-builds glasslate.exe (build-win32, Release)
# and packs glasslate-<version>-win64.zip beside it; prints the zip's path.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/ensure-packages.sh "${WIN32_PACKAGES[@]}"

cmake -S . -B build-win32 -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
  -DCMAKE_BUILD_TYPE=Release -DGLASSLATE_WIN32_SHELL=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build-win32 -j "$(nproc)" --target glasslate win32_zip >&2
# The one version, as CMake has it.
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-win32/CMakeCache.txt)
echo "$PWD/build-win32/glasslate-$version-win64.zip"
