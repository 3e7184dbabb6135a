#!/bin/sh
# Builds the custom report benchmark and runs it: the standard report over 10,000 generated local
# jobs, with an account prefix and a date range, against awk doing the same over the same rows.
# Usage: bench/custom_report/run.sh [rounds]   (BUILD_DIR overrides the build folder)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DPARLEVOX_BENCH=ON >/dev/null
cmake --build "$build" --target bench_custom_report -j2
LC_ALL=${LC_ALL:-en_US.UTF-8} "$build/bench/custom_report/bench_custom_report" \
    "$root/bench/custom_report/standard_report.awk" "$@"
