#!/usr/bin/env bash
# An installation into a scratch prefix holds what a desktop needs, and each
# file is sound: the program answers, groff reads the manual page without a
# warning, the desktop entry and the metadata pass their validators and name
# the installed program and icon, each bitmap icon has its size, and the
# copyright file carries the licence.
#
#   installed_tree_test.sh BUILD_DIR SOURCE_DIR VERSION APP_ID
set -euo pipefail
build=$1 source=$2 version=$3 app_id=$4
d=$(mktemp -d)
trap 'rm -rf "$d"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
cmake --install "$build" --prefix "$d" >/dev/null

out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$d/bin/glasslate" --version)
[ "$out" = "Glasslate $version" ] || fail "--version printed '$out'"

warnings=$(zcat "$d/share/man/man1/glasslate.1.gz" | groff -man -Tutf8 -ww -z 2>&1)
[ -z "$warnings" ] || fail "groff on the manual page: $warnings"

desktop="$d/share/applications/$app_id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate on $desktop"
grep -qx "Exec=glasslate" "$desktop" || fail "the desktop entry does not start glasslate"
grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry's icon is not $app_id"

metainfo="$d/share/metainfo/$app_id.metainfo.xml"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate on $metainfo"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" "$metainfo" || fail "the metadata has no release $version"
grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" || fail "the metadata's launchable"

# A PNG's width and height are the big-endian words at bytes 16 and 20.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'; }
icons="$d/share/icons/hicolor"
count=0
for png in "$icons"/*/apps/"$app_id".png; do
  dir=$(basename "$(dirname "$(dirname "$png")")")
  [ "$(png_size "$png")" = "$dir" ] || fail "$png is $(png_size "$png"), not $dir"
  count=$((count + 1))
done
[ "$count" -ge 5 ] || fail "only $count bitmap icons installed"
for size in 16x16 32x32 48x48 256x256; do [ -f "$icons/$size/apps/$app_id.png" ] || fail "no $size icon"; done
cmp -s "$icons/scalable/apps/$app_id.svg" "$source/data/icons/glasslate.svg" || fail "the scalable icon is not ours"

copyright="$d/share/doc/glasslate/copyright"
grep -qx "License: Expat" "$copyright" || fail "the copyright file names no licence"
terms=$(sed -n '/^Permission/,$p' "$source/LICENSE" | sed 's/^$/./; s/^/ /')
[ "$(sed -n '/^ Permission/,$p' "$copyright")" = "$terms" ] || fail "the copyright file's terms differ from LICENSE"
zcat "$d/share/doc/glasslate/changelog.gz" | head -n1 | grep -q "^glasslate ($version)" || fail "the changelog is not for $version"
echo "installed tree: program, manual page, desktop entry, metadata, $count bitmap icons and the scalable one, copyright, changelog"
