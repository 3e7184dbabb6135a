#!/bin/sh
# Builds the cipher benchmark and runs it: decrypting a large file against openssl.
# Usage: bench/cipher/run.sh [megabytes]   (BUILD_DIR overrides the build folder)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DPARLEVOX_BENCH=ON >/dev/null
cmake --build "$build" --target bench_cipher -j2
"$build/bench/cipher/bench_cipher" "$@"
