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
out=$(realpath -m "$3")
here=$(cd "$(dirname "$0")" && pwd)

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
for tool in "$wine" "$wineserver" Xvfb openbox xdotool xwininfo xprop xclip xsetroot import; do
  command -v "$tool" >/dev/null || { echo "smoke_test: $tool is missing (scripts/install-deps.sh)" >&2; exit 2; }
done
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
mkdir -p "$out"

# The desktop colour under the window, unlike anything the window draws.
readonly BACKDROP=204080
readonly SCREEN_W=1024 SCREEN_H=768 CLIENT_W=297 CLIENT_H=225
# The window's settled opacity, 230 of 255, as _NET_WM_WINDOW_OPACITY spells it.
readonly OPACITY_230=$((0xE6E6E6E6))
# Window points inside the controls, as in tests/e2e/test_calculation.sh.
RESULT=(136 114) UBRR=(221 70) RATE=(215 114) BODY=(150 141)

work=$(mktemp -d "${TMPDIR:-/tmp}/baudora-wine.XXXXXX")
pids=()
cleanup() {
  local status=$? pid
  "$wineserver" -k 2>/dev/null || true
  for pid in "${pids[@]}"; do
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP PIPE

fail() {
  echo "FAIL: $*" >&2
  if [[ -s $work/baudora.err ]]; then
    echo "--- the program's stderr under Wine:" >&2
    tail -n 20 "$work/baudora.err" >&2
  fi
  exit 1
}
step() { echo "== $*"; }
expect() {
  [[ $1 == "$2" ]] || fail "$3: got '$1', expected '$2'"
  echo "ok: $3 = '$1'"
}
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
alive() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [[ -n $state && $state != Z* ]]
}

# One Wine session at a time on the prefix (wine_run.sh takes the same lock).
exec 9>"$prefix.lock"
flock 9

# ---- the display -------------------------------------------------------------------------------
fifo="$work/displayfd"
mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${SCREEN_W}x${SCREEN_H}x24" -nolisten tcp -noreset 3>"$fifo" 2>"$work/xvfb.err" &
pids+=($!)
display=""
read -r -t 30 display <"$fifo" || true
[[ -n $display ]] || fail "Xvfb did not start"
export DISPLAY=":$display"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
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

# ---- helpers on the program's window -----------------------------------------------------------
# The pixel at a screen point as RRGGBB.
screen_pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -n 1
}
pointer_to() { xdotool mousemove $((WIN_X + $1)) $((WIN_Y + $2)); }
# wait_focus: waits until the window has the X keyboard focus, which a click on it gives.
wait_focus() {
  local deadline=$(($(now_ms) + 5000))
  until [[ $(xdotool getwindowfocus 2>/dev/null) == "$WIN" ]]; do
    (($(now_ms) < deadline)) || fail "the window did not get the keyboard focus"
    sleep 0.02
  done
}
click() {
  pointer_to "$1" "$2"
  xdotool click "${3:-1}"
}
# read_text X Y: the text of the box at a window point, copied by the program (Ctrl+A, Ctrl+C).
# A marker owns the clipboard first, so that an old value is never taken for the new one.
read_text() {
  local marker="marker-$RANDOM$RANDOM" got deadline
  # xclip stays behind to serve the marker: not on this substitution's output, or it would wait
  # for it.
  printf '%s' "$marker" | xclip -i -selection clipboard >/dev/null 2>&1
  deadline=$(($(now_ms) + 5000))
  until [[ $(xclip -o -selection clipboard 2>/dev/null || true) == "$marker" ]]; do
    (($(now_ms) < deadline)) || fail "xclip did not take the clipboard"
    sleep 0.02
  done
  click "$1" "$2"
  xdotool key ctrl+a ctrl+c
  deadline=$(($(now_ms) + 5000))
  while :; do
    got=$(xclip -o -selection clipboard 2>/dev/null || true)
    [[ $got != "$marker" ]] && break
    (($(now_ms) < deadline)) || fail "the box at $1,$2 copied nothing to the clipboard"
    sleep 0.02
  done
  printf '%s' "$got"
}

# ---- the run -----------------------------------------------------------------------------------
step "start under Wine"
"$wine" "$program" >"$work/baudora.out" 2>"$work/baudora.err" &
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
# The fade passes 230 on its way to 255: the end is 230 seen twice 60 ms apart.
deadline=$(($(now_ms) + 15000))
seen=0
while :; do
  line=$(xprop -id "$WIN" -notype _NET_WM_WINDOW_OPACITY 2>/dev/null) || fail "window $WIN is gone"
  if [[ $line == *" = $OPACITY_230" ]]; then
    ((++seen < 2)) || break
  else
    seen=0
  fi
  (($(now_ms) < deadline)) || fail "opacity '${line##* = }' after 15 s, expected $OPACITY_230"
  sleep 0.06
done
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
import -window root -crop "${CLIENT_W}x${CLIENT_H}+${WIN_X}+${WIN_Y}" +repage "$out/wine-window.png" ||
  fail "screenshot failed"
echo "screenshot: $out/wine-window.png"

step "Выход from the pop-up menu ends it with status 0"
click "${BODY[@]}" 3
# The menu: "О программе", a separator, "Выход"; an unmanaged (override-redirect) window 110 wide.
deadline=$(($(now_ms) + 5000))
menu=""
while [[ -z $menu ]]; do
  for id in $(xdotool search --onlyvisible --class 'baudora' 2>/dev/null || true); do
    info=$(xwininfo -id "$id" 2>/dev/null) || continue
    grep -q 'Override Redirect State: yes' <<<"$info" || continue
    [[ $(awk '/Width:/ {print $2}' <<<"$info") == 110 ]] || continue
    menu=$(awk '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} /Height:/ {h=$2}
                END {print x, y, h}' <<<"$info")
  done
  [[ -n $menu ]] && break
  (($(now_ms) < deadline)) || fail "no pop-up menu 110 wide"
  sleep 0.05
done
read -r menu_x menu_y menu_h <<<"$menu"
((menu_x == WIN_X + BODY[0] && menu_y == WIN_Y + BODY[1])) || fail "menu at $menu_x,$menu_y, not at the pointer"
echo "ok: menu at the pointer"
xdotool mousemove $((menu_x + 55)) $((menu_y + menu_h - 12)) click 1
deadline=$(($(now_ms) + 10000))
while alive "$wine_pid"; do
  (($(now_ms) < deadline)) || fail "the program still runs 10 s after Выход"
  sleep 0.05
done
status=0
wait "$wine_pid" || status=$?
expect "$status" 0 "exit status"
