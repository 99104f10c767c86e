#!/usr/bin/env bash
# The window as the desktop sees it: size, place, names, icon, no frame, a rounded shape that is
# see-through and click-through at the corners, and the end of the fade-in: opacity 230 with
# every control drawn.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

start_baudora
wait_window

step "size and place"
read -r width height < <(xwininfo -id "$WIN" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
expect "${width}x$height" "${CLIENT_W}x$CLIENT_H" "client size"
read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
expect "$WIN_X,$WIN_Y" "$(((screen_w - CLIENT_W) / 2)),$(((screen_h - CLIENT_H) / 2))" "position"

step "names and icon"
expect "$(xprop -id "$WIN" -notype _NET_WM_NAME)" '_NET_WM_NAME = "BAUDORA"' "_NET_WM_NAME"
# The old properties for older window managers, as Latin-1 text.
expect "$(xprop -id "$WIN" WM_NAME WM_ICON_NAME)" $'WM_NAME(STRING) = "BAUDORA"\nWM_ICON_NAME(STRING) = "BAUDORA"' \
  "WM_NAME and WM_ICON_NAME"
expect "$(xprop -id "$WIN" -notype WM_CLASS)" 'WM_CLASS = "baudora", "Baudora"' "WM_CLASS"
# _NET_WM_ICON: width, height, then width × height ARGB pixels.
read -r -a icon < <(xprop -id "$WIN" -notype 32c _NET_WM_ICON | sed 's/.* = //; s/,//g')
((${#icon[@]} >= 3)) || fail "no _NET_WM_ICON"
expect "$((${#icon[@]} - 2))" "$((icon[0] * icon[1]))" "icon pixels for ${icon[0]}x${icon[1]}"
opaque=0
for argb in "${icon[@]:2}"; do ((argb >> 24 == 0)) || opaque=$((opaque + 1)); done
((opaque > 0)) || fail "the icon is fully transparent"

step "no frame"
expect "$(xprop -id "$WIN" -notype _NET_FRAME_EXTENTS)" "_NET_FRAME_EXTENTS = 0, 0, 0, 0" "frame extents"
# A reparenting window manager puts the window into a frame; without decorations the frame is
# the window's own rectangle.
parent=$(xwininfo -id "$WIN" -tree | awk '/Parent window id:/ {print $4}')
if [[ $parent != "$(xwininfo -root | awk '/Window id:/ {print $4}')" ]]; then
  expect "$(xwininfo -id "$parent" | awk '/-geometry/ {print $2}')" \
    "$(xwininfo -id "$WIN" | awk '/-geometry/ {print $2}')" "frame geometry"
fi

step "end of the fade"
wait_fade_end
echo "ok: opacity settled at 230"
# White body at 230 of 255 over the desktop: translucent, neither opaque nor faint.
body=$(blend FFFFFF "$BACKDROP" 230)
wait_screen_colour $((WIN_X + 150)) $((WIN_Y + 141)) "$body" 3 "body colour"
shoot after-fade
# Each control that the fade reveals draws something dark into its place.
while read -r what x y w h; do
  level=$(darkest "$OUT/after-fade.png" "$x" "$y" "$w" "$h")
  ((level < 140)) || fail "$what not drawn: darkest grey $level in ${w}x$h+$x+$y"
  echo "ok: $what drawn (darkest grey $level)"
done <<'EOF'
title 16 12 60 13
about-picture 245 10 16 16
close-picture 265 11 16 16
entry-group 106 107 77 15
mode-group 20 160 260 40
EOF

step "corners"
root=$(root_id)
for corner in "0 0" "296 0" "0 224" "296 224"; do
  read -r x y <<<"$corner"
  wait_screen_colour $((WIN_X + x)) $((WIN_Y + y)) "$BACKDROP" 2 "see-through at corner $x,$y"
  pointer_to "$x" "$y"
  under=$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')
  expect "$under" "$root" "window under the pointer at corner $x,$y"
done
# And the body itself does take the pointer.
pointer_to 150 141
under=$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')
[[ $under != "$root" ]] || fail "the body lets the pointer through"

kill -TERM "$BAUDORA_PID"
wait_exit "$BAUDORA_PID" 5
