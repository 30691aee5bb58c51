#!/bin/sh
# scripts/setup.sh run by a user who cannot install: with a sudo that refuses, and with no sudo at
# all. Both must name the missing package and the command that installs it, and fail. The tools
# the script asks (id, dpkg-query, sudo, apt-get) are stand-ins in a folder of the test's own.
set -u
setup=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_CONFIG_HOME="$tmp/config" XDG_DATA_HOME="$tmp/share" XDG_CACHE_HOME="$tmp/cache"
mkdir -p "$tmp/bin" "$HOME"
cat > "$tmp/bin/id" <<'X'
#!/bin/sh
echo 1000
X
cat > "$tmp/bin/dpkg-query" <<'X'
#!/bin/sh
for last; do :; done
[ "$last" = libsdl2-mixer-dev ] && exit 1
printf 'install ok installed'
X
cat > "$tmp/bin/apt-get" <<'X'
#!/bin/sh
echo "E: Could not open lock file - open (13: Permission denied)" >&2
exit 100
X
cat > "$tmp/bin/sudo" <<'X'
#!/bin/sh
echo "sudo: Permission denied" >&2
exit 1
X
chmod +x "$tmp/bin/"*
status=0
# The shell's own tools and sh itself, but no real sudo, dpkg-query or apt-get.
mkdir "$tmp/sys"
for t in sh grep cat mkdir rm; do ln -s "$(command -v $t)" "$tmp/sys/$t"; done
for case in refusing-sudo no-sudo; do
    [ "$case" = no-sudo ] && rm "$tmp/bin/sudo"
    out=$(PATH="$tmp/bin:$tmp/sys" "$tmp/sys/sh" "$setup" 2>&1)
    code=$?
    if [ $code -eq 0 ]; then
        echo "FAIL ($case): setup.sh succeeded with a package missing"; status=1
    fi
    case "$out" in *"missing: libsdl2-mixer-dev"*) ;; *) echo "FAIL ($case): the missing package is not named"; status=1 ;; esac
    case "$out" in *"apt-get install -y --no-install-recommends libsdl2-mixer-dev"*) ;; *) echo "FAIL ($case): no install command"; status=1 ;; esac
    echo "--- $case (exit $code):"
    echo "$out"
done
exit $status
