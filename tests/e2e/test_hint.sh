#!/usr/bin/env bash
# The custom hint on the real desktop: resting on CKDIV8 shows the hint window after the half
# second pause, below and right of the pointer (the upper-left quarter of the screen), with its
# yellow strip and black arrow, above the main window and without taking the focus; it goes after
# five seconds, or at once when the pointer leaves the window.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# CKDIV8 in window coordinates: the group at 16,27, the box at 10,14 in it, 20,8 into the box.
readonly CK_X=46 CK_Y=49
# The strip's colour: red 255, green 210, blue 83.
readonly STRIP=FFD253

# The hint's maps and unmaps as the server reports them (xmapwatch.c), so that the times are
# those of the window itself.
cc -O2 -o "$WORK/xmapwatch" "$E2E_DIR/xmapwatch.c" -lX11 || fail "cannot build xmapwatch"
"$WORK/xmapwatch" baudora 120 >"$WORK/maps" 2>&1 &
STARTED_PIDS+=("$!")
SEEN=0 # lines of $WORK/maps already taken

# next_event KIND SECONDS: waits for the next "map" or "unmap" line; sets EVENT (its fields).
next_event() {
  local deadline=$(($(now_ms) + $2 * 1000)) line
  while :; do
    line=$(sed -n "$((SEEN + 1))p" "$WORK/maps")
    if [[ -n $line ]]; then
      SEEN=$((SEEN + 1))
      read -r -a EVENT <<<"$line"
      [[ ${EVENT[0]} == "$1" ]] || fail "expected a hint to $1, got: $line"
      return 0
    fi
    (($(now_ms) < deadline)) || fail "no hint $1 within $2 s"
    sleep 0.01
  done
}

# wait_hint SECONDS: the hint shows; sets POP_X, POP_Y, POP_W, POP_H and SHOWN_AT.
wait_hint() {
  next_event map "$1"
  POP_X=${EVENT[2]} POP_Y=${EVENT[3]} POP_W=${EVENT[4]} POP_H=${EVENT[5]} SHOWN_AT=${EVENT[6]}
  echo "hint ${EVENT[1]}: ${POP_W}x$POP_H+$POP_X+$POP_Y"
}

# wait_no_hint SECONDS: the hint goes; sets GONE_AT.
wait_no_hint() {
  next_event unmap "$1"
  GONE_AT=${EVENT[2]}
}

start_baudora
wait_window
wait_fade_end
next_event ready 5

step "the hint after the pause, in the corner's place"
moved_at=$(now_ms)
pointer_to "$CK_X" "$CK_Y"
wait_hint 3
delay=$((SHOWN_AT - moved_at))
((delay >= 500)) || fail "the hint showed $delay ms after the pointer came, before the 500 ms pause"
((delay < 2000)) || fail "the hint showed only $delay ms after the pointer came"
echo "ok: shown $delay ms after the pointer came"
expect "$POP_X,$POP_Y" "$((WIN_X + CK_X + 12)),$((WIN_Y + CK_Y + 12))" "hint 12 pixels right of and below the pointer"
# Frame, strip and arrow tip, on top of the main window that the hint overlaps.
wait_screen_colour $((POP_X + 8)) $((POP_Y + POP_H - 3)) "$STRIP" 2 "strip colour"
wait_screen_colour "$POP_X" "$POP_Y" 000000 2 "frame colour"
wait_screen_colour $((POP_X + 3)) $((POP_Y + 3)) 000000 2 "arrow tip"
expect "$(xdotool getwindowfocus)" "$WIN" "the focus stays with the main window"
shoot_with_popup hint-ckdiv

step "gone after five seconds"
wait_no_hint 8
shown_for=$((GONE_AT - SHOWN_AT))
((shown_for >= 4800 && shown_for < 6500)) || fail "the hint showed for $shown_for ms, not 5 s"
echo "ok: the hint went after $shown_for ms"

step "gone when the pointer leaves"
# The body has no hint: resting there drops the check box as the hint's control.
pointer_to 150 141
pointer_to "$CK_X" "$CK_Y"
wait_hint 3
xdotool mousemove 5 5
wait_no_hint 1
echo "ok: the hint went $((GONE_AT - SHOWN_AT)) ms after it showed, when the pointer left"

kill -TERM "$BAUDORA_PID"
wait_exit "$BAUDORA_PID" 5
