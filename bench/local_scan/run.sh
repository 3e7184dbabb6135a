#!/bin/sh
# Builds the local-scan benchmark and runs it: a full scan of generated jobs against find + cat.
# Usage: bench/local_scan/run.sh [jobs]   (BUILD_DIR overrides the build folder)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DPARLEVOX_BENCH=ON >/dev/null
cmake --build "$build" --target bench_local_scan -j2
"$build/bench/local_scan/bench_local_scan" "$@"
