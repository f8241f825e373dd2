#!/usr/bin/env bash
# The long soak, outside CI: the soak test with many rounds, first natively
# for the heap figure over a long run, then under valgrind's memcheck, which
# fails on any definite or indirect leak or invalid access.
#   tests/reliability/soak.sh [BUILD_DIR]   (default build/dev)
#   SOAK_ROUNDS=500 VALGRIND_ROUNDS=30 to change the lengths.
set -euo pipefail
cd "$(dirname "$0")/../.."

build=${1:-build/dev}
tests="$build/tests/hog_reliability_tests"
if [ ! -x "$tests" ]; then
  echo "no $tests: build first (cmake --preset dev && cmake --build --preset dev)" >&2
  exit 2
fi

echo "== native soak, ${SOAK_ROUNDS:-500} rounds"
HOG_SOAK_ROUNDS=${SOAK_ROUNDS:-500} "$tests" --gtest_filter='Soak.*' | grep -E '^soak:|OK|FAILED'

echo "== valgrind soak, ${VALGRIND_ROUNDS:-30} rounds"
HOG_SOAK_ROUNDS=${VALGRIND_ROUNDS:-30} valgrind --tool=memcheck --leak-check=full \
  --show-leak-kinds=definite,indirect --errors-for-leak-kinds=definite,indirect \
  --error-exitcode=1 "$tests" --gtest_filter='Soak.*' 2>&1 |
  grep -E '^soak:|OK \]|FAILED|==[0-9]+== (ERROR SUMMARY|.*in use at exit|.*definitely lost|.*indirectly lost|.*possibly lost|.*still reachable|total heap usage)'
