#!/usr/bin/env bash
# The Windows program under Wine, seen from the X side: its window maps at 297 x 225 in the middle
# of the screen with see-through corners and the settled opacity, a rate typed into it gives the
# worked UBRR and result (read back through the program's own copy to the clipboard, which Wine
# hands to X), and "Выход" in its pop-up menu ends it with status 0. Leaves a screenshot.
#
#   smoke_test.sh <wine prefix> <baudora.exe> <output folder>
#
# Runs on a private Xvfb with openbox; takes the prefix's lock as wine_run.sh does and stops the
# prefix's wineserver at the end.
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 <wine prefix> <baudora.exe> <output folder>" >&2
  exit 2
fi
prefix=$(realpath -m "$1")
program=$(realpath "$2")
OUT=$(realpath -m "$3")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../e2e/x_helpers.sh
source "$here/../e2e/x_helpers.sh"

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
for tool in "$wine" "$wineserver" Xvfb openbox xdotool xwininfo xprop xclip xsetroot import; do
  command -v "$tool" >/dev/null || { echo "smoke_test: $tool is missing (scripts/install-deps.sh)" >&2; exit 2; }
done
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
mkdir -p "$OUT"

readonly SCREEN_W=1024 SCREEN_H=768
# Window points inside the controls, as in tests/e2e/test_calculation.sh.
RESULT=(136 114) UBRR=(221 70) RATE=(215 114) BODY=(150 141)

WORK=$(mktemp -d "${TMPDIR:-/tmp}/baudora-wine.XXXXXX")
pids=()
cleanup() {
  local status=$? pid
  "$wineserver" -k 2>/dev/null || true
  for pid in "${pids[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$WORK"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP PIPE

# One Wine session at a time on the prefix (wine_run.sh takes the same lock). A console run's
# wineserver may still be there for a few seconds, knowing no display: it goes first.
exec 9>"$prefix.lock"
flock 9
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true

# ---- the display -------------------------------------------------------------------------------
fifo="$WORK/displayfd"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp -noreset 3>"$fifo" 2>"$WORK/xvfb.err" &
pids+=($!)
display=""
read -r -t 30 display <"$fifo" || true
[[ -n $display ]] || fail "Xvfb did not start"
export DISPLAY=":$display"
openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
pids+=($!)
deadline=$(($(now_ms) + 10000))
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
  (($(now_ms) < deadline)) || fail "openbox did not start"
  sleep 0.05
done
xsetroot -solid "#$BACKDROP"

if [[ ! -f $prefix/system.reg ]]; then
  "$wine" wineboot --init >/dev/null 2>&1
  "$wineserver" -w
fi

# ---- the run -----------------------------------------------------------------------------------
step "start under Wine"
# In Russian, the language its menu's width below is measured for (Wine takes it from LANG).
env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=ru_RU.UTF-8 "$wine" "$program" >"$WORK/baudora.out" 2>"$WORK/baudora.err" &
wine_pid=$!
pids+=("$wine_pid")

# The first start in a fresh prefix sets up Wine's own services: a generous wait.
deadline=$(($(now_ms) + 60000))
WIN=""
while [[ -z $WIN ]]; do
  alive "$wine_pid" || fail "the program ended before its window showed"
  WIN=$(xdotool search --onlyvisible --name '^BAUDORA$' 2>/dev/null | head -n 1 || true)
  [[ -n $WIN ]] && break
  (($(now_ms) < deadline)) || fail "no window BAUDORA within 60 s"
  sleep 0.05
done
info=$(xwininfo -id "$WIN") || fail "window $WIN is gone"
WIN_X=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
WIN_Y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
expect "$(awk '/Width:/ {print $2}' <<<"$info")x$(awk '/Height:/ {print $2}' <<<"$info")" \
  "${CLIENT_W}x${CLIENT_H}" "client size"
expect "$WIN_X,$WIN_Y" "$(((SCREEN_W - CLIENT_W) / 2)),$(((SCREEN_H - CLIENT_H) / 2))" "position, centred"

step "fade-in ends at the settled opacity"
wait_fade_end 15
echo "ok: _NET_WM_WINDOW_OPACITY = $OPACITY_230"

step "shaped: corners see-through, the body drawn"
grep -q 'No window shape defined' < <(xwininfo -id "$WIN" -shape) && fail "the window has no shape"
# Without a compositor the screen shows the window's pixels unblended: the top-left corner is the
# desktop's, the body the window's grey.
deadline=$(($(now_ms) + 5000))
until [[ $(screen_pixel $((WIN_X + 150)) $((WIN_Y + 100))) != "$BACKDROP" ]]; do
  (($(now_ms) < deadline)) || fail "the window's body shows the desktop"
  sleep 0.05
done
expect "$(screen_pixel "$WIN_X" "$WIN_Y")" "$BACKDROP" "top-left corner pixel"
expect "$(screen_pixel $((WIN_X + CLIENT_W - 1)) $((WIN_Y + CLIENT_H - 1)))" "$BACKDROP" "bottom-right corner pixel"

step "a rate typed: 9600 Bd at the stored 4 MHz"
click "${RATE[@]}"
wait_focus
xdotool key ctrl+a
xdotool type --delay 15 -- 9600
expect "$(read_text "${RATE[@]}")" "9600" "rate"
expect "$(read_text "${UBRR[@]}")" "25" "UBRR"
expect "$(read_text "${RESULT[@]}")" "9615.4±0.16%" "result"
shoot wine-window

step "Выход from the pop-up menu ends it with status 0"
click "${BODY[@]}" 3
# The menu: "О программе", a separator, "Выход"; an unmanaged (override-redirect) window 110 wide.
# Wine names the window class after the program's file.
wait_popup 110 baudora
((POP_X == WIN_X + BODY[0] && POP_Y == WIN_Y + BODY[1])) || fail "menu at $POP_X,$POP_Y, not at the pointer"
echo "ok: menu at the pointer"
xdotool mousemove $((POP_X + 55)) $((POP_Y + POP_H - 12)) click 1
wait_exit "$wine_pid" 10
expect "$EXIT_STATUS" 0 "exit status"
