#!/usr/bin/env bash
# Every way of closing ends the program with status 0: the pop-up menu's "Выход", the close
# picture, the window manager's close (Alt+F4), and the window destroyed by another client.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

start_ready() {
  start_baudora
  wait_window
  wait_fade_end
}

step "pop-up menu, Выход"
start_ready
click 150 141 3
# The menu: "О программе", a separator, "Выход"; an override-redirect window at the pointer.
wait_popup 110
((POP_X == WIN_X + 150 && POP_Y == WIN_Y + 141)) || fail "menu at $POP_X,$POP_Y, not at the pointer"
# The compositor shows a new window some 100 ms after its map: wait for the menu's own grey.
wait_screen_colour $((POP_X + 3)) $((POP_Y + 3)) D4D0C8 8 "menu face"
shoot_with_popup popup-menu
xdotool mousemove $((POP_X + POP_W / 2)) $((POP_Y + POP_H - 12)) click 1
wait_exit "$BAUDORA_PID" 5
expect "$EXIT_STATUS" 0 "exit status after Выход"

step "close picture"
start_ready
click 273 19
wait_exit "$BAUDORA_PID" 5
expect "$EXIT_STATUS" 0 "exit status after the close picture"

step "window manager's close"
start_ready
# A press on the body gives the window the focus the key goes with.
click 150 141
xdotool key alt+F4
wait_exit "$BAUDORA_PID" 5
expect "$EXIT_STATUS" 0 "exit status after Alt+F4"

step "window destroyed by another client"
start_ready
# As a tool or a window manager would: the program must end as a close does, not run on with no
# window, and say nothing of the requests that fail on the window now gone.
xdotool windowclose "$WIN"
wait_exit "$BAUDORA_PID" 5
expect "$EXIT_STATUS" 0 "exit status after the window was destroyed"
if grep -q "X error" "$WORK/baudora.err"; then
  fail "X errors after the window was destroyed: $(cat "$WORK/baudora.err")"
fi
