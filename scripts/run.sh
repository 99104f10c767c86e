#!/usr/bin/env bash
# Installs what is missing, builds the release configuration and starts Baudora on $DISPLAY.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset release
cmake --build --preset release --target baudora
exec build/release/src/baudora
