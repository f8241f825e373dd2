#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build/fuzz and runs each for a
# short fixed time from its seed corpus (FUZZ_SECONDS, default 10). New inputs
# go to a scratch folder, so the committed corpus stays small.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-10}
jobs=$(nproc 2>/dev/null || echo 4)
build=build/fuzz

CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DHOG_FUZZ=ON -DHOG_SDL=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target hog_fuzz_particles hog_fuzz_store hog_fuzz_sim_script

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$build/artifacts"
for target in particles store sim_script; do
  echo "== fuzz $target for ${seconds}s"
  mkdir -p "$scratch/$target"
  log="$scratch/$target.log"
  status=0
  "$build/fuzz/hog_fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$build/artifacts/$target-" "$scratch/$target" "fuzz/corpus/$target" \
    >"$log" 2>&1 || status=$?
  grep -E '^(stat::number_of_executed_units|stat::new_units_added)' "$log" || true
  if [ "$status" -ne 0 ]; then
    grep -E -A20 '^==[0-9]+==' "$log" | head -40 || true
    echo "fuzz $target failed; the input is in $build/artifacts/"
    exit 1
  fi
done
