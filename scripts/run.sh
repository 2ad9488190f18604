#!/usr/bin/env bash
# Builds Karovex and starts it with the simulated reader library.
# With DISPLAY set it opens on that display and runs until you leave it.
# Without, it runs the demo under Xvfb for a few seconds, saves a
# screenshot and prints its path.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$root/scripts/winenv.sh"

winpath() { local p=${1//\//\\}; echo "Z:$p"; }  # Wine sees / as Z:\

# Operators get the x86 build (reader libraries are commonly 32-bit); a
# machine that runs 32-bit programs only emulated, or not at all, gets the
# x64 one.
arch=x86
winenv_x86_native || arch=x64
"$root/scripts/build.sh" "$arch" >&2

# A program folder of its own, laid out as installed: the program, the
# reader library beside it, and the folder for saved records.
app=$root/build/run-$arch
mkdir -p "$app/CardBmp"
cp "$root/build/$arch/bin/Karovex.exe" "$root/build/$arch/bin/VXReadcarder.dll" "$app/"

if [ -n "${DISPLAY:-}" ]; then
  winenv_start
  trap winenv_stop EXIT
  cd "$app"
  "$root/scripts/winerun" "$app/Karovex.exe"
else
  winenv_start own
  trap winenv_stop EXIT
  shot=$root/build/karovex-demo.png
  "$root/scripts/winerun" "$root/build/$arch/bin/kxdrive.exe" demo --exe "$(winpath "$app/Karovex.exe")" --seconds 8 --out "$(winpath "$shot")" >&2
  echo "$shot"
fi
