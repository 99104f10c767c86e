#!/usr/bin/env bash
# Typing and choosing with the real keyboard and mouse give the worked results, read back through
# the program's own clipboard copy; Cyrillic typed on the us,ru layout arrives whole.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# Window points inside the controls (the group gr1 sits at 16,27; the spin edits' text left of
# their 15-pixel buttons).
RESULT=(136 114) UBRR=(221 70) FOSC=(221 91) RATE=(215 114) RATE_BUTTON=(263 114)
CKDIV8=(33 49) NORMAL=(100 170) DOUBLE=(100 191)

# check WHAT RESULT [UBRR]: the result box, and the UBRR box when given.
check() {
  expect "$(read_text "${RESULT[@]}")" "$2" "$1: result"
  if (($# > 2)); then expect "$(read_text "${UBRR[@]}")" "$3" "$1: UBRR"; fi
}

start_baudora
wait_window
wait_fade_end

step "stored start text, no calculation yet"
check "at start" "19230.7±0.16%" 12

step "16000000 Hz typed"
type_into "${FOSC[@]}" 16000000
check "16000000 Hz, 19200" "19230.8±0.16%" 51

step "115200 chosen from the drop-down list"
click "${RATE_BUTTON[@]}"
wait_popup 80
# Eight rows of equal height inside a 1-pixel border; the list opens with the current entry,
# 19200, on its top row, so 115200 is the fourth.
row=$(((POP_H - 2) / 8))
# Shown once the compositor has painted the list's white (the body under it is not quite white).
wait_screen_colour $((POP_X + 50)) $((POP_Y + 1 + 7 * row + row / 2)) FFFFFF 2 "list face"
shoot_with_popup drop-down-list
xdotool mousemove $((POP_X + 25)) $((POP_Y + 1 + 3 * row + row / 2)) click 1
expect "$(read_text "${RATE[@]}")" "115200" "rate text"
check "16000000 Hz, 115200, normal speed" "125000.0±8.51%" 7

step "double speed"
click "${DOUBLE[@]}"
check "16000000 Hz, 115200, double speed" "117647.1±2.12%" 16

step "UBRR typed by hand"
click "${NORMAL[@]}"
check "back to normal speed" "125000.0±8.51%" 7
type_into "${UBRR[@]}" 8
check "UBRR 8" "111111.1±3.55%"

step "1 typed into an emptied rate completes to 1200"
type_into "${RATE[@]}" ""
xdotool type -- 1
expect "$(read_text "${RATE[@]}")" "1200" "completed rate"
check "16000000 Hz, 1200" "1200.5±0.04%" 832

step "CKDIV8 counts from the next change"
type_into "${FOSC[@]}" 4000000
type_into "${RATE[@]}" 19200
check "4000000 Hz, 19200" "19230.8±0.16%" 12
click "${CKDIV8[@]}"
check "CKDIV8 ticked, nothing else changed" "19230.8±0.16%" 12
click "${DOUBLE[@]}"
check "CKDIV8, double speed" "20833.3±8.51%" 2
shoot after-calculation

step "Cyrillic typed into the result box"
type_into "${RESULT[@]}" "Привет"
expect "$(read_text "${RESULT[@]}")" "Привет" "typed text"

kill -TERM "$BAUDORA_PID"
wait_exit "$BAUDORA_PID" 5
