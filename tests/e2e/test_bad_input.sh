#!/usr/bin/env bash
# Bad input from other programs: clipboard owners that send Latin-1 or malformed UTF-8, 15 MiB at
# once, pieces without end (fast and slow), wrong types, broken INCR, or nothing at all; messages,
# properties and selection requests of wrong types and sizes; a desktop whose root properties are
# spoiled before the program starts. Nothing crashes, and the program answers again within 3 s.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=private_session.sh
source "$E2E_DIR/private_session.sh"

# Window points inside the clock box, the UBRR box and the result box (see test_calculation.sh).
FOSC=(221 91) UBRR=(221 70) RESULT=(136 114)

cc -O2 -o "$WORK/xfault" "$E2E_DIR/xfault.c" -lX11 || fail "cannot build xfault"

# own MODE: starts an owner of the clipboard in that mode and waits until it owns it.
own() {
  [[ -n ${OWNER_PID:-} ]] && kill "$OWNER_PID" 2>/dev/null
  "$WORK/xfault" clipboard "$1" >"$WORK/owner.out" 2>"$WORK/owner.err" &
  OWNER_PID=$!
  STARTED_PIDS+=("$OWNER_PID")
  local deadline=$(($(now_ms) + 3000))
  until grep -q owned "$WORK/owner.out"; do
    alive "$OWNER_PID" || fail "xfault ended: $(cat "$WORK/owner.err")"
    (($(now_ms) < deadline)) || fail "xfault did not own the clipboard"
    sleep 0.02
  done
}

# answers_within MS WHAT: the program copies its result box to the clipboard within MS of START.
answers_within() {
  printf 'marker' | xclip -i -selection clipboard
  click "${RESULT[@]}"
  xdotool key ctrl+a ctrl+c
  local deadline=$((START + $1))
  until [[ $(xclip -o -selection clipboard 2>/dev/null || true) != marker ]]; do
    alive "$BAUDORA_PID" || fail "$2: the program ended"
    (($(now_ms) < deadline)) || fail "$2: no answer within $1 ms"
    sleep 0.05
  done
  echo "ok: $2: the program answered $(($(now_ms) - START)) ms after it"
}

start_baudora
wait_window
wait_fade_end

# The transfers end within 3 s in the program; the probe itself (xdotool, xclip) adds up to a
# second on a busy machine.
for mode in latin1 badutf8 huge flood slow wrongtype badincr silent; do
  step "paste from an owner that sends: $mode"
  own "$mode"
  click "${FOSC[@]}"
  START=$(now_ms)
  xdotool key ctrl+a ctrl+v
  answers_within 4000 "$mode"
  got=$(read_text "${FOSC[@]}")
  echo "the clock box holds ${#got} bytes: ${got:0:40}"
  type_into "${FOSC[@]}" 4000000
  expect "$(read_text "${UBRR[@]}")" 12 "$mode: UBRR computed again"
done
kill "$OWNER_PID"

step "messages, properties and selection requests of wrong types and sizes"
# The program owns the clipboard (a copy), so that the requests reach it.
read_text "${RESULT[@]}" >/dev/null
START=$(now_ms)
"$WORK/xfault" poke "$WIN" | grep -q poked || fail "xfault poke failed"
# The pokes end by moving the window from outside, to 100,100 in its own size.
wait_origin 100 100
answers_within 3000 "poked"
expect "$(read_text "${FOSC[@]}")" 4000000 "clock box after the pokes"
kill -TERM "$BAUDORA_PID"
wait_exit "$BAUDORA_PID" 5

step "a desktop with spoiled root properties"
private_session_start
"$WORK/xfault" root | grep -q set || fail "xfault root failed"
start_baudora
wait_window
wait_fade_end
START=$(now_ms)
answers_within 3000 "spoiled desktop"
type_into "${FOSC[@]}" 16000000
expect "$(read_text "${UBRR[@]}")" 51 "UBRR for 16 MHz"
kill -TERM "$BAUDORA_PID"
wait_exit "$BAUDORA_PID" 5
