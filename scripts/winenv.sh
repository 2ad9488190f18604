# Sourced by the test and run scripts: a display and a warm Wine prefix of
# the project's own (build/wineprefix), stopped again by winenv_stop.
root=${root:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}
export WINEPREFIX=$root/build/wineprefix WINEDEBUG=-all LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
# Text smoothed as the prefix says, as winerun has it.
export FONTCONFIG_FILE=$root/scripts/wine-fonts.conf
# No Mono/Gecko prompts; no menu entries or icons on the Linux desktop for
# the shortcuts that installers under test make.
export WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=
winenv_xvfb_pid=

winenv_start() {  # [need_own_display]
  if [ -z "${DISPLAY:-}" ] || [ "${1:-}" = own ]; then
    winenv_xvfb 1920x1080
    winenv_xvfb_pid=$winenv_new_xvfb_pid
  fi
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "wine: creating the prefix $WINEPREFIX" >&2
    WINELOADER=/usr/lib/wine/wine64 /usr/lib/wine/wine64 wineboot -i >/dev/null 2>&1 || true
  fi
  "$root/scripts/wineprefix-setup"
  winenv_server
}

# Starts Xvfb with a screen of SIZE (WxH) on a free display and exports
# DISPLAY; its pid goes to winenv_new_xvfb_pid.
winenv_xvfb() {  # SIZE
  local n
  for n in $(seq 77 99); do [ -e /tmp/.X$n-lock ] || break; done
  Xvfb :$n -screen 0 "$1x24" -nolisten tcp >/dev/null 2>&1 &
  winenv_new_xvfb_pid=$!
  export DISPLAY=:$n
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$n ] && break; sleep 0.1; done
}

# Starts the prefix's server for the current display. Wine takes the
# screen's size from the display its server and services start on.
winenv_server() {
  /usr/lib/wine/wineserver -p >/dev/null 2>&1 || true  # stays up between programs
  # The first program of a fresh server starts Wine's services and desktop
  # process, which inherit its output and keep it open: a test runner that
  # reads to the end of a test's output would wait on them forever. Start
  # them here, with nothing of ours to hold.
  WINELOADER=/usr/lib/wine/wine64 /usr/lib/wine/wine64 reg query 'HKCU\Control Panel' \
    </dev/null >/dev/null 2>&1 || true
}

winenv_server_stop() {
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
}

winenv_stop() {
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  [ -z "$winenv_xvfb_pid" ] || kill "$winenv_xvfb_pid" 2>/dev/null || true
}

# True when this machine runs 32-bit programs natively (not emulated).
winenv_x86_native() {
  /usr/lib/wine/wine --version >/dev/null 2>&1 &&
    ! grep -qx enabled /proc/sys/fs/binfmt_misc/qemu-i386 2>/dev/null
}

# Why a 32-bit program cannot run in the prefix; nothing when one can.
winenv_x86_unavailable() {
  if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
    echo "this machine cannot start 32-bit programs (see scripts/enable-x86)"
  elif [ ! -f "$WINEPREFIX/drive_c/windows/syswow64/kernel32.dll" ]; then
    echo "the Wine prefix $WINEPREFIX has no 32-bit system files: it was made before 32-bit programs could start here; delete it and run again"
  fi
}
