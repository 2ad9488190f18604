#!/usr/bin/env bash
# Builds everything: the plain logic natively (with its unit tests) and the
# Windows program, the simulated reader library, the tools and the Windows
# tests for x86 and x64, and the packages operators download.
# Usage: scripts/build.sh [--target NAME] [native|x86|x64]...
# (--target builds only that CMake target, e.g. packages.)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/deps.sh"

only=()
if [ "${1:-}" = --target ]; then only=(--target "$2"); shift 2; fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(native x86 x64)
for t in "${targets[@]}"; do
  case $t in
    native) tc=() ;;
    x86) tc=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake") ;;
    x64) tc=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-x86_64.cmake") ;;
    *) echo "build: unknown target $t" >&2; exit 2 ;;
  esac
  dir=$root/build/$t
  if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${tc[@]}" >/dev/null
  fi
  echo "build: $t" >&2
  # Ninja's progress lines go; under pipefail the pipeline fails when cmake
  # does (grep finding nothing to print is no failure).
  cmake --build "$dir" "${only[@]}" -- -k 0 | { grep -vE '^\[[0-9]+/[0-9]+\] ' || true; } ||
    { echo "build: $t failed" >&2; exit 1; }
done
