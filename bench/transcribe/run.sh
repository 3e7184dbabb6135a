#!/bin/sh
# Builds the Transcribe benchmark and runs it on a virtual display of its own: Transcribe on a
# Downloaded job until the new document is open in LibreOffice, against soffice --writer on the
# same document, both cold.
# Usage: bench/transcribe/run.sh [rounds]   (BUILD_DIR overrides the build folder)
set -eu
for program in soffice xvfb-run; do
    if ! command -v "$program" >/dev/null 2>&1; then
        echo "$program is not installed: apt-get install libreoffice-writer xvfb" >&2
        exit 1
    fi
done
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DPARLEVOX_BENCH=ON >/dev/null
cmake --build "$build" --target bench_transcribe -j2
xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/transcribe/bench_transcribe" "$@"
