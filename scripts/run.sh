#!/usr/bin/env bash
# Sets up, builds and starts the game in a window. Extra arguments go to
# `hog play` (for example --size 1280x720).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc 2>/dev/null || echo 4)"
exec ./build/release/hog play "$@"
