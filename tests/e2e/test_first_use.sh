#!/usr/bin/env bash
# What the program readies only when first needed works the first time: the pointer's shapes are
# made when the pointer first comes (the I-beam over a text box, the arrow over the body), and the
# input method opens at the first key press, which still types: a compose sequence and Cyrillic.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

RESULT=(136 114) BODY=(150 141)
# The core cursor font's shapes the program uses: the text box's and the body's.
readonly XC_XTERM=152 XC_LEFT_PTR=68

cc -O2 -o "$WORK/xcursorprobe" "$E2E_DIR/xcursorprobe.c" -lX11 -lXfixes || fail "cannot build xcursorprobe"
# What the same shapes look like in this session, from a window of the probe's own.
ibeam=$("$WORK/xcursorprobe" font "$XC_XTERM") || fail "the probe could not show the I-beam"
arrow=$("$WORK/xcursorprobe" font "$XC_LEFT_PTR") || fail "the probe could not show the arrow"
[[ $ibeam != "$arrow" ]] || fail "the I-beam and the arrow look the same here ($ibeam)"

# wait_cursor SIGNATURE WHAT: until the pointer shows the cursor (3 s at most).
wait_cursor() {
  local deadline=$(($(now_ms) + 3000)) shown
  while :; do
    shown=$("$WORK/xcursorprobe" current)
    [[ $shown == "$1" ]] && { echo "ok: $2 ($shown)"; return 0; }
    (($(now_ms) < deadline)) || fail "$2: the pointer shows $shown, expected $1"
    sleep 0.02
  done
}

# Compose on the Menu key (pc105's 135) for this test; the layout has no Multi_key of its own.
menu_key=$(xmodmap -pke | grep '^keycode 135 =' || echo 'keycode 135 =')
xmodmap -e 'keycode 135 = Multi_key' || fail "cannot put Multi_key on keycode 135"

start_baudora
wait_window

step "the first keys: a compose sequence and Cyrillic"
# The boxes show with the end of the fade. A click, not a key, puts the caret into the result
# box: the keys below are the program's first.
wait_fade_end
click "${RESULT[@]}"
xdotool key Multi_key o c
xdotool type -- "Ж7"
text=$(read_text "${RESULT[@]}")
[[ $text == *"©Ж7"* ]] || fail "the first keys typed '$text', expected it to hold '©Ж7'"
echo "ok: the first keys typed '$text'"

xmodmap -e "$menu_key"

step "a second start: the first pointer move over the result box shows the I-beam"
kill -TERM "$BAUDORA_PID"
wait_exit "$BAUDORA_PID" 5
xdotool mousemove 5 5
start_baudora
wait_window
# The result box shows with the end of the fade.
wait_fade_end
pointer_to "${RESULT[@]}"
wait_cursor "$ibeam" "the I-beam over the result box"
pointer_to "${BODY[@]}"
wait_cursor "$arrow" "the arrow over the body"
pointer_to "${RESULT[@]}"
wait_cursor "$ibeam" "the I-beam again"
