#!/usr/bin/env bash
# Runs every benchmark on demand and prints a summary table: builds x64,
# starts a display and the Wine prefix, and runs, each figure beside the
# baseline it is compared with in the same run,
#   kxbench_labels   card to screen against plain label writes
#   kxbench_repaint  a full repaint at 1920 x 1080 and at 3840 x 2160
#                    against a halftone stretch of the background alone
#   kxbench_start    start-up to the first painted window against a minimal
#                    dialog
#   kxbench_idle     CPU time a minute polling with no card, and working
#                    set, against the minimal dialog writing the same
#                    status texts
#   kxbench_records  the records window over 100,000 records: first rows
#                    against the same list filled from memory, a keystroke's
#                    filter, a save with and without the index write
#   TypingBench      the hotkey to the last character typed in another
#                    program's field, against the same keys sent straight
#   bench_bridge.py  the desk bridge: card read to WebSocket event under
#                    1000 requests a second and 30 sockets, process figures
#   bench_screen.py  kxbench_labels and kxbench_repaint again with the
#                    bridge on, with no client and with 30 WebSockets,
#                    against the bridge off
# Usage: scripts/bench.sh [--quick]   (--quick: fewer rounds, a 20 s idle)
# Never part of the tests: the figures depend on the machine.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
reads=50 repaints=100 runs=10 seconds=60 polls=200
if [ "${1:-}" = --quick ]; then
  reads=10 repaints=20 runs=3 seconds=20 polls=60
fi

"$root/scripts/build.sh" x64 || exit 1
source "$root/scripts/winenv.sh"
winenv_start own
trap winenv_stop EXIT

bin=$root/build/x64/testbin
out=$(mktemp)
run() {  # NAME COMMAND...
  echo "== $1" >&2
  "${@:2}" | tee -a "$out" >&2
  local status=${PIPESTATUS[0]}
  [ "$status" -eq 0 ] || echo "bench: $1 failed (status $status)" | tee -a "$out" >&2
}
run labels "$root/scripts/winerun" "$bin/kxbench_labels.exe" "$reads"
run repaint "$root/scripts/winerun" "$bin/kxbench_repaint.exe" "$repaints"
run repaint-4k "$root/scripts/on-screen" 3840x2160 "$root/scripts/winerun" "$bin/kxbench_repaint.exe" "$repaints"
run start "$root/scripts/winerun" "$bin/kxbench_start.exe" "$runs"
run idle "$root/scripts/winerun" "$bin/kxbench_idle.exe" "$seconds" "$polls"
# The 100,000 record files are made here: under Wine they would take minutes.
files=$(mktemp -d)
"$root/scripts/winerun" "$bin/kxbench_records.exe" --names | tr -d '\r' | (cd "$files" && xargs touch)
run records "$root/scripts/winerun" "$bin/kxbench_records.exe" "$runs" "Z:${files//\//\\}"
rm -rf "$files"
run typing "$root/scripts/winerun" "$bin/e2e_tests.exe" --gtest_also_run_disabled_tests \
  --gtest_filter='TypingBench.*' --gtest_brief=1
# The desk bridge under load: Python clients on the host (tests/bridge).
run bridge env KX_BIN_DIR="$root/build/x64/bin" python3 "$root/tests/bridge/bench_bridge.py" --seconds "$seconds"
run bridge-screen env KX_BIN_DIR="$root/build/x64/bin" python3 "$root/tests/bridge/bench_screen.py" --reads "$reads" --repaints "$repaints"

# The lines "= what | median | p95 | baseline | median | p95 | ratio | ratio | unit".
echo
echo "| Figure | Median | p95 | Baseline | Median | p95 | Ratio (median) | Ratio (p95) |"
echo "|---|---:|---:|---|---:|---:|---:|---:|"
sed -n 's/^= //p' "$out" | tr -d '\r' | awk -F' [|] ' '{
  u = $9
  printf "| %s | %s %s | %s %s | %s | %s %s | %s %s | %s | %s |\n", $1, $2, u, $3, u, $4, $5, u, $6, u, $7, $8
}'
grep '^bench: ' "$out"
rm -f "$out"
