#!/usr/bin/env python3
"""Lines the park's path with street lamps (content/scenes/Park.json): a pair every 12 m
beside the two that stand at z 8, each wired to the sky's clock like those (lit at night,
out by day), so a dog walking the path at night goes from one pool of light to the next.

Objects this tool adds carry the comment "park lamps" and are replaced on every run, with
their entries in the sky's event lists. After running it, rebake the park's navigation mesh
(tools/bake_navmesh.sh): the posts are static colliders. Run from anywhere:
python3 tools/make_park_lamps.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
SCENE = os.path.join(ROOT, "scenes", "Park.json")
TAG = "park lamps"
SIDE_X = 2.5               # the path is 3 m wide, centred on x 0
ROWS_Z = (-4.0, 20.0)      # the first pair stands at z 8


def lamps():
    out = []
    for i, z in enumerate(ROWS_Z):
        for side, x in (("L", -SIDE_X), ("R", SIDE_X)):
            out.append({"template": "Items/LampPost", "name": "PathLamp%d%s" % (i, side), "comment": TAG,
                        "position": [x, 0, z]})
    return out


def main():
    with open(SCENE) as f:
        scene = json.load(f)
    objs = [o for o in scene["objects"] if o.get("comment") != TAG]
    added = lamps()
    names = {o["name"] for o in added}
    for o in objs:
        for c in o.get("components", []):
            if c.get("type") != "SkyWeather":
                continue
            for event, method in (("onNightTime", "OnNightActions"), ("onDayTime", "OnDayActions")):
                calls = [e for e in c.get(event, []) if e.get("target") not in names]
                calls += [{"target": n, "component": "SceneLampPost", "method": method}
                          for n in sorted(names)]
                c[event] = calls
    scene["objects"] = objs + added
    with open(SCENE, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    print("added %d lamps to content/scenes/Park.json" % len(added))


if __name__ == "__main__":
    main()
