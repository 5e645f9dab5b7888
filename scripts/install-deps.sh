#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need.
# Does nothing when all are present; without root it prints the command to run.
set -eu
packages="cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools qt6-translations-l10n
libgl-dev libvulkan-dev libsqlcipher-dev libsodium-dev libbenchmark-dev fonts-noto-cjk"
missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends $missing
else
    echo "Missing packages:$missing"
    echo "Run: sudo apt-get install$missing"
    exit 1
fi
