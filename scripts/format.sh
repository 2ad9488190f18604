#!/usr/bin/env bash
# Formats every C/C++ source and header of ours with the root .clang-format,
# in place. With --check it changes nothing: it lists the files that would
# change and exits 1 if there are any (for CI).
# Usage: scripts/format.sh [--check]
# The files are those git knows or would add (tracked, or new and not
# ignored), so build/ stays out; third-party folders are skipped by name.
# The style is tuned for clang-format 14 (Debian's `clang-format`); another
# version may format some lines differently. CLANG_FORMAT picks the binary.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

check=0
case ${1:-} in
  "") ;;
  --check) check=1 ;;
  *) echo "usage: scripts/format.sh [--check]" >&2; exit 2 ;;
esac

cf=${CLANG_FORMAT:-clang-format}
if ! command -v "$cf" >/dev/null; then
  echo "format: $cf not found (Debian: apt-get install clang-format)" >&2; exit 2
fi
version=$("$cf" --version | sed -n 's/.*version \([0-9]*\)\..*/\1/p')
[ "$version" = 14 ] || echo "format: $cf is version ${version:-unknown}; the style is tuned for 14" >&2

skip='^(build|third_party|external|vendor)/|(^|/)generated/'
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- \
    '*.c' '*.cc' '*.cpp' '*.cxx' '*.h' '*.hh' '*.hpp' '*.inl' | grep -vE "$skip" | sort -u)

if [ $check = 0 ]; then
  for f in "${files[@]}"; do
    if [ -f "$f" ]; then printf '%s\0' "$f"; fi
  done | xargs -0 -r "$cf" -i --style=file
  exit 0
fi

differ=0
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  if ! "$cf" --style=file "$f" | cmp -s - "$f"; then
    echo "$f"
    differ=1
  fi
done
[ $differ = 0 ] || echo "format: the files above differ from .clang-format; scripts/format.sh fixes them" >&2
exit $differ
