#!/bin/sh
# Builds the listing benchmark and runs it against a local test server: logging on and listing
# one folder of generated entries into the server list, through each engine, against curl
# logging on and listing the same folder, on loopback and at a simulated 25 ms round trip.
# Usage: bench/listing/run.sh [entries]   (BUILD_DIR overrides the build folder)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DPARLEVOX_BENCH=ON >/dev/null
cmake --build "$build" --target bench_listing -j2
PARLEVOX_SOURCE_DIR="$root" "$build/bench/listing/bench_listing" "$@"
