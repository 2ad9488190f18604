#!/usr/bin/env bash
# Builds what operators download, for x86 (the default: reader libraries
# are commonly 32-bit) and x64: a portable zip and an installer each, in
# build/<arch>/package, named after the program's version. Prints their paths.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/build.sh" --target packages x86 x64 >&2
for arch in x86 x64; do
  sed "s|^|$root/build/$arch/package/|" "$root/build/$arch/package/packages.txt"
done
