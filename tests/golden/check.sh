#!/usr/bin/env bash
# Replays each script of this folder through `hog sim` and compares its trace
# byte for byte with the golden file beside it (<name>.trace). The first line
# of a script may be `#! ARGS` with extra options for `hog sim`; in them
# `{tmp}` stands for a scratch folder of the run, `{here}` for this folder and
# `{store}` for a fresh copy of `<name>.store` (a saved game to start from;
# the run writes to its copy, never to the checked-in file).
# HOG_GOLDEN_UPDATE=1 rewrites the golden files, only on purpose, and only
# from a trace that two runs print alike.
set -euo pipefail
hog=$1
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# run NAME OUT: one replay of NAME.script into OUT, in a scratch folder of its own.
run() {
  local name=$1 out=$2 script="$here/$1.script" first tmp
  local args=()
  tmp=$(mktemp -d -p "$scratch")
  if [ -f "$here/$name.store" ]; then cp "$here/$name.store" "$tmp/$name.store"; fi
  first=$(head -n 1 "$script")
  if [[ $first == '#! '* ]]; then
    read -r -a args <<<"${first#'#! '}"
    args=("${args[@]//\{tmp\}/$tmp}")
    args=("${args[@]//\{here\}/$here}")
    args=("${args[@]//\{store\}/$tmp/$name.store}")
  fi
  "$hog" sim --script "$script" "${args[@]}" >"$out"
}

failed=0
for script in "$here"/*.script; do
  name=$(basename "$script" .script)
  out="$scratch/$name.trace"
  run "$name" "$out"
  if [ "${HOG_GOLDEN_UPDATE:-0}" = 1 ]; then
    run "$name" "$out.again"
    if ! cmp -s "$out" "$out.again"; then
      echo "$name: two runs differ, golden trace not rewritten" >&2
      diff "$out" "$out.again" | head -20 >&2 || true
      failed=1
      continue
    fi
    cp "$out" "$here/$name.trace"
    echo "$name: golden trace rewritten"
  elif ! cmp -s "$out" "$here/$name.trace"; then
    echo "$name: trace differs from $here/$name.trace" >&2
    diff "$here/$name.trace" "$out" | head -20 >&2 || true
    failed=1
  else
    echo "$name: same"
  fi
done
exit "$failed"
