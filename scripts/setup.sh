#!/bin/sh
# Installs every Debian package Spotdiff needs to build, run and test.
# Safe to run again: it only calls apt when something is missing. Not root, it uses sudo; where
# that is not possible it names the missing packages and the command that installs them.
set -eu

PACKAGES="
build-essential cmake pkg-config git
libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
libsqlite3-dev nlohmann-json3-dev libcurl4-openssl-dev libsystemd-dev
libcairo2-dev libjpeg-dev libpng-dev libfontconfig-dev libdeflate-dev libvorbis-dev
fonts-dejavu-core fontconfig
libgtest-dev libgmock-dev libbenchmark-dev
xvfb xauth dbus-daemon dbus-bin dunst xdg-utils
desktop-file-utils appstream dpkg-dev file x11-utils
nginx-light
clang libclang-rt-14-dev python3
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

[ -z "$missing" ] && exit 0

explain() {
    echo "setup: these Debian packages are missing:$missing" >&2
    echo "setup: install them as root with this one command, then run this script again:" >&2
    echo "    apt-get update && apt-get install -y --no-install-recommends$missing" >&2
    exit 1
}

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null 2>&1 || explain
    SUDO="sudo"
fi

echo "setup: installing$missing"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq || explain
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing >/dev/null || explain
