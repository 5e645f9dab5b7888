#!/usr/bin/env bash
# Checks the Debian package as a household gets it. In a fresh minimal Debian (debootstrap
# --variant=minbase, kept under /var/tmp/ordanu-check/SUITE-base and copied for each run):
# `apt install ./ordanu_*.deb`; as an ordinary user, start the program the way its menu entry
# does under Xvfb and check that its books folder appears in ~/.local/share/ordanu, private to
# the user; then `apt remove` the package and check that the program is gone and the books stay.
# Needs root (debootstrap, chroot, mounts). On bookworm, SQLCipher 4 comes from bookworm-backports.
# Usage: check-deb.sh PACKAGE.deb [SUITE]   (SUITE: bookworm or trixie; default: this system's)
set -eu
deb=$(realpath "$1")
suite=${2:-$(. /etc/os-release && echo "$VERSION_CODENAME")}
mirror=http://deb.debian.org/debian
cache=/var/tmp/ordanu-check
base=$cache/$suite-base
root=$cache/$suite-run
user=household

fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "run as root"

if [ ! -x "$base/usr/bin/apt-get" ]; then
    echo "Making a minimal $suite in $base (takes a few minutes)"
    rm -rf "$base"
    debootstrap --variant=minbase "$suite" "$base" "$mirror"
fi

cleanup() {
    for mount in dev/pts dev proc; do
        mountpoint -q "$root/$mount" && umount -l "$root/$mount"
    done
    rm -rf "$root"
}
trap cleanup EXIT
cleanup
cp -a "$base" "$root"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }
as_user() { in_root runuser -u "$user" -- env HOME="/home/$user" LANG=C.UTF-8 "$@"; }

if [ "$suite" = bookworm ]; then
    printf 'Types: deb\nURIs: %s\nSuites: bookworm-backports\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
        "$mirror" >"$root/etc/apt/sources.list.d/bookworm-backports.sources"
fi
in_root apt-get update -qq
cp "$deb" "$root/tmp/"
echo "== apt install ./$(basename "$deb")"
in_root sh -c "cd /tmp && apt-get install -y -q ./$(basename "$deb")" >"$cache/$suite-install.log" ||
    { tail -30 "$cache/$suite-install.log"; fail "the package does not install"; }
in_root ordanu --version
# What the check itself needs: a display server with no screen, and a tool to read window names.
in_root apt-get install -y -q --no-install-recommends xvfb xauth x11-utils >/dev/null

in_root useradd --create-home --shell /bin/bash "$user"
# The command the menu runs: the Exec line of the entry.
command=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/ordanu.desktop")
[ -n "$command" ] || fail "the menu entry has no Exec line"
echo "== as $user under Xvfb: $command"
# The program waits for a login, so its window is still open when it is looked for; its
# class must be the StartupWMClass of the menu entry, so that docks group it under the entry.
wm_class=$(sed -n 's/^StartupWMClass=//p' "$root/usr/share/applications/ordanu.desktop")
as_user xvfb-run -a sh -c "$command & program=\$!; found=1
    for second in \$(seq 30); do
        xwininfo -root -tree | grep '(\"ordanu\" \"$wm_class\")' && { found=0; break; }
        sleep 1
    done
    kill \$program; exit \$found" || fail "no window of class $wm_class appeared"

home=$root/home/$user
data=$home/.local/share/ordanu
[ -d "$data" ] || fail "no books folder at ~/.local/share/ordanu"
[ "$(stat -c %a "$data")" = 700 ] || fail "~/.local/share/ordanu is $(stat -c %a "$data"), not 700"
owner=$(in_root stat -c %U "/home/$user/.local/share/ordanu")
[ "$owner" = "$user" ] || fail "~/.local/share/ordanu belongs to $owner"
[ -f "$data/Database/system.sdt" ] || fail "no user store in the books folder"
[ -f "$data/配置.ini" ] || fail "no 配置.ini in the books folder"
echo "books folder: $(cd "$home" && find .local/share/ordanu | sort | tr '\n' ' ')"

echo "== apt remove ordanu"
in_root apt-get remove -y -q ordanu >/dev/null
for file in /usr/bin/ordanu /usr/share/applications/ordanu.desktop; do
    [ ! -e "$root$file" ] || fail "$file is still there after removal"
done
[ -f "$data/Database/system.sdt" ] || fail "the books went with the package"
echo "PASS: $(basename "$deb") installs, starts from its menu entry and removes cleanly on $suite"
