#!/usr/bin/env bash
# scripts/winerun picks the loader by the program's PE machine type: the
# 32-bit one for x86, the 64-bit one for x64, none for what is not a
# Windows program. Stub loaders say which of them ran.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

for loader in wine wine64; do
  printf '#!/bin/sh\necho %s\n' "$loader" >"$work/$loader"
  chmod +x "$work/$loader"
done
mkdir -p "$work/prefix" && touch "$work/prefix/system.reg"

# A PE header: "MZ", e_lfanew = 64 at offset 60, "PE\0\0", then the machine.
pe() {  # file machine-bytes (octal escapes)
  { printf 'MZ'; head -c 58 /dev/zero; printf '\100\000\000\000'; printf 'PE\000\000'; printf "$2"; } >"$1"
}
pe "$work/x86.exe" '\114\001'   # 0x014c
pe "$work/x64.exe" '\144\206'   # 0x8664
printf 'not a program\n' >"$work/text.exe"

run() { DISPLAY=:0 WINEPREFIX="$work/prefix" KX_WINE_DIR="$work" "$root/scripts/winerun" "$1" 2>/dev/null; }
[ "$(run "$work/x86.exe")" = wine ] || { echo "FAIL: x86 program not run by the 32-bit loader" >&2; status=1; }
[ "$(run "$work/x64.exe")" = wine64 ] || { echo "FAIL: x64 program not run by the 64-bit loader" >&2; status=1; }
run "$work/text.exe" >/dev/null
[ $? -eq 125 ] || { echo "FAIL: a file that is no program was run" >&2; status=1; }
[ $status -eq 0 ] && echo "winerun: loaders chosen by machine type"
exit $status
