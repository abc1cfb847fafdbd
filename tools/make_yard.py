#!/usr/bin/env python3
"""Writes the yard scene (content/scenes/Yard.json) and the shared art materials
(content/resources/Art/Materials/*.material, content/resources/Art/Dogs/Skin*.material).

The yard is built from primitives: a lawn inside a picket fence, a house with a gabled roof,
a kennel, trees, bushes, flowers, a pond and a path. Materials are files, not inline
values, so every post of the fence shares one material and the renderer draws them in one
batch. Run from anywhere: python3 tools/make_yard.py
"""
import json
import math
import os
import random

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

MATERIALS = {
    "Grass": {"color": "#67a84c"},
    "Meadow": {"color": "#86b35e"},
    "Path": {"color": "#cdb68a"},
    "Fence": {"color": "#fbf6ec", "glossiness": 0.1},
    "Wall": {"color": "#f4e3c4"},
    "Trim": {"color": "#ffffff"},
    "Roof": {"color": "#c8553d", "glossiness": 0.15},
    "Door": {"color": "#6b4a33"},
    "Window": {"color": "#a9d8f0", "glossiness": 0.8},
    "Kennel": {"color": "#d99a4e"},
    "KennelRoof": {"color": "#4f7cac"},
    "Dark": {"color": "#3b2e28"},
    "Trunk": {"color": "#8a5a3b"},
    "Leaves": {"color": "#4f9a45"},
    "LeavesLight": {"color": "#6fb553"},
    "Bush": {"color": "#3f8a4a"},
    "Water": {"color": [0.14, 0.40, 0.56, 0.74], "glossiness": 0.9, "castShadows": False, "waves": 1.0},
    "PondBed": {"color": "#2f5a66", "castShadows": False},
    "Shore": {"color": "#c3d5ce", "castShadows": False},
    "Stone": {"color": "#b9b2a6"},
    "FlowerRed": {"color": "#e8504a"},
    "FlowerYellow": {"color": "#f6cf3f"},
    "FlowerPink": {"color": "#f08cc0"},
    "FlowerWhite": {"color": "#fbfbf4"},
    "Stem": {"color": "#4c8a3a"},
    "Ball": {"color": "#e84a3c", "glossiness": 0.5},
    "Bowl": {"color": "#3d78c9", "glossiness": 0.6},
}

# One material per dog skin, by dog index.
SKINS = ["#d59b56", "#8a5a3b", "#3a3330", "#ece2d0", "#a6a6a8", "#c7773f"]


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def shape(name, kind, pos, size, mat, rot=(0, 0, 0), children=None):
    o = {
        "name": name,
        "position": [round(v, 3) for v in pos],
        "rotation": list(rot),
        "scale": [round(v, 3) for v in size],
        "components": [
            {"type": "MeshFilter", "kind": kind},
            {"type": "MeshRenderer", "material": "Art/Materials/" + mat},
        ],
    }
    if children:
        o["children"] = children
    return o


def group(name, pos, children, rot=(0, 0, 0)):
    return {"name": name, "position": list(pos), "rotation": list(rot), "children": children}


def fence(half):
    parts = []
    n = int(half * 2 / 1.5)
    for side in range(4):
        for i in range(n + 1):
            t = -half + i * (2 * half / n)
            x, z = [(t, -half), (half, t), (t, half), (-half, t)][side]
            if side == 0 and abs(t) < 1.6:
                continue  # the gate gap facing the camera
            parts.append(shape("Post", "box", (x, 0.55, z), (0.14, 1.1, 0.14), "Fence"))
            parts.append(shape("Cap", "cone", (x, 1.16, z), (0.2, 0.14, 0.2), "Fence"))
        for y in (0.4, 0.85):
            if side == 0:
                for sx in (-1, 1):
                    length = half - 1.6
                    parts.append(shape("Rail", "box", (sx * (1.6 + length / 2), y, -half), (length, 0.09, 0.05), "Fence"))
            elif side == 2:
                parts.append(shape("Rail", "box", (0, y, half), (2 * half, 0.09, 0.05), "Fence"))
            else:
                x = half if side == 1 else -half
                parts.append(shape("Rail", "box", (x, y, 0), (0.05, 0.09, 2 * half), "Fence"))
    return group("Fence", (0, 0, 0), parts)


# The edge of the world: a tall hedge round the meadow, far enough out that the trees stand
# inside it. tools/make_yard_gameplay.py puts a wall behind it that the dog cannot pass.
EDGE = 26.0


def hedge(half):
    parts = []
    step = 2.0
    n = int(2 * half / step)
    for side in range(4):
        for i in range(n):
            t = -half + (i + 0.5) * step
            x, z = [(t, -half), (half, t), (t, half), (-half, t)][side]
            sx, sz = (step + 0.1, 1.3) if side in (0, 2) else (1.3, step + 0.1)
            parts.append(shape("Hedge", "box", (x, 0.85, z), (sx, 1.7, sz), "Bush"))
            parts.append(shape("Top", "sphere", (x, 1.7, z), (sx * 0.9, 0.7, sz * 0.9), "Leaves"))
    return group("Hedge", (0, 0, 0), parts)


