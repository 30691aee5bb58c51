#!/bin/sh
# CPU of the game over 10 s while it sits idle, in a real window under Xvfb: on the level grid and
# on open levels nobody touches (level 1 from the grid, level 2 once level 1 is done), and in the tutorial
# (level 1 from the settings, with its pointing hands, which move on purpose). The main menu's animations
# are left out: they move.
# Reads utime+stime of /proc/PID/stat before and after; prints the share of one core.
# Usage: bench/idle/idle_cpu.sh [GAME_BINARY]   (default: build/src/app/spotdiff)
set -eu
game=$(realpath "${1:-build/src/app/spotdiff}")
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
export HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" XDG_CACHE_HOME="$tmp/cache"
export XDG_RUNTIME_DIR="$tmp/run"
mkdir -p "$HOME" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
ticks=$(getconf CLK_TCK)

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

measure() { # NAME SCRIPT_LINES...
    name=$1
    shift
    data="$tmp/data-$name"
    mkdir -p "$data"
    for key in $seed; do "$game" prefs --data-dir "$data" set "$key" 5 > /dev/null; done
    printf '%s\n' "$@" 'wait 40' 'quit' > "$tmp/$name.txt"
    "$game" --data-dir "$data" --offline --now 2026-12-24T10:00 --script "$tmp/$name.txt" > "$tmp/$name.log" 2>&1 &
    pid=$!
    sleep 14 # the splash, the way to the screen, and its settling (the Hint button's nudge)
    before=$(cpu_ticks "$pid")
    sleep 10
    after=$(cpu_ticks "$pid")
    kill "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    awk -v n="$name" -v t=$((after - before)) -v hz="$ticks" 'BEGIN { printf "%-12s %5.2f %% of a core over 10 s\n", n, 100 * t / hz / 10 }'
}

seed=
measure level-grid 'wait 5.1' 'tap btnPlay' 'wait 2'
measure level-1 'wait 5.1' 'tap btnPlay' 'wait 2' 'tap btnLevel1' 'wait 2'
measure tutorial 'wait 5.1' 'tap btnSettingsMain' 'wait 0.8' 'tap btnTutorial' 'wait 2'
# Level 1 done, level 2 open: a level without the tutorial's pointing hand.
seed='LevelLocked_1 LevelLocked_2 LevelCompleted_1'
measure idle-level 'wait 5.1' 'tap btnPlay' 'wait 2' 'tap btnLevel2' 'wait 2'
