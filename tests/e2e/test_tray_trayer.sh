#!/usr/bin/env bash
# About on a desktop whose tray knows only XEmbed (trayer), with dunst: the icon docks as a
# window into trayer and the bubble shows; a click on the bubble removes the icon and the
# keyboard then types into the result box.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=tray_lib.sh
source "$(dirname "$0")/tray_lib.sh"

ABOUT=(253 18) RESULT=(136 114) FOSC=(221 91)
INFO_BLUE=2F6FD6

start_bus_log
start_dunst
start_trayer
start_baudora
wait_window
wait_fade_end

step "About: the icon docked into trayer, the bubble shown; a click on the bubble removes it"
click "${FOSC[@]}"
click "${ABOUT[@]}"
xdotool mousemove 300 700
# The icon lives only as long as the bubble (5 s): the picture, the icon window's place and the
# click first, the checks after.
wait_embedded_count 1
wait_bubbles 1
bubble_geometry
shoot tray-trayer 0 0 1024 768
id=$(embedded_icons)
parent=$(xwininfo -id "$id" -tree | awk '/Parent window id:/ {print $4}')
info=$(xwininfo -id "$id")
click_bubble
wait_bus_log 'member=ActionInvoked$' 1 5 "ActionInvoked"
wait_embedded_count 0

[[ $((parent)) != "$(root_id)" ]] || fail "the icon window sat on the root"
x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
w=$(awk '/Width:/ {print $2}' <<<"$info")
h=$(awk '/Height:/ {print $2}' <<<"$info")
echo "icon window $id: ${w}x$h+$x+$y"
convert "$OUT/tray-trayer.png" -crop "${w}x$h+$x+$y" +repage "$WORK/icon.png"
blue=$(colour_count "$WORK/icon.png" "$INFO_BLUE" 10)
((blue >= 40)) || fail "the icon window showed $blue pixels of the information picture's blue"
echo "ok: the icon window showed the information picture ($blue pixels)"
wait_bus_log 'member=Notify$' 1 5 "Notify sent"
expect "$(last_notify 4)" 'BAUDORA — калькулятор UART для AVR, 2026' "title"

step "typing goes to the result box"
xdotool key ctrl+a
xdotool type -- 777
expect "$(read_text "${RESULT[@]}")" 777 "typed into the result box"
