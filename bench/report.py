#!/usr/bin/env python3
"""Turns one bench run's raw results into the table of figures and ratios.

    report.py RESULTS_DIR [README]

Reads micro.json and draw.json (Google Benchmark, 31 repetitions each),
proc.json (proc.py), simdraw.json and frames.json when present; writes
RESULTS_DIR/table.md and, given README, replaces the part between its
results markers.
"""
import json
import os
import statistics
import subprocess
import sys

UNIT = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}


def load(path):
    try:
        with open(path) as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


def gb_samples(doc):
    """name -> seconds per iteration, one value per repetition."""
    out = {}
    if not doc:
        return out
    for b in doc["benchmarks"]:
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        name = b["run_name"].replace("/iterations:1", "")
        out.setdefault(name, []).append(b["real_time"] * UNIT[b["time_unit"]])
    return out


def gb_counter(doc, run_name, counter):
    if not doc:
        return []
    return [b[counter] for b in doc["benchmarks"] if b.get("run_type") == "iteration"
            and b["run_name"].replace("/iterations:1", "") == run_name and counter in b]


def stats(xs):
    return statistics.median(xs), min(xs), max(xs)


def fmt_time(s):
    for unit, k in (("s", 1), ("ms", 1e-3), ("µs", 1e-6), ("ns", 1e-9)):
        if s >= k or unit == "ns":
            return f"{s / k:.3g} {unit}"


def cell(xs, f=fmt_time):
    if not xs:
        return "—"
    m, lo, hi = stats(xs)
    return f"{f(m)} [{f(lo)} – {f(hi)}]"


class Table:
    def __init__(self):
        self.rows = []
        self.goals = []

    def row(self, num, what, ours, base, ratio, goal, met):
        mark = {True: "met", False: "**not met**", None: "—"}[met]
        self.rows.append(f"| {num} | {what} | {ours} | {base} | {ratio} | {goal} | {mark} |")
        if met is not None:
            self.goals.append((num, what, goal, met))

    def md(self):
        head = ["| # | what | ours: median [min – max] | baseline: median [min – max] | ratio | goal | |",
                "|---|---|---|---|---|---|---|"]
        return "\n".join(head + self.rows)


def ratio_of(a, b):
    return statistics.median(a) / statistics.median(b)


