#!/bin/sh
# Builds the attachments-list benchmark and runs it: one job's documents among many others'
# against find with the same name pattern.
# Usage: bench/attachments/run.sh [other documents]   (BUILD_DIR overrides the build folder)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DPARLEVOX_BENCH=ON >/dev/null
cmake --build "$build" --target bench_attachments -j2
"$build/bench/attachments/bench_attachments" "$@"
