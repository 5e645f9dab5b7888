#!/usr/bin/env bash
# Installs the build into a fresh folder as a package does (prefix /usr), then checks that
# everything the menu entry and the AppStream description name is there, that the icons have
# their sizes, and that the installed program answers --version and --help and finds its README.
# Usage: check-install.sh BUILD_DIR ROOT VERSION
set -eu
build=$1 root=$2 version=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

rm -rf "$root"
DESTDIR="$root" cmake --install "$build" --prefix /usr >/dev/null

for file in bin/ordanu share/applications/ordanu.desktop \
    share/metainfo/org.ordanu.Ordanu.metainfo.xml share/icons/hicolor/scalable/apps/ordanu.svg \
    share/doc/ordanu/README.md; do
    [ -f "$root/usr/$file" ] || fail "missing /usr/$file"
done
[ -x "$root/usr/bin/ordanu" ] || fail "/usr/bin/ordanu is not executable"

for size in 16 22 24 32 48 64 128 256; do
    png="$root/usr/share/icons/hicolor/${size}x${size}/apps/ordanu.png"
    [ -f "$png" ] || fail "missing icon $png"
    # Width and height are the big-endian words at bytes 16 and 20 of the PNG header.
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
        awk '{ print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8 }')
    [ "$width" = "$size" ] && [ "$height" = "$size" ] || fail "$png is ${width}x${height}"
done

bash "$(dirname "$0")/validate-metainfo.sh" validate-tree "$root" || fail "appstreamcli validate-tree"

answer=$("$root/usr/bin/ordanu" --version)
[ "$answer" = "Ordanu 家庭记账 $version" ] || fail "--version said: $answer"
"$root/usr/bin/ordanu" --help | grep -q -- "--home <文件夹>" || fail "--help names no --home"
status=0
"$root/usr/bin/ordanu" --no-such-option 2>/dev/null || status=$?
[ "$status" = 2 ] || fail "an unknown option ended with $status, not 2"
echo "installed tree complete"
