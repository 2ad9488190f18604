#!/usr/bin/env bash
# The long run: Karovex.exe with the simulated reader for KX_SOAK_POLLS polls
# (10000 by default) of changing cards, empty stretches, a reader that goes
# away and reads that fail, with saves, prints and repaints between them
# (tests/e2e/karovex/soak_test.cpp, whose short form the test command runs).
# The program's pause between polls is shortened to KX_TEST_POLL_PAUSE_MS
# (20 ms by default; a test switch, see core/poll_pause.h), so that the run
# takes minutes rather than hours.
#
# Prints the counts taken inside the program (GDI and USER objects, kernel
# handles, threads, the framework's live GDI owners, working set, private
# bytes) at the start, after the warm-up, at every tenth of the run and at
# the end, with their growth per 1000 polls; and, as Wine answers zero for
# some of them, the Wine process's own VmRSS, thread count and open file
# descriptors read from /proc outside it (every 2 s, summed up every 30 s).
# Fails when a count grew.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export KX_SOAK_POLLS=${KX_SOAK_POLLS:-10000}
export KX_TEST_POLL_PAUSE_MS=${KX_TEST_POLL_PAUSE_MS:-20}

"$root/scripts/build.sh" x64
source "$root/scripts/winenv.sh"
winenv_start own

# The Wine process of Karovex.exe in this prefix (other prefixes may run one too).
karovex_pid() {
  local p
  for p in $(pgrep -f 'Karovex\.exe' || true); do
    if { tr '\0' '\n' <"/proc/$p/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX"; then
      echo "$p"; return
    fi
  done
}

# Every 2 s; each 30 s the least and most VmRSS seen (a read or a save
# holds a few MB for a moment: the least is what stays), threads and fds.
sample_proc() {
  local start=$SECONDS p line
  while :; do
    for _ in $(seq 15); do
      sleep 2
      kill -0 $$ 2>/dev/null || break  # the script has ended
      p=$(karovex_pid)
      [ -n "$p" ] || continue
      line=$({ awk '/^VmRSS:/{r=$2} /^Threads:/{t=$2} END{print r, t}' "/proc/$p/status"; } 2>/dev/null) || continue
      echo "$line $(ls "/proc/$p/fd" 2>/dev/null | wc -l)"
    done | awk -v t=$((SECONDS - start + 30)) 'NF == 3 {
        if (n++ == 0 || $1 < lo) lo = $1; if ($1 > hi) hi = $1; th = $2; fd = $3 }
      END { if (n) printf "soak /proc %5d s: VmRSS least %7d KiB, most %7d KiB  threads %3d  fds %4d\n", t, lo, hi, th, fd }'
  done
}
sample_proc &
sampler=$!
trap 'kill $sampler 2>/dev/null || true; winenv_stop' EXIT

"$root/scripts/winerun" "$root/build/x64/testbin/e2e_tests.exe" --gtest_filter='SoakRun.*'
