#!/usr/bin/env bash
# The program with the Orca screen reader, on buses of the test's own: what Orca would say (its
# speech logged instead of spoken) as a user clicks into the clock box and tabs through the boxes,
# types a rate (the result, which never takes the focus, is spoken too), opens the menu from the
# keyboard and changes the mode with the arrow keys (the new result is spoken again). Skipped (77) where Orca is not installed.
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

step "the mode chosen with the arrow keys: the new item and the new result are spoken"
type_into 220 115 38400
wait_speech "41666\.7±8\.51%" "the result for 38400 Bd"
click 40 165
wait_speech "единичная скорость" "a click on the checked mode"
xdotool key Down
# The item comes first, the result after it: wait for the later, then look back for the item.
before_down=$SPEECH_MARK
wait_speech "38461\.5±0\.16%" "Down: the result in double speed"
SPEECH_MARK=$before_down
wait_speech "двойная скорость" "Down: the other mode" 1
