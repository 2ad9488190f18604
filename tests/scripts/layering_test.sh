#!/usr/bin/env bash
# scripts/check-layering on tiny trees of its own: a clean tree passes, and
# each tree with one bad include fails, naming the file and what it includes.
set -uo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0

fail() { echo "FAIL: $*" >&2; status=1; }

put() {  # tree file line...
  local tree=$1 file=$2
  shift 2
  mkdir -p "$(dirname "$tree/$file")"
  printf '%s\n' "$@" >>"$tree/$file"
}

# Every rule kept: layers in order, res/ and third_party/ from any layer,
# Windows headers above core/, the simulated library on its header and
# core/ only, tests/ and tools/ free. records/ and recordswnd/ are listed
# layers that this tree lacks.
make_clean_tree() {  # tree
  put "$1" core/a.h '#pragma once' '#include <cstdint>' '#include "core/b.h"'
  put "$1" core/b.h '#pragma once'
  put "$1" framework/f.h '#include <windows.h>' '#include "core/a.h"' '#include "third_party/lib/lib.h"'
  put "$1" reader/VXReadcarder.h '#pragma once'
  put "$1" reader/ReaderLibrary.h '#include "framework/f.h"' '#include "res/resource.h"'
  put "$1" mainwnd/Dlg.cpp '#include <gdiplus.h>' '#include "reader/ReaderLibrary.h"' '#include "mainwnd/Dlg.h"'
  put "$1" app/App.cpp '#include "mainwnd/Dlg.h"'
  put "$1" simreader/card.h '#pragma once'
  put "$1" simreader/dllmain.cpp '#include <windows.h>' '#include "VXReadcarder.h"' '#include "reader/VXReadcarder.h"' \
    '#include "core/a.h"' '#include "card.h"'
  put "$1" tests/t.cpp '#include "framework/f.h"' '#include <windows.h>'
  put "$1" tools/d.cpp '#include "mainwnd/Dlg.h"'
}

clean=$work/clean
make_clean_tree "$clean"
"$root/scripts/check-layering" "$clean" >"$work/clean.log" 2>&1 || {
  fail "a clean tree fails"
  cat "$work/clean.log" >&2
}

# file | include line | what the report must say
cases=(
  'core/a.h|#include <windows.h>|core/a.h:4: core/ includes the Windows header windows.h'
  'core/c.cpp|#include <WinGDI.h>|core/c.cpp:1: core/ includes the Windows header WinGDI.h'
  'core/c.cpp|#  include <shellapi.h>|core/ includes the Windows header shellapi.h'
  'core/c.cpp|#include <gdiplus.h>|core/ includes the Windows header gdiplus.h'
  'core/c.cpp|#include <commctrl.h>|core/ includes the Windows header commctrl.h'
  'core/c.cpp|#include "framework/f.h"|core/c.cpp:1: core/ includes framework/'
  'simreader/photo.cpp|#include "framework/afxgdi.h"|simreader/photo.cpp:1: simreader/ includes framework/afxgdi.h'
  'simreader/photo.cpp|#include "reader/ReaderLibrary.h"|simreader/ includes reader/ReaderLibrary.h'
  'simreader/photo.cpp|#include "afxgdi.h"|simreader/ includes afxgdi.h'
  'records/index.cpp|#include "framework/f.h"|records/index.cpp:1: records/ includes framework/'
  'reader/Worker.cpp|#include "recordswnd/RecordsDlg.h"|reader/ includes recordswnd/'
)
for c in "${cases[@]}"; do
  IFS='|' read -r file include says <<<"$c"
  tree=$work/$(echo "$file$include" | md5sum | cut -c1-8)
  cp -r "$clean" "$tree"
  put "$tree" "$file" "$include"
  if "$root/scripts/check-layering" "$tree" >"$tree.log" 2>&1; then
    fail "$file with $include passes"
  elif ! grep -qF "$says" "$tree.log"; then
    fail "$file with $include: the report does not say \"$says\":"
    cat "$tree.log" >&2
  fi
done

# A wrong root must not pass for want of anything to check.
mkdir "$work/empty"
"$root/scripts/check-layering" "$work/empty" >/dev/null 2>&1 && fail "a tree without layer folders passes"

[ $status -eq 0 ] && echo "check-layering passes a clean tree and reports each bad include"
exit $status
