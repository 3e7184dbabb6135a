#!/bin/sh
# Builds the statistics benchmark and runs it: pages, lines and the other counts of many
# documents in one LibreOffice start against a PDF conversion and pdfinfo per document.
# Usage: bench/statistics/run.sh [documents]   (BUILD_DIR overrides the build folder)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DPARLEVOX_BENCH=ON >/dev/null
cmake --build "$build" --target bench_statistics -j2
"$build/bench/statistics/bench_statistics" "$@"
