#!/usr/bin/env bash
# The font files a start found are remembered in the user's cache folder, and the next start
# takes them from there without loading fontconfig, drawing the same window; a cache written for
# other fonts (here: a font file changed since) is ignored and written anew. The faces the window
# was drawn with are kept there too: the next start opens no font file at all.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

export HOME=$WORK/home XDG_CACHE_HOME=$WORK/home/.cache
mkdir -p "$HOME"
cache=$XDG_CACHE_HOME/baudora/fonts

# one_start NAME: starts the program with its start-up marks on, waits for the end of its fade
# (its start is over: the fonts are remembered then), screenshots it into OUT/NAME.png and closes it.
one_start() {
  start_baudora BAUDORA_STARTUP_TRACE=1
  wait_window
  wait_fade_end
  shoot "$1"
  kill -TERM "$BAUDORA_PID"
  wait_exit "$BAUDORA_PID" 5
  cp "$WORK/baudora.err" "$WORK/$1.err"
}

step "the first start finds its fonts through fontconfig and remembers them"
one_start fonts-first
grep -q '^startup font configuration loaded' "$WORK/fonts-first.err" || fail "the first start did not load fontconfig"
[[ -s $cache ]] || fail "nothing remembered in $cache"
grep -q $'^MS Sans Serif\t' "$cache" || fail "the window's font is not in $cache: $(cat "$cache")"
echo "ok: $(grep -c $'\t' "$cache") fonts remembered"

[[ -s $XDG_CACHE_HOME/baudora/faces ]] || fail "the faces drawn were not kept"

step "the next start takes them from the cache: no fontconfig, no font file, the same window"
one_start fonts-second
if grep -q '^startup font configuration loaded' "$WORK/fonts-second.err"; then
  fail "the second start loaded fontconfig"
fi
if grep -q '^startup font file opened' "$WORK/fonts-second.err"; then
  fail "the second start opened a font file instead of drawing from the kept faces"
fi
cmp -s <(convert "$OUT/fonts-first.png" rgb:-) <(convert "$OUT/fonts-second.png" rgb:-) ||
  fail "the window looks different when its fonts come from the cache"
echo "ok: same pixels"

step "a cache that no longer fits is ignored and written anew"
# The remembered file of the window's font, as if it had been replaced since.
sed -i $'s/^\\(MS Sans Serif\t0\t0\t[0-9]*\t[^\t]*\t[0-9]*\t[01]\t[01]\t[01]\t\\)[0-9]*:/\\11:/' "$cache"
one_start fonts-third
grep -q '^startup font configuration loaded' "$WORK/fonts-third.err" || fail "a stale cache was used"
grep -q $'^MS Sans Serif\t0\t0\t[0-9]*\t[^\t]*\t[0-9]*\t[01]\t[01]\t[01]\t1:' "$cache" &&
  fail "the stale entry was kept"
echo "ok: fontconfig asked again, the cache rewritten"
