#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Does nothing when all are present; without root it prints the commands to run.
# SQLCipher 4 comes from the main archive on Debian 13 and from bookworm-backports on Debian 12
# (the 3.4 of bookworm's main archive crashes on crafted files).
# librsvg2-bin renders the icon sizes; desktop-file-utils and appstream check the menu entry and
# the AppStream description in the tests; poppler-utils reads printed pages back as text.
# Usage: install-deps.sh [extra package...]   (make bench adds libbenchmark-dev, make fuzz clang,
# make deb the Debian packaging tools)
set -eu
codename=""
[ -r /etc/os-release ] && codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")

packages="cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
libgl-dev libvulkan-dev libsqlcipher-dev libsodium-dev fonts-noto-cjk qt6-charts-dev qt6-svg-dev libxlsxwriter-dev
python3 librsvg2-bin desktop-file-utils appstream poppler-utils $*"
# Qt Charts' CMake files need Qt OpenGL's: qt6-base-dev holds them from Debian 13 on, while on
# Debian 12 they come in a package of their own that qt6-charts-dev does not bring along.
[ "$codename" = bookworm ] && packages="$packages libqt6opengl6-dev"
backports_list=/etc/apt/sources.list.d/bookworm-backports.sources

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

# The installed SQLCipher must be 4 or newer.
sqlcipher_ok() {
    installed libsqlcipher-dev || return 1
    version=$(dpkg-query -W -f='${Version}' libsqlcipher-dev)
    dpkg --compare-versions "$version" ge 4
}

missing=""
for p in $packages; do
    [ "$p" = libsqlcipher-dev ] && continue
    installed "$p" || missing="$missing $p"
done
need_sqlcipher=0
sqlcipher_ok || need_sqlcipher=1
need_backports=0
if [ "$need_sqlcipher" -eq 1 ] && [ "$codename" = bookworm ] && ! grep -rqs bookworm-backports /etc/apt/sources.list /etc/apt/sources.list.d/; then
    need_backports=1
fi

[ -z "$missing" ] && [ "$need_sqlcipher" -eq 0 ] && exit 0

sqlcipher_install="apt-get install -y --no-install-recommends libsqlcipher-dev"
[ "$codename" = bookworm ] && sqlcipher_install="apt-get install -y --no-install-recommends -t bookworm-backports libsqlcipher-dev libsqlcipher1"

if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages:$missing$([ "$need_sqlcipher" -eq 1 ] && echo ' libsqlcipher-dev (4 or newer)')"
    echo "Run as root:"
    if [ "$need_backports" -eq 1 ]; then
        printf '  printf "Types: deb\\nURIs: http://deb.debian.org/debian\\nSuites: bookworm-backports\\nComponents: main\\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\\n" > %s\n' "$backports_list"
    fi
    echo "  apt-get update"
    [ -n "$missing" ] && echo "  apt-get install -y --no-install-recommends$missing"
    [ "$need_sqlcipher" -eq 1 ] && echo "  $sqlcipher_install"
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
if [ "$need_backports" -eq 1 ]; then
    echo "Enabling bookworm-backports for SQLCipher 4"
    printf 'Types: deb\nURIs: http://deb.debian.org/debian\nSuites: bookworm-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' >"$backports_list"
fi
echo "Installing:$missing$([ "$need_sqlcipher" -eq 1 ] && echo ' libsqlcipher-dev')"
apt-get update -qq
[ -n "$missing" ] && apt-get install -y -qq --no-install-recommends $missing
[ "$need_sqlcipher" -eq 1 ] && $sqlcipher_install -qq
sqlcipher_ok || { echo "SQLCipher 4 could not be installed" >&2; exit 1; }
