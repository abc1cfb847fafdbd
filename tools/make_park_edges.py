#!/usr/bin/env python3
"""Closes the park (content/scenes/Park.json): a hedge round it with walls behind it that the
dog cannot pass, and solid ground only a little beyond them, so a dog that gets outside falls
and its FallRecovery puts it back on the last safe ground it stood on.

Objects this tool adds carry the comment "park edge" and are replaced on every run; the
ground's collider is resized in place. Run from anywhere: python3 tools/make_park_edges.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
SCENE = os.path.join(ROOT, "scenes", "Park.json")
TAG = "park edge"
EDGE = 26.0
HEDGE = {"color": "#3f8a4a", "lit": True}
LEAVES = {"color": "#4f9a45", "lit": True}


def box(name, pos, size, material):
    return {"name": name, "position": [round(v, 3) for v in pos], "scale": [round(v, 3) for v in size],
            "components": [{"type": "MeshFilter", "kind": "box"},
                           {"type": "MeshRenderer", "material": material}]}


def top(name, pos, size, material):
    o = box(name, pos, size, material)
    o["components"][0]["kind"] = "sphere"
    return o


def hedge():
    parts = []
    step = 2.0
    n = int(2 * EDGE / step)
    for side in range(4):
        for i in range(n):
            t = -EDGE + (i + 0.5) * step
            x, z = [(t, -EDGE), (EDGE, t), (t, EDGE), (-EDGE, t)][side]
            sx, sz = (step + 0.1, 1.3) if side in (0, 2) else (1.3, step + 0.1)
            parts.append(box("Hedge", (x, 0.85, z), (sx, 1.7, sz), HEDGE))
            parts.append(top("Top", (x, 1.7, z), (sx * 0.9, 0.7, sz * 0.9), LEAVES))
    return {"name": "Hedge", "comment": TAG, "children": parts}


def walls():
    h, t = 3.0, 0.6
    span = 2 * EDGE + 2 * t
    out = []
    for name, pos, size in [("Edge North", (0, h / 2, EDGE), (span, h, t)),
                            ("Edge South", (0, h / 2, -EDGE), (span, h, t)),
                            ("Edge East", (EDGE, h / 2, 0), (t, h, span)),
                            ("Edge West", (-EDGE, h / 2, 0), (t, h, span))]:
        out.append({"name": name, "comment": TAG, "position": list(pos),
                    "components": [{"type": "BoxCollider", "size": list(size)}]})
    return out


def main():
    with open(SCENE) as f:
        scene = json.load(f)
    objs = [o for o in scene["objects"] if o.get("comment") != TAG]
    for o in objs:
        if o.get("name") == "Ground":
            for c in o["components"]:
                if c["type"] == "BoxCollider":
                    c["size"] = [int(2 * EDGE + 8), 1, int(2 * EDGE + 8)]
    at = next(i for i, o in enumerate(objs) if o.get("name") == "Ground") + 1
    scene["objects"] = objs[:at] + [hedge()] + walls() + objs[at:]
    with open(SCENE, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    print("closed content/scenes/Park.json with a hedge at %.0f m" % EDGE)


if __name__ == "__main__":
    main()
