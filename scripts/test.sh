#!/usr/bin/env bash
# Sets up, builds and runs every test: the dev build, then the same tests
# under AddressSanitizer and UndefinedBehaviorSanitizer, then short fuzz runs
# and the formatting check.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh --tests

jobs=$(nproc 2>/dev/null || echo 4)
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Tests that open windows or audio use SDL's dummy drivers unless told otherwise.
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

for preset in dev asan; do
  echo "== $preset build"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  echo "== $preset tests"
  ctest --preset "$preset" -j "$jobs"
done

# Short libFuzzer runs of the readers of untrusted input (clang).
echo "== fuzz"
bash scripts/fuzz.sh

if [ -f scripts/check-format.sh ]; then
  bash scripts/check-format.sh
fi
echo "== all tests passed"
