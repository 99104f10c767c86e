#!/usr/bin/env bash
# The title: red under the pointer, and a click hands the author's page to the desktop's URL
# handler (xdg-open, here a stand-in earlier on PATH) as its one argument, in a clean process:
# default signal dispositions and none of the program's descriptors. The page is the Russian help
# page that comes with the program, as a file:// URL beside the program, installed or built; a
# build given another address (BAUDORA_AUTHOR_PAGE_URL) is tested with E2E_AUTHOR_PAGE set to it.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

record=$OUT/xdg-open-args.txt
rm -f "$record"
mkdir -p "$WORK/bin"
cat >"$WORK/bin/xdg-open" <<EOF
#!/bin/sh
# What it inherited (ignored signals, open descriptors), then the argument count and each
# argument on its own line; renamed into place when complete.
sed -n 's/^SigIgn:[[:space:]]*//p' /proc/\$\$/status >"$record.sigign"
for fd in /proc/\$\$/fd/*; do readlink "\$fd"; done >"$record.fds"
printf '%s\n' "\$#" "\$@" >"$record.part" && mv "$record.part" "$record"
EOF
chmod +x "$WORK/bin/xdg-open"

start_baudora "PATH=$WORK/bin:$PATH"
wait_window
wait_fade_end

step "title turns red under the pointer"
# "Baudora" at 16,12: the reddest point of its letters, red minus green, from 0 to 255.
reddest() {
  import -window root -crop "50x13+$((WIN_X + 16))+$((WIN_Y + 12))" +repage "$WORK/title.png"
  convert "$WORK/title.png" -fx 'r-g' -format '%[fx:int(255*maxima)]' info:
}
before=$(reddest)
((before < 40)) || fail "the title is red before the pointer came (red-green $before)"
pointer_to 30 18
deadline=$(($(now_ms) + 3000))
until (($(reddest) > 100)); do
  (($(now_ms) < deadline)) || fail "the title did not turn red under the pointer"
  sleep 0.05
done
echo "ok: title red under the pointer"

step "click opens the page"
xdotool click 1
deadline=$(($(now_ms) + 5000))
until [[ -f $record ]]; do
  (($(now_ms) < deadline)) || fail "xdg-open was not run within 5 s"
  sleep 0.02
done
mapfile -t args <"$record"
expect "${args[0]}" 1 "number of arguments to xdg-open"
if [[ -n ${E2E_AUTHOR_PAGE:-} ]]; then
  expect "${args[1]}" "$E2E_AUTHOR_PAGE" "argument to xdg-open"
else
  [[ ${args[1]} =~ ^file:///[A-Za-z0-9/._~%-]+$ ]] || fail "argument to xdg-open is no file:// URL: ${args[1]}"
  # Percent escapes back to bytes.
  page=$(printf '%b' "$(sed 's/%\([0-9A-F][0-9A-F]\)/\\x\1/g' <<<"${args[1]#file://}")")
  [[ -f $page ]] || fail "the page $page does not exist"
  grep -q '<html lang="ru">' "$page" || fail "$page is not the Russian help page"
  echo "ok: xdg-open got the help page $page"
fi
# A handler that inherits SIGPIPE ignored (and passes that on to the browser) misbehaves in pipes.
((!(16#$(<"$record.sigign") & (1 << 12)))) || fail "xdg-open runs with SIGPIPE ignored"
echo "ok: xdg-open has SIGPIPE at its default"
if grep -E 'socket:|anon_inode:' "$record.fds"; then fail "xdg-open inherited the program's descriptors"; fi
echo "ok: xdg-open inherited no socket or pidfd"
alive "$BAUDORA_PID" || fail "the program ended after opening the page"

kill -TERM "$BAUDORA_PID"
wait_exit "$BAUDORA_PID" 5
