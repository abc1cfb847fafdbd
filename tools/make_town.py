#!/usr/bin/env python3
"""Writes the town scene (content/scenes/Town.json), its materials
(content/resources/Art/Town/*.material), its clips and the templates its toys use.

The town is a crossroads of two streets with houses along them; each quarter holds one
place a player can find from the street:
  south-west  the ball court with a hoop and a ball to throw
  south-east  the market stall with vegetable baskets, the sled by its path, the frisbee lawn
  north-east  the dog's house, open at the front, with the bowl, the bed, the play corner
              and the pitching machine inside
  north-west  the lake, on layer "Water", with the jetty and the boat
  north end   the carousel on the town square
Street furniture from the world (hydrants, bones, lamps on the day-night clock, a parked
car) stands along the streets. Run from anywhere: python3 tools/make_town.py
"""
import json
import math
import os
import random

from scene_parts import water_effects

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
MAT = "Art/Town/"

MATERIALS = {
    "Asphalt": {"color": "#55585e", "glossiness": 0.05},
    "Line": {"color": "#f4f1e6"},
    "Kerb": {"color": "#c9c6bf"},
    "Pavement": {"color": "#b6b2aa"},
    "Grass": {"color": "#6aac4e"},
    "Meadow": {"color": "#83b35c"},
    "WallCream": {"color": "#f3e2bf"},
    "WallBlue": {"color": "#a9c8e8"},
    "WallPink": {"color": "#f0b9b4"},
    "WallMint": {"color": "#b8e0c2"},
    "WallYellow": {"color": "#f6dc7c"},
    "RoofRed": {"color": "#c8553d", "glossiness": 0.15},
    # The dog's house lets the sun in: its walls and roof cast no shadow into the room.
    "HouseWall": {"color": "#f3e2bf", "castShadows": False},
    "HouseRoof": {"color": "#c8553d", "glossiness": 0.15, "castShadows": False},
    "RoofSlate": {"color": "#56637a", "glossiness": 0.15},
    "RoofBrown": {"color": "#8d5a3a", "glossiness": 0.15},
    "Trim": {"color": "#ffffff"},
    "Door": {"color": "#6b4a33"},
    "Window": {"color": "#a9d8f0", "glossiness": 0.8},
    "Floorboards": {"color": "#c99a63"},
    "Rug": {"color": "#c75a7a"},
    "Wood": {"color": "#9a6a42"},
    "DarkWood": {"color": "#6e4a2f"},
    "Trunk": {"color": "#8a5a3b"},
    "Leaves": {"color": "#4f9a45"},
    "LeavesLight": {"color": "#6fb553"},
    "Bush": {"color": "#3f8a4a"},
    "Water": {"color": [0.14, 0.40, 0.56, 0.74], "glossiness": 0.9, "castShadows": False, "waves": 0.7},
    "LakeBed": {"color": "#2f5a66"},
    "Shore": {"color": "#c3d5ce", "castShadows": False},
    "Stone": {"color": "#b9b2a6"},
    "Court": {"color": "#d9814a"},
    "CourtLine": {"color": "#fbf6ec"},
    "Hoop": {"color": "#f05a28", "glossiness": 0.4},
    "Board": {"color": "#fafafa", "glossiness": 0.3},
    "Pole": {"color": "#3c4550", "glossiness": 0.4},
    "Net": {"color": [1.0, 1.0, 1.0, 0.55], "castShadows": False},
    "Ball": {"color": "#e8742c", "glossiness": 0.4},
    "TennisBall": {"color": "#d8e83a", "glossiness": 0.3},
    "Boat": {"color": "#e9e4d8", "glossiness": 0.3},
    "BoatStripe": {"color": "#2f6fb5"},
    "Sled": {"color": "#c0392b", "glossiness": 0.3},
    "Runner": {"color": "#3a3a3a", "glossiness": 0.6},
    "Rope": {"color": "#d8b878"},
    "AwningRed": {"color": "#e0483e"},
    "AwningWhite": {"color": "#fbf6ec"},
    "Basket": {"color": "#b98544"},
    "Carrot": {"color": "#f08a24"},
    "Tomato": {"color": "#e2352b", "glossiness": 0.5},
    "Cabbage": {"color": "#8cc84b"},
    "Carousel": {"color": "#f7c948", "glossiness": 0.3},
    "CarouselRoof": {"color": "#d94f8a", "glossiness": 0.3},
    "Brass": {"color": "#e0b84a", "glossiness": 0.8},
    "HorseWhite": {"color": "#fbfbf4"},
    "HorseBrown": {"color": "#a86a3d"},
    "Plaza": {"color": "#d8c9a8"},
    "Bowl": {"color": "#3d78c9", "glossiness": 0.6},
    "Food": {"color": "#9b5a2a"},
    "Bed": {"color": "#5a8fd6"},
    "Pillow": {"color": "#f4f0e6"},
    "Machine": {"color": "#3a9d6a", "glossiness": 0.4},
    "Frisbee": {"color": "#ff3f8e", "glossiness": 0.5},
    "Sign": {"color": "#2f4858"},
    "SignText": {"color": "#fbf6ec"},
    "FlowerRed": {"color": "#e8504a"},
    "FlowerYellow": {"color": "#f6cf3f"},
}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def r3(v):
    return [round(x, 3) for x in v]


def shape(name, kind, pos, size, mat, rot=(0, 0, 0), children=None, components=None, **extra):
    """A visible primitive (no collider)."""
    o = {"name": name, "position": r3(pos), "rotation": list(rot), "scale": r3(size),
         "components": [{"type": "MeshFilter", "kind": kind},
                        {"type": "MeshRenderer", "material": MAT + mat}] + (components or [])}
    if children:
        o["children"] = children
    o.update(extra)
    return o


def group(name, pos, children, rot=(0, 0, 0), components=None, **extra):
    o = {"name": name, "position": r3(pos), "rotation": list(rot), "children": children}
    if components:
        o["components"] = components
    o.update(extra)
    return o


def solid(name, pos, size, rot=(0, 0, 0), tag=None, layer=None, look=None, trigger=False):
    """A static box collider, visible when `look` names a material."""
    o = {"name": name, "position": r3(pos), "rotation": list(rot),
         "components": [{"type": "BoxCollider", "size": r3(size), "isTrigger": trigger}]}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    if look:
        o["children"] = [{"name": "Look", "scale": r3(size), "components": [
            {"type": "MeshFilter", "kind": "box"}, {"type": "MeshRenderer", "material": MAT + look}]}]
    return o


