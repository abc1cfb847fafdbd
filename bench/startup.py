#!/usr/bin/env python3
"""Desktop start-up and memory of the game under a virtual display (Xvfb).

Starts the game as a player would (fresh data folder, no arguments but --stats), lets it
run through the splash into the main menu, closes it the way a window manager does
(SIGTERM, which SDL turns into a quit) and reads the start-up marks `--stats` prints. Runs
are interleaved: the driver's shader cache warm (every launch after the first), the cache
off (the very first launch on a machine), and a Park run under bench/libheap_split.so for
the heap by caller (the game, its libraries, the GL driver).

Times are from just before the launch, on the monotonic clock the game's marks also print.

  bench/startup.py [--build build/release] [--rounds 5] [--seconds 5] [--before OTHER_BUILD]

With --before, every launch of the build is interleaved with the same launch of another
build (say, one of main before a change), and a table is printed for each.
"""
import argparse
import os
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

MARK = re.compile(r"^stats: start-up: (.+) at [\d.]+ ms \(monotonic ([\d.]+) ms\)$")
KIND = re.compile(r"^stats: (.+): (\d+), p50 ([\d.]+) ms, p99 ([\d.]+) ms, max ([\d.]+) ms$")
HEAP = re.compile(r"^heap_split: peaks: (.*)$")
MEM = re.compile(r"^stats: memory: peak heap in use ([\d.]+) MB, peak resident ([\d.]+) MB$")


def start_display():
    """A private Xvfb when there is no display; returns (env, process or None)."""
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    if env.get("DISPLAY"):
        return env, None
    for n in range(140, 200):
        if not os.path.exists(f"/tmp/.X11-unix/X{n}") and not os.path.exists(f"/tmp/.X{n}-lock"):
            xvfb = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", "1280x720x24", "-nolisten",
                                     "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            for _ in range(100):
                if os.path.exists(f"/tmp/.X11-unix/X{n}"):
                    break
                time.sleep(0.05)
            env["DISPLAY"] = f":{n}"
            return env, xvfb
    sys.exit("no free display number for Xvfb")


def run(game, env, seconds, extra_env=None, args=()):
    data = tempfile.mkdtemp(prefix="qb-startup-")
    try:
        e = dict(env, XDG_DATA_HOME=data, **(extra_env or {}))
        t0 = time.monotonic() * 1000.0
        p = subprocess.Popen([game, "--stats", *args], env=e, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
        time.sleep(seconds)
        p.send_signal(signal.SIGTERM)
        out, err = p.communicate(timeout=30)
    finally:
        shutil.rmtree(data, ignore_errors=True)
    r = {"marks": {}, "kinds": {}, "heap": {}}
    for line in (out + "\n" + err).splitlines():
        if m := MARK.match(line):
            r["marks"][m.group(1)] = float(m.group(2)) - t0
        elif m := KIND.match(line):
            r["kinds"][m.group(1)] = tuple(float(m.group(i)) for i in (3, 4, 5))
        elif m := HEAP.match(line):
            for part in m.group(1).split(","):
                name, mb, _ = part.split()
                r["heap"][name] = float(mb)
        elif m := MEM.match(line):
            r["mallinfo"], r["resident"] = float(m.group(1)), float(m.group(2))
    return r


def summary(values, digits=0):
    values = [v for v in values if v is not None]
    if not values:
        return "—"
    return " / ".join(f"{v:.{digits}f}" for v in (min(values), statistics.median(values),
                                                    max(values)))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(here, "..", "build", "release"))
    ap.add_argument("--rounds", type=int, default=5)
    ap.add_argument("--seconds", type=float, default=5.0)
    ap.add_argument("--before", help="another build, launched interleaved with this one")
    a = ap.parse_args()
    builds = [a.build] + ([a.before] if a.before else [])
    env, xvfb = start_display()
    cases = {"shader cache warm": {}, "shader cache off": {"MESA_SHADER_CACHE_DISABLE": "true"}}
    every = {b: ({c: [] for c in cases}, []) for b in builds}
    try:
        for i in range(a.rounds):
            for name, extra in cases.items():
                for b in builds:
                    every[b][0][name].append(run(game_of(b), env, a.seconds, extra))
            for b in builds:
                preload = os.path.join(b, "bench", "libheap_split.so")
                every[b][1].append(run(game_of(b), env, a.seconds, {"LD_PRELOAD": preload},
                                       ["--scene", "Park"]))
            print(f"round {i + 1} of {a.rounds} done", file=sys.stderr)
    finally:
        if xvfb:
            xvfb.terminate()
    print(f"load average at the end: {os.getloadavg()[0]:.1f} (1 min), {os.getloadavg()[1]:.1f} "
          f"(5 min) on {os.cpu_count()} cores")
    for b in builds:
        if len(builds) > 1:
            print(f"\n### {b}\n")
        report(a.rounds, cases, *every[b])


def game_of(build):
    return os.path.join(build, "src", "app", "quillbark")


def report(rounds, cases, results, park):

    def mark(r, what):
        return r["marks"].get(what)

    def menu_after_splash(r):
        s, g = mark(r, "StartScene first shown"), mark(r, "GameScene first shown")
        return g - s - 3000.0 if s is not None and g is not None else None

    print(f"{rounds} interleaved rounds; ms from the launch, min / median / max\n")
    print("| | " + " | ".join(cases) + " |")
    print("|---|" + "---|" * len(cases))
    rows = [
        ("window open (SDL, GL context, fonts, renderer)", lambda r: mark(r, "window open")),
        ("first frame on screen (the splash's title card)", lambda r: mark(r, "first frame shown")),
        ("the splash's yard drawn (every program built and used)",
         lambda r: mark(r, "StartScene drawn")),
        ("main menu on screen, beyond the splash's 3 s", menu_after_splash),
        ("longest frame on screen", lambda r: r["kinds"].get("frame on screen", (0, 0, None))[2]),
    ]
    for label, f in rows:
        print(f"| {label} | " + " | ".join(summary([f(r) for r in results[c]]) for c in cases) +
              " |")
    print("\nPark, desktop, heap by caller (MB, min / median / max of the peaks):\n")
    print("| game | its libraries | GL driver | runtime (libc/libstdc++) | mallinfo heap | resident |")
    print("|---|---|---|---|---|---|")
    print("| " + " | ".join(summary([r["heap"].get(k) for r in park], 1)
                           for k in ("game", "libraries", "driver", "other")) + " | " +
          summary([r.get("mallinfo") for r in park], 1) + " | " +
          summary([r.get("resident") for r in park], 1) + " |")


if __name__ == "__main__":
    main()
