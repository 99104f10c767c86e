#!/usr/bin/env bash
# Functions for driving a program's window on an X display, shared by the end-to-end tests
# (through lib.sh) and the Windows program's smoke test under Wine. Sourcing only defines them:
# it needs no variable, makes no folder and sets no trap. At call time they use DISPLAY, WIN
# (the window's decimal id), WIN_X, WIN_Y (the screen position of its client area) and, for
# screenshots, OUT; fail also shows the tail of $WORK/baudora.err when there is one.
#
# Coordinates called "window" are relative to the top-left of the main window's client area;
# "screen" ones are absolute.

# shellcheck disable=SC2034 # the constants, EXIT_STATUS and POP_* are for the callers

# The desktop colour under the window; chosen to be unlike anything the window draws.
readonly BACKDROP=204080
# The window's settled opacity, 230 of 255, as _NET_WM_WINDOW_OPACITY spells it.
readonly OPACITY_230=$((0xE6E6E6E6))
readonly CLIENT_W=297 CLIENT_H=225

fail() {
  echo "FAIL: $*" >&2
  if [[ -n ${WORK:-} && -s $WORK/baudora.err ]]; then
    echo "--- the program's stderr:" >&2
    tail -n 20 "$WORK/baudora.err" >&2
  fi
  exit 1
}

step() { echo "== $*"; }

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

# expect ACTUAL EXPECTED WHAT
expect() {
  [[ $1 == "$2" ]] || fail "$3: got '$1', expected '$2'"
  echo "ok: $3 = '$1'"
}

# ---- processes and the window ---------------------------------------------------------------

# alive PID: running and not a zombie.
alive() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [[ -n $state && $state != Z* ]]
}

# wait_exit PID SECONDS: waits for the process to end and sets EXIT_STATUS; fails after SECONDS.
wait_exit() {
  local pid=$1 deadline=$(($(now_ms) + $2 * 1000))
  while alive "$pid"; do
    (($(now_ms) < deadline)) || fail "process $pid still runs after $2 s"
    sleep 0.02
  done
  EXIT_STATUS=0
  wait "$pid" || EXIT_STATUS=$?
}

# window_origin: sets WIN_X, WIN_Y from the server.
window_origin() {
  local info
  info=$(xwininfo -id "$WIN") || fail "window $WIN is gone"
  WIN_X=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$info")
  WIN_Y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$info")
}

# wait_origin X Y: waits (up to 3 s) until the window's client area is at X,Y on the screen.
wait_origin() {
  local deadline=$(($(now_ms) + 3000))
  while :; do
    window_origin
    [[ $WIN_X == "$1" && $WIN_Y == "$2" ]] && return 0
    (($(now_ms) < deadline)) || fail "window at $WIN_X,$WIN_Y, expected $1,$2"
    sleep 0.02
  done
}

# opacity: the window's _NET_WM_WINDOW_OPACITY, or "none".
opacity() {
  local line
  line=$(xprop -id "$WIN" -notype _NET_WM_WINDOW_OPACITY 2>/dev/null) || fail "window $WIN is gone"
  [[ $line == *" = "* ]] && echo "${line##* = }" || echo none
}

# wait_fade_end [SECONDS]: waits (up to SECONDS, default 10) for the end of the fade-in. The fade
# passes 230 on its way to 255 for a millisecond; the end is 230 seen twice 60 ms apart.
# shellcheck disable=SC2120 # the tests mostly take the default
wait_fade_end() {
  local limit=${1:-10} seen=0 deadline
  deadline=$(($(now_ms) + limit * 1000))
  while :; do
    if [[ $(opacity) == "$OPACITY_230" ]]; then
      ((++seen < 2)) || return 0
    else
      seen=0
    fi
    (($(now_ms) < deadline)) || fail "opacity $(opacity) after $limit s, expected $OPACITY_230"
    sleep 0.06
  done
}

# ---- pictures -------------------------------------------------------------------------------

# shoot NAME [X Y W H]: screenshot of a screen rectangle (default: the window) into OUT/NAME.png.
shoot() {
  local name=$1 x=${2:-$WIN_X} y=${3:-$WIN_Y} w=${4:-$CLIENT_W} h=${5:-$CLIENT_H}
  import -window root -crop "${w}x${h}+${x}+${y}" +repage "$OUT/$name.png" || fail "screenshot $name failed"
  echo "screenshot: $OUT/$name.png"
}

# shoot_with_popup NAME: screenshot of the window together with the pop-up that wait_popup found.
shoot_with_popup() {
  local left=$((POP_X < WIN_X ? POP_X : WIN_X)) top=$((POP_Y < WIN_Y ? POP_Y : WIN_Y))
  local right=$((POP_X + POP_W > WIN_X + CLIENT_W ? POP_X + POP_W : WIN_X + CLIENT_W))
  local bottom=$((POP_Y + POP_H > WIN_Y + CLIENT_H ? POP_Y + POP_H : WIN_Y + CLIENT_H))
  shoot "$1" "$left" "$top" $((right - left)) $((bottom - top))
}

# screen_pixel X Y: the colour at a screen point as RRGGBB.
screen_pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p' | head -n 1
}

