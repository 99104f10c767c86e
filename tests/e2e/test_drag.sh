#!/usr/bin/env bash
# Dragging by the body, the title or the result box moves the window exactly with the pointer;
# with Ctrl held the same drag moves nothing.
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

kill -TERM "$BAUDORA_PID"
wait_exit "$BAUDORA_PID" 5
