#!/usr/bin/env bash
# Without a display to open, the program says so in one line naming DISPLAY and exits with 1.
set -euo pipefail
# shellcheck source=lib.sh
source "$(dirname "$0")/lib.sh"

# How the environment is broken: DISPLAY unset, or naming a display nobody serves.
for how in "-u DISPLAY" "DISPLAY=:4095"; do
  step "env $how"
  status=0
  # shellcheck disable=SC2086 # the words of $how are separate arguments of env
  timeout 10 env $how "$BAUDORA" >"$WORK/out" 2>"$WORK/err" || status=$?
  expect "$status" 1 "exit status"
  expect "$(wc -l <"$WORK/err")" 1 "lines on stderr"
  grep -q DISPLAY "$WORK/err" || fail "stderr does not name DISPLAY: $(cat "$WORK/err")"
  echo "ok: stderr: $(cat "$WORK/err")"
  [[ ! -s $WORK/out ]] || fail "unexpected output on stdout: $(cat "$WORK/out")"
done
