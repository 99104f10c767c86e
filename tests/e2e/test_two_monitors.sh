#!/usr/bin/env bash
# A desk of two monitors, as RandR lists them (here two monitors set on one wide screen): with the
# window on the right one, the rate list and the menu open there, next to what they belong to.
# And leaving the window with the list open (a new window takes the focus) closes the list and
# gives the pointer back, so that the other window gets the first click.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=private_session.sh
source "$E2E_DIR/private_session.sh"

RATE_BUTTON=(263 114)
cc -O2 -o "$WORK/xgrabfree" "$E2E_DIR/xgrabfree.c" -lX11 || fail "cannot build xgrabfree"

step "two monitors"
BAUDORA_SCREEN_SIZE=2304x1024 private_session_start
# The left monitor primary, holding the screen's output; the right one taller and of no output.
xrandr --setmonitor '*LEFT' 1024/271x768/203+0+0 screen >/dev/null
xrandr --setmonitor RIGHT 1280/338x1024/270+1024+0 none >/dev/null
monitors=$(xrandr --listmonitors)
echo "$monitors"
grep -q ' 1280/338x1024/270+1024+0 ' <<<"$monitors" || fail "the right monitor was not set"

start_baudora
wait_window
wait_fade_end
# Low on the right monitor: the left one's bottom (768) lies above the rate box.
xdotool windowmove "$WIN" 1600 700
wait_origin 1600 700

step "the rate list opens under its box on the right monitor"
click "${RATE_BUTTON[@]}"
wait_popup 80
expect "$POP_X,$POP_Y" "$((WIN_X + 191)),$((WIN_Y + 104 + 21))" "rate list under the box"
# Shown once the compositor has painted the last row's white (the current entry is the first).
row=$(((POP_H - 2) / 8))
wait_screen_colour $((POP_X + 50)) $((POP_Y + 1 + 7 * row + row / 2)) FFFFFF 2 "list face"
import -window root "$OUT/two-monitors-list.png" || fail "no screenshot"

step "another window takes the focus: the list closes"
xlogo -geometry 200x150+1100+100 &
STARTED_PIDS+=($!)
deadline=$(($(now_ms) + 5000))
until [[ -z $(popups) ]]; do
  (($(now_ms) < deadline)) || fail "the rate list stayed open after the focus went: $(popups | tr '\n' ';')"
  sleep 0.02
done
# No grab of ours is left: the other window gets the next click.
"$WORK/xgrabfree" || fail "the pointer is still grabbed after the list closed"

step "the menu opens at the pointer on the right monitor"
click 150 141 3
wait_popup 110
expect "$POP_X,$POP_Y" "$((WIN_X + 150)),$((WIN_Y + 141))" "menu at the pointer"
xdotool key Escape
