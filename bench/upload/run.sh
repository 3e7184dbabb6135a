#!/bin/sh
# Builds the upload benchmark and runs it against a local test server: the Upload All command
# sending many small jobs against an lftp script with the same FTP commands (and three lftp
# processes at once over a round trip), and one large file, plain and over TLS, against curl -T to
# a temporary name and the same rename; on loopback and at a simulated 25 ms round trip.
# Usage: bench/upload/run.sh [jobs] [megabytes]   (BUILD_DIR overrides the build folder)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DPARLEVOX_BENCH=ON >/dev/null
cmake --build "$build" --target bench_upload -j2
PARLEVOX_SOURCE_DIR="$root" "$build/bench/upload/bench_upload" "$@"
