#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Arguments go to rungway.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/common.sh
configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs" --target rungway
exec build/bin/rungway "$@"
