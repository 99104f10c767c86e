#!/usr/bin/env bash
# Installs what is missing, checks the formatting, then builds and runs every test twice:
# the release build (g++) and the sanitizer build (clang++, AddressSanitizer + UBSan, fuzz targets).
# Then the Windows program: cross-built with MinGW-w64 for x86-64 and tested under Wine, and built
# for 32-bit x86 (not run: Wine here runs 64-bit programs only).
#   test.sh                 every stage, in the order above
#   test.sh STAGE...        only the stages named: format, release, asan, windows, windows-i686
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1

all_stages=(format release asan windows windows-i686)
usage() {
  echo "usage: $0 [stage...]" >&2
  echo "  stages: ${all_stages[*]} (default: all of them, in this order)" >&2
  exit 2
}
# in_list WORD LIST...: whether WORD is one of LIST.
in_list() {
  local word=$1 item
  shift
  for item in "$@"; do [ "${item}" = "${word}" ] && return 0; done
  return 1
}
stages=()
for stage in "$@"; do
  in_list "${stage}" "${all_stages[@]}" || usage
  in_list "${stage}" "${stages[@]}" || stages+=("${stage}")
done
if [ "${#stages[@]}" -eq 0 ]; then
  stages=("${all_stages[@]}")
fi

bash scripts/install-deps.sh test || exit 1

export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

status=0
declare -A outcome
presets_run=()
for stage in "${stages[@]}"; do
  case "${stage}" in
    format)
      bash scripts/check-format.sh || status=1
      continue
      ;;
    windows-i686)
      # Built only: there is no test preset for it, and the preset leaves the tests out.
      presets_run+=("${stage}")
      echo "=== ${stage}: configure and build"
      if cmake --preset "${stage}" && cmake --build --preset "${stage}"; then
        outcome[${stage}]="built (not tested)"
      else
        outcome[${stage}]="build failed"
        status=1
      fi
      continue
      ;;
  esac
  preset=${stage}
  presets_run+=("${preset}")
  log="build/${preset}-ctest.log"
  mkdir -p build
  echo "=== ${preset}: configure and build"
  if ! cmake --preset "${preset}" || ! cmake --build --preset "${preset}"; then
    outcome[${preset}]="build failed"
    status=1
    continue
  fi
  echo "=== ${preset}: test"
  if ctest --preset "${preset}" 2>&1 | tee "${log}"; then
    outcome[${preset}]="passed"
  else
    outcome[${preset}]="tests failed"
    status=1
  fi
done

# The formatting check says its own verdict; the summary is of the builds.
if [ "${#presets_run[@]}" -gt 0 ]; then
  echo
  echo "=== Summary"
fi
for preset in "${presets_run[@]}"; do
  echo "${preset}: ${outcome[${preset}]}"
  log="build/${preset}-ctest.log"
  if [ -f "${log}" ] && [ "${outcome[${preset}]}" != "build failed" ]; then
    # ctest's own summary: the pass ratio, the total time and the failed tests, if any.
    sed -n -e '/tests passed, /p' -e '/^Total Test time/p' -e '/^The following tests/,$p' "${log}" | sed 's/^/  /'
  fi
done
exit "${status}"
