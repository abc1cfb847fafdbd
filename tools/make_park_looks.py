#!/usr/bin/env python3
"""Gives the park's things their look, from primitives like the rest of the art:

- the fire hydrant (content/resources/Items/FireHydrant.json): a base flange, a barrel, a
  bonnet with its operating nut, two side outlets and a front pumper outlet with caps;
- the crate (Items/Crate.json): planks with gaps over a dark inside, corner posts and a
  cross brace on two sides;
- the lamp post (Items/LampPost.json): a footed pole with a collar, and a hexagonal lantern
  with a roof and finial around its glowing glass ("Head", whose beam the lamp switches);
- the park's minimap (content/scenes/Park.json, RadarCanvas): a round map in a rim with a
  name plate under it.

The templates are shared with the town. Only the parts this tool makes are replaced on a
rerun: look parts carry the comment "item look" and minimap parts "park map"; everything
else on the objects (their colliders, actions, the water jet, lights, the Head's own
components) is kept. Run from anywhere: python3 tools/make_park_looks.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
ITEMS = os.path.join(ROOT, "resources", "Items")
PARK = os.path.join(ROOT, "scenes", "Park.json")
LOOK = "item look"
MAP = "park map"

# Parts that older versions of the templates had in place of the look parts.
OLD_PARTS = {"FireHydrant": {"Cap", "Nozzle"}, "LampPost": {"Pole"}, "Crate": set()}


def r3(v):
    return [round(float(x), 4) for x in v]


def part(name, kind, pos, size, material, rot=None, segments=None, scale=None):
    """One primitive of a look: a mesh of `size` metres placed at `pos` (spheres take their
    diameter from size x; `scale` squashes them)."""
    mf = {"type": "MeshFilter", "kind": kind, "size": r3(size)}
    if segments:
        mf["segments"] = segments
    o = {"name": name, "comment": LOOK, "position": r3(pos),
         "components": [mf, {"type": "MeshRenderer", "material": material}]}
    if rot:
        o["rotation"] = r3(rot)
    if scale:
        o["scale"] = r3(scale)
    return o


# ---- Fire hydrant ---------------------------------------------------------------------------
# The object's origin is its foot, so a scene stands it on the ground at the ground's height
# (it used to be the middle of its 0.8 m height; the park's hydrant is moved down to match).

RED = {"color": "#d8322a", "glossiness": 0.45}
DARK_RED = {"color": "#a8221d", "glossiness": 0.4}
STEEL = {"color": "#c9cdd2", "glossiness": 0.6}
BRASS = {"color": "#c99a3c", "glossiness": 0.6}


def hydrant():
    b = 0.0  # ground
    parts = [
        part("Flange", "cylinder", (0, b + 0.03, 0), (0.48, 0.06, 0.48), DARK_RED, segments=12),
        part("Bolts", "cylinder", (0, b + 0.07, 0), (0.42, 0.03, 0.42), STEEL, segments=12),
        part("Barrel", "cylinder", (0, b + 0.36, 0), (0.32, 0.56, 0.32), RED, segments=20),
        part("Band", "cylinder", (0, b + 0.62, 0), (0.38, 0.05, 0.38), DARK_RED, segments=20),
        part("Bonnet", "sphere", (0, b + 0.66, 0), (0.34, 0.34, 0.34), RED, segments=20,
             scale=(1, 0.6, 1)),
        part("Nut", "cylinder", (0, b + 0.77, 0), (0.1, 0.07, 0.1), BRASS, segments=5),
    ]
    # Side outlets: a short pipe, its cap and a nut on each side.
    for side, sx in (("Left", -1), ("Right", 1)):
        parts += [
            part("Outlet " + side, "cylinder", (sx * 0.2, b + 0.46, 0), (0.11, 0.12, 0.11), RED,
                 rot=(0, 0, 90), segments=14),
            part("Outlet Cap " + side, "cylinder", (sx * 0.27, b + 0.46, 0), (0.14, 0.04, 0.14),
                 STEEL, rot=(0, 0, 90), segments=14),
            part("Outlet Nut " + side, "cylinder", (sx * 0.3, b + 0.46, 0), (0.06, 0.03, 0.06),
                 BRASS, rot=(0, 0, 90), segments=5),
        ]
    # The big pumper outlet faces the way the water jet sprays (+Z).
    parts += [
        part("Pumper", "cylinder", (0, b + 0.44, 0.19), (0.16, 0.12, 0.16), RED,
             rot=(90, 0, 0), segments=16),
        part("Pumper Cap", "cylinder", (0, b + 0.44, 0.26), (0.2, 0.05, 0.2), STEEL,
             rot=(90, 0, 0), segments=16),
        part("Pumper Nut", "cylinder", (0, b + 0.44, 0.295), (0.07, 0.03, 0.07), BRASS,
             rot=(90, 0, 0), segments=5),
    ]
    return parts


# ---- Crate ----------------------------------------------------------------------------------
# A 0.6 m box; the origin is its centre.

WOOD = {"color": "#c0935a", "glossiness": 0.1}
WOOD_DARK = {"color": "#9a7040", "glossiness": 0.1}
INSIDE = {"color": "#4a3520", "glossiness": 0.05}


def crate():
    h = 0.3  # half size
    t = 0.03  # plank thickness
    parts = [part("Inside", "box", (0, 0, 0), (0.56, 0.56, 0.56), INSIDE)]
    planks, gap = 3, 0.018
    ph = (2 * h - (planks + 1) * gap) / planks
    for i in range(planks):
        c = -h + gap + ph / 2 + i * (ph + gap)
        # Sides: planks run horizontally round the box.
        parts.append(part("Plank Front %d" % i, "box", (0, c, h - t / 2), (0.6, ph, t), WOOD))
        parts.append(part("Plank Back %d" % i, "box", (0, c, -h + t / 2), (0.6, ph, t), WOOD))
        parts.append(part("Plank Left %d" % i, "box", (-h + t / 2, c, 0), (t, ph, 0.6 - 2 * t), WOOD))
        parts.append(part("Plank Right %d" % i, "box", (h - t / 2, c, 0), (t, ph, 0.6 - 2 * t), WOOD))
        # Top and bottom: boards along X.
        parts.append(part("Board Top %d" % i, "box", (0, h - t / 2, c), (0.6, t, ph), WOOD))
        parts.append(part("Board Bottom %d" % i, "box", (0, -h + t / 2, c), (0.6, t, ph), WOOD))
    # Corner posts stand a little proud of the planks.
    post = 0.07
    for x in (-1, 1):
        for z in (-1, 1):
            parts.append(part("Post", "box", (x * (h - post / 2 + 0.006), 0, z * (h - post / 2 + 0.006)),
                              (post, 0.612, post), WOOD_DARK))
    # Rims round the top and bottom edges of the front and back, and a cross brace there.
    for name, z in (("Front", 1), ("Back", -1)):
        zz = z * (h + 0.006)
        for y in (-1, 1):
            parts.append(part("Rim " + name, "box", (0, y * (h - 0.035), zz), (0.6, 0.07, 0.03),
                              WOOD_DARK))
        parts.append(part("Brace " + name, "box", (0, 0, zz), (0.07, 0.66, 0.03), WOOD_DARK,
                          rot=(0, 0, 45 * z)))
    return parts


# ---- Lamp post ------------------------------------------------------------------------------
# The origin is the foot of the post; the lantern's glass ("Head") hangs at 3.2 m.

IRON = {"color": "#2f3438", "glossiness": 0.5}
IRON_LIGHT = {"color": "#4a5157", "glossiness": 0.5}
GLASS_Y = 3.22


def lamp():
    return [
        part("Foot", "cylinder", (0, 0.12, 0), (0.36, 0.24, 0.36), IRON, segments=8),
        part("Foot Cap", "cylinder", (0, 0.29, 0), (0.26, 0.1, 0.26), IRON_LIGHT, segments=8),
        part("Flare", "cone", (0, 0.5, 0), (0.2, 0.4, 0.2), IRON, segments=12),
        part("Pole", "cylinder", (0, 1.65, 0), (0.11, 2.7, 0.11), IRON, segments=12),
        part("Collar", "cylinder", (0, 2.9, 0), (0.17, 0.08, 0.17), IRON_LIGHT, segments=12),
        part("Neck", "cone", (0, 3.01, 0), (0.3, 0.14, 0.3), IRON, rot=(180, 0, 0), segments=6),
        part("Lantern Base", "cylinder", (0, 3.0, 0), (0.36, 0.05, 0.36), IRON, segments=6),
        part("Roof", "cone", (0, 3.53, 0), (0.56, 0.24, 0.56), IRON, segments=6),
        part("Roof Rim", "cylinder", (0, 3.42, 0), (0.5, 0.04, 0.5), IRON_LIGHT, segments=6),
        part("Finial", "sphere", (0, 3.68, 0), (0.09, 0.09, 0.09), IRON_LIGHT, segments=10),
    ] + [
        # The lantern's six corner bars, outside the glass.
        part("Bar", "box", (0.185 * c, GLASS_Y, 0.185 * s), (0.025, 0.4, 0.025), IRON)
        for c, s in ((1, 0), (0.5, 0.866), (-0.5, 0.866), (-1, 0), (-0.5, -0.866), (0.5, -0.866))
    ]


def hydrant_foot(obj):
    """Collider and water jet measured from the foot."""
    for c in obj["components"]:
        if c.get("type") == "BoxCollider":
            c["center"] = [0, 0.4, 0]
    for c in obj.get("children", []):
        if c.get("name") == "Water":
            c["position"] = [0, 0.5, 0.35]


def lamp_head(head):
    """The glass: a hexagonal prism that glows (unlit), in place of the old ball."""
    head["position"] = [0, GLASS_Y, 0]
    for c in head.get("components", []):
        if c.get("type") == "MeshFilter":
            c.update({"kind": "cylinder", "size": [0.34, 0.38, 0.34], "segments": 6})


# ---- Writing the templates ------------------------------------------------------------------

def restyle(name, parts, keep_root_mesh=False, edit=None, whole=None):
    path = os.path.join(ITEMS, name + ".json")
    with open(path) as f:
        data = json.load(f)
    obj = data["object"]
    if not keep_root_mesh:
        # The look is in the parts now; the object keeps its collider and behaviour.
        obj["components"] = [c for c in obj["components"]
                             if c.get("type") not in ("MeshFilter", "MeshRenderer")]
    kept = [c for c in obj.get("children", [])
            if c.get("comment") != LOOK and c.get("name") not in OLD_PARTS[name]]
    for c in kept:
        if edit and c.get("name") in edit:
            edit[c["name"]](c)
    obj["children"] = parts + kept
    if whole:
        whole(obj)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")
    return len(parts)


# ---- The park's minimap ---------------------------------------------------------------------

RIM = "#3b2f2f"
RIM_LIGHT = "#e8d9b5"
MAP_FILL = "#2f5a3acc"
PLATE = "#fff8e7f0"
INK = "#3b2f2f"
MAP_SIZE = 150
MAP_TOP = -14


def ui(name, rect, components, children=None):
    o = {"name": name, "comment": MAP, "layer": "UI", "components": [rect] + components}
    if children:
        o["children"] = children
    return o


def top_rect(y, size):
    return {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
            "pivot": [0.5, 1], "anchoredPosition": [0, y], "sizeDelta": list(size)}


def disc(color):
    return {"type": "Image", "sprite": "UI/Disc", "color": color, "raycastTarget": False}


def minimap():
    with open(PARK) as f:
        scene = json.load(f)
    canvas = next(o for o in scene["objects"] if o.get("name") == "RadarCanvas")
    kids = [c for c in canvas["children"] if c.get("comment") != MAP]
    radar = next(c for c in kids if c.get("name") == "Radar")
    for comp in radar["components"]:
        if comp["type"] == "RectTransform":
            comp.update(top_rect(MAP_TOP, (MAP_SIZE, MAP_SIZE)))
        elif comp["type"] == "Image":
            comp.update(disc(MAP_FILL))
        elif comp["type"] == "NavMarkerRadar":
            comp["dotSprite"] = "UI/Disc"
    for child in radar.get("children", []):
        if child.get("name") == "Dog":
            # The dog: a white dot with a dark ring, larger than the markers' dots.
            child["components"] = [{"type": "RectTransform", "sizeDelta": [14, 14]}, disc(INK)]
            child["children"] = [{"name": "Fill", "layer": "UI", "components": [
                {"type": "RectTransform", "sizeDelta": [9, 9]}, disc("#ffffff")]}]
    # Drawn in order: the rims behind the map, the name plate after it.
    rim = ui("Map Rim", top_rect(MAP_TOP + 8, (MAP_SIZE + 16, MAP_SIZE + 16)), [disc(RIM)])
    ring = ui("Map Ring", top_rect(MAP_TOP + 4, (MAP_SIZE + 8, MAP_SIZE + 8)), [disc(RIM_LIGHT)])
    plate = ui("Map Label", top_rect(MAP_TOP - MAP_SIZE + 4, (86, 26)),
               [{"type": "Image", "sprite": "UI/Round", "color": PLATE, "raycastTarget": False}],
               [{"name": "Text", "layer": "UI", "components": [
                   {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                    "sizeDelta": [0, 0]},
                   {"type": "Text", "text": "Park", "fontSize": 17, "alignment": 4,
                    "color": INK, "raycastTarget": False}]}])
    for o in scene["objects"]:
        if o.get("template") == "Items/FireHydrant":
            o["position"][1] = 0
    at = kids.index(radar)
    canvas["children"] = kids[:at] + [rim, ring] + [radar] + [plate] + kids[at + 1:]
    with open(PARK, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")


def main():
    n = restyle("FireHydrant", hydrant(), whole=hydrant_foot)
    n += restyle("Crate", crate())
    n += restyle("LampPost", lamp(), edit={"Head": lamp_head})
    minimap()
    print("wrote %d look parts into the hydrant, crate and lamp post, and the park's minimap" % n)


if __name__ == "__main__":
    main()