def house():
    w, h, d = 7.0, 3.4, 5.0
    parts = [
        shape("Walls", "box", (0, h / 2, 0), (w, h, d), "Wall"),
        shape("Base", "box", (0, 0.15, 0), (w + 0.2, 0.3, d + 0.2), "Stone"),
        shape("RoofFront", "ramp", (0, h + 0.9, -d / 4 - 0.15), (w + 0.6, 1.8, d / 2 + 0.3), "Roof"),
        shape("RoofBack", "ramp", (0, h + 0.9, d / 4 + 0.15), (w + 0.6, 1.8, d / 2 + 0.3), "Roof", rot=(0, 180, 0)),
        shape("Chimney", "box", (2.2, h + 1.6, 0.8), (0.6, 1.6, 0.6), "Stone"),
        shape("Door", "box", (0, 1.1, -d / 2 - 0.03), (1.1, 2.0, 0.08), "Door"),
        shape("Knob", "sphere", (0.38, 1.05, -d / 2 - 0.1), (0.09, 0.09, 0.09), "FlowerYellow"),
        shape("Step", "box", (0, 0.12, -d / 2 - 0.45), (1.8, 0.24, 0.8), "Stone"),
    ]
    for x in (-2.3, 2.3):
        parts.append(shape("Window", "box", (x, 2.0, -d / 2 - 0.03), (1.3, 1.1, 0.06), "Window"))
        parts.append(shape("Sill", "box", (x, 1.42, -d / 2 - 0.1), (1.5, 0.1, 0.2), "Trim"))
        parts.append(shape("Bar", "box", (x, 2.0, -d / 2 - 0.07), (0.07, 1.1, 0.03), "Trim"))
        parts.append(shape("Bar", "box", (x, 2.0, -d / 2 - 0.07), (1.3, 0.07, 0.03), "Trim"))
    return group("House", (-2.5, 0, 6.5), parts)


def kennel():
    parts = [
        shape("Box", "box", (0, 0.55, 0), (1.4, 1.1, 1.6), "Kennel"),
        shape("RoofL", "ramp", (0, 1.38, -0.42), (1.7, 0.55, 0.95), "KennelRoof"),
        shape("RoofR", "ramp", (0, 1.38, 0.42), (1.7, 0.55, 0.95), "KennelRoof", rot=(0, 180, 0)),
        shape("Hole", "box", (0, 0.45, -0.81), (0.6, 0.7, 0.04), "Dark"),
        shape("Arch", "cylinder", (0, 0.8, -0.81), (0.6, 0.04, 0.6), "Dark", rot=(90, 0, 0)),
        shape("Bowl", "cylinder", (0.95, 0.07, -0.9), (0.42, 0.14, 0.42), "Bowl"),
    ]
    return group("Kennel", (5.0, 0, 4.0), parts, rot=(0, -35, 0))


def tree(name, pos, scale):
    s = scale
    return group(name, pos, [
        shape("Trunk", "cylinder", (0, 1.1 * s, 0), (0.35 * s, 2.2 * s, 0.35 * s), "Trunk"),
        shape("Crown", "sphere", (0, 2.7 * s, 0), (2.2 * s, 2.0 * s, 2.2 * s), "Leaves"),
        shape("Crown2", "sphere", (0.5 * s, 3.3 * s, 0.3 * s), (1.4 * s, 1.3 * s, 1.4 * s), "LeavesLight"),
        shape("Crown3", "sphere", (-0.6 * s, 3.0 * s, -0.4 * s), (1.2 * s, 1.1 * s, 1.2 * s), "LeavesLight"),
    ])


def flowers(rng, centre, count, spread):
    parts = []
    colours = ["FlowerRed", "FlowerYellow", "FlowerPink", "FlowerWhite"]
    for i in range(count):
        x = centre[0] + rng.uniform(-spread, spread)
        z = centre[1] + rng.uniform(-spread * 0.4, spread * 0.4)
        hgt = rng.uniform(0.22, 0.36)
        parts.append(shape("Stem", "cylinder", (x, hgt / 2, z), (0.03, hgt, 0.03), "Stem"))
        parts.append(shape("Bloom", "sphere", (x, hgt, z), (0.14, 0.1, 0.14), rng.choice(colours)))
    return parts


def dog(name, pos, rot, skin, pointy=False, pose=-1):
    body = {
        "name": "Body",
        "components": [
            {"type": "SkinnedMeshRenderer", "material": "Art/Dogs/Skin%d" % skin},
            {"type": "DogModel", "pointyEars": pointy, "previewPose": pose},
        ],
    }
    return {"name": name, "position": list(pos), "rotation": list(rot), "children": [body]}


