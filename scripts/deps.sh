#!/usr/bin/env bash
# Installs what the build and the tests need from Debian's archive.
# Idempotent: when everything is present it only checks and returns.
set -euo pipefail

need=(cmake ninja-build g++ libgtest-dev
      g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
      wine wine64 wine32:i386 xvfb xauth x11-apps
      fonts-wqy-zenhei locales python3 python3-pil nsis
      chromium)  # the desk bridge's browser test (tests/bridge)
# The artwork and font generators (tools/artgen, tools/fontgen) need more;
# their outputs are committed, so only those who re-run them ask for these.
[ "${1:-}" != --generators ] || need+=(fonts-ocr-b python3-fonttools python3-numpy fonts-dejavu-core icoutils)

missing=()
for p in "${need[@]}"; do
  dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "deps: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  SUDO=""; [ "$(id -u)" = 0 ] || SUDO=sudo
  dpkg --print-foreign-architectures | grep -qx i386 || $SUDO dpkg --add-architecture i386
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Wine garbles Chinese file names unless glibc knows zh_CN.UTF-8.
if ! locale -a 2>/dev/null | grep -qi '^zh_CN\.utf-\?8$'; then
  echo "deps: compiling the zh_CN.UTF-8 locale" >&2
  SUDO=""; [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO localedef -i zh_CN -f UTF-8 zh_CN.UTF-8
fi

# 32-bit programs: the x86 package is smoke-tested for real. A kernel
# without 32-bit support runs the 32-bit Wine loader under qemu-user-static,
# registered for i386 programs in binfmt_misc; a machine that runs 32-bit
# code natively is left as it is. Where that cannot be done, the x86 smoke
# test says why and is skipped.
"$(dirname "${BASH_SOURCE[0]}")/enable-x86" || true
