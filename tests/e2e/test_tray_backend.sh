#!/usr/bin/env bash
# The notification area of the X11 backend, driven directly (tray_driver.cpp): the icon as a
# StatusNotifierItem in xfce4-panel and as an XEmbed window in trayer, with its pictures, a
# changed picture, a restarted panel or tray taking the icon again, a balloon without its icon
# where there is no tray, and balloons on servers that never say how they ended or keep them.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=tray_lib.sh
source "$(dirname "$0")/tray_lib.sh"

MAGENTA=FF00FF GREEN=00C000

# panel_shows RRGGBB WHAT: waits until the panel's strip along the top shows the colour.
panel_shows() {
  local deadline=$(($(now_ms) + 5000)) count
  while :; do
    import -window root -crop 1024x30+0+0 +repage "$WORK/panel.png"
    count=$(colour_count "$WORK/panel.png" "$1" 8)
    ((count >= 100)) && { echo "ok: $2 ($count pixels)"; return 0; }
    (($(now_ms) < deadline)) || fail "$2: the panel shows $count pixels of #$1"
    sleep 0.1
  done
}

# icon_window_shows RRGGBB WHAT: the docked icon window's middle shows the colour.
icon_window_shows() {
  local id info x y
  id=$(embedded_icons | head -n 1)
  info=$(xwininfo -id "$id")
  x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
  w=$(awk '/Width:/ {print $2}' <<<"$info")
  h=$(awk '/Height:/ {print $2}' <<<"$info")
  wait_screen_colour $((x + w / 2)) $((y + h / 2)) "$1" 8 "$2"
}

start_bus_log
start_dunst
start_xfce_panel
start_driver

