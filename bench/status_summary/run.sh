#!/bin/sh
# Builds the status summary benchmark and runs it: the rebuild over 1,000, 10,000 and 100,000
# generated server rows against sort | uniq -c of the same five columns, in the same locale.
# Usage: bench/status_summary/run.sh [rounds]   (BUILD_DIR overrides the build folder)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DPARLEVOX_BENCH=ON >/dev/null
cmake --build "$build" --target bench_status_summary -j2
LC_ALL=${LC_ALL:-en_US.UTF-8} "$build/bench/status_summary/bench_status_summary" "$@"
