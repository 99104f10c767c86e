#!/usr/bin/env bash
# Installs what building and running need, builds the program of the release configuration (its
# tests left out) and starts Baudora on $DISPLAY.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh run
# The release preset builds the tests; without them GoogleTest is not needed.
cmake --preset release -DBAUDORA_TESTS=OFF
cmake --build --preset release --target baudora
exec build/release/src/baudora
