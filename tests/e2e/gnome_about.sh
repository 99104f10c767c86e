#!/usr/bin/env bash
# About on a real GNOME Shell 43 (gnome_session.sh), the program an X client of its XWayland, in
# one of two configurations: GNOME as it ships ("stock": a notification server, no tray host) or
# with the AppIndicator extension ("appindicator": a StatusNotifierWatcher in the top bar).
#
# In each: About sends the notice with the whole text, and its banner shows (a screenshot in the
# output folder); with the extension the icon is in the watcher's list and in the top bar,
# without it the icon is refused. GNOME keeps a banner until the user is active, so the program
# ends the notice itself when its time is up: the icon goes and the result box has the focus.
# About twice leaves one notice, and a click on its banner ends it as the user's click.
#   gnome_about.sh <path-to-baudora> <output-dir> stock|appindicator
# Exit 77 (skipped) when GNOME Shell, the extension or a tool the test needs is not installed.
set -euo pipefail

usage() {
  echo "usage: $0 <path-to-baudora> <output-dir> stock|appindicator" >&2
  exit 2
}
(($# == 3)) || usage
case $3 in
  stock) extensions=() ;;
  appindicator) extensions=(ubuntu-appindicators@ubuntu.com) ;;
  *) usage ;;
esac
MODE=$3
for tool in gnome-shell gjs Xwayland gsettings gdbus dbus-daemon dbus-monitor xdotool xwininfo xclip convert cc; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed (scripts/install-deps.sh brings it)"; exit 77; }
done
for extension in "${extensions[@]}"; do
  [[ -d /usr/share/gnome-shell/extensions/$extension ]] ||
    { echo "SKIP: the extension $extension is not installed (scripts/install-deps.sh brings it)"; exit 77; }
done
mkdir -p "$2"
BAUDORA=$(realpath "$1") OUT=$(realpath "$2")
export BAUDORA OUT
here=$(cd "$(dirname "$0")" && pwd)
began=$(date +%s%N)

# shellcheck source=gnome_session.sh
source "$here/gnome_session.sh"
trap gnome_stop EXIT
trap 'exit 143' TERM INT HUP
gnome_start "${extensions[@]}" || exit 1
echo "measured: the shell ready $((($(date +%s%N) - began) / 1000000)) ms after the start"
# shellcheck source=lib.sh
source "$here/lib.sh"
# shellcheck source=tray_lib.sh
source "$here/tray_lib.sh"
# The lib's clean-up runs after the shell's end, with the test's exit status.
trap '_status=$?; ((_status == 0)) || tail -n 20 "$GNOME_DIR/shell.log" >&2
  gnome_stop; (exit "$_status"); e2e_cleanup' EXIT

ABOUT=(253 18) CLOSE=(273 19) RESULT=(136 114) FOSC=(221 91)
TITLE='BAUDORA — калькулятор UART для AVR, 2026'
TEXT='• определение BAUD RATE, UBRR, Fosc
• поддержка серий ATMega, ATtiny
-----------------------------------------------------
Разработчик:  проект Baudora'
# A banner's background in the shell's default theme.
BANNER_GREY=3F3F3F
readonly NO_OWNER='error_name=org.freedesktop.DBus.Error.(ServiceUnknown|NameHasNoOwner)'
# The program's calls to the notification server. The shell's server is a gjs service that
# passes each call on to the shell, so the bus carries every call twice.
readonly NOTIFY='destination=org.freedesktop.Notifications serial=.*member=Notify$'
readonly CLOSE_NOTIFICATION='destination=org.freedesktop.Notifications serial=.*member=CloseNotification$'

desktop() { gjs "$here/gnome_desktop.js" "$@"; }
away() { xdotool mousemove 300 700; }
about() {
  click "${FOSC[@]}"
  click "${ABOUT[@]}"
  away
}
typing_goes_to_result() {
  xdotool key ctrl+a
  xdotool type -- 777
  expect "$(read_text "${RESULT[@]}")" 777 "typed into the result box"
}

# banner FILE: sets BANNER_X, BANNER_Y (its middle) and BANNER_PIXELS from a screenshot: the
# banners drop below the top bar, in the middle.
banner() {
  local box
  BANNER_PIXELS=$(convert "$1" -crop 1024x300+0+32 +repage -fuzz 2% -fill white -opaque "#$BANNER_GREY" \
    -fill black +opaque white -format '%[fx:int(w*h*mean+0.5)]' info:)
  box=$(convert "$1" -crop 1024x300+0+32 +repage -fuzz 2% -fill white -opaque "#$BANNER_GREY" \
    -fill black +opaque white -trim -format '%w %h %X %Y' info:)
  read -r w h x y <<<"$box"
  BANNER_X=$((x + w / 2)) BANNER_Y=$((32 + y + h / 2))
}

