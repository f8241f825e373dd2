#!/usr/bin/env python3
"""Frame times of `hog play` in a virtual X display: clicks through the menu
into Level_1 and plays it for two minutes (seeded taps on the picture, nine
finds spread over the time) until its clock ends the game. The present hook
logs every present; the gaps between presents while the level runs give the
distribution.

    frame_times.py BUILD_DIR DISPLAY OUT.json
"""
import json
import os
import random
import subprocess
import sys
import tempfile
import time

LEVEL_AT = 21.5   # seconds after the window shows: level 1 has faded in
PLAY_FOR = 120.0  # the level's clock ends the game after two minutes


def main():
    build, display, out_file = sys.argv[1:4]
    bench = os.path.join(build, "bench")
    centres = [tuple(map(int, l.split())) for l in subprocess.run(
        [os.path.join(bench, "hog_bench_mem"), "taps"], capture_output=True, text=True,
        check=True).stdout.split("\n") if l.strip()]
    work = tempfile.mkdtemp(prefix="hog_frames_")
    log = os.path.join(work, "presents.txt")
    env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy",
               LD_PRELOAD=os.path.join(bench, "libhog_bench_present_hook.so"),
               HOG_BENCH_PRESENT_LOG=log)
    env.pop("HOG_BENCH_EXIT_AT_PRESENT", None)
    hog = subprocess.Popen([os.path.join(build, "hog"), "play", "--store",
                            os.path.join(work, "store.txt")], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    xenv = dict(os.environ, DISPLAY=display)
    win = subprocess.run(["timeout", "10", "xdotool", "search", "--sync", "--name",
                          "Hidden Objects"], env=xenv, capture_output=True, text=True)
    win = win.stdout.split()[0] if win.stdout.split() else None
    if not win:
        hog.kill()
        sys.exit("frame_times.py: no window appeared")
    start = time.monotonic()

    # (seconds after the window shows, window x, window y)
    clicks = [(16.5, 511, 768 - 303), (20.5, 245, 768 - 423)]
    rng = random.Random(20261226)
    t = LEVEL_AT + 1.0
    # The first nine in the hit order, so that the level never completes.
    finds = iter(centres[:9])
    find_at = []
    n = 0
    while t < LEVEL_AT + PLAY_FOR - 2:
        if n % 8 == 7:
            centre = next(finds, None)
            if centre is not None:
                clicks.append((t, *centre))
                find_at.append(round(t, 1))
        else:
            clicks.append((t, rng.randint(150, 1000), rng.randint(120, 760)))
        n += 1
        t += 1.5
    for at, x, y in clicks:
        delay = at - (time.monotonic() - start)
        if delay > 0:
            time.sleep(delay)
        subprocess.run(["xdotool", "mousemove", "--window", win, str(x), str(y), "click", "1"],
                       env=xenv, check=False)
    delay = LEVEL_AT + PLAY_FOR + 1.5 - (time.monotonic() - start)
    if delay > 0:
        time.sleep(delay)
    hog.terminate()
    hog.wait(timeout=10)

    rows = [tuple(map(int, l.split())) for l in open(log)]
    level = [(at / 1e6, g / 1000.0) for at, g in rows if LEVEL_AT * 1e6 <= at <= (LEVEL_AT + PLAY_FOR) * 1e6]
    gaps = sorted(g for _, g in level)
    slow = [[round(at, 2), round(g, 1)] for at, g in level if g > 33]
    if not gaps:
        sys.exit("frame_times.py: no presents while the level ran")
    pick = lambda q: gaps[min(len(gaps) - 1, int(q * len(gaps)))]
    result = {"frames": len(gaps), "median_ms": pick(0.5), "p99_ms": pick(0.99),
              "worst_ms": gaps[-1], "over_33ms": sum(g > 33 for g in gaps),
              "clicks": len(clicks), "seconds": PLAY_FOR, "level_at_s": LEVEL_AT, "finds_at_s": find_at,
              "slow_frames_at_s_ms": slow}
    json.dump(result, open(out_file, "w"), indent=1)
    print(json.dumps(result))


if __name__ == "__main__":
    main()
