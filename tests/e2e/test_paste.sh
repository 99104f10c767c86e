#!/usr/bin/env bash
# Pasting from an owner that sends the text incrementally (INCR): a finished transfer arrives
# whole, and an owner that never finishes holds the program up for a few seconds at most. And
# the PRIMARY selection: what is selected in a box is offered, a middle click pastes it.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# Window points inside the clock box and the result box (see test_calculation.sh).
FOSC=(221 91) RESULT=(136 114)

cc -O2 -o "$WORK/xincr" "$E2E_DIR/xincr.c" -lX11 || fail "cannot build xincr"

# own_incr ARG: starts xincr ARG and waits (up to 3 s) until it owns the clipboard.
own_incr() {
  [[ -n ${INCR_PID:-} ]] && kill "$INCR_PID" 2>/dev/null
  "$WORK/xincr" "$1" >"$WORK/xincr.out" 2>"$WORK/xincr.err" &
  INCR_PID=$!
  STARTED_PIDS+=("$INCR_PID")
  local deadline=$(($(now_ms) + 3000))
  until grep -q owned "$WORK/xincr.out"; do
    alive "$INCR_PID" || fail "xincr ended: $(cat "$WORK/xincr.err")"
    (($(now_ms) < deadline)) || fail "xincr did not own the clipboard"
    sleep 0.02
  done
}

start_baudora
wait_window
wait_fade_end

step "an incremental transfer that ends arrives whole"
own_incr 16000000
click "${FOSC[@]}"
xdotool key ctrl+a ctrl+v
expect "$(read_text "${FOSC[@]}")" 16000000 "pasted clock"

step "an owner that never ends its transfer does not hang the program"
before=$(read_text "${FOSC[@]}")
own_incr --endless
click "${FOSC[@]}"
xdotool key ctrl+a ctrl+v
start=$(now_ms)
# The program answers again once it copies the result box to the clipboard.
printf 'marker' | xclip -i -selection clipboard
click "${RESULT[@]}"
xdotool key ctrl+a ctrl+c
deadline=$((start + 10000))
until [[ $(xclip -o -selection clipboard 2>/dev/null || true) != marker ]]; do
  (($(now_ms) < deadline)) || fail "no answer 10 s after the paste: the program hangs"
  sleep 0.05
done
echo "ok: the program answered $(($(now_ms) - start)) ms after the paste"
expect "$(read_text "${FOSC[@]}")" "$before" "clock after the unfinished paste"
alive "$BAUDORA_PID" || fail "the program ended"

step "the selected result is offered as PRIMARY"
result=$(read_text "${RESULT[@]}")
click "${RESULT[@]}"
xdotool key ctrl+a
deadline=$(($(now_ms) + 5000))
until [[ $(xclip -o -selection primary 2>/dev/null || true) == "$result" ]]; do
  (($(now_ms) < deadline)) || fail "PRIMARY holds '$(xclip -o -selection primary 2>/dev/null)', not '$result'"
  sleep 0.02
done
echo "ok: PRIMARY = '$result'"

step "a middle click pastes PRIMARY into a box"
type_into "${FOSC[@]}" ""
# xclip stays behind to serve it, away from this shell's output.
printf '8000000' | xclip -i -selection primary >/dev/null 2>&1
deadline=$(($(now_ms) + 5000))
until [[ $(xclip -o -selection primary 2>/dev/null || true) == 8000000 ]]; do
  (($(now_ms) < deadline)) || fail "xclip did not take PRIMARY"
  sleep 0.02
done
click "${FOSC[@]}" 2
expect "$(read_text "${FOSC[@]}")" 8000000 "clock after the middle click"

kill -TERM "$BAUDORA_PID"
wait_exit "$BAUDORA_PID" 5