# wait_banner shown|gone NAME: takes screenshots (OUT/NAME.png) until the shell shows a banner, or
# none; 10 s at most.
wait_banner() {
  local deadline=$(($(now_ms) + 10000))
  while :; do
    desktop screenshot "$OUT/$2.png" || fail "no screenshot"
    banner "$OUT/$2.png"
    if [[ $1 == shown ]] && ((BANNER_PIXELS >= 5000)); then
      echo "ok: a banner at $BANNER_X,$BANNER_Y ($BANNER_PIXELS pixels): $OUT/$2.png"
      return 0
    fi
    [[ $1 == gone ]] && ((BANNER_PIXELS < 100)) && { echo "ok: no banner"; return 0; }
    (($(now_ms) < deadline)) || fail "banner $1: $BANNER_PIXELS pixels of a banner on the screen"
  done
}

# top_bar_icons FILE: bright pixels in the top bar between the clock and the system menu, where
# the extension puts the items.
top_bar_icons() {
  convert "$1" -crop 100x24+870+4 +repage -colorspace Gray -threshold 25% -format '%[fx:int(w*h*mean+0.5)]' info:
}

step "the shell's own banners from its start go"
start=$(now_ms)
desktop settle 40 || fail "the shell's banners did not go"
echo "measured: settled in $(($(now_ms) - start)) ms"
start_bus_log
start_baudora
wait_window
wait_fade_end

step "About: the notice with the whole text, its banner$([[ $MODE == stock ]] || echo ', the icon in the top bar')"
about
wait_bus_log "$NOTIFY" 1 10 "Notify sent"
expect "$(last_notify 4)" "$TITLE" "title"
expect "$(last_notify 5)" "$TEXT" "text"
expect "$(last_notify 3)" dialog-information "picture"
expect "$(last_notify 6 | cut -d' ' -f1)" default "action"
expect "$(last_notify 8)" 5000 "timeout"
if [[ $MODE == stock ]]; then
  # No watcher and no XEmbed tray: the icon is refused, the notice goes out all the same.
  wait_bus_log "$NO_OWNER" 1 5 "no tray host"
  bus_has_owner "$WATCHER" && fail "stock GNOME has a StatusNotifierWatcher"
else
  wait_sni_count 1
  item=$(sni_items)
  expect "$(sni_value "$item" Menu)" /NO_DBUSMENU "menu"
  expect "$(sni_value "$item" IconName)" dialog-information "icon name"
fi
wait_banner shown "gnome-$MODE-about"
icons=$(top_bar_icons "$OUT/gnome-$MODE-about.png")
if [[ $MODE == stock ]]; then
  ((icons == 0)) || fail "$icons bright pixels where the top bar shows items"
else
  ((icons >= 20)) || fail "the top bar shows no item ($icons bright pixels)"
  echo "ok: the top bar shows the icon ($icons bright pixels)"
fi

step "no user: GNOME keeps the banner, the program ends the notice when its time is up"
wait_bus_log "$CLOSE_NOTIFICATION" 1 10 "the program closed the notice"
elapsed=$(($(bus_log_ms "$CLOSE_NOTIFICATION") - $(bus_log_ms "$NOTIFY")))
echo "measured: closed $elapsed ms after Notify (timeout 5000 ms)"
((elapsed >= 5000 && elapsed < 7000)) || fail "closed $elapsed ms after Notify"
wait_banner gone "gnome-$MODE-ended"
[[ $MODE == stock ]] || wait_sni_count 0
typing_goes_to_result

step "About twice: one notice; a click on its banner ends it as the user's click"
notified=$(bus_log_count "$NOTIFY")
closed=$(bus_log_count "$CLOSE_NOTIFICATION")
about
wait_bus_log "$NOTIFY" $((notified + 1)) 10 "Notify sent"
wait_banner shown "gnome-$MODE-first"
click "${ABOUT[@]}"
away
wait_bus_log "$NOTIFY" $((notified + 2)) 10 "the second Notify"
if [[ $MODE == stock ]]; then
  # No icon to remove: the second notice takes the first one's place.
  [[ $(last_notify 2) != 0 ]] || fail "the second notice did not take the place of the first"
  echo "ok: the second notice replaces notification $(last_notify 2)"
  expect "$(bus_log_count "$CLOSE_NOTIFICATION")" "$closed" "notices closed by the program"
else
  # Removing the first icon took its notice away.
  expect "$(bus_log_count "$CLOSE_NOTIFICATION")" $((closed + 1)) "notices closed by the program"
  wait_sni_count 1
fi
wait_banner shown "gnome-$MODE-second"
desktop click "$BANNER_X" "$BANNER_Y" || fail "cannot click"
wait_bus_log 'member=ActionInvoked$' 1 5 "ActionInvoked"
wait_banner gone "gnome-$MODE-clicked"
[[ $MODE == stock ]] || wait_sni_count 0
typing_goes_to_result

step "closing the window"
click "${CLOSE[@]}"
wait_exit "$BAUDORA_PID" 5
expect "$EXIT_STATUS" 0 "exit status"
echo "measured: the whole test took $((($(date +%s%N) - began) / 1000000)) ms"
