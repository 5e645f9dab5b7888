#!/usr/bin/env bash
# Builds the Debian package ordanu_<version>_<arch>.deb from this source tree into OUT
# (default build-deb/) with dpkg-buildpackage and the files in packaging/debian, then runs
# lintian over it. The version and its date come from the top-level CMakeLists.txt.
# The maintainer is DEBFULLNAME <DEBEMAIL>, else git's user.name <user.email>.
# ORDANU_HOMEPAGE and ORDANU_SCREENSHOTS_URL, when set, are passed to the build.
# Usage: build-deb.sh [OUT]
set -eu
source_dir=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath -m "${1:-$source_dir/build-deb}")

version=$(sed -n 's/^project(Ordanu VERSION \([0-9.]*\).*/\1/p' "$source_dir/CMakeLists.txt")
release_date=$(sed -n 's/^set(ORDANU_RELEASE_DATE \([0-9-]*\))/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] && [ -n "$release_date" ] || { echo "no version or release date in CMakeLists.txt" >&2; exit 1; }
name=${DEBFULLNAME:-$(git -C "$source_dir" config user.name 2>/dev/null || true)}
email=${DEBEMAIL:-$(git -C "$source_dir" config user.email 2>/dev/null || true)}
if [ -z "$name" ] || [ -z "$email" ]; then
    echo "Name the package's maintainer: DEBFULLNAME=\"Full Name\" DEBEMAIL=name@host make deb" >&2
    exit 1
fi

stage=$out/ordanu-$version
rm -rf "$out"
mkdir -p "$stage"
# The sources without build folders or version control.
tar -C "$source_dir" --exclude-vcs --exclude='./build*' -cf - . |
    tar -C "$stage" -xf -
cp -r "$source_dir/packaging/debian" "$stage/debian"
sed -i "s|@MAINTAINER@|$name <$email>|" "$stage/debian/control"
cat >"$stage/debian/changelog" <<CHANGELOG
ordanu ($version) unstable; urgency=medium

  * Release $version.

 -- $name <$email>  $(LC_ALL=C date -R -u -d "$release_date 12:00")
CHANGELOG

(cd "$stage" && dpkg-buildpackage -b -us -uc -Jauto)
deb=$(ls "$out"/ordanu_"$version"_*.deb)
echo "Built $deb"
dpkg-deb -f "$deb" Depends
lintian --fail-on error "$deb"
