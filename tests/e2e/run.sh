#!/usr/bin/env bash
# The end-to-end tests: the real program on a real X session.
#   tests/e2e/run.sh <path-to-baudora> <output-dir> [test_name...]
# Starts the session (session.sh), runs the tests named (default: every tests/e2e/test_*.sh)
# with BAUDORA, OUT and DISPLAY exported, prints one line per test and a closing "N passed,
# N failed" (and ", N skipped": a test exits 77 where what it needs is not installed), stops the
# session, and exits non-zero if any test failed. Each test's output goes to OUT/<test>.log.
set -u

if (($# < 2)); then
  echo "usage: $0 <path-to-baudora> <output-dir> [test_name...]" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$2" || exit 2
BAUDORA=$(realpath "$1")
OUT=$(realpath "$2")
export BAUDORA OUT

shopt -s nullglob
tests=("$here"/test_*.sh)
if (($# > 2)); then
  tests=()
  for name in "${@:3}"; do tests+=("$here/$name.sh"); done
fi
if ((${#tests[@]} == 0)); then
  echo "0 passed, 0 failed"
  exit 0
fi
if [[ ! -x $BAUDORA ]]; then
  echo "e2e: no program at $BAUDORA" >&2
  echo "0 passed, ${#tests[@]} failed"
  exit 1
fi

# shellcheck source=session.sh
source "$here/session.sh"
if ! session_start; then
  echo "e2e: the X session did not start" >&2
  echo "0 passed, ${#tests[@]} failed"
  exit 1
fi
trap session_stop EXIT
# A runner that gives up on us (ctest's timeout) sends TERM: leave through the EXIT trap, so that
# the X server, the window manager and the rest of the session end with us.
trap 'exit 143' TERM INT HUP
export DISPLAY

passed=0
failed=0
skipped=0
for test in "${tests[@]}"; do
  name=$(basename "$test" .sh)
  log="$OUT/$name.log"
  start=$(date +%s%N)
  status=0
  timeout --kill-after=10 300 bash "$test" >"$log" 2>&1 || status=$?
  if ((status == 0)); then
    result=PASS
    passed=$((passed + 1))
  elif ((status == 77)); then
    # What the test needs is not installed: it says what, and counts as neither.
    result=SKIP
    skipped=$((skipped + 1))
  else
    result=FAIL
    failed=$((failed + 1))
  fi
  printf '%s %s (%d ms)\n' "$result" "$name" $((($(date +%s%N) - start) / 1000000))
  if [[ $result == FAIL ]]; then
    tail -n 20 "$log" | sed 's/^/    /'
  elif [[ $result == SKIP ]]; then
    grep -m 1 '^SKIP' "$log" | sed 's/^/    /'
  fi
done

echo "$passed passed, $failed failed$( ((skipped == 0)) || echo ", $skipped skipped")"
((failed == 0))
