#!/bin/sh
# Sets up a fresh Debian machine, builds the game and starts it. Extra arguments go to the game
# (for example --data-dir DIR or --developer).
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset default >/dev/null
cmake --build --preset default -j"$(nproc 2>/dev/null || echo 2)" --target spotdiff
exec ./build/src/app/spotdiff "$@"
