#!/usr/bin/env bash
# A held key repeats as presses only, as on Windows, from the very first key the program gets:
# Space held on CKDIV8 toggles it once, when it is let go, not at every repeat of the server.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

CKDIV8=(33 49) FOSC=(221 91)
# A pixel of the tick inside CKDIV8's box: black while it is ticked, pushed or not (nearly so
# through the window's translucency).
TICK_X=32 TICK_Y=50

tick_colour() { screen_pixel $((WIN_X + TICK_X)) $((WIN_Y + TICK_Y)); }

start_baudora
wait_window
wait_fade_end

step "CKDIV8 ticked with the mouse: the focus, and no key yet"
click "${CKDIV8[@]}"
wait_focus
wait_screen_colour $((WIN_X + TICK_X)) $((WIN_Y + TICK_Y)) 000000 24 "tick after the click"

step "Space held for 1.5 s as the first key"
xdotool keydown space
# The server repeats a held key after its delay (660 ms here), 25 times a second; a repeat that
# arrived as a release and a press would untick the box and tick it again.
start=$(now_ms)
samples=()
while (($(now_ms) - start < 1500)); do
  samples+=("$(tick_colour)")
  sleep 0.05
done
xdotool keyup space
for colour in "${samples[@]}"; do
  near "$colour" 000000 24 || fail "the tick went while Space was held (seen: ${samples[*]})"
done
echo "ok: ticked in all ${#samples[@]} looks while Space was held"
# The window is a little translucent: the box's white shows light, not white.
deadline=$(($(now_ms) + 3000))
until ! near "$(tick_colour)" 000000 128; do
  (($(now_ms) < deadline)) || fail "still ticked after Space was let go: #$(tick_colour)"
  sleep 0.05
done
echo "ok: no tick once Space was let go (#$(tick_colour))"

step "the server does repeat held keys here"
click "${FOSC[@]}"
xdotool key ctrl+a
xdotool keydown 1
sleep 1.5
xdotool keyup 1
typed=$(read_text "${FOSC[@]}")
((${#typed} > 2)) || fail "a digit held for 1.5 s typed '$typed': no repeats, so the steps above prove nothing"
echo "ok: a held digit typed ${#typed} of them"
