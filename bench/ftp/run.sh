#!/bin/sh
# Builds the FTP benchmark and runs it against a local test server: one large download
# against `curl -o`, and 200 renames on one connection against one curl call doing the same,
# plain and over TLS, on loopback and at a simulated 25 ms round trip.
# Usage: bench/ftp/run.sh [megabytes]   (BUILD_DIR overrides the build folder)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DPARLEVOX_BENCH=ON >/dev/null
cmake --build "$build" --target bench_ftp -j2
PARLEVOX_SOURCE_DIR="$root" "$build/bench/ftp/bench_ftp" "$@"
