#!/bin/sh
# Runs one fuzz harness for a while: scripts/fuzz.sh NAME SECONDS [JOBS]
#   NAME     positions | layout | pictures | script | remoteconfig | event
#   SECONDS  how long to fuzz
#   JOBS     parallel workers (default 1); each takes a core
# FUZZ_KEEP_GOING=1 keeps fuzzing past crashes, leaks and timeouts (each is still written out), to see how
# many kinds of fault a harness finds rather than stopping at the first.
# Builds the clang `fuzz` preset (build-fuzz/) the first time. New inputs go to build-fuzz/corpus/NAME, seeded
# from fuzz/corpus/NAME; a crash is written as build-fuzz/crash-NAME-*. libFuzzer's final figures
# (executions, executions per second) end the output.
set -eu
cd "$(dirname "$0")/.."
name=${1:?usage: scripts/fuzz.sh NAME SECONDS [JOBS]}
seconds=${2:?usage: scripts/fuzz.sh NAME SECONDS [JOBS]}
jobs=${3:-1}
case $name in positions|layout|pictures|script|remoteconfig|event) ;; *) echo "fuzz.sh: no harness \"$name\"" >&2; exit 2 ;; esac

[ -f build-fuzz/CMakeCache.txt ] || cmake --preset fuzz >/dev/null
cmake --build build-fuzz -j4 --target "fuzz_$name" >/dev/null

# The harnesses touch no files of their own; keep them to a temporary home anyway.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"

mkdir -p "build-fuzz/corpus/$name"
dict=""
[ -f "fuzz/$name.dict" ] && dict="-dict=fuzz/$name.dict"
if [ "${FUZZ_KEEP_GOING:-0}" = 1 ]; then
    parallel="-fork=$jobs -ignore_crashes=1 -ignore_ooms=1 -ignore_timeouts=1"
elif [ "$jobs" -gt 1 ]; then
    parallel="-fork=$jobs"
else
    parallel=""
fi
# shellcheck disable=SC2086
exec "build-fuzz/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 -max_len=65536 -rss_limit_mb=2048 \
    -timeout=10 -artifact_prefix="build-fuzz/crash-$name-" $parallel $dict "build-fuzz/corpus/$name" "fuzz/corpus/$name"
