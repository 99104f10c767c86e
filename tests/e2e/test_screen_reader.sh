#!/usr/bin/env bash
# The program with the Orca screen reader, on buses of the test's own: what Orca would say (its
# speech logged instead of spoken) as a user clicks into the clock box and tabs through the boxes,
# types a rate (the result, which never takes the focus, is spoken too), and opens the menu from
# the keyboard. Skipped (77) where Orca is not installed.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"
# shellcheck source=atspi_lib.sh
source "$(dirname "$0")/atspi_lib.sh"

start_session_bus
start_a11y_launcher
a11y_switch IsEnabled true
a11y_switch ScreenReaderEnabled true
start_orca

step "the window appears: Orca hears it"
start_baudora
wait_window
wait_speech "." "the window's first focus" 10
wait_fade_end

step "a click into the clock box, then Tab through the boxes"
click 230 91
wait_speech "^Частота кв\. резонатора, Гц 4000000 spin button" "the clock box"
xdotool key Tab
wait_speech "^CKDIV8 check box not checked" "Tab: the check box"
xdotool key Tab
wait_speech "^Скорость, Бод .*combo box" "Tab: the rate box"
xdotool key Tab
wait_speech "^Коэффициент деления UBRR [0-9]+ spin button" "Tab: the UBRR box"

step "a rate typed into the rate box: the result is spoken, the focus stays"
type_into 220 115 9600
wait_speech "9615\.4±0\.16%" "the new result"

step "Shift+F10 on the check box opens the window's menu on its first item"
xdotool key shift+Tab
wait_speech "^CKDIV8 check box" "Shift+Tab: the check box"
xdotool key shift+F10
wait_speech "^О программе" "the menu's first item"
xdotool key Down
wait_speech "^Выход" "Down: the last item"
xdotool key Escape
wait_speech "^CKDIV8 check box" "Escape: back on the check box"
