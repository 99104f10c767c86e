#!/usr/bin/env bash
# Smoke test under Wayland: weston's headless backend with XWayland, the program as an X client of
# XWayland. The window maps, carries its shape and draws; its opacity property is set as on X11.
# What weston makes of that property is not seen here: its headless output offers no capture
# that works without a GPU, so the composited picture is not checked.
#   wayland_smoke.sh <path-to-baudora> <output-dir>
# Exit 77 (skipped) when weston or Xwayland is missing.
set -uo pipefail
baudora=$(realpath "$1")
out=$2
mkdir -p "$out" && out=$(realpath "$out")
for tool in weston Xwayland xdotool xwininfo xprop import convert; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed (scripts/install-deps.sh brings it)"; exit 77; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/baudora-wayland.XXXXXX") || exit 1
chmod 700 "$work"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP
fail() {
  echo "FAIL: $*" >&2
  tail -n 20 "$work/weston.log" "$work/baudora.err" 2>/dev/null | sed 's/^/    /' >&2
  exit 1
}
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
# until_true SECONDS WHAT COMMAND...: runs COMMAND every 50 ms until it succeeds.
until_true() {
  local seconds=$1 what=$2 deadline=$(($(now_ms) + $1 * 1000))
  shift 2
  until "$@"; do
    (($(now_ms) < deadline)) || fail "$what within $seconds s"
    sleep 0.05
  done
}

export XDG_RUNTIME_DIR=$work
weston --backend=headless-backend.so --xwayland --socket=baudora-wayland --width=1024 --height=768 \
  >"$work/weston.log" 2>&1 &
pids+=($!)
# XWayland's display is named once weston listens for X clients; XWayland itself starts at the
# first connection.
listening() { grep -q 'xserver listening on display :' "$work/weston.log"; }
until_true 20 "weston did not offer an X display" listening
DISPLAY=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -n 1)
export DISPLAY
echo "weston with XWayland on $DISPLAY"

"$baudora" >"$work/baudora.out" 2>"$work/baudora.err" &
pids+=($!)
baudora_pid=$!
find_window() {
  kill -0 "$baudora_pid" 2>/dev/null || fail "the program ended before its window showed"
  WIN=$(xdotool search --onlyvisible --name '^BAUDORA$' 2>/dev/null | head -n 1)
  [[ -n $WIN ]]
}
until_true 20 "no window BAUDORA" find_window
info=$(xwininfo -id "$WIN" -shape)
grep -q 'Map State: IsViewable' <<<"$info" || fail "the window is not viewable"
echo "ok: the window maps: $(awk '/-geometry/ {print $2}' <<<"$info")"
grep -q 'Window shape extents:' <<<"$info" || fail "the window has no shape"
echo "ok: the window is shaped ($(sed -n 's/.*Window shape extents: *//p' <<<"$info"))"

settled() { [[ $(xprop -id "$WIN" -notype _NET_WM_WINDOW_OPACITY 2>/dev/null) == *" = 3873892070" ]]; }
until_true 10 "the fade did not end at opacity 230" settled
echo "ok: _NET_WM_WINDOW_OPACITY settled at 230/255 (0xE6E6E6E6)"

# What the window drew, read from XWayland: the white body and dark text in the title.
import -window "$WIN" "$out/wayland-window.png" || fail "cannot read the window's picture"
echo "screenshot: $out/wayland-window.png"
body=$(convert "$out/wayland-window.png" -crop '1x1+150+141' -depth 8 txt:- | sed -n 's/.*#\([0-9A-Fa-f]\{6\}\).*/\1/p')
[[ $body == FFFFFF ]] || fail "the body is #$body, not white"
title=$(convert "$out/wayland-window.png" -crop '60x13+16+12' +repage -colorspace Gray -format '%[fx:int(255*minima)]' info:)
((title < 140)) || fail "the title is not drawn (darkest grey $title)"
echo "ok: the window draws (body white, title darkest grey $title)"
