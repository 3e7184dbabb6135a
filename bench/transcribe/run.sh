#!/bin/sh
# Builds the Transcribe benchmark and runs it on a virtual display of its own: Transcribe on a
# Downloaded job until the new document is open in LibreOffice, against soffice --writer on the
# same document, both cold.
# Usage: bench/transcribe/run.sh [rounds]   (BUILD_DIR overrides the build folder)
set -eu
if ! command -v xvfb-run >/dev/null 2>&1; then
    printf 'BENCH-SKIP\tTranscribe\tthe xvfb-run program is missing: apt-get install xvfb\n'
    exit 0
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DPARLEVOX_BENCH=ON >/dev/null
cmake --build "$build" --target bench_transcribe -j2
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/transcribe/bench_transcribe" "$@"
