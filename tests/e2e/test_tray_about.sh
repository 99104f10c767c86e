#!/usr/bin/env bash
# About on a desktop with xfce4-panel (StatusNotifierItems) and dunst: the icon in the panel and
# the bubble with the exact title and text; the icon goes when the bubble times out or is
# clicked, and the keyboard then types into the result box; About twice; closing the window
# while the bubble shows.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=tray_lib.sh
source "$(dirname "$0")/tray_lib.sh"

ABOUT=(253 18) CLOSE=(273 19) RESULT=(136 114) FOSC=(221 91)
TITLE='BAUDORA — калькулятор UART для AVR, 2026'
TEXT='• определение BAUD RATE, UBRR, Fosc
• поддержка серий ATMega, ATtiny
-----------------------------------------------------
Разработчик:  проект Baudora'
# The blue of the information picture the program draws, and the panel's background.
INFO_BLUE=2F6FD6 PANEL_GREY=F6F5F4

# The pointer where it rests between actions: off the panel (no tool tip) and the bubbles.
away() { xdotool mousemove 300 700; }

# about: the About command from the "?" picture, with the keyboard focus in another box first.
about() {
  click "${FOSC[@]}"
  click "${ABOUT[@]}"
  away
}

# typing_goes_to_result: keys typed without a click land in the result box.
typing_goes_to_result() {
  xdotool key ctrl+a
  xdotool type -- 777
  expect "$(read_text "${RESULT[@]}")" 777 "typed into the result box"
}

# notify_count: Notify calls on the bus so far.
notify_count() { bus_log_count 'member=Notify$'; }

start_bus_log
start_dunst
start_xfce_panel
start_baudora
wait_window
wait_fade_end

step "About: the icon in the panel, the bubble with the title and text"
about
# The icon lives only as long as the bubble (5 s): the picture and the icon's properties first,
# the checks of what was sent after.
wait_sni_count 1
wait_bubbles 1
bubble_geometry
shoot tray-xfce4-panel 0 0 1024 768
item=$(sni_items)
status=$(sni_property "$item" Status)
pixmap=$(sni_property "$item" IconPixmap)
tooltip=$(sni_property "$item" ToolTip)
expect "$(sed -n 's/.*string "\(.*\)"$/\1/p' <<<"$status")" Active "status"
expect "$(grep -oE 'int32 [0-9]+' <<<"$pixmap" | awk '{print $2}' | tr '\n' ' ')" "22 22 24 24 48 48 " "picture sizes"
expect "$(sed -n 's/^ *string "\(.*\)"$/\1/p' <<<"$tooltip" | sed -n 2p)" "BAUDORA 2026" "tip"
# What the hosts read besides: no menu, the theme's name of the picture, the window.
expect "$(sni_value "$item" Menu)" /NO_DBUSMENU "menu"
expect "$(sni_value "$item" ItemIsMenu)" false "item is a menu"
expect "$(sni_value "$item" IconName)" dialog-information "icon name"
expect "$(sni_value "$item" WindowId)" "$WIN" "window id"
# The panel draws the theme's picture of that name (Adwaita's), not the program's blue one.
convert "$OUT/tray-xfce4-panel.png" -crop 1024x30+0+0 +repage "$WORK/panel.png"
drawn=$((1024 * 30 - $(colour_count "$WORK/panel.png" "$PANEL_GREY" 3)))
blue=$(colour_count "$WORK/panel.png" "$INFO_BLUE" 10)
((drawn >= 100 && blue == 0)) || fail "the panel shows $drawn pixels of an icon, $blue of them the program's blue"
echo "ok: the panel shows the theme's icon ($drawn pixels)"
wait_bus_log 'member=Notify$' 1 5 "Notify sent"
expect "$(last_notify 4)" "$TITLE" "title"
expect "$(last_notify 5)" "$TEXT" "text"
expect "$(last_notify 3)" dialog-information "picture"
expect "$(last_notify 6 | cut -d' ' -f1)" default "action"
expect "$(last_notify 8)" 5000 "timeout"

step "the bubble times out: the icon goes, typing goes to the result box"
wait_bus_log 'member=NotificationClosed$' 1 10 "NotificationClosed"
start=$(now_ms)
expect "$(grep -A2 'member=NotificationClosed$' "$BUS_LOG" | sed -n 's/^ *uint32 //p' | tail -n 1)" 1 "reason: expired"
wait_sni_count 0
echo "measured: icon gone $(($(now_ms) - start)) ms after the notification closed"
typing_goes_to_result

step "a click on the bubble: the icon goes, typing goes to the result box"
about
wait_sni_count 1
wait_bubbles 1
click_bubble
wait_bus_log 'member=ActionInvoked$' 1 5 "ActionInvoked"
wait_sni_count 0
wait_bubbles 0
typing_goes_to_result

step "About twice: one icon and one bubble, the second staying"
about
wait_sni_count 1
first=$(sni_items)
wait_bubbles 1
before=$(notify_count)
closed=$(bus_log_count 'member=NotificationClosed$')
click "${ABOUT[@]}"
away
wait_bus_log 'member=Notify$' $((before + 1)) 5 "the second Notify"
# The first bubble closes (its icon was removed), the second shows.
wait_bus_log 'member=NotificationClosed$' $((closed + 1)) 5 "the first bubble closed"
wait_bubbles 1
wait_sni_count 1
second=$(sni_items)
[[ $second != "$first" ]] || fail "the icon was not replaced: $first"
echo "ok: icon $first replaced by $second"
# Once the window has answered keys it has also read the first bubble's end from the bus: the
# second icon must still be there.
"$WORK/xkeyprobe" "$WIN" 3 || fail "the window did not answer keys"
expect "$(sni_items)" "$second" "the icon after the first bubble's end"
click_bubble
wait_sni_count 0

step "closing the window while the bubble shows removes the icon and the bubble"
about
wait_sni_count 1
wait_bubbles 1
click "${CLOSE[@]}"
wait_exit "$BAUDORA_PID" 5
expect "$EXIT_STATUS" 0 "exit status"
wait_sni_count 0
wait_bubbles 0