# near RRGGBB RRGGBB TOLERANCE: every channel within TOLERANCE.
near() {
  local a=$1 b=$2 i d
  for i in 0 2 4; do
    d=$((16#${a:i:2} - 16#${b:i:2}))
    ((d <= $3 && d >= -$3)) || return 1
  done
}

# wait_screen_colour X Y RRGGBB TOLERANCE WHAT: waits (up to 3 s) until the composited screen shows
# that colour at the point; the compositor paints a change some 100 ms after it happened.
wait_screen_colour() {
  local deadline=$(($(now_ms) + 3000)) got
  while :; do
    got=$(screen_pixel "$1" "$2")
    near "$got" "$3" "$4" && { echo "ok: $5 = #$got"; return 0; }
    (($(now_ms) < deadline)) || fail "$5: #$got at $1,$2, expected #$3 (±$4)"
    sleep 0.05
  done
}

# darkest FILE X Y W H: the lowest grey level (0..255) inside a rectangle of a picture.
darkest() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -format '%[fx:int(255*minima)]' info:
}

# blend RRGGBB RRGGBB ALPHA: the first colour over the second at ALPHA of 255, as RRGGBB.
blend() {
  local i out=""
  for i in 0 2 4; do
    out+=$(printf '%02X' $(((16#${1:i:2} * $3 + 16#${2:i:2} * (255 - $3) + 127) / 255)))
  done
  echo "$out"
}

# ---- input ----------------------------------------------------------------------------------

# pointer_to X Y: moves the pointer to a window point.
pointer_to() { xdotool mousemove $((WIN_X + $1)) $((WIN_Y + $2)); }

# click X Y [BUTTON]: clicks at a window point.
click() {
  pointer_to "$1" "$2"
  xdotool click "${3:-1}"
}

# wait_focus: waits (up to 5 s) until the window has the X keyboard focus, which a click on it gives.
wait_focus() {
  local deadline=$(($(now_ms) + 5000))
  until [[ $(xdotool getwindowfocus 2>/dev/null) == "$WIN" ]]; do
    (($(now_ms) < deadline)) || fail "the window did not get the keyboard focus"
    sleep 0.02
  done
}

# type_into X Y TEXT: replaces the text of the box at a window point by TEXT, typed.
type_into() {
  click "$1" "$2"
  xdotool key ctrl+a
  if [[ -n $3 ]]; then xdotool type --delay 15 -- "$3"; else xdotool key BackSpace; fi
}

# read_text X Y: prints the text of the box at a window point, copied by the program itself to
# the clipboard (Ctrl+A, Ctrl+C). A marker owns the clipboard first, so that an old value can
# never be taken for the new one.
read_text() {
  local marker="marker-$RANDOM$RANDOM" deadline got
  # xclip stays behind to serve the marker: not on the caller's substitution's output, or that
  # would wait for it.
  printf '%s' "$marker" | xclip -i -selection clipboard >/dev/null 2>&1
  deadline=$(($(now_ms) + 5000))
  until [[ $(xclip -o -selection clipboard 2>/dev/null || true) == "$marker" ]]; do
    (($(now_ms) < deadline)) || fail "xclip did not take the clipboard"
    sleep 0.02
  done
  click "$1" "$2"
  xdotool key ctrl+a ctrl+c
  deadline=$(($(now_ms) + 5000))
  while :; do
    got=$(xclip -o -selection clipboard 2>/dev/null || true)
    [[ $got != "$marker" ]] && break
    (($(now_ms) < deadline)) || fail "the box at $1,$2 copied nothing to the clipboard"
    sleep 0.02
  done
  printf '%s' "$got"
}

# popups [CLASS]: the visible override-redirect windows whose class matches the pattern CLASS
# (default: the program's own, ^baudora$), one "ID X Y W H" a line.
popups() {
  local id info
  for id in $(xdotool search --onlyvisible --class "${1:-^baudora\$}" 2>/dev/null || true); do
    info=$(xwininfo -id "$id" 2>/dev/null) || continue
    grep -q 'Override Redirect State: yes' <<<"$info" || continue
    awk -v id="$id" '/Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4}
                     /Width:/ {w=$2} /Height:/ {h=$2} END {print id, x, y, w, h}' <<<"$info"
  done
}

# wait_popup WIDTH [CLASS]: waits (up to 5 s) for a visible pop-up of that width (popups' CLASS);
# sets POP_X, POP_Y, POP_W, POP_H.
wait_popup() {
  local deadline=$(($(now_ms) + 5000)) id x y w h
  while :; do
    while read -r id x y w h; do
      if [[ $w == "$1" ]]; then
        POP_X=$x POP_Y=$y POP_W=$w POP_H=$h
        echo "pop-up $id: ${w}x$h+$x+$y"
        return 0
      fi
    done < <(popups "${2:-}")
    (($(now_ms) < deadline)) || fail "no pop-up $1 wide; visible: $(popups "${2:-}" | tr '\n' ';')"
    sleep 0.02
  done
}

# root_id: the root window's id, in decimal as xdotool prints ids.
root_id() { printf '%d\n' "$(xwininfo -root | awk '/Window id:/ {print $4}')"; }
