#!/bin/sh
# Runs the built baudora-table: the table of both families, the crystal ranking, the CSV header,
# colour only on a terminal, the version, and the exit statuses of bad clocks and options and of a
# failed write.
# Usage: baudora_table_test.sh <baudora-table> <version>
set -u
exe=$1
version=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# run ARGS...: status in $status, stdout in $work/out, stderr in $work/err.
run() {
  "$exe" "$@" >"$work/out" 2>"$work/err"
  status=$?
}

run --csv 16M
[ "$status" -eq 0 ] || fail "--csv 16M: status $status"
[ "$(head -n 1 "$work/out")" = "rate,speed,window_ubrr,window_rate,window_error_percent,best_ubrr,best_rate,best_error_percent,verdict" ] ||
  fail "--csv 16M: header is '$(head -n 1 "$work/out")'"
[ "$(wc -l <"$work/out")" -eq 27 ] || fail "--csv 16M: $(wc -l <"$work/out") lines, not a header and 26 rows"
grep -qx '115200,normal,7,125000.0,8.51,8,111111.1,-3.55,bad' "$work/out" || fail "--csv 16M: no 115200 normal row"
[ -s "$work/err" ] && fail "--csv 16M: wrote to stderr: $(cat "$work/err")"

run --ckdiv8 --rates 9600 1M
[ "$status" -eq 0 ] || fail "--ckdiv8 --rates 9600 1M: status $status"
grep -q '^ *9600  normal .* none$' "$work/out" || fail "--ckdiv8 --rates 9600 1M: no 'none' row"

run --family modern --rates 115200 3333333
[ "$status" -eq 0 ] || fail "--family modern: status $status"
grep -qx '115200  normal   116  114942.5   -0.22   116  114942.5   -0.22  ok' "$work/out" ||
  fail "--family modern: no 115200 normal row with BAUD 116"

run --crystals --rates 9600,115200
[ "$status" -eq 0 ] || fail "--crystals: status $status"
first=$(grep -A 1 '^clock ' "$work/out" | tail -n 1)
echo "$first" | grep -q '^1.8432M  *crystal  *normal  *0.00  *9600  ok ' || fail "--crystals: first is '$first'"

# Colour: never into a file or a pipe; on a terminal (script(1) makes one) unless NO_COLOR is set
# and not empty. Not under Wine, whose console here is no terminal.
esc=$(printf '\033')
run --rates 115200 16M
grep -q "$esc" "$work/out" && fail "colour in a file"
if [ -z "${WINE_PROGRAM:-}" ] && command -v script >/dev/null 2>&1; then
  # on_terminal SHELL-WORDS: runs the program on a terminal, its output in $work/out.
  on_terminal() {
    script -qec "$1 '$exe' --rates 115200 16M" /dev/null </dev/null >"$work/out" 2>&1
  }
  on_terminal "unset NO_COLOR;"
  grep -q "${esc}\[31mbad${esc}\[0m" "$work/out" || fail "no colour on a terminal: $(cat -v "$work/out")"
  on_terminal "NO_COLOR= "
  grep -q "$esc" "$work/out" || fail "no colour on a terminal with NO_COLOR empty"
  on_terminal "NO_COLOR=1 "
  grep -q "$esc" "$work/out" && fail "colour on a terminal with NO_COLOR=1"
fi

run --version
[ "$status" -eq 0 ] && [ "$(cat "$work/out")" = "baudora-table $version" ] || fail "--version: $status '$(cat "$work/out")'"

run --help
[ "$status" -eq 0 ] && head -n 1 "$work/out" | grep -q '^Usage: baudora-table ' || fail "--help: $status"

# Bad input: a message on stderr, nothing on stdout, status 2.
for args in "16X" "" "7.3728001M" "200M" "--bits 11 16M" "--rates 0 16M" "--bogus 16M" "16M 8M" \
  "--family xmega 16M" "--ckdiv8 --family modern 16M" "--crystals" "--crystals=16X --rates 9600"; do
  # shellcheck disable=SC2086 # the arguments are meant to split
  run $args
  [ "$status" -eq 2 ] || fail "'$args': status $status, not 2"
  [ -s "$work/out" ] && fail "'$args': wrote to stdout"
  grep -q '^baudora-table: ' "$work/err" || fail "'$args': no message on stderr"
done

if [ -w /dev/full ]; then
  "$exe" 16M >/dev/full 2>"$work/err"
  status=$?
  [ "$status" -eq 1 ] || fail "16M >/dev/full: status $status, not 1"
fi

[ "$failures" -eq 0 ] || exit 1
echo "baudora-table: all checks passed"
