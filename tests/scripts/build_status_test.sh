#!/usr/bin/env bash
# The build scripts must fail when the build fails, or the test command goes
# on with the binaries of an earlier build. Each script is copied into a tiny
# project of its own, built once, then built again with a broken source.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

fail() { echo "FAIL: $*" >&2; status=1; }

make_project() {  # dir
  mkdir -p "$1/scripts" "$1/tests/unit"
  cp "$root/scripts/build.sh" "$root/scripts/tsan.sh" "$1/scripts/"
  printf '#!/bin/sh\nexit 0\n' >"$1/scripts/deps.sh"  # everything is installed
  chmod +x "$1/scripts/"*.sh
  cat >"$1/CMakeLists.txt" <<'CM'
cmake_minimum_required(VERSION 3.20)
project(fixture LANGUAGES CXX)
add_subdirectory(tests/unit)
CM
  echo 'add_executable(unit_tests main.cpp)' >"$1/tests/unit/CMakeLists.txt"
  echo 'int main() { return 0; }' >"$1/tests/unit/main.cpp"
}

break_source() { echo 'int main() { return not_declared; }' >"$1/tests/unit/main.cpp"; }

check() {  # script binary message [args...]
  local script=$1 binary=$2 message=$3; shift 3
  local dir=$work/$script
  make_project "$dir"
  "$dir/scripts/$script" "$@" >"$dir/good.log" 2>&1
  [ -x "$dir/build/$binary" ] || { fail "$script: the good build left no $binary"; cat "$dir/good.log" >&2; return; }
  break_source "$dir"
  if "$dir/scripts/$script" "$@" >"$dir/bad.log" 2>&1; then
    fail "$script exits 0 when the build fails"
  fi
  grep -q "$message" "$dir/bad.log" || fail "$script does not say \"$message\""
}

check build.sh native/tests/unit/unit_tests "build: native failed" native
check tsan.sh tsan/tests/unit/unit_tests "tsan: build failed"
[ $status -eq 0 ] && echo "build scripts fail when the build fails"
exit $status
