#!/usr/bin/env bash
# Fails when clang-format would change any of the project's C++ files.
set -euo pipefail
cd "$(dirname "$0")/.."
files=$(git ls-files '*.h' '*.cpp' | grep -v '^build/' || true)
[ -z "$files" ] && exit 0
if ! clang-format --dry-run --Werror $files; then
  echo "formatting differs: run clang-format -i on the files above" >&2
  exit 1
fi
