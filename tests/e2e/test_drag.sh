#!/usr/bin/env bash
# Dragging by the body, the title or the result box moves the window exactly with the pointer,
# however fast the moves come; with Ctrl held the same drag moves nothing. After the window
# manager moved the window, a drag and the rate list start from the new place.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# drag X Y DX DY: presses at a window point, moves by DX,DY in five steps, and releases. With
# SHOT set, takes that screenshot while the button is still held.
drag() {
  local x=$((WIN_X + $1)) y=$((WIN_Y + $2)) i
  xdotool mousemove "$x" "$y" mousedown 1
  for i in 1 2 3 4 5; do
    xdotool mousemove $((x + $3 * i / 5)) $((y + $4 * i / 5))
    sleep 0.01
  done
  if [[ -n ${SHOT:-} ]]; then
    wait_origin $((start_x + $3)) $((start_y + $4))
    shoot "$SHOT"
  fi
  xdotool mouseup 1
}

start_baudora
wait_window
wait_fade_end

# surface, window point, move
while read -r surface x y dx dy; do
  step "drag by the $surface"
  window_origin
  start_x=$WIN_X start_y=$WIN_Y
  if [[ $surface == body ]]; then shot=during-drag; else shot=""; fi
  SHOT=$shot drag "$x" "$y" "$dx" "$dy"
  wait_origin $((start_x + dx)) $((start_y + dy))
  echo "ok: moved from $start_x,$start_y to $WIN_X,$WIN_Y"
done <<'EOF'
body 150 141 50 30
title 30 18 -120 45
result-box 136 114 95 -160
EOF

step "Ctrl+drag by the body"
window_origin
start_x=$WIN_X start_y=$WIN_Y
xdotool keydown ctrl
drag 150 141 60 40
xdotool keyup ctrl
# The copy makes the program handle everything sent before it, so a late move would show now.
read_text 136 114 >/dev/null
window_origin
expect "$WIN_X,$WIN_Y" "$start_x,$start_y" "position after Ctrl+drag"

# fast_drag DX DY: presses on the body, moves by DX,DY in 50 moves sent without a pause, and
# releases; the window must end exactly that far away.
fast_drag() {
  window_origin
  local from_x=$WIN_X from_y=$WIN_Y x=$((WIN_X + 150)) y=$((WIN_Y + 141)) i moves=()
  for ((i = 1; i <= 50; ++i)); do moves+=(mousemove $((x + $1 * i / 50)) $((y + $2 * i / 50))); done
  xdotool mousemove "$x" "$y" mousedown 1 "${moves[@]}" mouseup 1
  wait_origin $((from_x + $1)) $((from_y + $2))
  # The copy makes the program handle everything sent before it, so an overshoot would show now.
  read_text 136 114 >/dev/null
  window_origin
  expect "$WIN_X,$WIN_Y" "$((from_x + $1)),$((from_y + $2))" "position after a fast drag by $1,$2"
}

step "fast drags: 50 moves each, without a pause"
# How many moves arrive before the program has moved the window varies from run to run.
for _ in 1 2 3; do
  fast_drag 80 40
  fast_drag -80 -40
done

step "moved by the window manager"
click 215 114 # the rate box takes the focus
window_origin
new_x=$((WIN_X - 90)) new_y=$((WIN_Y + 70))
xdotool windowmove "$WIN" "$new_x" "$new_y"
wait_origin "$new_x" "$new_y"
# Opened from the keyboard, so that no pointer event tells the program where its window went.
# The rate box lies at 191,104 in the window and is 80 by 21.
xdotool key F4
wait_popup 80
expect "$POP_X,$POP_Y" "$((new_x + 191)),$((new_y + 104 + 21))" "rate list under the box"
xdotool key Escape
deadline=$(($(now_ms) + 3000))
while [[ -n $(popups) ]]; do
  (($(now_ms) < deadline)) || fail "the rate list is still open"
  sleep 0.02
done
# The first step of the drag already starts from the new place.
x=$((new_x + 150)) y=$((new_y + 141))
xdotool mousemove "$x" "$y" mousedown 1 mousemove $((x + 10)) $((y + 6))
wait_origin $((new_x + 10)) $((new_y + 6))
xdotool mousemove $((x + 40)) $((y + 25)) mouseup 1
wait_origin $((new_x + 40)) $((new_y + 25))
echo "ok: dragged from the new place to $WIN_X,$WIN_Y"

kill -TERM "$BAUDORA_PID"
wait_exit "$BAUDORA_PID" 5
