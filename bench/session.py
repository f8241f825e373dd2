#!/usr/bin/env python3
"""`hog play` in a virtual X display, driven with xdotool, with the present
hook logging every frame's main-thread work and the process's resident memory
sampled every 20 ms.

    session.py BUILD_DIR DISPLAY OUT.json tour
        from launch through the loading screen, the menu, the level selection,
        Level_1 (a pause, then its clock runs out: game over), a restart, all
        ten finds (completion), back to the selection and into Level_2
    session.py BUILD_DIR DISPLAY OUT.json memory RUNS
        RUNS times in turn: launch into Level_1 and 12 s there, then the raw
        SDL program holding the same pictures (hog_bench_raw_pictures) as long

Both use the environment as given (SDL_RENDER_DRIVER chooses the renderer).
"""
import json
import os
import random
import subprocess
import sys
import tempfile
import time


def design_clicks(centres, tour):
    """(seconds after the window shows, design x, design y up) and the screen
    changes they cause, by name."""
    clicks = [(16.5, 511, 303), (20.5, 245, 423)]
    changes = [(10.1, "menu (fade)"), (16.5, "selection (cross-fade)"), (20.5, "Level_1 (fade)")]
    if not tour:
        return clicks, changes
    clicks += [(24.0, 849, 732), (26.0, 525, 420)]
    changes += [(24.0, "pause"), (26.0, "resume")]
    rng = random.Random(20261229)
    t = 28.0
    while t < 140:
        clicks.append((t, rng.randint(150, 1000), 768 - rng.randint(120, 760)))
        t += 3.0
    # The clock runs out 120 s into the level, plus the pause.
    changes.append((143.5, "game over"))
    clicks.append((147.0, 520, 470))
    changes.append((147.0, "restart (fade)"))
    t = 150.0
    for x, y in centres:  # in the level's hit order
        clicks.append((t, x, 768 - y))
        t += 1.2
    changes.append((t + 1.3, "completion"))
    clicks.append((t + 6.5, 540, 530))
    changes.append((t + 6.5, "selection again"))
    clicks.append((t + 9.0, 782, 423))
    changes.append((t + 9.0, "Level_2 (fade)"))
    return clicks, changes + [(t + 13.0, "end")]


def rss_kb(pid):
    """(resident, of which anonymous) kB, or None once the process is gone."""
    try:
        got = {}
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(("VmRSS:", "RssAnon:")):
                    got[line.split(":")[0]] = int(line.split()[1])
        return (got["VmRSS"], got["RssAnon"])
    except (OSError, KeyError):
        return None


def hwm_kb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return None


def run(cmd, env, display, clicks, until, sample=0.02):
    """Runs cmd, clicks at the given times after its window shows, samples
    its memory; returns (samples [(s, kB)], peak kB)."""
    xenv = dict(os.environ, DISPLAY=display)
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    t0 = time.monotonic()
    samples = []
    win = None
    while time.monotonic() - t0 < 15 and win is None:
        r = subprocess.run(["xdotool", "search", "--name", "Hidden Objects"], env=xenv,
                           capture_output=True, text=True)
        win = r.stdout.split()[0] if r.stdout.split() else None
        kb = rss_kb(p.pid)
        if kb:
            samples.append((time.monotonic() - t0, kb))
    if not win:
        p.kill()
        sys.exit("session.py: no window appeared")
    start = time.monotonic()
    pending = sorted(clicks)
    while time.monotonic() - start < until:
        now = time.monotonic() - start
        while pending and pending[0][0] <= now:
            _, x, y = pending.pop(0)
            subprocess.Popen(["xdotool", "mousemove", "--window", win, str(x), str(y), "click", "1"],
                             env=xenv)
        kb = rss_kb(p.pid)
        if kb:
            samples.append((time.monotonic() - t0, kb))
        time.sleep(sample)
    peak = hwm_kb(p.pid)
    p.terminate()
    p.wait(timeout=20)
    return samples, peak


def main():
    build, display, out_file, mode = sys.argv[1:5]
    bench = os.path.join(build, "bench")
    centres = [tuple(map(int, l.split())) for l in subprocess.run(
        [os.path.join(bench, "hog_bench_mem"), "taps"], capture_output=True, text=True,
        check=True).stdout.split("\n") if l.strip()]
    work = tempfile.mkdtemp(prefix="hog_session_")
    base_env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy")
    base_env.pop("HOG_BENCH_EXIT_AT_PRESENT", None)
    hog = os.path.join(build, "hog")

    if mode == "tour":
        clicks, changes = design_clicks(centres, True)
        log = os.path.join(work, "presents.txt")
        env = dict(base_env, LD_PRELOAD=os.path.join(bench, "libhog_bench_present_hook.so"),
                   HOG_BENCH_PRESENT_LOG=log)
        until = changes[-1][0]
        samples, peak = run([hog, "play", "--store", os.path.join(work, "store.txt")], env, display,
                            [(t, x, 768 - y) for t, x, y in clicks], until)
        rows = [tuple(map(int, l.split())) for l in open(log)]
        frames = [{"at_s": at / 1e6, "gap_ms": gap / 1000.0, "work_ms": w / 1000.0}
                  for at, gap, w in rows]
        json.dump({"frames": frames, "changes": changes, "rss_kb": samples, "peak_kb": peak},
                  open(out_file, "w"))
        return

    runs = int(sys.argv[5])
    files = os.path.join(work, "files.txt")
    with open(files, "w") as f:
        f.write(subprocess.run([os.path.join(bench, "hog_bench_mem"), "list"], capture_output=True,
                               text=True, check=True).stdout)
    assets = os.path.join(build, "assets")
    clicks, _ = design_clicks(centres, False)
    clicks = [(t, x, 768 - y) for t, x, y in clicks]
    result = {"ours": [], "raw": [], "files": open(files).read().split()}
    for k in range(runs):
        order = ["ours", "raw"] if k % 2 == 0 else ["raw", "ours"]
        for side in order:
            if side == "ours":
                s, peak = run([hog, "play", "--store", os.path.join(work, f"store{k}.txt")],
                              base_env, display, clicks, 21.5 + 12)
                level = [kb[0] for t, kb in s if t >= s[0][0] + 21.5]
            else:
                s, peak = run([os.path.join(bench, "hog_bench_raw_pictures"), assets, files, "30"],
                              base_env, display, [], 12)
                level = [kb[0] for t, kb in s]
            result[side].append({"peak_kb": peak, "anon_peak_kb": max(kb[1] for _, kb in s),
                                 "level_median_kb": sorted(level)[len(level) // 2]
                                 if level else None, "samples": s})
    json.dump(result, open(out_file, "w"))


if __name__ == "__main__":
    main()
