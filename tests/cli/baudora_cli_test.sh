#!/bin/sh
# The program's command line, run for real: --version and --help print and succeed, a failed
# write and an unknown option fail with their statuses and messages.
# Usage: baudora_cli_test.sh <baudora>
set -u
exe=$1
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run ARGS...: status in $status, stdout in $work/out, stderr in $work/err. No display: the
# command line never needs one.
run() {
  env -u DISPLAY "$exe" "$@" >"$work/out" 2>"$work/err"
  status=$?
}

run --version
[ "$status" -eq 0 ] || fail "--version: status $status"
head -n 1 "$work/out" | grep -qx 'baudora [0-9.]*' || fail "--version: first line '$(head -n 1 "$work/out")'"
[ -s "$work/err" ] && fail "--version: wrote to stderr: $(cat "$work/err")"

run --help
[ "$status" -eq 0 ] || fail "--help: status $status"
grep -q '^Usage: baudora \[--help | --version\]$' "$work/out" || fail "--help: no usage line"

run --bogus
[ "$status" -eq 2 ] || fail "--bogus: status $status, not 2"
grep -q "unknown option '--bogus'" "$work/err" || fail "--bogus: stderr '$(cat "$work/err")'"
[ -s "$work/out" ] && fail "--bogus: wrote to stdout"

if [ -w /dev/full ]; then
  env -u DISPLAY "$exe" --help >/dev/full 2>"$work/err"
  status=$?
  [ "$status" -eq 1 ] || fail "--help >/dev/full: status $status, not 1"
  grep -q 'cannot write the output' "$work/err" || fail "--help >/dev/full: stderr '$(cat "$work/err")'"
fi

[ "$failures" -eq 0 ] || exit 1
echo "ok"
