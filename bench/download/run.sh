#!/bin/sh
# Builds the download benchmark and runs it against a local test server: the download command
# fetching many small new jobs (header, document, voice file, lock and Downloaded renames)
# against an lftp script sending the same FTP commands and three lftp processes at once, on
# loopback and at a simulated 25 and 60 ms round trip.
# Usage: bench/download/run.sh [jobs]   (BUILD_DIR overrides the build folder)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DPARLEVOX_BENCH=ON >/dev/null
cmake --build "$build" --target bench_download -j2
PARLEVOX_SOURCE_DIR="$root" "$build/bench/download/bench_download" "$@"
