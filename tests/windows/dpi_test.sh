#!/usr/bin/env bash
# The Windows program under Wine with the desktop set to 144 dpi (LogPixels): its window opens
# scaled, 446 x 338 for the 297 x 225 of 96 dpi. Then, as Windows does when the window is dragged
# to a monitor of another resolution, WM_DPICHANGED (sent by dpi_client.exe, since Wine never
# sends it) takes it to 96 dpi at a suggested place, and back to 144.
#
#   dpi_test.sh <prefix> <baudora.exe> <dpi_client.exe>
#
# The prefix is the test's own (made on first use): the setting must not reach the other tests.
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 <prefix> <baudora.exe> <dpi_client.exe>" >&2
  exit 2
fi
prefix=$(realpath -m "$1")
program=$(realpath "$2")
client=$(realpath "$3")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../e2e/x_helpers.sh
source "$here/../e2e/x_helpers.sh"

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
for tool in "$wine" "$wineserver" Xvfb xdotool xwininfo; do
  command -v "$tool" >/dev/null || { echo "dpi_test: $tool is missing (scripts/install-deps.sh)" >&2; exit 2; }
done
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64

WORK=$(mktemp -d "${TMPDIR:-/tmp}/baudora-dpi.XXXXXX")
xvfb_pid=""
cleanup() {
  local status=$?
  "$wineserver" -k 2>/dev/null || true
  if [[ -n $xvfb_pid ]]; then
    kill -TERM "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$WORK"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP PIPE

fifo="$WORK/displayfd"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$fifo" 2>"$WORK/xvfb.err" &
xvfb_pid=$!
display=""
read -r -t 30 display <"$fifo" || true
[[ -n $display ]] || fail "Xvfb did not start"
export DISPLAY=":$display"

if [[ ! -f $prefix/system.reg ]]; then
  mkdir -p "$(dirname "$prefix")"
  "$wine" wineboot --init >/dev/null 2>&1
  "$wineserver" -w
fi
"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
"$wineserver" -w

# wait_size WxH: waits until the window's client area has that size (the program scales a moment
# after the message).
wait_size() {
  local want=$1 deadline=$(($(now_ms) + 10000)) info size=""
  while :; do
    info=$(xwininfo -id "$WIN") || fail "window $WIN is gone"
    size="$(awk '/Width:/ {print $2}' <<<"$info")x$(awk '/Height:/ {print $2}' <<<"$info")"
    [[ $size == "$want" ]] && break
    (($(now_ms) < deadline)) || fail "window size $size, expected $want"
    sleep 0.05
  done
  echo "ok: window size $size"
}

step "start at 144 dpi"
"$wine" "$program" >"$WORK/baudora.out" 2>"$WORK/baudora.err" &
wine_pid=$!
deadline=$(($(now_ms) + 60000))
WIN=""
while [[ -z $WIN ]]; do
  alive "$wine_pid" || fail "the program ended before its window showed"
  WIN=$(xdotool search --onlyvisible --name '^BAUDORA$' 2>/dev/null | head -n 1 || true)
  [[ -n $WIN ]] && break
  (($(now_ms) < deadline)) || fail "no window BAUDORA within 60 s"
  sleep 0.05
done
wait_size 446x338

step "to a 96-dpi monitor and back"
"$wine" "$client" BAUDORA 96 100 80 $((100 + 297)) $((80 + 225)) || fail "dpi_client"
wait_size "${CLIENT_W}x${CLIENT_H}"
wait_origin 100 80
"$wine" "$client" BAUDORA 144 700 300 $((700 + 446)) $((300 + 338)) || fail "dpi_client"
wait_size 446x338
wait_origin 700 300
echo "ok: at the suggested places"
