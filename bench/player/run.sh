#!/bin/sh
# Builds the player benchmark and runs it on a virtual display of its own: Play until the first
# sample comes out, the player not yet running and already open, against mpv started on the same
# file; and the player's CPU while it plays a 10-minute dictation at 1.5x speed.
# Usage: bench/player/run.sh [rounds]   (BUILD_DIR overrides the build folder)
set -eu
if ! command -v xvfb-run >/dev/null 2>&1; then
    printf 'BENCH-SKIP\tPlayer\tthe xvfb-run program is missing: apt-get install xvfb\n'
    exit 0
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DPARLEVOX_BENCH=ON >/dev/null
cmake --build "$build" --target bench_player -j2
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/player/bench_player" "$@"
