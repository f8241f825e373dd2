#!/usr/bin/env bash
# The installed tree runs from anywhere: `cmake --install` into a fresh
# prefix, and the .tar.gz that cpack makes, each give a bin/hog that replays
# a session with the asset pack installed beside it (not the build's) and has
# the font's licence with it; under Xvfb the installed `hog play` opens its
# window and draws. Usage: install_tree.sh BUILD WORKDIR.
set -euo pipefail
build=$1
work=$2
rm -rf "$work"
mkdir -p "$work/run"

fail() {
  echo "$1"
  exit 1
}

cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" ||
  fail "cmake --install failed: $(cat "$work/install.log")"
cpack --config "$build/CPackConfig.cmake" -G TGZ -B "$work/package" >"$work/cpack.log" ||
  fail "cpack failed: $(cat "$work/cpack.log")"
archives=("$work"/package/hog-*.tar.gz)
[ -f "${archives[0]}" ] || fail "cpack made no hog-*.tar.gz in $work/package"
mkdir "$work/unpacked"
tar -xzf "${archives[0]}" -C "$work/unpacked"
unpacked=("$work"/unpacked/hog-*)

# Every executable the build made is installed.
executables=(bin/hog)
[ -x "$build/hog-window" ] && executables+=(bin/hog-window)

for root in "$work/prefix" "${unpacked[0]}"; do
  for file in "${executables[@]}" share/hog/assets/manifest.json share/hog/assets/fonts/LiberationSans-LICENSE.txt \
    share/doc/hog/LiberationSans-LICENSE.txt; do
    [ -f "$root/$file" ] || fail "$root has no $file"
  done
  # From a folder of its own, so that nothing is found by accident.
  (cd "$work/run" && "$root/bin/hog" sim --until 1 >"$work/trace.jsonl" 2>"$work/sim.err") ||
    fail "$root/bin/hog sim failed: $(cat "$work/sim.err")"
  grep -q '"scene":"LoadingScreen"' "$work/trace.jsonl" || fail "$root/bin/hog sim showed no loading screen"
  if grep -q '"priority":"[WE]"' "$work/trace.jsonl"; then
    fail "$root/bin/hog sim warned: $(grep '"priority":"[WE]"' "$work/trace.jsonl")"
  fi
done

# The pack it loads is the installed one: with a picture taken out of it, it
# says so.
rm "$work/prefix/share/hog/assets/loading_landscape.png"
(cd "$work/run" && "$work/prefix/bin/hog" sim --until 1 >"$work/trace.jsonl" 2>/dev/null) || true
grep -q 'cannot load image \\"loading_landscape.png\\"' "$work/trace.jsonl" ||
  fail "the installed hog did not load the installed asset pack"

if ! command -v xvfb-run >/dev/null || ! "${unpacked[0]}/bin/hog" play --help >/dev/null 2>&1; then
  echo "the installed hog play was not tried: no xvfb-run, or a build without the window host"
  exit 0
fi
cat >"$work/play.sh" <<'PLAY'
set -euo pipefail
hog=$1
work=$2
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
HOG_PLAY_SHOT="$work/play.png:1" SDL_AUDIODRIVER=dummy \
  "$hog" play --verbose --store "$work/store.txt" 2>"$work/play.log" &
pid=$!
for _ in $(seq 1 600); do
  grep -q "I/sdl: frame saved to" "$work/play.log" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -TERM "$pid" 2>/dev/null || true
wait "$pid"
PLAY
(cd "$work/run" && timeout 90 xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/play.sh" \
  "${unpacked[0]}/bin/hog" "$work") || fail "the installed hog play failed: $(cat "$work/play.log")"
grep -q "I/sdl: frame saved to" "$work/play.log" || fail "the installed hog play drew no frame: $(cat "$work/play.log")"
if grep -q "^[WE]/" "$work/play.log"; then
  fail "the installed hog play warned: $(grep "^[WE]/" "$work/play.log")"
fi
