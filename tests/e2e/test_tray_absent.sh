#!/usr/bin/env bash
# About where part of the notification area is missing or hung: with a notification server and
# no tray the notice shows without an icon and its end still reaches the window; with neither
# nothing shows; with no notification server the icon shows without a bubble; with a frozen
# server (SIGSTOP) the window keeps answering keys and the program ends the balloon itself.
# Never a crash.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=tray_lib.sh
source "$(dirname "$0")/tray_lib.sh"

ABOUT=(253 18) CLOSE=(273 19) RESULT=(136 114) FOSC=(221 91)
TEXT='• определение BAUD RATE, UBRR, Fosc
• поддержка серий ATMega, ATtiny
-----------------------------------------------------
Разработчик:  проект Baudora'

# The pointer where it rests between actions: off the panel (no tool tip) and the bubbles.
away() { xdotool mousemove 300 700; }

about() {
  click "${FOSC[@]}"
  click "${ABOUT[@]}"
  away
}

# answers WHAT: the window answers keys: Ctrl+A, Ctrl+C reach the focused box and its copy
# takes the clipboard over (xkeyprobe). The limit, 3 s, is well below the 7 s after which the
# program ends a balloon itself, so a window that waits for the notification server fails here.
answers() {
  local answer
  answer=$("$WORK/xkeyprobe" "$WIN" 3) || fail "$1: the window did not answer keys: $answer"
  echo "ok: $1: the window $answer"
}

# The bus's answer to a call for a name nobody owns (with or without starting it on demand).
readonly NO_OWNER='error_name=org.freedesktop.DBus.Error.(ServiceUnknown|NameHasNoOwner)'

start_bus_log

step "no tray: the notice shows without an icon, and its end reaches the window"
start_dunst
start_baudora
wait_window
wait_fade_end
about
# The watcher's absence comes back as an error; with no XEmbed tray either the icon is refused,
# and the notice goes out all the same.
wait_bus_log "$NO_OWNER" 1 5 "no watcher"
wait_bus_log 'member=Notify$' 1 5 "Notify sent"
expect "$(last_notify 5)" "$TEXT" "text"
wait_bubbles 1
expect "$(embedded_icons | grep -c . || true)" 0 "icon windows"
answers "no tray"
click "${ABOUT[@]}"
away
wait_bus_log 'member=Notify$' 2 5 "the second About's Notify"
[[ $(last_notify 2) != 0 ]] || fail "the second notice did not take the place of the first"
wait_bubbles 1
click_bubble
wait_bus_log 'member=ActionInvoked$' 1 5 "ActionInvoked"
wait_bubbles 0
xdotool key ctrl+a
xdotool type -- 777
expect "$(read_text "${RESULT[@]}")" 777 "typed into the result box"
stop_pid "$DUNST_PID"
click "${CLOSE[@]}"
wait_exit "$BAUDORA_PID" 5
expect "$EXIT_STATUS" 0 "exit status"

step "neither a tray nor a notification server: nothing shows, nothing waits"
start_baudora
wait_window
wait_fade_end
errors=$(bus_log_count "$NO_OWNER")
notified=$(bus_log_count 'member=Notify$')
about
# One error for the watcher, one for the notification server.
wait_bus_log "$NO_OWNER" $((errors + 2)) 5 "no watcher and no notification server"
answers "neither"
expect "$(bus_log_count 'member=Notify$')" "$notified" "notifications sent"
expect "$(embedded_icons | grep -c . || true)" 0 "icon windows"
click "${CLOSE[@]}"
wait_exit "$BAUDORA_PID" 5
expect "$EXIT_STATUS" 0 "exit status"

step "no notification server: the icon without a bubble"
start_xfce_panel
start_baudora
wait_window
wait_fade_end
errors=$(bus_log_count "$NO_OWNER")
about
wait_sni_count 1
wait_bus_log "$NO_OWNER" $((errors + 1)) 5 "no notification server"
answers "no notification server"
expect "$(bus_log_count 'member=Notify$')" "$notified" "notifications sent"
click "${CLOSE[@]}"
wait_exit "$BAUDORA_PID" 5
expect "$EXIT_STATUS" 0 "exit status"
wait_sni_count 0

step "frozen notification server: keys answered, the balloon ended by the program"
start_dunst
start_baudora
wait_window
wait_fade_end
kill -STOP "$DUNST_PID"
asked=$(bus_log_count 'member=GetCapabilities$')
about
start=$(now_ms)
wait_sni_count 1
wait_bus_log 'member=GetCapabilities$' $((asked + 1)) 5 "the server asked"
answers "frozen server"
answers "frozen server, again"
# Timeout 5 s and 2 s of grace: the program ends the balloon as timed out.
wait_sni_count 0 12
echo "measured: icon removed $(($(now_ms) - start)) ms after About"
xdotool key ctrl+a
xdotool type -- 777
expect "$(read_text "${RESULT[@]}")" 777 "typed into the result box"
kill -CONT "$DUNST_PID"
# dunst answers in order: once it answers this, it has had the program's late question too.
expect "$(bubbles)" 0 "bubbles after the server woke up"
expect "$(bus_log_count 'member=Notify$')" "$notified" "notifications sent"
click "${CLOSE[@]}"
wait_exit "$BAUDORA_PID" 5
expect "$EXIT_STATUS" 0 "exit status"
