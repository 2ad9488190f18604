#!/usr/bin/env bash
# Builds everything and runs every test: native unit tests, the tests under
# Wine (framework, controls, resources, simulated reader) and the end-to-end
# tests that drive Karovex.exe like an operator. Ends with a summary line.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/build.sh" || { echo "0 passed, 1 failed (build)"; exit 1; }
source "$root/scripts/winenv.sh"

passed=0 failed=0 skipped=0 failures=() skips=() details=
record() {  # name status (0 passed, 2 skipped, else failed)
  case $2 in
    0) passed=$((passed + 1)) ;;
    2) skipped=$((skipped + 1)); skips+=("$1") ;;
    *) failed=$((failed + 1)); failures+=("$1") ;;
  esac
}

# Runs one build folder's ctest; every ctest entry counts once.
run_ctest() {  # label dir
  local log=$root/build/ctest-$1.log
  echo "== $1" >&2
  ctest --test-dir "$2" --output-on-failure --timeout 600 >"$log" 2>&1
  grep -E '^ *[0-9]+/[0-9]+ Test +#' "$log" >&2
  while read -r name status; do
    record "$1/$name" "$status"
  done < <(sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: ([^ ]+) \.+ *(\*\*\*)?(Passed|Failed|.*)/\1 \3/p' "$log" |
           awk '{print $1, ($2 == "Passed") ? 0 : ($2 == "Skipped") ? 2 : 1}')
  grep -q 'tests passed' "$log" || { record "$1/ctest" 1; cat "$log" >&2; }
  grep -qE '\(Failed\)|Failed|Exception' "$log" && sed -n '/The following tests FAILED/,$p' "$log" >&2
  # The failing cases and where they failed, for the summary at the end.
  local d
  d=$(tr -d '\r' <"$log" | grep -aE '^\[  FAILED  \] [^ ]|: Failure$' -A3 | head -60)
  [ -z "$d" ] || details+="$d"$'\n'
}

run_ctest native "$root/build/native"

for arch in x86 x64; do
  "$root/scripts/check-binaries" "$root/build/$arch" $arch
  record "$arch/check-binaries" $?
done

winenv_start own
trap winenv_stop EXIT
# The whole suite runs on x64. The x86 package gets one smoke test in it
# (e2e_x86_smoke), which skips, saying why, where 32-bit programs cannot run.
export KX_X86_UNAVAILABLE=$(winenv_x86_unavailable)
run_ctest x64 "$root/build/x64"
if [ -n "$KX_X86_UNAVAILABLE" ]; then
  echo "== x86 smoke test skipped: $KX_X86_UNAVAILABLE" >&2
else
  grep -h '^x86 smoke:' "$root/build/x64/Testing/Temporary/LastTest.log" >&2 || true
fi

for f in "${skips[@]}"; do echo "SKIPPED: $f"; done
printf '%s' "$details"
for f in "${failures[@]}"; do echo "FAILED: $f"; done
echo "tests: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