step "xfce4-panel: the icon as a StatusNotifierItem"
driver add 1 Driver tip
wait_driver "add 1 true" 5
wait_sni_count 1
item=$(sni_items)
[[ $item == :*/StatusNotifierItem/* ]] || fail "item $item is not registered by its object path"
expect "$(sni_property "$item" Status | sed -n 's/.*string "\(.*\)"$/\1/p')" Active "status"
expect "$(sni_property "$item" Category | sed -n 's/.*string "\(.*\)"$/\1/p')" ApplicationStatus "category"
expect "$(sni_property "$item" ToolTip | sed -n 's/^ *string "\(.*\)"$/\1/p' | tr '\n' '|')" "|Driver tip||" "tool tip"
pixmap=$(sni_property "$item" IconPixmap)
expect "$(grep -oE 'int32 [0-9]+' <<<"$pixmap" | awk '{print $2}' | tr '\n' ' ')" "22 22 24 24 48 48 " "pixmap sizes"
# The middle pixel of the 48-pixel picture, A R G B in network order: opaque magenta.
middle=$(awk '/int32 48/ {n++} n == 2 && /array of bytes/ {on = 1; next} on && /^ *\]/ {exit} on {print}' <<<"$pixmap" |
  tr -s ' \n' '\n\n' | grep -v '^$' | sed -n "$(((24 * 48 + 24) * 4 + 1)),+3p" | tr -d '\n')
expect "$middle" "ffff00ff" "middle pixel of the 48-pixel picture"
panel_shows "$MAGENTA" "the panel shows the icon"

step "a changed picture shows in the panel"
driver modify 1 "$GREEN"
wait_driver "modify 1 true" 5
panel_shows "$GREEN" "the panel shows the new picture"

step "markup: escaped for a server that reads it"
driver balloon 1 info 20000 $'A & B\ta < b & c'
wait_driver "balloon 1 true" 5
wait_bus_log 'member=Notify$' 1 5 "Notify sent"
expect "$(last_notify 4)" "A & B" "title, as plain text"
expect "$(last_notify 5)" "a &lt; b &amp; c" "body, escaped"
wait_bubbles 1

step "deleting the icon closes its balloon"
driver delete 1
wait_driver "delete 1 true" 5
wait_sni_count 0
wait_bubbles 0
driver delete 1
wait_driver "delete 1 false" 5
driver add 1 again
wait_driver "add 1 true" 5
wait_sni_count 1

step "a restarted panel takes the item again"
stop_xfce_panel
start_xfce_panel
wait_sni_count 1
panel_shows "$MAGENTA" "the new panel shows the icon"
driver delete 1
wait_driver "delete 1 true" 2
stop_xfce_panel

step "trayer: the icon docked as an XEmbed window"
start_trayer
driver add 2 In trayer
wait_driver "add 2 true" 5
wait_embedded_count 1
id=$(embedded_icons)
parent=$(xwininfo -id "$id" -tree | awk '/Parent window id:/ {print $4}')
[[ $((parent)) != "$(root_id)" ]] || fail "the icon window sits on the root"
hints=$(xprop -id "$id" WM_NORMAL_HINTS)
grep -q 'minimum size: 22 by 22' <<<"$hints" || fail "no minimum size in WM_NORMAL_HINTS: $hints"
expect "$(xprop -id "$id" -notype _XEMBED_INFO | sed 's/.*= //')" "0x0, 0x1" "_XEMBED_INFO (version 0, mapped)"
icon_window_shows "$MAGENTA" "the icon window's picture"
driver modify 2 "$GREEN"
wait_driver "modify 2 true" 5
icon_window_shows "$GREEN" "the changed picture"

step "a restarted trayer takes the icon again"
stop_pid "$TRAYER_PID"
wait_embedded_count 0
start_trayer
wait_embedded_count 1
icon_window_shows "$GREEN" "the icon in the new trayer"
driver delete 2
wait_driver "delete 2 true" 5
wait_embedded_count 0
stop_pid "$TRAYER_PID"

step "no tray at all: the icon refused at once, its balloon shown all the same"
driver add 3 Nowhere
wait_driver "add 3 false" 5
notified=$(bus_log_count 'member=Notify$')
driver balloon 3 info 1000 $'Nowhere\tno icon'
wait_driver "balloon 3 true" 5
wait_bus_log 'member=Notify$' $((notified + 1)) 5 "Notify sent"
expect "$(last_notify 4)" Nowhere "title"
wait_driver "event 3 0x404" 10
driver delete 3
wait_driver "delete 3 false" 5

step "a server that never ends its notification: ended here after the timeout and a grace"
stop_pid "$DUNST_PID"
start_fake_notifier silent
start_trayer
driver add 4 Silent
wait_driver "add 4 true" 5
start=$(now_ms)
driver balloon 4 info 500 $'Silent\tnever closed'
wait_driver "balloon 4 true" 5
wait_fake_line '^notify 100 dialog-information 500 Silent$' 5 "the notification shown"
wait_driver "event 4 0x404" 10
echo "measured: ended $(($(now_ms) - start)) ms after the balloon (timeout 500 ms + 2 s grace)"
wait_fake_line '^close 100$' 5 "closed by the program"

step "balloon kinds name their pictures; a new balloon replaces the shown one unreported"
for kind in none:- warning:dialog-warning error:dialog-error info:dialog-information; do
  driver balloon 4 "${kind%%:*}" 20000 $'Kind\t'"${kind%%:*}"
  wait_fake_line "^notify 101 ${kind#*:} 20000 Kind\$" 5 "${kind%%:*} balloon shows ${kind#*:}"
done
expect "$(grep -c '^notify 101 ' "$FAKE_LOG")" 4 "one notification, replaced three times"
driver delete 4
wait_driver "delete 4 true" 5
wait_fake_line '^close 101$' 5 "deleting the icon closed its balloon"
expect "$(grep -c '^event 4 ' "$DRIVER_LOG")" 1 "balloon ends reported"
stop_pid "$FAKE_PID"

step "a server that answers only after the grace: its late notification is closed"
start_fake_notifier delay 3500
driver add 5 Late
wait_driver "add 5 true" 5
driver balloon 5 info 500 $'Late\tanswered late'
wait_driver "event 5 0x404" 10
grep -q '^notify' "$FAKE_LOG" && fail "the server answered before the grace ended"
wait_fake_line '^notify 100 dialog-information 500 Late$' 5 "the late answer"
wait_fake_line '^close 100$' 5 "the late notification closed at once"
expect "$(grep -c '^event 5 ' "$DRIVER_LOG")" 1 "balloon ends reported"

stop_pid "$FAKE_PID"

step "a server that keeps its notices (persistence): ended here when the balloon's time is up"
start_fake_notifier keep
driver add 6 Kept
wait_driver "add 6 true" 5
driver balloon 6 info 1000 $'Kept\tkept by the server'
wait_fake_line '^notify 100 dialog-information 1000 Kept$' 5 "the notification shown"
wait_driver "event 6 0x404" 10
wait_fake_line '^close 100$' 5 "closed by the program"
# The balloon's own time, without the grace left to servers that end their notices themselves.
shown=$(bus_log_ms 'member=Notify$')
closed=$(bus_log_ms 'member=CloseNotification$')
echo "measured: closed $((closed - shown)) ms after Notify (timeout 1000 ms)"
((closed - shown >= 1000 && closed - shown < 2000)) || fail "closed $((closed - shown)) ms after Notify"
expect "$(grep -c '^event 6 ' "$DRIVER_LOG")" 1 "balloon ends reported"

driver quit
wait_exit "$DRIVER_PID" 5
expect "$EXIT_STATUS" 0 "driver's exit status"
