#!/usr/bin/env python3
"""Turns one bench run's raw results into the table of figures and ratios.

    report.py RESULTS_DIR [README]

Reads micro.json and draw.json (Google Benchmark, 31 repetitions each),
proc.json (proc.py), simdraw.json, demo.json, memory.json and tour.json
(session.py) when present; writes RESULTS_DIR/table.md and, given README,
replaces the part between its results markers. Rows are numbered by the goal
they belong to: 1 screen changes, 2 memory, 3 start-up, 4 engine core,
6 the figures themselves (drawing, simulation, load).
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
    R = proc["results"] if proc else {}
    simdraw = load(os.path.join(res, "simdraw.json"))
    demo = load(os.path.join(res, "demo.json"))
    memory = load(os.path.join(res, "memory.json"))
    tour = load(os.path.join(res, "tour.json"))
    t = Table()
    mb = lambda x: f"{x / 2**20:.1f} MiB"
    ms = lambda x: f"{x:.1f} ms"

    def pair(num, what, a, b, goal_ratio, per=""):
        if a not in g or b not in g:
            t.row(num, what, "not run", "not run", "—", f"≤ {goal_ratio}" if goal_ratio else "", None)
            return None
        ra = ratio_of(g[a], g[b])
        t.row(num, what + per, cell(g[a]), cell(g[b]), f"{ra:.2f}",
              f"≤ {goal_ratio}" if goal_ratio else "", (ra <= goal_ratio) if goal_ratio else None)
        return ra

    def walls(key):
        return [r["wall"] for r in R.get(key, [])]

    # 1 screen changes: hog play from launch to the second level
    notes = []
    if tour:
        frames = tour["frames"]
        first, rest = frames[0], frames[1:]
        work = [f["work_ms"] for f in rest]
        over33 = [f for f in rest if f["work_ms"] > 33]
        t.row(1, "hog play, software renderer: the window's first frame (main-thread work from the "
                 "renderer's creation to the first present)", ms(first["work_ms"]), "", "", "≤ 50 ms",
              first["work_ms"] <= 50)
        m, lo, hi = stats(work)
        t.row(1, f"hog play, software renderer: every later frame from launch to Level_2 "
                 f"({len(rest)} frames), main-thread work; frames over 33 ms",
              f"{m:.1f} ms [{lo:.1f} ms – {hi:.1f} ms]; {len(over33)} over 33 ms", "", "",
              "none over 33 ms", not over33)
        changes = tour["changes"]
        worst_change = 0
        per_change = []
        for k, (at, name) in enumerate(changes[:-1]):
            end = min(at + 3.0, changes[k + 1][0] - 0.3) if k + 1 < len(changes) else at + 3.0
            win = [f for f in rest if at - 0.3 <= f["at_s"] <= end]
            slow = [f for f in win if f["work_ms"] > 16.7]
            worst_change = max(worst_change, len(slow))
            top = max((f["work_ms"] for f in win), default=0)
            per_change.append((name, len(win), len(slow), top))
            t.row(1, f"screen change at {at:.1f} s: {name}; frames over 16.7 ms in the "
                     f"{len(win)} frames after it (its slowest)", f"{len(slow)} ({top:.1f} ms)", "",
                  "", "≤ 1", len(slow) <= 1)
        fades = [f["work_ms"] for f in rest if 17.0 <= f["at_s"] <= 18.4]
        calm = [f["work_ms"] for f in rest if 60 <= f["at_s"] <= 120]
        if fades and calm:
            rf = statistics.median(fades) / statistics.median(calm)
            t.row(1, "cross-fade frame (menu to level selection, both scenes drawn) against a "
                     "Level_1 frame, main-thread work", cell(fades, ms), cell(calm, ms) + " Level_1",
                  f"{rf:.2f}", "", None)
    pair(1, "drawing: Level_1 frame, particles in flight (a frame; opaque background copied, "
            "not blended, on both sides)", "draw/ours/0", "draw/base/0", 1.10)
    pair(1, "drawing: 3 000 sprites (a frame; opaque background copied on both sides)",
         "draw/ours/3000", "draw/base/3000", 1.05)
    pair(1, "drawing: a full-screen picture at alpha 128 over an opaque one into an XRGB surface "
            "(a cross-fade's incoming scene); ours blends modulated pictures itself, baseline "
            "leaves them to SDL's software renderer", "draw/picture_at_alpha_128/1",
         "draw/picture_at_alpha_128/0", None)
    pair(1, "load: Level_1 built cold and drawn once by the SDL host (textures uploaded; pictures "
            "decoded on the workers); baseline decodes, uploads and copies each picture once",
         "load/ours/cold_sdl", "load/base/decode_upload", 1.2)

    # 2 memory, measured in the drawing host
    if memory:
        # A run whose clicks were lost (an X error in xdotool) stays on the
        # menu and holds far less; it is named and left out, with its pair.
        mid = statistics.median(r["peak_kb"] for r in memory["ours"])
        kept = [k for k, r in enumerate(memory["ours"]) if r["peak_kb"] >= 0.9 * mid]
        lost = [memory["ours"][k]["peak_kb"] * 1024 for k in range(len(memory["ours"]))
                if k not in kept]
        memory = {"files": memory["files"], "ours": [memory["ours"][k] for k in kept],
                  "raw": [memory["raw"][k] for k in kept]}
        ours = [r["peak_kb"] * 1024 for r in memory["ours"]]
        raw = [r["peak_kb"] * 1024 for r in memory["raw"]]
        ra = statistics.median(ours) / statistics.median(raw)
        pairs = [a / b for a, b in zip(ours, raw)]
        n = len(memory["files"])
        t.row(2, f"memory: peak resident of hog play (software renderer) from launch through the "
                 f"menu and the selection to 12 s on Level_1, against a raw SDL program holding the "
                 f"same {n} pictures (Level_1's and its overlays') as textures; ratio per pair in "
                 f"brackets" + (f" ({len(lost)} run(s) left out, which never reached the level: "
                                + ", ".join(mb(x) for x in lost) + ")" if lost else ""),
              cell(ours, mb), cell(raw, mb),
              f"{ra:.2f} [{min(pairs):.2f} – {max(pairs):.2f}]", "≤ 1.2", max(pairs) <= 1.2)
        oa = [r["anon_peak_kb"] * 1024 for r in memory["ours"]]
        ba = [r["anon_peak_kb"] * 1024 for r in memory["raw"]]
        t.row(2, "memory: the same, anonymous memory only (heap and pixels, no mapped libraries)",
              cell(oa, mb), cell(ba, mb), f"{statistics.median(oa) / statistics.median(ba):.2f}",
              "", None)
        if tour:
            tk = [kb[0] * 1024 for _, kb in tour["rss_kb"]]
            rt = max(tk) / statistics.median(raw)
            t.row(2, "memory: the largest resident size sampled every 20 ms over the whole tour "
                     "(launch to Level_2: menu, selection, Level_1, pause, game over, restart, "
                     "completion), and its peak from the kernel",
                  f"{mb(max(tk))} sampled, {mb(tour['peak_kb'] * 1024)} peak",
                  cell(raw, mb) + " raw program", f"{max(rt, tour['peak_kb'] * 1024 / statistics.median(raw)):.2f}",
                  "≤ 1.2", max(rt, tour["peak_kb"] * 1024 / statistics.median(raw)) <= 1.2)
    if "mem/ours" in R and "mem/base" in R:
        a = [r["maxrss_kb"] * 1024 for r in R["mem/ours"]]
        b = [r["maxrss_kb"] * 1024 for r in R["mem/base"]]
        t.row(2, "memory: peak resident of the headless host on Level_1 for 600 frames (it decodes "
                 "no pixels, so it flatters); baseline holds the pictures raw",
              cell(a, mb), cell(b, mb), f"{ratio_of(a, b):.2f}", "", None)

    # 3 start-up
    for key, label, goal in (("start_sw", "software renderer", 1.25), ("start_gl", "Xvfb's GL", None)):
        a, b = walls(f"{key}/ours"), walls(f"{key}/base")
        if a and b:
            ra = ratio_of(a, b)
            t.row(3, f"start-up: `hog play` process start to its first frame presented, {label}",
                  cell(a), cell(b) + " minimal SDL window", f"{ra:.2f}",
                  f"≤ {goal}" if goal else "", (ra <= goal) if goal else None)
    a, b = walls("ready/ours"), walls("ready/base")
    if a:
        m = statistics.median(a)
        t.row(3, "start-up: `hog sim --until 0`, a whole process (ready, nothing played)", cell(a),
              cell(b) + " /bin/true", f"{m / statistics.median(b):.1f}" if b else "—", "≤ 5 ms",
              m <= 5e-3)
    a, b = walls("help/ours"), walls("help/base")
    if a:
        t.row(3, "start-up: `hog --help`, a whole process", cell(a), cell(b) + " /bin/true",
              f"{statistics.median(a) / statistics.median(b):.1f}" if b else "—", "", None)
    a = walls("demo/ours")
    if a and demo and demo.get("demo_sim_seconds"):
        secs = demo["demo_sim_seconds"]
        speed = [secs / w for w in a]
        m, lo, hi = stats(speed)
        t.row(3, f"start-up: the demo script ({secs:.0f} s of game) replayed by `hog sim` as a whole "
                 f"process; game seconds per wall second", f"{m:.0f}× [{lo:.0f}× – {hi:.0f}×]",
              "real time: 1×", f"{m:.0f}", "≥ 2500", m >= 2500)

    # 4 engine core
    for n, goal in ((100, 2), (10000, 2), (1000000, 4)):
        pair(4, f"actions: N = {n:,} nodes (a frame)".replace(",", " "), f"actions/ours/{n}",
             f"actions/base/{n}", goal)
    if "actions/ours/10000" in g and "actions/ours/1000000" in g:
        per = {n: statistics.median(g[f"actions/ours/{n}"]) / n for n in (100, 10000, 1000000)}
        grow = per[1000000] / per[10000]
        t.row(4, "actions: linear in N (time per node at 1 000 000 over time per node at 10 000)",
              " / ".join(f"{per[n] * 1e9:.0f} ns" for n in per) + " a node at 100 / 10 000 / 1 000 000",
              "", f"{grow:.2f}", "≤ 1.3", grow <= 1.3)
    pair(4, "node transforms: 1 000 nodes, all changed (a frame; values hashed before timing)",
         "transforms/ours/changed", "transforms/base/changed", None)
    pair(4, "node transforms: 1 000 nodes at rest (a frame), against the flat loop at rest",
         "transforms/ours/rest", "transforms/base/rest", 1.2)
    ra = pair(4, "touch: the dispatch decision, 10 000 taps on the level's boxes as listeners, "
                 "against a flat scan of the same boxes; a whole script", "touch/ours/decision",
              "touch/base/decision", 10)
    allocs = gb_counter(micro, "touch/ours/decision", "allocations_a_tap")
    if allocs:
        t.row(4, "touch: heap allocations a dispatched tap (counted over the timed loop)",
              f"{max(allocs):.3g}", "", "", "none", max(allocs) == 0)
    for key, label in (("script", "10 000 scripted taps on Level_1, the whole handler road"),
                       ("unclaimed", "10 000 taps the level turns down (list column)")):
        a, b = f"touch/ours/{key}", f"touch/base/{key}"
        if a in g and b in g:
            first = gb_counter(micro, a, "first_1000_us_a_tap")
            last = gb_counter(micro, a, "last_1000_us_a_tap")
            if first and last:
                label += (f" (first 1 000 taps {statistics.median(first):.3g} µs a tap, "
                          f"last 1 000 {statistics.median(last):.3g} µs)")
            t.row(4, f"touch: {label}; a tap", cell([x / 10000 for x in g[a]]),
                  cell([x / 10000 for x in g[b]]), f"{ratio_of(g[a], g[b]):.0f}", "", None)

    # 6 the figures: simulation, drawn offscreen, load
    hashes = set()
    for key, label in (("sim/plain", "without drawing"), ("sim/list", "building each frame's draw list")):
        if key not in R:
            continue
        outs = [json.loads(r["out"]) for r in R[key]]
        speed = [o["sim_seconds"] / o["wall_seconds"] for o in outs]
        hashes |= {o["trace_hash"] for o in outs}
        m, lo, hi = stats(speed)
        t.row(6, f"simulation: demo play-through ({outs[0]['sim_seconds']:.0f} s of game, "
                 f"{outs[0]['frames']} frames), {label}, timed in the process; simulated s per wall s",
              f"{m:.0f}× [{lo:.0f}× – {hi:.0f}×]", "real time: 1×", f"{m:.0f}", "", None)
    if simdraw:
        rs = [a / b for a, b in zip(simdraw["ours_chunks"], simdraw["base_chunks"])]
        m, lo, hi = stats(rs)
        hashes.add(simdraw["trace_hash"])
        t.row(6, f"simulation with offscreen SDL drawing, per chunk of "
                 f"{simdraw['frames'] // len(rs)} frames ({len(rs)} chunks; "
                 f"{simdraw['frames_differ']} of {simdraw['frames_compared']} checked frames differ)",
              cell(simdraw["ours_chunks"]), cell(simdraw["base_chunks"]) + " raw loop",
              f"{m:.3f} [{lo:.3f} – {hi:.3f}]", "≤ 1.2", m <= 1.2 and simdraw["frames_differ"] == 0)
    if hashes:
        t.row(6, "simulation: the same trace from every run (plain, draw list, SDL drawing)",
              f"{len(hashes)} distinct trace hash(es): {', '.join(sorted(hashes))}", "", "", "one",
              len(hashes) == 1)
    pair(6, "load: Level_1 built cold on a bare engine, every picture decoded as it is named, to "
            "its first draw list",
         "load/ours/cold", "load/base/decode", None)
    if "load/ours/warm" in g:
        t.row(6, "load: Level_1 built warm (pictures cached)", cell(g["load/ours/warm"]),
              cell(g.get("load/base/decode", [])) + " raw decode", "", "< 2 ms",
              statistics.median(g["load/ours/warm"]) < 2e-3)

    met = sum(1 for *_, m in t.goals if m)
    text = t.md() + f"\n\nGoals met: {met} of {len(t.goals)}.\n"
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
