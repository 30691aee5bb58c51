#!/bin/sh
# Sets up a fresh Debian machine, builds the game and starts it. Extra arguments go to the game
# (for example --data-dir DIR or --developer). SPOTDIFF_JOBS sets how many compile jobs run at once.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset default >/dev/null
# The game target brings everything it needs: the assets, the music and the 100 built-in levels.
cmake --build --preset default -j"${SPOTDIFF_JOBS:-$(nproc 2>/dev/null || echo 2)}" --target spotdiff
exec ./build/src/app/spotdiff "$@"
