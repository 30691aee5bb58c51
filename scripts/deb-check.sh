#!/bin/bash
# Tries the Debian package on a clean Debian 12: makes a minimal chroot with debootstrap (once, kept
# in ROOT), installs build/spotdiff_*.deb there with apt (which fetches the libraries it depends on),
# plays level 2 headless, removes the package and checks that none of its files is left; then a
# second install and remove must leave the system's whole file list as it was.
# Needs root, debootstrap and the Debian mirror apt uses. Not part of the test suite.
#
#   sudo scripts/deb-check.sh [ROOT]      (ROOT defaults to /var/tmp/spotdiff-bookworm)
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-/var/tmp/spotdiff-bookworm}
deb=$(ls "$here"/build/spotdiff_*.deb 2>/dev/null | head -n 1)
mirror=$(sed -n 's/^URIs: *//p' /etc/apt/sources.list.d/debian.sources 2>/dev/null | head -n 1)
mirror=${mirror:-http://deb.debian.org/debian}

[ -n "$deb" ] || { echo "deb-check: no build/spotdiff_*.deb; run (cd build && cpack -G DEB) first" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "deb-check: debootstrap is not installed" >&2; exit 1; }

if [ ! -x "$root/usr/bin/apt-get" ]; then
    echo "deb-check: making a Debian 12 chroot in $root"
    debootstrap --variant=minbase bookworm "$root" "$mirror" >"$root.log" 2>&1 ||
        { echo "deb-check: debootstrap failed, see $root.log" >&2; exit 1; }
fi

cleanup() {
    umount "$root/dev/pts" 2>/dev/null || true
    umount "$root/dev" 2>/dev/null || true
    umount "$root/proc" 2>/dev/null || true
}
trap cleanup EXIT
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
cp /etc/resolv.conf "$root/etc/resolv.conf"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin DEBIAN_FRONTEND=noninteractive "$@"; }

# Every file of the system, less the folders that change by themselves (apt's lists and logs).
files() {
    in_root find / -xdev \( -path /proc -o -path /dev -o -path /tmp -o -path /run -o -path /var/lib/apt \
        -o -path /var/cache -o -path /var/log -o -path /var/lib/dpkg \) -prune -o -print | sort
}

in_root apt-get update -qq
in_root apt-get remove -y -qq spotdiff >/dev/null 2>&1 || true

# First install: apt fetches the libraries the package depends on.
cp "$deb" "$root/tmp/"
install_deb() { # LOG
    in_root sh -c "cd /tmp && apt-get install -y ./$(basename "$deb")" >"$root/tmp/$1" 2>&1 ||
        { cat "$root/tmp/$1"; exit 1; }
}
install_deb install-1.log
echo "deb-check: installed $(in_root dpkg-query -W -f='${Package} ${Version}' spotdiff)" \
    "with $(grep -c '^Setting up' "$root/tmp/install-1.log") packages set up (log: $root/tmp/install-1.log)"

cat >"$root/tmp/level2.txt" <<'EOF'
wait 5.5
tap btnPlay
wait 0.5
tap btnLevel2
wait 2
tap -244.5_289
wait 0.4
tap 414.5_192
wait 0.4
tap 188_234.5
wait 0.4
tap 327_-41
wait 0.4
tap 198.5_-275
wait 1.2
expect-shown LevelCompletePanel
expect-pref LevelCompleted_2 5
quit
EOF
rm -rf "$root/tmp/player"
if in_root env HOME=/tmp/player XDG_DATA_HOME=/tmp/player/data XDG_CONFIG_HOME=/tmp/player/config \
        XDG_CACHE_HOME=/tmp/player/cache spotdiff --headless --fixed-step --data-dir /tmp/player/game \
        --script /tmp/level2.txt >"$root/tmp/play.log" 2>&1; then
    echo "deb-check: the installed game played level 2 to the end"
else
    cat "$root/tmp/play.log"; echo "deb-check: the installed game failed" >&2; exit 1
fi

in_root dpkg-query -L spotdiff >"$root/tmp/ours.txt"
in_root apt-get remove -y -qq spotdiff >/dev/null
left=$(while read -r f; do [ -e "$root$f" ] && [ ! -d "$root$f" ] && echo "$f"; done <"$root/tmp/ours.txt"
       for d in /usr/share/spotdiff /usr/share/doc/spotdiff; do [ -e "$root$d" ] && echo "$d"; done; true)
if [ -n "$left" ]; then
    echo "deb-check: files of the package left after apt remove:"; echo "$left"; exit 1
fi
echo "deb-check: apt remove took away every file of the package"

# Second round with the libraries now in place: the whole system is as it was before the install.
files >"$root/tmp/before.txt"
install_deb install-2.log
in_root apt-get remove -y -qq spotdiff >/dev/null
files >"$root/tmp/after.txt"
changed=$(diff "$root/tmp/before.txt" "$root/tmp/after.txt" || true)
if [ -n "$changed" ]; then
    echo "deb-check: install and remove changed the system:"; echo "$changed"; exit 1
fi
echo "deb-check: install then remove left the system's file list unchanged"
# Back to the clean system for the next run: the libraries apt brought go too.
in_root apt-get autoremove --purge -y -qq >/dev/null
