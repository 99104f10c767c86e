#!/usr/bin/env bash
# The Windows program's language is the user's display language, which Wine takes from LANG:
# under English its --version describes it in English from the catalog embedded in the .exe;
# under Russian in the original Russian. (A language without a catalog: unit/translate_test.cpp;
# Wine itself falls back to English for a LANG whose locale the host lacks.)
# Usage: language_test.sh <wine_run.sh> <prefix> <baudora.exe>
set -u
run=$1
prefix=$2
exe=$3
failures=0
for entry in "en_US.UTF-8|Quick UART baud-rate calculation" "ru_RU.UTF-8|Быстрый расчет скорости UART"; do
  lang=${entry%%|*}
  want=${entry#*|}
  got=$(env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG="$lang" "$run" "$prefix" --console "$exe" --version | sed -n 2p)
  if [ "$got" = "$want" ]; then
    echo "ok: LANG=$lang: $got"
  else
    echo "FAIL: LANG=$lang: --version says '$got', not '$want'" >&2
    failures=$((failures + 1))
  fi
done
exit $((failures != 0))
