#!/usr/bin/env bash
# Runs a bridge test or the benchmark by hand, as scripts/test.sh would:
# its own display and the project's Wine prefix, the x64 build's programs.
#   tests/bridge/run.sh test_bridge.py [Class[.test]...]
#   tests/bridge/run.sh test_browser.py
#   tests/bridge/run.sh bench_bridge.py [--seconds N]
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
source "$root/scripts/winenv.sh"
winenv_start own
trap winenv_stop EXIT
export KX_BIN_DIR=${KX_BIN_DIR:-$root/build/x64/bin} PYTHONDONTWRITEBYTECODE=1
script=$1
shift
python3 "$root/tests/bridge/$script" "$@"
