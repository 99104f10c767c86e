#!/usr/bin/env bash
# Runs one Windows program under Wine, in the build's own Wine prefix, on a private Xvfb.
#
#   wine_run.sh <prefix> --boot                      makes the prefix (once; later calls return at once)
#   wine_run.sh <prefix> [--console] <program.exe> ARGS  runs the program, exits with its status
#
# --console: a console program that opens no window; it runs without an X server, and its
# output's line ends become "\n" (the program writes "\r\n") unless it writes to a device.
#
# The prefix is made on first use either way. Wine is quiet (WINEDEBUG=-all) and offers no Mono or
# Gecko download (mscoree, mshtml disabled). Runs on one prefix take turns (a lock beside it), so
# the wineserver this script stops at the end serves no one else.
set -euo pipefail

if [ $# -lt 2 ]; then
  echo "usage: $0 <prefix> --boot | <prefix> [--console] <program.exe> [args...]" >&2
  exit 2
fi
prefix=$(realpath -m "$1")
shift
console=0
if [ "$1" = "--console" ]; then
  console=1
  shift
fi

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
for tool in "$wine" "$wineserver"; do
  [ -x "$tool" ] || { echo "wine_run: $tool is missing (package wine64)" >&2; exit 2; }
done
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64

mkdir -p "$(dirname "$prefix")"
# The lock's descriptor is closed for every program started here: a wineserver left running would
# hold the lock otherwise.
exec 9>"$prefix.lock"
flock 9

xvfb_pid=""
stop() {
  # The wineserver goes with its last program; -k also ends one a program left behind. A console
  # program's runs come in series (the command-line tests): its wineserver stays for the next one,
  # and ends on its own three seconds after the last.
  if [ "$console" -eq 0 ]; then
    "$wineserver" -k 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap stop EXIT

# A display of its own: the GDI text and the program's windows need Wine's X11 driver, and the
# user's desktop must not see test windows. Xvfb writes its display number once it accepts clients.
if [ "$console" -eq 0 ] || [ ! -f "$prefix/system.reg" ]; then
  fifo=$(mktemp -u "${TMPDIR:-/tmp}/wine_run.XXXXXX")
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null 9>&- &
  xvfb_pid=$!
  display=""
  read -r -t 30 display <"$fifo" || true
  rm -f "$fifo"
  if [ -z "$display" ]; then
    echo "wine_run: Xvfb did not start" >&2
    exit 1
  fi
  export DISPLAY=":$display"
else
  unset DISPLAY
fi

# A console run's wineserver stays a few seconds for the next one, and it knows no display: a
# program with windows started on it could open none. Such a run ends it first (the lock above
# means no other run on the prefix uses it).
if [ "$console" -eq 0 ]; then
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
fi

if [ ! -f "$prefix/system.reg" ]; then
  started=$(date +%s)
  rm -rf "$prefix"
  "$wine" wineboot --init >/dev/null 2>&1 9>&-
  "$wineserver" -w
  [ -f "$prefix/system.reg" ] || { echo "wine_run: wineboot made no prefix in $prefix" >&2; exit 1; }
  echo "wine_run: made the Wine prefix in $(($(date +%s) - started)) s"
fi

if [ "$1" = "--boot" ]; then
  exit 0
fi

status=0
if [ "$console" -eq 1 ] && [ ! -c /dev/stdout ]; then
  out=$(mktemp "${TMPDIR:-/tmp}/wine_run.XXXXXX")
  "$wine" "$@" >"$out" 2>"$out.err" 9>&- || status=$?
  tr -d '\r' <"$out"
  tr -d '\r' <"$out.err" >&2
  rm -f "$out" "$out.err"
else
  "$wine" "$@" 9>&- || status=$?
  "$wineserver" -w
fi
exit "$status"
