#!/usr/bin/env bash
# The Debian package as a user gets it: installed with apt from the file,
# with the libraries it declares; the installed program answers --help and
# --version and shows its window with the ruler drawn pixel for pixel (the
# end-to-end cases, run against /usr/bin/glasslate); then removed, leaving
# none of its files. Needs root (apt), as on CI.
#
#   deb_install_test.sh DEB E2E_TESTS_BINARY VERSION
set -euo pipefail
deb=$(realpath "$1") e2e=$2 version=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "installing the package needs root (run as root, or with sudo)"
if dpkg-query -W -f='${Status}' glasslate 2>/dev/null | grep -q "install ok installed"; then
  fail "glasslate is already installed on this machine; remove it first (apt remove glasslate)"
fi

depends=$(dpkg-deb -f "$deb" Depends)
for dep in libqt6widgets6 libc6 fonts-ipafont-gothic; do
  grep -q "$dep" <<<"$depends" || fail "the package does not depend on $dep: $depends"
done

remove() { DEBIAN_FRONTEND=noninteractive apt-get remove -y -q glasslate >/dev/null 2>&1 || true; }
trap remove EXIT
DEBIAN_FRONTEND=noninteractive apt-get install -y -q "$deb" >/dev/null || fail "apt could not install $deb"
mapfile -t files < <(dpkg -L glasslate)

[ "$(command -v glasslate)" = /usr/bin/glasslate ] || fail "glasslate is not /usr/bin/glasslate on the PATH"
env -u DISPLAY -u WAYLAND_DISPLAY glasslate --help | grep -q "Usage: glasslate" || fail "--help"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY glasslate --version)" = "Glasslate $version" ] || fail "--version"
desktop-file-validate /usr/share/applications/org.glasslate.Glasslate.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net /usr/share/metainfo/org.glasslate.Glasslate.metainfo.xml >/dev/null ||
  fail "appstreamcli validate"

# Both cases, or a renamed one would drop out of the filter unseen.
window=$(GLASSLATE_E2E_PROGRAM=/usr/bin/glasslate "$e2e" \
  --gtest_filter='WindowTest.OpensTitledAtItsPlaceWithItsClientSize:WindowTest/WindowCasesTest/*.RulerCornerMatchesTheDocumentedTicksPixelForPixel') ||
  { echo "$window"; fail "the installed program's window"; }
grep -q '^\[  PASSED  \] 2 tests\.$' <<<"$window" || { echo "$window"; fail "the window's two cases did not both run"; }

trap - EXIT
DEBIAN_FRONTEND=noninteractive apt-get remove -y -q glasslate >/dev/null || fail "apt could not remove glasslate"
left=()
for f in "${files[@]}"; do
  # Shared folders (/usr/share/icons/hicolor/...) stay; ours and our files go.
  if [ -d "$f" ]; then
    case "$f" in */glasslate) [ -e "$f" ] && left+=("$f") ;; esac
  elif [ -e "$f" ]; then
    left+=("$f")
  fi
done
[ ${#left[@]} -eq 0 ] || fail "left behind after apt remove: ${left[*]}"
echo "package: installed with apt ($(wc -c <"$deb") bytes, $(dpkg-deb -f "$deb" Installed-Size) KiB installed)," \
  "ran, showed its ruler, removed with ${#files[@]} paths gone"
