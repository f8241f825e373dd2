#!/usr/bin/env bash
# Replays each script of this folder through `hog sim` and compares its trace
# byte for byte with the golden file beside it (<name>.trace). The first line
# of a script may be `#! ARGS` with extra options for `hog sim`; `{tmp}` in
# them stands for a scratch folder of the run.
# HOG_GOLDEN_UPDATE=1 rewrites the golden files: only on purpose.
set -euo pipefail
hog=$1
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
for script in "$here"/*.script; do
  name=$(basename "$script" .script)
  args=()
  first=$(head -n 1 "$script")
  if [[ $first == '#! '* ]]; then
    read -r -a args <<<"${first#'#! '}"
    args=("${args[@]//\{tmp\}/$scratch}")
    args=("${args[@]//\{here\}/$here}")
  fi
  out="$scratch/$name.trace"
  "$hog" sim --script "$script" "${args[@]}" >"$out"
  if [ "${HOG_GOLDEN_UPDATE:-0}" = 1 ]; then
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
