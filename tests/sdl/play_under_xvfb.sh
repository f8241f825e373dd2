#!/usr/bin/env bash
# `hog play` in a virtual X display, clicked through the loading screen, the
# menu and the level selection into level 1 with real mouse events; the frame
# it saves must look like level 1 as `hog sim` draws it, not like the screens
# before it; hiding and showing the window reaches the background and
# foreground handlers once each; SIGTERM ends it with status 0 and the store
# written. Usage: play_under_xvfb.sh HOG WORKDIR. Exit 77: skipped.
set -euo pipefail
hog=$1
work=$2

for tool in xvfb-run xdotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (scripts/setup.sh --tests installs it)"
    exit 77
  fi
done
# Debian's python3 has python3-pil; another python3 earlier on PATH may not.
py=""
for candidate in /usr/bin/python3 python3; do
  if "$candidate" -c 'import PIL' 2>/dev/null; then
    py=$candidate
    break
  fi
done
if [ -z "$py" ]; then
  echo "skipped: no python3 with python3-pil"
  exit 77
fi

rm -rf "$work"
mkdir -p "$work"

# The same moments in `hog sim`: the menu, the selection and level 1.
cat >"$work/reference.txt" <<'SCRIPT'
15 shot menu.png
16 tap 511 303
19.5 shot selection.png
SCRIPT
(cd "$work" && "$hog" sim --until 20 --script "$work/reference.txt" >/dev/null)
(cd "$work" && printf '1.5 shot level1_sim.png\n' >l1.txt && "$hog" sim --scene Level_1 --script l1.txt >/dev/null)

cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
hog=$1
work=$2
log=$work/play.log
# The X, GL and D-Bus libraries keep a few allocations to the end; a
# sanitizer build would count them as the game's leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
HOG_PLAY_SHOT="$work/play.png:25" SDL_AUDIODRIVER=dummy \
  "$hog" play --verbose --store "$work/store/store.txt" 2>"$log" &
pid=$!
# Every step waits for the line the host logs when it is done.
logged() {  # PATTERN [COUNT]
  [ "$(grep -c -- "$1" "$log" || true)" -ge "${2:-1}" ]
}
await() {  # PATTERN [COUNT]
  for _ in $(seq 1 600); do
    logged "$@" && return 0
    kill -0 "$pid" 2>/dev/null || { echo "hog play ended while waiting for '$1'"; exit 1; }
    sleep 0.1
  done
  echo "no '$1' in the log within a minute"
  exit 1
}
# Clicks at a design point (y up in a 1024 x 768 window) until the screen it
# leads to comes: a button may still be on its way in when the first one lands.
click_into() {  # X Y SCREEN
  for _ in $(seq 1 120); do
    xdotool mousemove --window "$win" "$1" "$((768 - $2))" click 1
    for _ in 1 2 3 4 5; do
      logged "I/sdl: screen $3" && return 0
      sleep 0.1
    done
  done
  echo "clicking at $1,$2 never led to $3"
  exit 1
}
win=$(timeout 30 xdotool search --sync --name "Hidden Objects" | head -1)
await "I/sdl: screen HelloWorld"
click_into 511 303 Level_screen  # the menu's play button
click_into 245 423 Level_1       # level 1's thumbnail
await "I/sdl: frame saved to"
# Hidden and shown again: the background and foreground handlers.
xdotool windowunmap --sync "$win"
await "I/sdl: in the background"
xdotool windowmap --sync "$win"
await "I/sdl: in the foreground"
# SIGTERM ends the game as closing the window does.
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || { echo "hog play ended with status $status on SIGTERM"; exit 1; }
logged "I/sdl: ending on SIGTERM" || { echo "no line about SIGTERM"; exit 1; }
SESSION

timeout 120 xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/session.sh" "$hog" "$work" || {
  echo "hog play under Xvfb failed; its log:"
  cat "$work/play.log" || true
  exit 1
}

for state in background foreground; do
  [ "$(grep -c "I/sdl: in the $state" "$work/play.log")" -eq 1 ] || {
    echo "hiding and showing the window did not reach the $state handler once"
    exit 1
  }
done

grep -q isRunMoreThanOnce "$work/store/store.txt" || {
  echo "the store was not written to $work/store/store.txt"
  exit 1
}

"$py" - "$work" <<'CHECK'
import sys
from PIL import Image, ImageChops, ImageStat
work = sys.argv[1]
play = Image.open(f"{work}/play.png").convert("RGB")
if play.size != (1024, 768):
    sys.exit(f"screenshot is {play.size}, not 1024 x 768")
if len(play.getcolors(1 << 24) or []) < 16:
    sys.exit("screenshot is (nearly) one colour")
def distance(name):
    other = Image.open(f"{work}/{name}").convert("RGB")
    return sum(ImageStat.Stat(ImageChops.difference(play, other)).mean) / 3
d = {n: distance(n) for n in ("level1_sim.png", "menu.png", "selection.png")}
print("mean difference from:", d)
if not (d["level1_sim.png"] < d["menu.png"] and d["level1_sim.png"] < d["selection.png"]):
    sys.exit("the screenshot does not look like level 1")
CHECK
