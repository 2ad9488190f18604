#!/usr/bin/env bash
# Builds the plain logic (kxcore, simcore) and its unit tests with
# ThreadSanitizer in build/tsan and runs them. Those parts start no thread
# and share nothing but function-local constants, so a report here means a
# thread came into them. Usage: scripts/tsan.sh [gtest arguments]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dir=$root/build/tsan
flags="-fsanitize=thread -g -O1"
if [ ! -f "$dir/build.ninja" ]; then
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
fi
cmake --build "$dir" --target unit_tests | { grep -vE '^\[[0-9]+/[0-9]+\] ' || true; } ||
  { echo "tsan: build failed" >&2; exit 1; }
TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" "$dir/tests/unit/unit_tests" "$@"
