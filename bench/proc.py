#!/usr/bin/env python3
"""Whole-process timings: runs pairs of commands interleaved (A B, then B A,
and so on), each at least 31 times, and records wall seconds, peak resident
memory (from wait4) and the first line of standard output.

    proc.py OUT.json NAME:A_CMD NAME:B_CMD [more pairs...] [--samples N]

Each argument after OUT.json is "name=shell command"; arguments are taken in
pairs (ours, baseline), and every command of a round runs before the next
round starts.
"""
import json
import os
import shlex
import subprocess
import sys
import tempfile
import time


# Linux carries a process's peak memory across exec, so a command forked
# from this Python process would read at least Python's size. A small
# launcher (HOG_BENCH_SPAWN) forks it instead and reports its peak.
SPAWN = os.environ.get("HOG_BENCH_SPAWN")


def run_once(cmd):
    rss_file = None
    if SPAWN:
        fd, rss_file = tempfile.mkstemp(prefix="hog-rss-")
        os.close(fd)
        argv = [SPAWN, rss_file, cmd]
    else:
        argv = cmd
    t0 = time.perf_counter()
    p = subprocess.Popen(argv, shell=not SPAWN, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = p.stdout.read()
    _, status, usage = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t0
    p.returncode = os.waitstatus_to_exitcode(status)
    maxrss = usage.ru_maxrss
    if rss_file:
        with open(rss_file) as f:
            text = f.read().strip()
        os.unlink(rss_file)
        if text:
            maxrss = int(text)
    line = out.decode(errors="replace").strip().splitlines()
    return {
        "wall": wall,
        "maxrss_kb": maxrss,
        "rc": p.returncode,
        "out": line[0] if line else "",
    }


def main():
    args = sys.argv[1:]
    samples = 31
    if "--samples" in args:
        i = args.index("--samples")
        samples = int(args[i + 1])
        del args[i : i + 2]
    out_file, specs = args[0], args[1:]
    cmds = [s.split("=", 1) for s in specs]
    results = {name: [] for name, _ in cmds}
    for name, cmd in cmds:  # one warm-up each, not recorded
        r = run_once(cmd)
        if r["rc"] != 0:
            sys.exit(f"proc.py: '{cmd}' exited with {r['rc']}")
    for k in range(samples):
        order = cmds if k % 2 == 0 else list(reversed(cmds))
        for name, cmd in order:
            results[name].append(run_once(cmd))
    with open(out_file, "w") as f:
        json.dump({"samples": samples, "commands": dict(cmds), "results": results}, f, indent=1)


if __name__ == "__main__":
    main()
