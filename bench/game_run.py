#!/usr/bin/env python3
"""Scene loads and stored-settings writes as the game itself reports them (`--stats`).

Two measurements on the headless game, each run on a fresh data folder (so the stored
settings are a real file and the navigation meshes come from the shipped content):

- every shipped scene (content/build.json) loaded on its own: the engine's "scene load"
  timing of building, waking and preparing the scene (navigation mesh included);
- a scene-switching game run: the main menu, then Yard, Park and Town in turn through the
  loading screen, five coin rewards in each (every reward is a committed settings write),
  back to the menu, for a number of rounds. It reports the distribution of the settings
  writes' own durations (the time a write holds the frame it runs in) and the slowest
  frames that held a write.

Usage: bench/game_run.py [--build build-rel] [--runs 3] [--rounds 10]
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TOP = os.path.dirname(HERE)


def game(build):
    return os.path.join(build, "src", "app", "quillbark")


def run(cmd, data):
    env = dict(os.environ, XDG_DATA_HOME=data, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="dummy")
    res = subprocess.run(cmd, capture_output=True, text=True, env=env, cwd=TOP)
    out = res.stdout + res.stderr
    if res.returncode != 0:
        sys.exit("game_run: %s failed (%d):\n%s" % (" ".join(cmd), res.returncode, out[-2000:]))
    return out


def scene_loads(build, scenes, runs):
    times = {s: [] for s in scenes}
    for _ in range(runs):
        for s in scenes:
            with tempfile.TemporaryDirectory() as data:
                out = run([game(build), "--headless", "--scene", s, "--frames", "2", "--stats"],
                          data)
            m = re.search(r"stats: scene load %s: ([\d.]+) ms" % re.escape(s), out)
            if not m:
                sys.exit("game_run: no load time for %s in:\n%s" % (s, out[-2000:]))
            times[s].append(float(m.group(1)))
    return times


def switching_script(rounds):
    lines = ["# Scene switching with coin rewards on the data folder's settings file.",
             "ads video ready off", "ads rewarded fill off", "wait 3.2", "expect scene GameScene"]
    for _ in range(rounds):
        for scene in ("Yard", "Park", "Town"):
            lines += ['set PlayerPrefsKey::_sceneToLoad "%s"' % scene, "scene LoadScreen",
                      "wait 3", "expect scene %s" % scene]
            for _ in range(5):
                lines += ['call @ExploreUI ShowCoinParticle 5 10 "Bench"', "frames 5"]
        lines += ['set PlayerPrefsKey::_sceneToLoad "GameScene"', "scene LoadScreen",
                  "wait 2.5", "expect scene GameScene"]
    return "\n".join(lines) + "\n"


def switching_run(build, rounds):
    with tempfile.TemporaryDirectory() as data:
        script = os.path.join(data, "switching.scn")
        with open(script, "w") as f:
            f.write(switching_script(rounds))
        out = run([game(build), "--headless", "--scenario", script, "--stats"], data)
    if "scenario passed" not in out:
        sys.exit("game_run: the switching scenario did not pass:\n" + out[-2000:])
    w = re.search(r"stats: settings write: (\d+), p50 ([\d.]+) ms, p99 ([\d.]+) ms, "
                  r"max ([\d.]+) ms", out)
    f = re.search(r"stats: frames: (\d+), p50 ([\d.]+) ms, p99 ([\d.]+) ms, max ([\d.]+) ms",
                  out)
    loads = re.findall(r"stats: scene load (\w+): ([\d.]+) ms", out)
    held = [float(x) for x in re.findall(r"settings write ([\d.]+) ms", out)]
    return {
        "writes": int(w.group(1)), "p50": float(w.group(2)), "p99": float(w.group(3)),
        "max": float(w.group(4)), "frames": int(f.group(1)), "frame_max": float(f.group(4)),
        "loads": len(loads), "load_max": max(float(t) for _, t in loads),
        "slow_frame_write_max": max(held) if held else 0.0,
    }


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default="build-rel")
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--rounds", type=int, default=10)
    args = ap.parse_args()
    with open(os.path.join(TOP, "content", "build.json")) as f:
        scenes = json.load(f)["scenes"]

    times = scene_loads(args.build, scenes, args.runs)
    print("Every shipped scene loaded on its own, %d runs, ms (engine's scene load):\n" %
          args.runs)
    print("| scene | min | median | max |")
    print("|---|---|---|---|")
    for s in scenes:
        t = times[s]
        print("| %s | %.2f | %.2f | %.2f |" % (s, min(t), statistics.median(t), max(t)))
    worst = max(max(t) for t in times.values())
    print("\nslowest load of any scene: %.2f ms (goal <= 200 ms)\n" % worst)

    print("Scene-switching game run (%d rounds of Yard, Park, Town and the menu, five coin "
          "rewards a scene), %d runs:\n" % (args.rounds, args.runs))
    print("| run | settings writes | p50 ms | p99 ms | max ms | scene loads | slowest load ms "
          "| frames | slowest frame ms |")
    print("|---|---|---|---|---|---|---|---|---|")
    worst_write = 0.0
    for i in range(args.runs):
        r = switching_run(args.build, args.rounds)
        worst_write = max(worst_write, r["max"])
        print("| %d | %d | %.3f | %.3f | %.3f | %d | %.2f | %d | %.2f |" % (
            i + 1, r["writes"], r["p50"], r["p99"], r["max"], r["loads"], r["load_max"],
            r["frames"], r["frame_max"]))
    print("\nlongest settings write in any run: %.3f ms (goal: no frame held > 1 ms)" %
          worst_write)


if __name__ == "__main__":
    main()
