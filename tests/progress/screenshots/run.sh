#!/bin/sh
# Runs screenshot scripts headless, each on a fresh data folder, once in the normal and once in the
# dark theme. The PNGs land in OUT/light and OUT/dark. A script line "# seed KEY VALUE" writes
# that integer into the store before the run (the key is everything before the last word, so it
# may hold spaces: "# seed March 2027 2"); "# now YYYY-MM-DDTHH:MM" runs it at that time;
# "# file-level N" puts a file level N (a copy of built-in level 1) into the data folder. No house
# ad fills (they would cover the screens the scripts tap) unless a script asks with a line
# "# ads PERCENT", the share of loads that fill.
#   tests/progress/screenshots/run.sh BUILD OUT [SCRIPT.txt ...]
# Without scripts it runs those of tests/progress/screenshots and tests/play/screenshots.
set -eu
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
shift 2
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -eq 0 ]; then
    set -- "$here"/*.txt "$here"/../../play/screenshots/*.txt
fi
game="$build/src/app/spotdiff"
# The game's own home and desktop folders stay inside OUT.
export HOME="$out/.home" XDG_DATA_HOME="$out/.home/data" XDG_CONFIG_HOME="$out/.home/config" \
    XDG_CACHE_HOME="$out/.home/cache" XDG_STATE_HOME="$out/.home/state"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_STATE_HOME"
status=0
for theme in 0 1; do
    dir="$out/light"
    [ "$theme" = 1 ] && dir="$out/dark"
    mkdir -p "$dir"
    for script in "$@"; do
        script=$(cd "$(dirname "$script")" && pwd)/$(basename "$script")
        data="$dir/.data-$(basename "$script" .txt)"
        rm -rf "$data"
        "$game" prefs --data-dir "$data" set ThemeID "$theme" > /dev/null
        # A script may seed the store first: lines "# seed KEY VALUE".
        sed -n 's/^# seed \(.*\) \([^ ]*\)$/\1\t\2/p' "$script" | while IFS="$(printf '\t')" read -r key value; do
            "$game" prefs --data-dir "$data" set "$key" "$value" > /dev/null
        done
        now=$(sed -n 's/^# now \([^ ]*\)$/--now \1/p' "$script")
        fill=$(sed -n 's/^# ads \([0-9]*\)$/\1/p' "$script")
        # And put file levels in its data folder, made of built-in level 1: lines "# file-level N".
        sed -n 's/^# file-level \([0-9]*\)$/\1/p' "$script" | while read -r n; do
            level="$build/resources/Levels_Internal/1"
            cp "$level/Org.jpg" "$data/$n.jpg"
            "$build/tools/levelgen/spotdiff-levelgen" png "$level/Diff.layer" "$data/d$n.png" > /dev/null
            cp "$level/1.json" "$data/$n.json"
        done
        # shellcheck disable=SC2086
        if ! (cd "$dir" && SPOTDIFF_AD_FILL="${fill:-0}" "$game" --headless --fixed-step --data-dir "$data" $now --script "$script"); then
            echo "FAILED: $script (ThemeID $theme)" >&2
            status=1
        fi
        rm -rf "$data"
    done
done
exit $status