def trigger_box(name, pos, size, tag=None, layer=None, components=None, rot=(0, 0, 0)):
    o = {"name": name, "position": r3(pos), "rotation": list(rot),
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": r3(size)}] + (components or [])}
    if tag:
        o["tag"] = tag
    if layer:
        o["layer"] = layer
    return o


# ---- Streets and houses ----------------------------------------------------------------------

STREET_W = 7.0
STREET_LEN = 90.0


def streets():
    parts = [
        shape("Main Street", "box", (0, 0.01, 0), (STREET_W, 0.02, STREET_LEN), "Asphalt"),
        shape("Cross Street", "box", (0, 0.012, 0), (STREET_LEN, 0.02, STREET_W), "Asphalt"),
    ]
    # Dashed centre lines, broken at the crossing.
    for i in range(-22, 23):
        c = i * 2.0
        if abs(c) < STREET_W / 2 + 1:
            continue
        parts.append(shape("Dash", "box", (0, 0.025, c), (0.15, 0.01, 1.0), "Line"))
        parts.append(shape("Dash", "box", (c, 0.025, 0), (1.0, 0.01, 0.15), "Line"))
    # Zebra crossings on the four sides of the crossing.
    for k in range(6):
        off = -2.5 + k * 1.0
        for s in (-1, 1):
            parts.append(shape("Zebra", "box", (off, 0.026, s * (STREET_W / 2 + 1.2)), (0.5, 0.01, 1.8), "Line"))
            parts.append(shape("Zebra", "box", (s * (STREET_W / 2 + 1.2), 0.026, off), (1.8, 0.01, 0.5), "Line"))
    # Pavements along both streets (flat, so the dog runs on and off them).
    pw = 2.2
    half = STREET_LEN / 2
    seg = (half - STREET_W / 2) / 2
    for sx in (-1, 1):
        for sz in (-1, 1):
            cz = sz * (STREET_W / 2 + seg)
            parts.append(shape("Pavement", "box", (sx * (STREET_W / 2 + pw / 2), 0.015, cz), (pw, 0.03, 2 * seg), "Pavement"))
            parts.append(shape("Pavement", "box", (sx * (STREET_W / 2 + seg), 0.016, sz * (STREET_W / 2 + pw / 2)), (2 * seg, 0.03, pw), "Pavement"))
            parts.append(shape("Kerb", "box", (sx * (STREET_W / 2), 0.04, cz), (0.15, 0.08, 2 * seg), "Kerb"))
            parts.append(shape("Kerb", "box", (sx * (STREET_W / 2 + seg), 0.041, sz * (STREET_W / 2)), (2 * seg, 0.08, 0.15), "Kerb"))
    return group("Streets", (0, 0, 0), parts)


def house(name, pos, yaw, wall, roof, w=6.0, d=5.0, h=3.2):
    """A closed house facing -z in its own frame (door and windows on that side)."""
    parts = [
        shape("Walls", "box", (0, h / 2, 0), (w, h, d), wall),
        shape("Base", "box", (0, 0.12, 0), (w + 0.2, 0.24, d + 0.2), "Stone"),
        shape("RoofFront", "ramp", (0, h + 0.8, -d / 4 - 0.15), (w + 0.6, 1.6, d / 2 + 0.3), roof),
        shape("RoofBack", "ramp", (0, h + 0.8, d / 4 + 0.15), (w + 0.6, 1.6, d / 2 + 0.3), roof, rot=(0, 180, 0)),
        shape("Door", "box", (0, 1.05, -d / 2 - 0.03), (1.0, 1.9, 0.08), "Door"),
        shape("Step", "box", (0, 0.1, -d / 2 - 0.4), (1.6, 0.2, 0.7), "Stone"),
    ]
    for x in (-w / 2 + 1.3, w / 2 - 1.3):
        parts.append(shape("Window", "box", (x, 1.9, -d / 2 - 0.03), (1.1, 1.0, 0.06), "Window"))
        parts.append(shape("Sill", "box", (x, 1.35, -d / 2 - 0.09), (1.3, 0.09, 0.18), "Trim"))
    o = group(name, pos, parts, rot=(0, yaw, 0), components=[{"type": "BoxCollider", "center": [0, h / 2, 0], "size": [w, h, d]}])
    return o


def tree(name, pos, s):
    return group(name, pos, [
        shape("Trunk", "cylinder", (0, 1.1 * s, 0), (0.35 * s, 2.2 * s, 0.35 * s), "Trunk"),
        shape("Crown", "sphere", (0, 2.7 * s, 0), (2.2 * s, 2.0 * s, 2.2 * s), "Leaves"),
        shape("Crown2", "sphere", (0.5 * s, 3.3 * s, 0.3 * s), (1.4 * s, 1.3 * s, 1.4 * s), "LeavesLight"),
    ], components=[{"type": "CapsuleCollider", "center": [0, 1.1 * s, 0], "radius": 0.2 * s, "height": 2.2 * s}])


def sign(name, pos, yaw, mat):
    """A signpost with a coloured board: each place has one at its entrance."""
    return group(name, pos, [
        shape("Post", "cylinder", (0, 0.9, 0), (0.1, 1.8, 0.1), "DarkWood"),
        shape("Board", "box", (0, 1.8, 0), (1.4, 0.6, 0.08), "Sign"),
        shape("Emblem", "sphere", (0, 1.8, -0.06), (0.36, 0.36, 0.06), mat),
    ], rot=(0, yaw, 0))


# ---- Places ------------------------------------------------------------------------------------

COURT = (-17.0, 0.0, -22.0)   # centre of the ball court
HOOP_Z = 6.0                  # the hoop stands this far north of the court's centre
RING_H = 2.6
RING_R = 0.38


def court():
    cx, _, cz = COURT
    parts = [
        shape("Floor", "box", (0, 0.02, 0), (12, 0.04, 16), "Court"),
        shape("Centre Line", "box", (0, 0.045, 0), (12, 0.01, 0.12), "CourtLine"),
        shape("Key", "box", (0, 0.045, HOOP_Z - 2.2), (3.6, 0.01, 0.12), "CourtLine"),
        shape("Key L", "box", (-1.8, 0.045, HOOP_Z - 1.1), (0.12, 0.01, 2.2), "CourtLine"),
        shape("Key R", "box", (1.8, 0.045, HOOP_Z - 1.1), (0.12, 0.01, 2.2), "CourtLine"),
        shape("Circle", "cylinder", (0, 0.044, 0), (3.0, 0.01, 3.0), "CourtLine"),
        shape("Circle In", "cylinder", (0, 0.046, 0), (2.76, 0.01, 2.76), "Court"),
    ]
    return group("Ball Court", COURT, parts)


LAKE = (-25.0, 0.0, 24.0)     # centre of the lake
LAKE_W, LAKE_D = 22.0, 16.0   # inner size (x, z)
WATER_Y = 0.3                 # the water's surface
RIM_H = 0.5
GAP = 1.2                     # openings in the rim: the dog wades in, the boat stays in


def lake():
    cx, _, cz = LAKE
    hw, hd = LAKE_W / 2, LAKE_D / 2
    t = 0.4
    objs = [
        shape("Lake Bed", "box", (cx, 0.004, cz), (LAKE_W, 0.01, LAKE_D), "LakeBed"),
        shape("Lake Water", "box", (cx, WATER_Y - 0.01, cz), (LAKE_W, 0.02, LAKE_D), "Water"),
        # The swimming volume: layer and tag "Water" over the whole lake; the water itself
        # (WaterBody) with its splash and the rings swimmers leave.
        trigger_box("Lake", (cx, 0.4, cz), (LAKE_W, 0.8, LAKE_D), tag="Water", layer="Water",
                    components=[{"type": "WaterBody", "surfaceHeight": WATER_Y, "shoreWidth": 1.0,
                                 "splash": "Lake/Splash", "ripples": "Lake/Ripples",
                                 "splashSound": "Lake/Splash"}]),
    ]
    objs[-1]["children"] = water_effects()
    # A pale line where the water meets the stones.
    line = 0.12
    for name, pos, size in [("Shore N", (cx, WATER_Y + 0.004, cz + hd - line / 2), (LAKE_W, 0.01, line)),
                            ("Shore S", (cx, WATER_Y + 0.004, cz - hd + line / 2), (LAKE_W, 0.01, line)),
                            ("Shore W", (cx - hw + line / 2, WATER_Y + 0.004, cz), (line, 0.01, LAKE_D)),
                            ("Shore E", (cx + hw - line / 2, WATER_Y + 0.004, cz), (line, 0.01, LAKE_D))]:
        objs.append(shape(name, "box", pos, size, "Shore"))
    # Stone rim, with an opening in the middle of the east and south sides.
    east_x = cx + hw + t / 2
    seg_d = (LAKE_D - GAP) / 2
    seg_w = (LAKE_W - GAP) / 2
    rims = [
        ("Rim North", (cx, RIM_H / 2, cz + hd + t / 2), (LAKE_W + 2 * t, RIM_H, t)),
        ("Rim West", (cx - hw - t / 2, RIM_H / 2, cz), (t, RIM_H, LAKE_D)),
        ("Rim East N", (east_x, RIM_H / 2, cz + GAP / 2 + seg_d / 2), (t, RIM_H, seg_d)),
        ("Rim East S", (east_x, RIM_H / 2, cz - GAP / 2 - seg_d / 2), (t, RIM_H, seg_d)),
        ("Rim South W", (cx - GAP / 2 - seg_w / 2 - t / 2, RIM_H / 2, cz - hd - t / 2), (seg_w + t, RIM_H, t)),
        ("Rim South E", (cx + GAP / 2 + seg_w / 2 + t / 2, RIM_H / 2, cz - hd - t / 2), (seg_w + t, RIM_H, t)),
    ]
    for name, pos, size in rims:
        objs.append(solid(name, pos, size, look="Stone"))
    # The jetty: planks on posts reaching into the lake beside the opening.
    jx0 = cx + hw
    jz = cz + 3.0
    planks = [shape("Plank", "box", (-i * 0.55, RIM_H + 0.04, 0), (0.5, 0.08, 1.6), "Wood") for i in range(10)]
    posts = [shape("Post", "cylinder", (-i * 1.1, 0.3, s * 0.7), (0.16, 0.9, 0.16), "DarkWood")
             for i in range(5) for s in (-1, 1)]
    objs.append(group("Jetty", (jx0, 0, jz), planks + posts,
                      components=[{"type": "BoxCollider", "center": [-2.5, RIM_H + 0.04, 0], "size": [5.6, 0.08, 1.6]}]))
    return objs


STALL = (15.0, 0.0, -17.0)    # the market stall, its counter facing the main street (west)


def stall():
    parts = [
        shape("Counter", "box", (0, 0.5, 0), (1.2, 1.0, 5.0), "Wood"),
        shape("Counter Top", "box", (0, 1.02, 0), (1.4, 0.06, 5.2), "DarkWood"),
        shape("Back", "box", (1.6, 1.3, 0), (0.15, 2.6, 5.2), "Wood"),
    ]
    for s in (-1, 1):
        parts.append(shape("Post", "cylinder", (-0.6, 1.3, s * 2.5), (0.14, 2.6, 0.14), "DarkWood"))
        parts.append(shape("Post", "cylinder", (1.6, 1.3, s * 2.5), (0.14, 2.6, 0.14), "DarkWood"))
    # A striped awning sloping toward the street.
    for i in range(8):
        z = -2.45 + i * 0.7
        parts.append(shape("Awning", "box", (0.5, 2.75, z), (2.6, 0.06, 0.7), "AwningRed" if i % 2 == 0 else "AwningWhite",
                           rot=(0, 0, -12)))
    parts.append(shape("Sign", "box", (-0.65, 2.35, 0), (0.06, 0.45, 2.6), "Sign"))
    parts.append(shape("Sign Carrot", "sphere", (-0.7, 2.35, -0.8), (0.05, 0.3, 0.3), "Carrot"))
    parts.append(shape("Sign Tomato", "sphere", (-0.7, 2.35, 0), (0.05, 0.3, 0.3), "Tomato"))
    parts.append(shape("Sign Cabbage", "sphere", (-0.7, 2.35, 0.8), (0.05, 0.3, 0.3), "Cabbage"))
    return group("Market Stall", STALL, parts,
                 components=[{"type": "BoxCollider", "center": [0.2, 0.525, 0], "size": [1.6, 1.05, 5.2]}])


BASKETS = [("Carrot", -1.6, 3, 5), ("Tomato", 0.0, 4, 6), ("Cabbage", 1.6, 5, 8)]


def vegetable_model(kind):
    """The vegetable shown in a basket and loaded onto the sled."""
    if kind == "Carrot":
        return [shape("Root", "cone", (0, 0.12, 0), (0.14, 0.34, 0.14), "Carrot", rot=(180, 0, 0)),
                shape("Leaf", "cone", (0, 0.33, 0), (0.12, 0.14, 0.12), "Cabbage")]
    if kind == "Tomato":
        return [shape("Fruit", "sphere", (0, 0.12, 0), (0.26, 0.22, 0.26), "Tomato"),
                shape("Stalk", "cylinder", (0, 0.24, 0), (0.04, 0.05, 0.04), "Cabbage")]
    return [shape("Head", "sphere", (0, 0.15, 0), (0.34, 0.3, 0.34), "Cabbage")]


def baskets():
    objs = []
    for kind, dz, price, score in BASKETS:
        pile = []
        for i, (px, pz) in enumerate([(-0.12, -0.1), (0.12, 0.05), (0.0, 0.14), (0.05, -0.14)]):
            pile.append(group(kind + " %d" % i, (px, -0.09 + 0.03 * i, pz), vegetable_model(kind)))
        # The basket's origin is at its middle, where a tap (and the scenario's tap-on) aims.
        objs.append(group(kind + " Basket", (STALL[0] - 0.1, 1.3, STALL[2] + dz), [
            shape("Basket", "cylinder", (0, -0.13, 0), (0.7, 0.24, 0.7), "Basket"),
            shape("Rim", "cylinder", (0, 0.0, 0), (0.76, 0.04, 0.76), "DarkWood"),
        ] + pile, components=vegetable_components(kind, price, score)))
    return objs


def vegetable_components(kind, price, score):
    name = kind + " Basket"
    return [{"type": "BoxCollider", "center": [0, 0.0, 0], "size": [0.8, 0.6, 0.8]},
            {"type": "VegetableItem", "vegName": kind, "prices": price, "score": score, "vegObj": "Toys/" + kind,
             "dropClip": "Audio/Gold"},
            {"type": "TapTarget", "onTap": [{"target": name, "component": "VegetableItem", "method": "VegetableBasketClicked"},
                                            {"target": "Vegetable Shop", "component": "VegShopControl",
                                             "method": "VegetableBasketClicked", "arg": kind}]},
            {"type": "MessageEvents", "messages": [{"message": "Buy", "parameter": kind}]}]


SLED = (11.0, 0.0, -25.0)


def sled_path():
    stones = [shape("Path Stone", "cylinder", (SLED[0] - 1.6 + (i % 2) * 0.4, 0.02, SLED[2] - 4 + i * 1.1),
                    (0.8, 0.03, 0.7), "Stone") for i in range(10)]
    return group("Sled Path", (0, 0, 0), stones)


def sled_look():
    return [
        shape("Seat", "box", (0, 0.32, -0.85), (0.8, 0.12, 1.3), "Sled"),
        shape("Back", "box", (0, 0.45, -1.45), (0.8, 0.2, 0.1), "Sled"),
        shape("Side L", "box", (-0.4, 0.44, -0.85), (0.06, 0.14, 1.3), "Sled"),
        shape("Side R", "box", (0.4, 0.44, -0.85), (0.06, 0.14, 1.3), "Sled"),
        shape("Runner L", "box", (-0.32, 0.08, -0.8), (0.06, 0.06, 1.5), "Runner"),
        shape("Runner R", "box", (0.32, 0.08, -0.8), (0.06, 0.06, 1.5), "Runner"),
        shape("Strut", "box", (-0.32, 0.18, -0.45), (0.05, 0.22, 0.05), "Runner"),
        shape("Strut", "box", (0.32, 0.18, -0.45), (0.05, 0.22, 0.05), "Runner"),
        shape("Strut", "box", (-0.32, 0.18, -1.2), (0.05, 0.22, 0.05), "Runner"),
        shape("Strut", "box", (0.32, 0.18, -1.2), (0.05, 0.22, 0.05), "Runner"),
        shape("Tip L", "box", (-0.32, 0.17, -0.02), (0.06, 0.06, 0.25), "Runner", rot=(-40, 0, 0)),
        shape("Tip R", "box", (0.32, 0.17, -0.02), (0.06, 0.06, 0.25), "Runner", rot=(-40, 0, 0)),
    ]


HOUSE = (19.0, 0.0, 18.0)     # the dog's house, open toward the main street (west)
ROOM_W, ROOM_D, ROOM_H = 10.0, 12.0, 3.0   # inside size: x across the door, z deep


def dog_house():
    """A house whose front (-x) has a wide doorway; the room is furnished."""
    hx, _, hz = HOUSE
    t = 0.3
    door = 3.2
    side = (ROOM_D - door) / 2
    look = []
    walls = [
        ("Wall Back", (ROOM_W / 2 + t / 2, ROOM_H / 2, 0), (t, ROOM_H, ROOM_D + 2 * t)),
        ("Wall North", (0, ROOM_H / 2, ROOM_D / 2 + t / 2), (ROOM_W, ROOM_H, t)),
        ("Wall South", (0, ROOM_H / 2, -ROOM_D / 2 - t / 2), (ROOM_W, ROOM_H, t)),
        ("Wall Front N", (-ROOM_W / 2 - t / 2, ROOM_H / 2, door / 2 + side / 2), (t, ROOM_H, side + t)),
        ("Wall Front S", (-ROOM_W / 2 - t / 2, ROOM_H / 2, -door / 2 - side / 2), (t, ROOM_H, side + t)),
    ]
    objs = []
    for name, pos, size in walls:
        objs.append(solid(name, (hx + pos[0], pos[1], hz + pos[2]), size, look="HouseWall"))
    look += [
        shape("Lintel", "box", (-ROOM_W / 2 - t / 2, ROOM_H - 0.3, 0), (t + 0.02, 0.6, door), "HouseWall"),
        shape("Door Frame", "box", (-ROOM_W / 2 - t / 2 - 0.02, ROOM_H - 0.62, 0), (t + 0.06, 0.1, door + 0.2), "Trim"),
        shape("Floor", "box", (0, 0.012, 0), (ROOM_W, 0.02, ROOM_D), "Floorboards"),
        shape("Rug", "cylinder", (0.5, 0.026, 0), (4.0, 0.01, 3.0), "Rug"),
        shape("RoofA", "ramp", (0, ROOM_H + 0.9, ROOM_D / 4 + 0.2), (ROOM_W + 1.0, 1.8, ROOM_D / 2 + 0.4), "HouseRoof", rot=(0, 180, 0)),
        shape("RoofB", "ramp", (0, ROOM_H + 0.9, -ROOM_D / 4 - 0.2), (ROOM_W + 1.0, 1.8, ROOM_D / 2 + 0.4), "HouseRoof"),
        shape("Window N", "box", (1.5, 1.7, ROOM_D / 2 + t + 0.01), (1.6, 1.1, 0.05), "Window"),
        shape("Window S", "box", (1.5, 1.7, -ROOM_D / 2 - t - 0.01), (1.6, 1.1, 0.05), "Window"),
        shape("Window In N", "box", (1.5, 1.7, ROOM_D / 2 - 0.01), (1.6, 1.1, 0.03), "Window"),
        shape("Window In S", "box", (1.5, 1.7, -ROOM_D / 2 + 0.01), (1.6, 1.1, 0.03), "Window"),
        shape("Lamp", "sphere", (0, ROOM_H - 0.3, 0), (0.5, 0.35, 0.5), "FlowerYellow"),
    ]
    objs.append(group("Dog House", HOUSE, look))
    return objs


SPOTS = {  # local to the house: (x, z)
    "Bowl": (-2.6, 4.2),
    "Bed": (3.2, 3.8),
    "Play": (3.2, -3.8),
    "Pitch": (-0.9, -4.4),   # beside the machine, out of its line of fire
}
MACHINE = (-2.4, -5.0)     # the pitching machine, firing across the room (+z)


def spot_looks():
    hx, _, hz = HOUSE
    def at(key):
        x, z = SPOTS[key]
        return (hx + x, 0, hz + z)
    return [
        group("Bowl Look", at("Bowl"), [
            shape("Bowl", "cylinder", (0, 0.08, 0), (0.6, 0.16, 0.6), "Bowl"),
            shape("Food", "cylinder", (0, 0.15, 0), (0.48, 0.04, 0.48), "Food"),
            shape("Mat", "box", (0, 0.03, 0), (1.2, 0.02, 0.9), "Rug"),
        ]),
        group("Bed Look", at("Bed"), [
            shape("Frame", "box", (0, 0.15, 0), (2.0, 0.3, 1.6), "Wood"),
            shape("Cushion", "box", (0, 0.34, 0), (1.8, 0.14, 1.4), "Bed"),
            shape("Pillow", "box", (0.55, 0.45, 0), (0.5, 0.12, 1.0), "Pillow"),
            shape("Rim", "box", (0.95, 0.45, 0), (0.1, 0.3, 1.6), "Wood"),
        ]),
        group("Play Corner Look", at("Play"), [
            shape("Mat", "box", (0, 0.03, 0), (2.4, 0.02, 2.0), "AwningWhite"),
            shape("Toy Ball", "sphere", (-0.5, 0.15, 0.4), (0.3, 0.3, 0.3), "Ball"),
            shape("Toy Box", "box", (0.7, 0.3, -0.5), (0.7, 0.6, 0.6), "WallBlue"),
            shape("Toy Ring", "cylinder", (0.2, 0.05, -0.2), (0.5, 0.06, 0.5), "FlowerYellow"),
        ]),
    ]


CAROUSEL = (0.0, 0.0, 38.0)   # the carousel on the square at the north end of the main street


def carousel_look():
    horses = []
    for i in range(8):
        a = i * 45
        rad = math.radians(a)
        x, z = 2.2 * math.cos(rad), 2.2 * math.sin(rad)
        mat = "HorseWhite" if i % 2 == 0 else "HorseBrown"
        horses.append(shape("Pole", "cylinder", (x, 1.4, z), (0.08, 2.4, 0.08), "Brass"))
        horses.append(group("Horse", (x, 0.9 + 0.15 * (i % 2), z), [
            shape("Body", "box", (0, 0, 0), (0.3, 0.35, 0.8), mat),
            shape("Neck", "box", (0, 0.25, 0.35), (0.22, 0.45, 0.2), mat, rot=(-25, 0, 0)),
            shape("Head", "box", (0, 0.45, 0.5), (0.2, 0.2, 0.35), mat),
            shape("Saddle", "box", (0, 0.19, -0.05), (0.32, 0.05, 0.3), "CarouselRoof"),
        ], rot=(0, -a, 0)))
    ride = group("Ride", (0, 0, 0), [
        shape("Platform", "cylinder", (0, 0.25, 0), (6.0, 0.2, 6.0), "Carousel"),
        shape("Centre", "cylinder", (0, 1.6, 0), (0.9, 2.8, 0.9), "CarouselRoof"),
        shape("Canopy", "cone", (0, 3.6, 0), (6.6, 1.4, 6.6), "CarouselRoof"),
        shape("Canopy Rim", "cylinder", (0, 2.95, 0), (6.6, 0.25, 6.6), "Carousel"),
        shape("Flag", "cone", (0, 4.6, 0), (0.3, 0.6, 0.3), "FlowerYellow"),
    ] + horses)
    base = [
        shape("Plaza", "cylinder", (0, 0.01, 0), (16, 0.02, 16), "Plaza"),
        shape("Base", "cylinder", (0, 0.08, 0), (6.4, 0.16, 6.4), "Stone"),
    ]
    return base, ride


LAWN = (17.0, 0.0, -38.0)     # the frisbee lawn south of the market
LAWN_SIZE = (14.0, 14.0)


def lawn_look():
    lx, _, lz = LAWN
    w, d = LAWN_SIZE
    parts = [shape("Grass", "box", (0, 0.01, 0), (w, 0.02, d), "Grass")]
    for i in range(12):
        x = -w / 2 + (i % 6) * (w / 5)
        z = -d / 2 if i < 6 else d / 2
        if i in (2, 3):
            continue  # the way in from the south
        parts.append(shape("Hedge", "sphere", (x, 0.35, z), (1.2, 0.7, 0.9), "Bush"))
    for k, (x, z) in enumerate([(-5, -2), (-4.4, 3), (5.2, 1), (4.5, -4.5)]):
        parts.append(shape("Flower", "sphere", (x, 0.2, z), (0.25, 0.2, 0.25), "FlowerRed" if k % 2 else "FlowerYellow"))
    return group("Frisbee Lawn", LAWN, parts)


def hoop_look():
    cx, _, cz = COURT
    hz = cz + HOOP_Z
    parts = [
        shape("Pole", "cylinder", (0, (RING_H + 0.8) / 2, 0.9), (0.16, RING_H + 0.8, 0.16), "Pole"),
        shape("Arm", "box", (0, RING_H + 0.35, 0.55), (0.1, 0.1, 0.7), "Pole"),
        shape("Board", "box", (0, RING_H + 0.45, 0.2), (1.8, 1.1, 0.06), "Board"),
        shape("Square", "box", (0, RING_H + 0.3, 0.165), (0.6, 0.45, 0.01), "Hoop"),
        shape("Square In", "box", (0, RING_H + 0.3, 0.16), (0.5, 0.35, 0.01), "Board"),
        shape("Net", "cone", (0, RING_H - 0.42, -RING_R - 0.05), (0.76, 0.85, 0.76), "Net", rot=(180, 0, 0)),
    ]
    for i in range(12):
        a = math.radians(i * 30)
        parts.append(shape("Ring", "sphere", (RING_R * math.cos(a), RING_H, -RING_R - 0.05 + RING_R * math.sin(a)),
                           (0.06, 0.06, 0.06), "Hoop"))
    return group("Hoop", (cx, 0, hz), parts)


def town():
    rng = random.Random(14)
    objects = [
        {"name": "Environment", "components": [{
            "type": "Environment",
            "skyTopColor": "#5f9fe0", "skyHorizonColor": "#dcebf5", "groundColor": "#8c7d5f",
            "ambientIntensity": 0.62, "fog": True, "fogColor": "#d7e6f0", "fogStart": 40, "fogEnd": 170}]},
        {"name": "Sun", "rotation": [50, -30, 0], "components": [{
            "type": "Light", "color": "#fff1dc", "intensity": 1.05, "shadows": True,
            "shadowStrength": 0.6, "shadowSoftness": 1.6, "shadowDistance": 45}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2.0, -34.0], "rotation": [12, 0, 0],
         "components": [{"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.1, "farClipPlane": 300}]},
        shape("Meadow", "plane", (0, -0.01, 0), (160, 1, 160), "Meadow"),
        streets(),
        court(),
        hoop_look(),
        sled_path(),
        stall(),
        lawn_look(),
    ] + lake() + baskets() + dog_house() + spot_looks()
    base, ride = carousel_look()
    ride["children"].append({"name": "Ride Camera", "active": False, "position": [0, 2.2, -2.9], "rotation": [14, 35, 0],
                             "components": [{"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.1, "farClipPlane": 300}]})
    objects.append(group("Carousel", CAROUSEL, base + [ride], components=[
        {"type": "CapsuleCollider", "center": [0, 1.5, 0], "radius": 3.2, "height": 3.0},
        {"type": "Animation", "clip": "Clips/Carousel", "playAutomatically": True}]))
    # Houses along the streets (their fronts face the street).
    row = [
        ("House W1", (-9.5, 0, -6.0), 90, "WallCream", "RoofRed"),
        ("House W2", (-9.5, 0, 6.5), 90, "WallPink", "RoofSlate"),
        ("House W3", (-9.5, 0, 36.0), 90, "WallMint", "RoofBrown"),
        ("House E1", (9.5, 0, -6.5), -90, "WallBlue", "RoofBrown"),
        ("House E2", (9.5, 0, 32.0), -90, "WallYellow", "RoofRed"),
        ("House S1", (-32.0, 0, -9.5), 0, "WallYellow", "RoofSlate"),
        ("House S2", (32.0, 0, -9.5), 0, "WallPink", "RoofRed"),
        ("House N1", (-38.0, 0, 9.5), 180, "WallBlue", "RoofRed"),
        ("House N2", (34.0, 0, 9.5), 180, "WallCream", "RoofSlate"),
    ]
    for name, pos, yaw, wall, roof in row:
        objects.append(house(name, pos, yaw, wall, roof))
    # Trees on the meadow, away from the places.
    keep_out = [(-24, 22, 15), (18, 20, 11), (-17, -22, 10), (16, -22, 11), (0, 40, 9), (16, -40, 9)]
    n = 0
    while n < 26:
        x, z = rng.uniform(-60, 60), rng.uniform(-55, 55)
        if abs(x) < 12 or abs(z) < 12:
            continue
        if any(math.hypot(x - kx, z - kz) < kr for kx, kz, kr in keep_out):
            continue
        objects.append(tree("Tree", (x, 0, z), rng.uniform(0.9, 1.5)))
        n += 1
    return objects


# ---- Play: the components of each place ----------------------------------------------------------

def ball_court_play():
    """The hoop's tagged colliders and trigger volumes, and the ball to throw."""
    cx, _, cz = COURT
    hz = cz + HOOP_Z
    ring_z = hz - RING_R - 0.05
    objs = [
        solid("Court Floor", (cx, 0.02, cz), (12, 0.04, 16), tag="floor"),
        solid("Hoop Board", (cx, RING_H + 0.45, hz + 0.2), (1.8, 1.1, 0.06), tag="board"),
        solid("Hoop Pole", (cx, (RING_H + 0.8) / 2, hz + 0.9), (0.16, RING_H + 0.8, 0.16), tag="pole"),
        {"name": "Ring Centre", "position": [cx, RING_H, ring_z]},
        trigger_box("RingTrigger", (cx, RING_H - 0.02, ring_z), (0.56, 0.06, 0.56)),
        # Well below the ring trigger (more than a ball and a step apart), so a falling ball
        # always enters the ring's volume first.
        trigger_box("NetTrigger", (cx, RING_H - 0.7, ring_z), (0.5, 0.3, 0.5)),
        # The column under the ring: a ball that ends up slow and low in it fell past the ring.
        trigger_box("PlayZone", (cx, 1.5, ring_z), (1.2, 3.0, 1.2)),
    ]
    for i in range(12):
        a = math.radians(i * 30)
        objs.append({"name": "Ring", "tag": "ring", "position": r3((cx + RING_R * math.cos(a), RING_H, ring_z + RING_R * math.sin(a))),
                     "components": [{"type": "SphereCollider", "radius": 0.03}]})
    for name, pos, size in [("Out North", (cx, 5, cz + 9.5), (14, 10, 1)), ("Out South", (cx, 5, cz - 9.5), (14, 10, 1)),
                            ("Out West", (cx - 7.5, 5, cz), (1, 10, 18)), ("Out East", (cx + 7.5, 5, cz), (1, 10, 18))]:
        objs.append(trigger_box("Court " + name, pos, size, tag="deadZone"))
    # The ball waits on a stand (not "floor": only bounces after a throw count).
    objs.append(solid("Ball Stand", (cx, 0.2, cz + 0.5), (0.5, 0.4, 0.5), look="Pole"))
    objs.append(shape("Ball", "sphere", (cx, 0.55, cz + 0.5), (0.3, 0.3, 0.3), "Ball", tag="Ball", components=[
        {"type": "SphereCollider", "radius": 0.5},
        {"type": "Rigidbody", "mass": 0.6, "drag": 0.1, "angularDrag": 0.5, "bounciness": 0.6},
        {"type": "AudioSource", "playOnAwake": False},
        {"type": "BallControl", "ring": "Ring Centre", "whoosh": ["Audio/Jump"]},
        {"type": "ThrowControl"}]))
    return objs


def market_play():
    return [{"name": "Vegetable Shop", "position": r3(STALL), "components": [
        {"type": "VegShopControl", "Vegetables": [k + " Basket" for k, _, _, _ in BASKETS]}]}]


def sled_play():
    """The sled: a body with a joint (connected to the dog when hitched), its rope and load."""
    return [group("Sled", SLED, sled_look() + [
        shape("Rope", "box", (0, 0.35, 0.2), (0.05, 0.05, 0.5), "Rope", active=False),
        {"name": "Load", "position": [0, 0.4, -0.85]},
        trigger_box("Hitch Area", (0, 0.5, -0.6), (2.6, 1.2, 3.4), components=[]),
    ], rot=(0, 0, 0), components=[
        {"type": "BoxCollider", "center": [0, 0.3, -0.85], "size": [0.8, 0.4, 1.3]},
        {"type": "Rigidbody", "mass": 3, "angularDrag": 0.5, "constraints": 80},
        {"type": "ConfigurableJoint"},
        {"type": "SledControl", "RopeObj": "Sled/Rope", "conJoint": "Sled", "VegTrans": "Sled/Load"},
        {"type": "MessageEvents", "messages": [{"message": "Hitch", "parameter": "Sled"}]}])]


BOAT = (LAKE[0] + LAKE_W / 2 - 4.0, 0.45, LAKE[2] - 4.0)   # moored south of the opening


def boat_play():
    hull = [
        shape("Hull", "box", (0, 0, 0), (1.4, 0.5, 3.0), "Boat"),
        shape("Bow", "ramp", (0, 0, 1.85), (1.4, 0.5, 0.7), "Boat", rot=(0, 180, 0)),
        shape("Stripe", "box", (0, 0.12, 0), (1.42, 0.08, 3.02), "BoatStripe"),
        shape("Bench", "box", (0, 0.3, -0.6), (1.3, 0.1, 0.4), "Wood"),
        shape("Bench", "box", (0, 0.3, 0.7), (1.3, 0.1, 0.4), "Wood"),
        shape("Oar", "box", (0.8, 0.3, 0), (0.06, 0.06, 2.0), "DarkWood", rot=(0, 15, 0)),
    ]
    boarding = {"name": "Boarding", "position": [0, 0, 0], "layer": "Boat", "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [4.0, 2.0, 5.0]},
        {"type": "AudioSource", "clip": "Audio/Splash", "playOnAwake": False},
        {"type": "ScenDriveCarAction", "audioSource": "Boat/Boarding", "itemCollider": "Boat/Seat",
         "shipController": "Boat"}]}
    seat = {"name": "Seat", "layer": "Boat", "position": [0, 0.45, -0.3],
            "components": [{"type": "BoxCollider", "size": [0.8, 0.4, 0.8]}]}
    return [group("Boat", BOAT, hull + [boarding, seat], layer="Boat", components=[
        {"type": "BoxCollider", "size": [1.4, 0.5, 3.4]},
        {"type": "Rigidbody", "mass": 1, "drag": 0.5, "angularDrag": 2, "constraints": 80},
        {"type": "ShipFloatAI", "waterLevel": WATER_Y, "floatHeight": 0.5, "bounceDamp": 0.3,
         "buoyancyCentreOffset": [0, -0.15, 0]},
        {"type": "ShipController", "enabled": False, "velocity": 4, "driveCar": "Boat/Boarding", "rig": "Boat"},
        {"type": "MessageEvents", "messages": [{"message": "Ride", "parameter": "Boat"}]}])]


SPOT_ACTIONS = {"Bowl": ("Eat", 4), "Bed": ("Sleep", 6), "Play": ("Tennis", 4), "Pitch": ("PitchMachine", 4)}


def house_play():
    hx, _, hz = HOUSE
    objs = []
    px, pz = MACHINE
    objs.append(group("Pitching Machine", (hx + px, 0, hz + pz), [
        shape("Stand", "cylinder", (0, 0.3, 0), (0.2, 0.6, 0.2), "Pole"),
        shape("Body", "box", (0, 0.75, 0), (0.7, 0.45, 0.8), "Machine"),
        shape("Barrel", "cylinder", (0, 0.85, 0.5), (0.22, 0.5, 0.22), "Pole", rot=(80, 0, 0)),
        shape("Hopper", "cone", (0, 1.15, -0.15), (0.5, 0.35, 0.5), "TennisBall", rot=(180, 0, 0)),
    ], components=[
        {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [0.7, 1.0, 0.8]},
        {"type": "ScenePitchingMachineAction", "projectile": "Toys/PitchBall", "shootClip": "Audio/Jump"}]))
    for key, (action, seconds) in SPOT_ACTIONS.items():
        x, z = SPOTS[key]
        spot = {"type": "InDoorControl", "ActionName": action, "actionTime": seconds}
        if key == "Pitch":
            spot["PitchingMachine"] = "Pitching Machine"
            spot["canControl"] = True
        objs.append(trigger_box(key + "Spot", (hx + x, 0.6, hz + z), (1.8, 1.2, 1.8), components=[
            spot, {"type": "MessageEvents", "messages": [{"message": action, "parameter": "Spot"}]}]))
    return objs


def carousel_play():
    cx, _, cz = CAROUSEL
    return [
        trigger_box("Carousel Gate", (cx, 0.6, cz - 4.3), (3.0, 1.2, 1.6), components=[
            {"type": "ThemeEnterControl", "IsAutoExit": True, "AniSet": "Carousel",
             "Sounds": "Carousel Music", "PlayCamera": "Carousel/Ride/Ride Camera"},
            {"type": "MessageEvents", "messages": [{"message": "Ride", "parameter": "Carousel"}]}]),
        # What is on only while riding: the ride's music and its Exit button.
        {"name": "Carousel Music", "active": False, "position": r3(CAROUSEL),
         "components": [{"type": "AudioSource", "clip": "Audio/Music/Menu", "loop": True}],
         "children": [ride_exit_button()]},
    ]


def ride_exit_button():
    """A screen-space Exit button for the ride (the HUD is hidden while riding)."""
    return {"name": "Ride Canvas", "layer": "UI", "components": [
        {"type": "RectTransform"},
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5, "sortingOrder": 12}],
        "children": [{"name": "Exit", "layer": "UI", "components": [
            {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
             "anchoredPosition": [-24, 24], "sizeDelta": [170, 64]},
            {"type": "Image", "color": "#e85a9b"},
            {"type": "Button", "onClick": [{"target": "Carousel Gate", "component": "ThemeEnterControl",
                                            "method": "Exit"}]}],
            "children": [{"name": "Label", "layer": "UI", "components": [
                {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                {"type": "Text", "text": "Exit", "fontSize": 30, "alignment": 4, "color": "#ffffff",
                 "raycastTarget": False}]}]}]}


def frisbee_play():
    lx, _, lz = LAWN
    w, d = LAWN_SIZE
    return [
        solid("Lawn Field", (lx, -0.05, lz), (w, 0.1, d)),
        shape("Frisbee", "cylinder", (lx + 1.5, 0.05, lz - d / 2 + 3.0), (0.9, 0.1, 0.9), "Frisbee", tag="Frisbee", components=[
            {"type": "BoxCollider", "size": [1.4, 3.0, 1.4]},
            {"type": "ToyFrisbee", "floor": "Lawn Field", "distance_y": 0.05,
             "frisbeeshoot": "Audio/Jump", "frisbeedown": "Audio/Click"}]),
    ]


LAMPS = [(4.8, -24), (-4.8, -16), (4.8, -8), (-4.8, 14), (4.8, 22), (-4.8, 30), (-16, -4.8), (16, 4.8)]


def street_items():
    """The world's street furniture: lamps on the day-night clock, hydrants, bones, a car."""
    objs = []
    names = ["Lamp %d" % i for i in range(len(LAMPS))]
    for name, (x, z) in zip(names, LAMPS):
        objs.append({"template": "Items/LampPost", "name": name, "position": [x, 0, z]})
    for i, (x, z) in enumerate([(5.4, -11), (-5.4, 9), (-5.4, -27)]):
        objs.append({"template": "Items/FireHydrant", "name": "Hydrant %d" % i, "position": [x, 0, z]})
    for i, (x, z, yaw) in enumerate([(1.5, -21, 30), (-12, -3, 80), (10, 27, 140), (6, 26, 10)]):
        objs.append({"template": "Items/Bone", "name": "Bone %d" % i, "position": [x, 0.15, z], "rotation": [0, yaw, 90]})
    objs.append({"template": "Cars/ParkedCar", "name": "ParkedCar", "position": [2.3, 0.7, 18], "rotation": [0, 0, 0]})
    def calls(method):
        return [{"target": n, "component": "SceneLampPost", "method": method} for n in names]
    objs.append({"name": "Sky", "components": [{
        "type": "SkyWeather", "hour": 8, "secondsPerHour": 60, "nightStartHour": 19, "dayStartHour": 6,
        "sun": "Sun", "environment": "Environment",
        "onNightTime": calls("OnNightActions"), "onDayTime": calls("OnDayActions")}]})
    return objs


def play_layer():
    """Ground, cameras, sound and the player loader."""
    def rig(name, offset, active):
        return {"name": name, "active": active,
                "components": [{"type": "StateDrivenCamera", "mainCamera": "Main Camera"}],
                "children": [{"name": "Follow Cam", "components": [{
                    "type": "VirtualCamera", "followOffset": offset, "trackedObjectOffset": [0, 0.45, 0.4],
                    "positionDamping": 0.35, "aimDamping": 0.15}]}]}
    return street_items() + ball_court_play() + market_play() + sled_play() + boat_play() + house_play() + carousel_play() + frisbee_play() + [
        solid("Ground", (0, -0.5, 0), (160, 1, 160), tag="Floor"),
        rig("CameraRig", [0, 1.9, -4.2], True),
        rig("CameraRigSmall", [0, 1.3, -3.0], False),
        {"name": "Audio Manager",
         "components": [{"type": "AudioManager", "backgroundSource": "Audio Manager/Music",
                         "uiSource": "Audio Manager/Interface", "buttonSource": "Audio Manager/Click",
                         "levelUpClip": "Audio/LevelUp", "coinsClip": "Audio/Gold"}],
         "children": [
             {"name": "Music", "components": [{"type": "AudioSource", "clip": "Audio/Music/Yard",
                                               "loop": True, "volume": 0.5}]},
             {"name": "Interface", "components": [{"type": "AudioSource", "playOnAwake": False}]},
             {"name": "Click", "components": [{"type": "AudioSource", "clip": "Audio/Click",
                                               "playOnAwake": False}]}]},
        {"name": "PlayerParent", "position": [0, 0, -30], "rotation": [0, 0, 0]},
        {"name": "PlayerLoader", "components": [{
            "type": "OutDoorLoadDogs", "cameraDriven": "CameraRig", "cameraDrivenSmall": "CameraRigSmall",
            "playerCamera": "Main Camera", "playerParent": "PlayerParent", "isLoadUI": True}]},
    ]


def templates():
    """The ball the pitching machine fires, the vegetables loaded on the sled, the ride's clip."""
    res = os.path.join(ROOT, "resources")
    write(os.path.join(res, "Toys", "PitchBall.json"), {
        "comment": "A tennis ball fired by the pitching machine; it removes itself after 5 s.",
        "object": shape("PitchBall", "sphere", (0, 0, 0), (0.24, 0.24, 0.24), "TennisBall", components=[
            {"type": "SphereCollider", "radius": 0.5},
            {"type": "Rigidbody", "mass": 20, "angularDrag": 0.2},
            {"type": "Projectile"}])})
    for kind, _, _, _ in BASKETS:
        write(os.path.join(res, "Toys", kind + ".json"), {
            "comment": "A bought vegetable, as it sits on the sled.",
            "object": group(kind, (0, 0, 0), vegetable_model(kind))})
    write(os.path.join(res, "Clips", "Carousel.json"), {
        "comment": "One turn of the carousel's ride.",
        "length": 10.0, "loop": False,
        "curves": [{"path": "Ride", "property": "rotation", "keys": [[0, [0, 0, 0]], [10, [0, 360, 0]]]},
                   {"path": "Ride/Ride Camera", "property": "position", "keys": [[0, [0, 2.2, -2.9]], [5, [0, 2.6, -2.9]], [10, [0, 2.2, -2.9]]]}]})


def main():
    for name, m in MATERIALS.items():
        write(os.path.join(ROOT, "resources", "Art", "Town", name + ".material"), dict(name=name, **m))
    templates()
    scene = {"comment": "The town: generated by tools/make_town.py (edit the script, not this file).",
             "objects": town() + play_layer()}
    write(os.path.join(ROOT, "scenes", "Town.json"), scene)
    print("wrote content/scenes/Town.json (%d root objects) and %d materials" % (len(scene["objects"]), len(MATERIALS)))


if __name__ == "__main__":
    main()