def main():
    res = sys.argv[1]
    readme = sys.argv[2] if len(sys.argv) > 2 else None
    micro = load(os.path.join(res, "micro.json"))
    g = gb_samples(micro)
    g.update(gb_samples(load(os.path.join(res, "draw.json"))))
    proc = load(os.path.join(res, "proc.json"))
    simdraw = load(os.path.join(res, "simdraw.json"))
    frames = load(os.path.join(res, "frames.json"))
    t = Table()

    def pair(num, what, a, b, goal_ratio, scale=1.0, per=""):
        if a not in g or b not in g:
            t.row(num, what, "not run", "not run", "—", f"≤ {goal_ratio}" if goal_ratio else "", None)
            return None
        ra = ratio_of(g[a], g[b])
        xs_a = [x / scale for x in g[a]]
        xs_b = [x / scale for x in g[b]]
        t.row(num, what + per, cell(xs_a), cell(xs_b), f"{ra:.2f}",
              f"≤ {goal_ratio}" if goal_ratio else "", (ra <= goal_ratio) if goal_ratio else None)
        return ra

    # 1 drawing
    pair(1, "drawing: Level_1 frame, particles in flight (a frame)", "draw/ours/0", "draw/base/0", 1.10)
    pair(1, "drawing: 1 000 sprites (a frame)", "draw/ours/1000", "draw/base/1000", None)
    pair(1, "drawing: 3 000 sprites (a frame)", "draw/ours/3000", "draw/base/3000", 1.05)

    # 2 actions
    for n, goal in ((100, 3), (10000, 3), (1000000, 10)):
        pair(2, f"actions: N = {n:,} nodes (a frame)".replace(",", " "), f"actions/ours/{n}",
             f"actions/base/{n}", goal)
    if "actions/ours/10000" in g and "actions/ours/1000000" in g:
        per = {n: statistics.median(g[f"actions/ours/{n}"]) / n for n in (100, 10000, 1000000)}
        grow = per[1000000] / per[10000]
        t.row(2, "actions: linear in N (time per node at 1 000 000 over time per node at 10 000)",
              " / ".join(f"{per[n] * 1e9:.0f} ns" for n in per) + " a node at 100 / 10 000 / 1 000 000",
              "", f"{grow:.2f}", "≤ 1.5", grow <= 1.5)

    # 3 transforms
    pair(3, "node transforms: 1 000 nodes, all changed (a frame)", "transforms/ours/changed",
         "transforms/base/changed", 2)
    if "transforms/ours/rest" in g and "transforms/ours/changed" in g:
        r = ratio_of(g["transforms/ours/rest"], g["transforms/ours/changed"])
        t.row(3, "node transforms: 1 000 nodes at rest (a frame); ratio to ours all changed",
              cell(g["transforms/ours/rest"]), cell(g["transforms/base/rest"]) + " (dirty flags)",
              f"{r:.2f}", "near zero: ≤ 0.1", r <= 0.1)

    # 4 simulation
    hashes = set()
    if proc:
        R = proc["results"]
        for key, label in (("sim/plain", "without drawing"), ("sim/list", "building each frame's draw list")):
            if key not in R:
                continue
            outs = [json.loads(r["out"]) for r in R[key]]
            speed = [o["sim_seconds"] / o["wall_seconds"] for o in outs]
            hashes |= {o["trace_hash"] for o in outs}
            m, lo, hi = stats(speed)
            t.row(4, f"simulation: demo play-through ({outs[0]['sim_seconds']:.0f} s of game, "
                     f"{outs[0]['frames']} frames), {label}; simulated s per wall s",
                  f"{m:.0f}× [{lo:.0f}× – {hi:.0f}×]", "real time: 1×", f"{m:.0f}",
                  "≥ 1000" if key == "sim/plain" else "", (m >= 1000) if key == "sim/plain" else None)
    if simdraw:
        rs = [a / b for a, b in zip(simdraw["ours_chunks"], simdraw["base_chunks"])]
        m, lo, hi = stats(rs)
        hashes.add(simdraw["trace_hash"])
        speed = simdraw["sim_seconds"] / simdraw["ours_seconds"]
        t.row(4, f"simulation with offscreen SDL drawing, per chunk of "
                 f"{simdraw['frames'] // len(rs)} frames ({len(rs)} chunks; {speed:.1f}× real time; "
                 f"{simdraw['frames_differ']} of {simdraw['frames_compared']} checked frames differ)",
              cell(simdraw["ours_chunks"]), cell(simdraw["base_chunks"]) + " raw loop",
              f"{m:.3f} [{lo:.3f} – {hi:.3f}]", "≤ 1.2", m <= 1.2 and simdraw["frames_differ"] == 0)
    if hashes:
        t.row(4, "simulation: the same trace from every run (plain, draw list, SDL drawing)",
              f"{len(hashes)} distinct trace hash(es): {', '.join(sorted(hashes))}", "", "", "one",
              len(hashes) == 1)

    # 5 touch
    for key, label in (("script", "10 000 scripted taps on Level_1, whole handler road"),
                       ("unclaimed", "10 000 taps the level turns down (list column)")):
        a, b = f"touch/ours/{key}", f"touch/base/{key}"
        if a in g and b in g:
            ra = ratio_of(g[a], g[b])
            per_tap = statistics.median(g[a]) / 10000
            first = gb_counter(micro, a, "first_1000_us_a_tap")
            last = gb_counter(micro, a, "last_1000_us_a_tap")
            if first and last:
                label += (f" (first 1 000 taps {statistics.median(first):.3g} µs a tap, "
                          f"last 1 000 {statistics.median(last):.3g} µs)")
            t.row(5, f"touch: {label}; a tap", cell([x / 10000 for x in g[a]]),
                  cell([x / 10000 for x in g[b]]), f"{ra:.0f}", "≤ 2 and < 50 µs a tap",
                  ra <= 2 and per_tap < 50e-6)

    # 6 load, start-up, memory
    pair(6, "load: Level_1 built cold, to its first draw list (headless)", "load/ours/cold",
         "load/base/decode", 1.2)
    pair(6, "load: Level_1 built cold and drawn once by the SDL host (textures uploaded); baseline "
            "decodes, uploads and copies each picture once", "load/ours/cold_sdl",
         "load/base/decode_upload", 1.2)
    if "load/ours/warm" in g:
        m = statistics.median(g["load/ours/warm"])
        t.row(6, "load: Level_1 built warm (pictures cached)", cell(g["load/ours/warm"]),
              cell(g.get("load/base/decode", [])) + " raw decode", f"{ratio_of(g['load/ours/warm'], g['load/base/decode']):.4f}"
              if "load/base/decode" in g else "—", "< 2 ms", m < 2e-3)
    if proc:
        R = proc["results"]
        if "start/ours" in R and "start/base" in R:
            a = [r["wall"] for r in R["start/ours"]]
            b = [r["wall"] for r in R["start/base"]]
            ra = ratio_of(a, b)
            t.row(6, "start-up: `hog play` process start to first frame presented (Xvfb)", cell(a),
                  cell(b) + " minimal SDL window", f"{ra:.2f}", "≤ 1.5", ra <= 1.5)
        if "mem/ours" in R and "mem/base" in R:
            a = [r["maxrss_kb"] * 1024 for r in R["mem/ours"]]
            b = [r["maxrss_kb"] * 1024 for r in R["mem/base"]]
            mb = lambda x: f"{x / 2**20:.1f} MiB"
            ra = ratio_of(a, b)
            t.row(6, "memory: peak resident, the game launched as the app is, then Level_1 for "
                     "600 frames (headless host)",
                  cell(a, mb), cell(b, mb) + " same pictures held raw", f"{ra:.2f}", "≤ 1.3", ra <= 1.3)
        if "mem/alone" in R and "mem/base2" in R:
            a = [r["maxrss_kb"] * 1024 for r in R["mem/alone"]]
            b = [r["maxrss_kb"] * 1024 for r in R["mem/base2"]]
            ra = ratio_of(a, b)
            t.row(6, "memory: peak resident, Level_1 alone on a bare engine for 600 frames",
                  cell(a, mb), cell(b, mb) + " same pictures held raw", f"{ra:.2f}", "", None)

    # frame times
    extra = ""
    if frames:
        ok = frames["over_33ms"] == 0
        extra = (f"\n\nFrame times of `hog play` under Xvfb, Level_1 played for two minutes "
                 f"({frames['frames']} frames, {frames['clicks']} clicks): median "
                 f"{frames['median_ms']:.1f} ms, 99th percentile {frames['p99_ms']:.1f} ms, worst "
                 f"{frames['worst_ms']:.1f} ms; {frames['over_33ms']} frames over 33 ms "
                 f"(goal: none) — {'met' if ok else '**not met**'}.")
        slow = frames.get("slow_frames_at_s_ms", [])
        if slow:
            at0 = frames.get("level_at_s", 21.5)
            extra += (" Frames over 33 ms, at seconds into the level: " +
                      ", ".join(f"{at - at0:.1f} s ({ms:.0f} ms)" for at, ms in slow) +
                      "; finds at " + ", ".join(f"{f - at0:.1f}" for f in frames.get("finds_at_s", [])) +
                      " s; the clock ends the game at 120 s.")
        t.goals.append(("—", "frame times", "no frame over 33 ms", ok))

    met = sum(1 for *_, m in t.goals if m)
    text = (t.md() + extra + f"\n\nGoals met: {met} of {len(t.goals)}.\n")
    with open(os.path.join(res, "table.md"), "w") as f:
        f.write(text)
    print(text)
    if readme:
        with open(readme) as f:
            doc = f.read()
        begin, end = "<!-- results -->", "<!-- /results -->"
        if begin in doc and end in doc:
            head, rest = doc.split(begin, 1)
            _, tail = rest.split(end, 1)
            machine = open(os.path.join(res, "machine.md")).read() if os.path.exists(
                os.path.join(res, "machine.md")) else ""
            with open(readme, "w") as f:
                f.write(head + begin + "\n" + machine + "\n" + text + end + tail)


if __name__ == "__main__":
    main()
