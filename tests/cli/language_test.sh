#!/usr/bin/env bash
# The command lines in the user's language: baudora's and baudora-table's --help, --version and a
# usage error under en_US.UTF-8, ru_RU.UTF-8 and C, with the build tree's catalogs. Under English
# no line carries a Cyrillic letter; under Russian and C --version describes the program in
# Russian, as before the catalogs. The locales come from scripts/install-deps.sh (test set).
# Usage: language_test.sh <baudora> <baudora-table>
set -u
baudora=$1
table=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

for locale in en_US.UTF-8 ru_RU.UTF-8; do
  if ! locale -a | grep -qix "${locale%%.*}\.utf-\?8"; then
    echo "FAIL: the locale $locale is not installed: run scripts/install-deps.sh test" >&2
    exit 1
  fi
done

# run LOCALE PROGRAM ARGS...: stdout and stderr together in $work/out. LANG only, as a desktop
# session sets it; the other variables cleared.
run() {
  local locale=$1
  shift
  env -u DISPLAY -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$locale" "$@" >"$work/out" 2>&1
}

cyrillic() { grep -qP '[\x{0400}-\x{04FF}]' "$work/out"; }

# locale | --version's description | whether any output may be Cyrillic
cases=(
  "en_US.UTF-8|Quick UART baud-rate calculation|no"
  "ru_RU.UTF-8|Быстрый расчет скорости UART|yes"
  "C|Быстрый расчет скорости UART|yes"
  "C.UTF-8|Быстрый расчет скорости UART|yes"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r locale description may_be_cyrillic <<<"$entry"
  run "$locale" "$baudora" --version
  sed -n 2p "$work/out" | grep -qxF "$description" || fail "$locale: --version says '$(sed -n 2p "$work/out")'"
  for command in "$baudora --version" "$baudora --help" "$baudora --bogus" "$table --help" "$table --bogus" \
    "$table 16M" "$table --crystals --rates 9600,115200"; do
    # shellcheck disable=SC2086
    run "$locale" $command
    grep -q . "$work/out" || fail "$locale: $command printed nothing"
    if [ "$may_be_cyrillic" = no ] && cyrillic; then
      fail "$locale: $command prints Cyrillic: $(grep -P '[\x{0400}-\x{04FF}]' "$work/out" | head -n 2)"
    fi
  done
done

# The English copyright line, and the Russian one where the catalog is not asked.
run en_US.UTF-8 "$baudora" --version
grep -qxF "© 2026 The Baudora project" "$work/out" || fail "en_US.UTF-8: --version's copyright line"
run C "$baudora" --version
grep -qxF "© 2026 Проект Baudora" "$work/out" || fail "C: --version's copyright line"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "language_test: the command lines follow the locale"
