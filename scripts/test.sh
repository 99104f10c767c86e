#!/usr/bin/env bash
# Installs what is missing, checks the formatting, then builds and runs every test twice:
# the release build (g++) and the sanitizer build (clang++, AddressSanitizer + UBSan, fuzz targets).
# Then the Windows program: cross-built with MinGW-w64 for x86-64 and tested under Wine, and built
# for 32-bit x86 (not run: Wine here runs 64-bit programs only).
set -uo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh || exit 1

export ASAN_OPTIONS="${ASAN_OPTIONS:-halt_on_error=1:print_stacktrace=1:detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

status=0
bash scripts/check-format.sh || status=1

declare -A outcome
for preset in release asan windows; do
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

# Built only: there is no test preset for it.
preset=windows-i686
echo "=== ${preset}: configure and build"
if cmake --preset "${preset}" && cmake --build --preset "${preset}"; then
  outcome[${preset}]="built (not tested)"
else
  outcome[${preset}]="build failed"
  status=1
fi

echo
echo "=== Summary"
for preset in release asan windows windows-i686; do
  echo "${preset}: ${outcome[${preset}]}"
  log="build/${preset}-ctest.log"
  if [ -f "${log}" ] && [ "${outcome[${preset}]}" != "build failed" ]; then
    # ctest's own summary: the pass ratio, the total time and the failed tests, if any.
    sed -n -e '/tests passed, /p' -e '/^Total Test time/p' -e '/^The following tests/,$p' "${log}" | sed 's/^/  /'
  fi
done
exit "${status}"
