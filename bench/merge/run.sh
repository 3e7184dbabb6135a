#!/bin/sh
# Builds the merge benchmark and runs it: the shipped template merged natively for each of many
# jobs against one LibreOffice start converting the same number of documents.
# Usage: bench/merge/run.sh [jobs]   (BUILD_DIR overrides the build folder)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DPARLEVOX_BENCH=ON >/dev/null
cmake --build "$build" --target bench_merge -j2
"$build/bench/merge/bench_merge" "$@"
