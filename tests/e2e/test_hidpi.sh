#!/usr/bin/env bash
# A desktop at 192 dpi (the X resource Xft.dpi, as desktops set it): the window comes up twice as
# large, every control drawn, the pictures with square pixels; a calculation shows its result.
# The session's resources are put back afterwards, whatever happens.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

xrdb -query >"$WORK/resources.saved"
restore_resources() { xrdb -load "$WORK/resources.saved" 2>/dev/null || true; }
trap 'status=$?; restore_resources; (exit $status); e2e_cleanup' EXIT
echo 'Xft.dpi: 192' | xrdb -merge
expect "$(xrdb -query | sed -n 's/^Xft.dpi:[[:space:]]*//p')" 192 "Xft.dpi of the session"

start_baudora
wait_window
w=$((CLIENT_W * 2)) h=$((CLIENT_H * 2))

step "size and place"
read -r width height < <(xwininfo -id "$WIN" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
expect "${width}x$height" "${w}x$h" "client size at 192 dpi"
read -r screen_w screen_h < <(xwininfo -root | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
expect "$WIN_X,$WIN_Y" "$(((screen_w - w) / 2)),$(((screen_h - h) / 2))" "position"

step "drawn, twice as large"
wait_fade_end
body=$(blend FFFFFF "$BACKDROP" 230)
wait_screen_colour $((WIN_X + 300)) $((WIN_Y + 282)) "$body" 3 "body colour"
shoot hidpi-192 "$WIN_X" "$WIN_Y" "$w" "$h"
while read -r what x y cw ch; do
  level=$(darkest "$OUT/hidpi-192.png" "$x" "$y" "$cw" "$ch")
  ((level < 140)) || fail "$what not drawn: darkest grey $level in ${cw}x$ch+$x+$y"
  echo "ok: $what drawn (darkest grey $level)"
done <<'EOF2'
title 32 24 120 26
about-picture 490 20 32 32
close-picture 530 22 32 32
entry-group 212 214 154 30
mode-group 40 320 520 80
EOF2
# The corners outside the rounded body stay see-through at the larger size.
wait_screen_colour "$WIN_X" "$WIN_Y" "$BACKDROP" 2 "see-through at the top-left corner"
wait_screen_colour $((WIN_X + w - 1)) $((WIN_Y + h - 1)) "$BACKDROP" 2 "see-through at the bottom-right corner"

step "a calculation at 192 dpi"
# The rate box and the result box at their places times two.
type_into 420 228 "9600"
result=$(read_text 280 228)
expect "$result" "9615.4±0.16%" "result box after typing 9600"
shoot hidpi-192-calculated "$WIN_X" "$WIN_Y" "$w" "$h"

kill -TERM "$BAUDORA_PID"
wait_exit "$BAUDORA_PID" 5
