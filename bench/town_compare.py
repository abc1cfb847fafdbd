#!/usr/bin/env python3
"""Town workload against its floor: interleaved, pinned timings and instruction counts.

For every layout (the shared one and its doubled variants) it runs bench/town_floor and
bench/town_workload in turn, pinned to one processor, for a number of rounds, swapping which
goes first every round; then it counts each program's instructions over the timed steps
with callgrind (valgrind). It prints min and median wall time (the programs' RESULT line),
thread CPU time, the engine/floor ratios and the sanity counts, plus the load average
before and after.

Usage: bench/town_compare.py [--build build-rel] [--rounds 9] [--cpu 7]
           [--layouts base,capsules,agents,props,all] [--no-callgrind] [--jobs 3]
A quick smoke run: --rounds 1 --layouts base --no-callgrind.
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

LAYOUTS = ["base", "capsules", "agents", "props", "all"]


def command(build, program, layout_file, layout):
    cmd = [os.path.join(build, "bench", program)]
    if layout_file:
        cmd.append(layout_file)
    if layout != "base":
        cmd += ["--double", layout]
    return cmd


def run_timed(cmd, cpu):
    out = subprocess.run(["taskset", "-c", str(cpu)] + cmd, capture_output=True, text=True,
                         check=True).stdout
    wall = float(re.search(r"RESULT us_per_step=([\d.]+)", out).group(1))
    cpu_us = float(re.search(r"cpu_us_per_step=([\d.]+)", out).group(1))
    sanity = re.search(r"trigger_enter=.*?agent_arrivals=\d+ player=\([^)]*\)", out).group(0)
    return wall, cpu_us, sanity


def count_instructions(cmd):
    with tempfile.TemporaryDirectory() as tmp:
        res = subprocess.run(
            ["valgrind", "--tool=callgrind", "--callgrind-out-file=" + os.path.join(tmp, "cg"),
             "--toggle-collect=*RunTimedSteps*"] + cmd,
            capture_output=True, text=True, check=True)
    m = re.search(r"Collected : (\d+)", res.stderr)
    return int(m.group(1))


def loadavg():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--build", default="build-rel")
    ap.add_argument("--layout-file", default="", help="default: the programs' own default")
    ap.add_argument("--rounds", type=int, default=9)
    ap.add_argument("--cpu", type=int, default=7)
    ap.add_argument("--layouts", default=",".join(LAYOUTS))
    ap.add_argument("--no-callgrind", action="store_true")
    ap.add_argument("--jobs", type=int, default=3, help="callgrind runs side by side")
    a = ap.parse_args()
    layouts = [x for x in a.layouts.split(",") if x]
    for x in layouts:
        if x not in LAYOUTS:
            sys.exit(f"unknown layout '{x}' (one of {', '.join(LAYOUTS)})")

    print(f"load average before: {loadavg()}; {a.rounds} rounds pinned to cpu {a.cpu}")
    progs = ["town_floor", "town_workload"]
    times = {(l, p): [] for l in layouts for p in progs}
    sanity = {}
    for r in range(a.rounds):
        for l in layouts:
            order = progs if r % 2 == 0 else progs[::-1]
            for p in order:
                wall, cpu_us, s = run_timed(command(a.build, p, a.layout_file, l), a.cpu)
                times[(l, p)].append((wall, cpu_us))
                if sanity.setdefault((l, p), s) != s:
                    sys.exit(f"{p} {l}: sanity counts changed between runs: {s}")
    print(f"load average after the timed runs: {loadavg()}")

    instr = {}
    if not a.no_callgrind:
        jobs = [(l, p) for l in layouts for p in progs]
        with ThreadPoolExecutor(max_workers=max(1, a.jobs)) as pool:
            counts = pool.map(lambda lp: count_instructions(command(a.build, lp[1], a.layout_file,
                                                                      lp[0])), jobs)
            instr = dict(zip(jobs, counts))

    print()
    print("| layout | floor µs min / median | engine µs min / median | ratio min / median "
          "| CPU ratio min / median | instructions floor / engine (M) | ratio |")
    print("|---|---|---|---|---|---|---|")
    for l in layouts:
        f = times[(l, "town_floor")]
        w = times[(l, "town_workload")]
        fw = [x[0] for x in f]
        ww = [x[0] for x in w]
        fc = [x[1] for x in f]
        wc = [x[1] for x in w]
        row = (f"| {l} | {min(fw):.1f} / {statistics.median(fw):.1f} "
               f"| {min(ww):.1f} / {statistics.median(ww):.1f} "
               f"| {min(ww) / min(fw):.3f} / {statistics.median(ww) / statistics.median(fw):.3f} "
               f"| {min(wc) / min(fc):.3f} / {statistics.median(wc) / statistics.median(fc):.3f} |")
        if instr:
            fi, wi = instr[(l, "town_floor")], instr[(l, "town_workload")]
            row += f" {fi / 1e6:.0f} / {wi / 1e6:.0f} | {wi / fi:.3f} |"
        else:
            row += " | |"
        print(row)
    print()
    for l in layouts:
        for p in progs:
            print(f"{l} {p}: {sanity[(l, p)]}")


if __name__ == "__main__":
    main()
