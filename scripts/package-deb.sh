#!/usr/bin/env bash
# Builds the Debian package in build-package/ and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/ensure-packages.sh "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" >&2
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DGLASSLATE_BENCHMARKS=OFF >/dev/null
cmake --build build-package -j "$(nproc)" >&2
rm -f build-package/glasslate_*.deb
(cd build-package && cpack -G DEB >/dev/null)
deb=$(ls "$PWD"/build-package/glasslate_*.deb)
# lintian's errors fail the build; its warnings are shown.
lintian --fail-on error --suppress-tags-from-file /dev/null "$deb" >&2
echo "$deb"