def yard():
    rng = random.Random(7)
    half = 12.0
    objects = [
        {"name": "Environment", "components": [{
            "type": "Environment",
            "skyTopColor": "#5f9fe0", "skyHorizonColor": "#dcebf5", "groundColor": "#8c7d5f",
            "ambientIntensity": 0.62, "fog": True, "fogColor": "#d7e6f0", "fogStart": 30, "fogEnd": 140}]},
        {"name": "Sun", "rotation": [48, -35, 0], "components": [{
            "type": "Light", "color": "#fff1dc", "intensity": 1.05, "shadows": True,
            "shadowStrength": 0.62, "shadowSoftness": 1.6, "shadowDistance": 40}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [0.9, 1.9, -4.3], "rotation": [13, -10, 0],
         "components": [{"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.1, "farClipPlane": 300}]},
        shape("Meadow", "plane", (0, -0.01, 0), (160, 1, 160), "Meadow"),
        shape("Lawn", "plane", (0, 0, 0), (2 * half, 1, 2 * half), "Grass"),
        shape("Path", "box", (0, 0.005, -7.2), (1.6, 0.02, 9.6), "Path"),
        fence(half),
        hedge(EDGE),
        house(),
        kennel(),
        pond(),
        tree("Tree", (-9, 0, 9), 1.2),
        tree("Tree", (8.5, 0, 9.5), 1.0),
        tree("Tree", (9.5, 0, -8), 0.9),
        tree("Tree", (-15, 0, 2), 1.4),
        tree("Tree", (16, 0, -3), 1.3),
        tree("Tree", (-4, 0, 18), 1.5),
        tree("Tree", (10, 0, 20), 1.6),
        group("Bushes", (0, 0, 0), [
            shape("Bush", "sphere", (x, 0.35, z), (s, s * 0.75, s), "Bush")
            for x, z, s in [(-7.5, 3.5, 1.1), (-6.6, 3.9, 0.8), (2.2, 3.7, 0.9), (3.0, 3.9, 0.7), (10.8, 1, 1.2)]
        ]),
        group("Flowers", (0, 0, 0), flowers(rng, (-2.5, 3.6), 14, 3.0) + flowers(rng, (-9.5, -8.5), 10, 1.6)),
        shape("Ball", "sphere", (2.3, 0.18, -1.6), (0.36, 0.36, 0.36), "Ball"),
        dog("Dog", (0, 0, 0), (0, 200, 0), 0),
    ]
    return {"objects": objects}


POSES = ["idle", "walk", "run", "jump", "swim", "bite", "sleep", "eat", "wag", "dead"]


def poses():
    """An art-preview scene: every pose side by side, each dog in another skin."""
    objects = yard()["objects"][:4]
    objects[2] = {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2.3, -5.2], "rotation": [20, 0, 0],
                  "components": [{"type": "Camera", "fieldOfView": 50, "nearClipPlane": 0.1}]}
    objects.append(shape("Lawn", "plane", (0, 0, 0), (30, 1, 30), "Grass"))
    for i, name in enumerate(POSES):
        x = (i % 5 - 2) * 1.35
        z = 0.0 if i < 5 else -1.9
        objects.append(dog("Dog " + name, (x, 0, z), (0, 235, 0), i % len(SKINS), pointy=(i % 3 == 2), pose=i))
    return {"objects": objects}


# The pond: stones round a pale shore line, a dark bed and the moving surface above it.
# tools/make_yard_gameplay.py puts the swimming volume on the same outline and height.
POND = (-6.5, 0, -4.5)
POND_SIZE = (5.2, 3.8)  # the water's oval, metres across
POND_SURFACE = 0.14     # height of the water's surface


def pond():
    w, d = POND_SIZE
    parts = [
        shape("Rim", "cylinder", (0, 0.04, 0), (w + 0.8, 0.08, d + 0.7), "Stone"),
        shape("Shore", "cylinder", (0, 0.05, 0), (w + 0.16, 0.1, d + 0.15), "Shore"),
        shape("Bed", "cylinder", (0, 0.07, 0), (w, 0.08, d), "PondBed"),
        shape("Water", "cylinder", (0, POND_SURFACE - 0.01, 0), (w, 0.02, d), "Water"),
    ]
    for p in parts:  # a smooth oval, not a polygon
        p["components"][0]["segments"] = 48
    return group("Pond", POND, parts)


def main():
    for name, m in MATERIALS.items():
        write(os.path.join(ROOT, "resources", "Art", "Materials", name + ".material"), dict(name=name, **m))
    for i, c in enumerate(SKINS):
        write(os.path.join(ROOT, "resources", "Art", "Dogs", "Skin%d.material" % i),
              {"name": "Dog skin %d" % i, "color": c, "glossiness": 0.12})
    write(os.path.join(ROOT, "scenes", "Yard.json"), yard())
    write(os.path.join(ROOT, "scenes", "DogPoses.json"), poses())
    print("wrote content/scenes/Yard.json and %d materials" % (len(MATERIALS) + len(SKINS)))


if __name__ == "__main__":
    main()
