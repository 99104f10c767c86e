#!/usr/bin/env bash
# Builds the release configuration and runs the main window benchmark. Extra arguments go to the
# benchmark (the number of changes to time).
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset release
cmake --build --preset release --target main_window_bench
exec build/release/bench/main_window_bench "$@"
