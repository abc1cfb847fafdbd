#!/usr/bin/env python3
"""Adds the play layer to the yard scene (content/scenes/Yard.json): solid ground, walls
along the fence and around the house, a 20-degree ramp up to a deck, the pond as a volume
of water ("Water" layer), a garden wall, the follow cameras, the sound service and the
player loader that creates the dog (and, once its template exists, the HUD).

tools/make_yard.py writes the yard's look; run this after it. Objects this tool adds carry
the comment "play layer" and are replaced on every run, so it may be run again at will.
"""
import json
import math
import os

from scene_parts import water_effects

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
SCENE = os.path.join(ROOT, "scenes", "Yard.json")
TAG = "play layer"

RAMP_ANGLE = 20.0
RAMP_LENGTH = 4.0
RAMP_WIDTH = 3.0
RAMP_HEIGHT = RAMP_LENGTH * math.tan(math.radians(RAMP_ANGLE))


def solid(name, pos, size, rot=(0, 0, 0), layer="Default", tag=None, look=None):
    """An invisible (or, with `look`, visible) static box."""
    o = {"name": name, "comment": TAG, "layer": layer, "position": list(pos), "rotation": list(rot),
         "components": [{"type": "BoxCollider", "size": list(size)}]}
    if tag:
        o["tag"] = tag
    if look:
        o["children"] = [{"name": "Look", "scale": list(size), "components": [
            {"type": "MeshFilter", "kind": "box"},
            {"type": "MeshRenderer", "material": look}]}]
    return o


def ramp():
    # A unit wedge rising from local -z (ground) to +z (full height), turned to rise toward +x.
    v = [[-.5, -.5, -.5], [.5, -.5, -.5], [-.5, -.5, .5], [.5, -.5, .5], [-.5, .5, .5], [.5, .5, .5]]
    tris = [0, 4, 5, 0, 5, 1, 2, 3, 5, 2, 5, 4, 0, 1, 3, 0, 3, 2, 0, 2, 4, 1, 5, 3]
    centre_x, z = 6.0, -6.0
    return [
        {"name": "Ramp", "comment": TAG, "position": [centre_x, RAMP_HEIGHT / 2, z], "rotation": [0, 90, 0],
         "scale": [RAMP_WIDTH, round(RAMP_HEIGHT, 4), RAMP_LENGTH],
         "components": [
             {"type": "MeshFilter", "kind": "ramp"},
             {"type": "MeshRenderer", "material": "Art/Materials/Path"},
             {"type": "MeshCollider", "vertices": v, "triangles": tris}]},
        solid("Deck", (centre_x + RAMP_LENGTH / 2 + 1.0, RAMP_HEIGHT / 2, z), (2.0, round(RAMP_HEIGHT, 4), RAMP_WIDTH),
              look="Art/Materials/Kennel"),
    ]


def cameras():
    def rig(name, offset, active):
        return {"name": name, "comment": TAG, "active": active,
                "components": [{"type": "StateDrivenCamera", "mainCamera": "Main Camera"}],
                "children": [{"name": "Follow Cam", "components": [{
                    "type": "VirtualCamera", "followOffset": offset, "trackedObjectOffset": [0, 0.45, 0.4],
                    "positionDamping": 0.35, "aimDamping": 0.15}]}]}
    return [rig("CameraRig", [0, 1.9, -4.2], True), rig("CameraRigSmall", [0, 1.3, -3.0], False)]


def sound():
    return {"name": "Audio Manager", "comment": TAG,
            "components": [{"type": "AudioManager", "backgroundSource": "Audio Manager/Music",
                            "uiSource": "Audio Manager/Interface", "buttonSource": "Audio Manager/Click",
                            "levelUpClip": "Audio/LevelUp", "coinsClip": "Audio/Gold"}],
            "children": [
                {"name": "Music", "components": [{"type": "AudioSource", "clip": "Audio/Music/Yard",
                                                  "loop": True, "volume": 0.5}]},
                {"name": "Interface", "components": [{"type": "AudioSource", "playOnAwake": False}]},
                {"name": "Click", "components": [{"type": "AudioSource", "clip": "Audio/Click",
                                                  "playOnAwake": False}]}]}


# The edge of the world (the hedge of tools/make_yard.py): walls the dog cannot pass, and
# solid ground only a little beyond them, so a dog that gets outside falls and the dog's
# FallRecovery puts it back on the last safe ground it stood on.
EDGE = 26.0


def edge_walls():
    h, t = 3.0, 0.6
    span = 2 * EDGE + 2 * t
    return [
        solid("Edge North", (0, h / 2, EDGE), (span, h, t)),
        solid("Edge South", (0, h / 2, -EDGE), (span, h, t)),
        solid("Edge East", (EDGE, h / 2, 0), (t, h, span)),
        solid("Edge West", (-EDGE, h / 2, 0), (t, h, span)),
    ]


def play_layer():
    half = 12.0
    hud = os.path.exists(os.path.join(ROOT, "resources", "OutDoor", "UI.json"))
    objs = [
        solid("Ground", (0, -0.5, 0), (int(2 * EDGE + 8), 1, int(2 * EDGE + 8)), tag="Floor"),
        solid("Fence North", (0, 0.6, half), (2 * half, 1.2, 0.2)),
        solid("Fence East", (half, 0.6, 0), (0.2, 1.2, 2 * half)),
        solid("Fence West", (-half, 0.6, 0), (0.2, 1.2, 2 * half)),
        solid("Fence South L", (-(half + 1.6) / 2, 0.6, -half), (half - 1.6, 1.2, 0.2)),
        solid("Fence South R", ((half + 1.6) / 2, 0.6, -half), (half - 1.6, 1.2, 0.2)),
        solid("House Walls", (-2.5, 1.7, 6.5), (7.2, 3.4, 5.2)),
        solid("Kennel Box", (5.0, 0.7, 4.0), (1.4, 1.4, 1.6), rot=(0, -35, 0)),
        solid("Garden Wall", (-10.0, 0.6, -4.5), (0.35, 1.2, 5.0), look="Art/Materials/Stone"),
        pool(),
        {"name": "PlayerParent", "comment": TAG, "position": [0, 0, -6], "rotation": [0, 0, 0]},
        sound(),
        {"name": "PlayerLoader", "comment": TAG, "components": [{
            "type": "OutDoorLoadDogs", "cameraDriven": "CameraRig", "cameraDrivenSmall": "CameraRigSmall",
            "playerCamera": "Main Camera", "playerParent": "PlayerParent", "isLoadUI": hud}]},
    ]
    return ramp() + cameras() + edge_walls() + objs


# The pond's swimming volume, on the oval of tools/make_yard.py's pond (POND, POND_SIZE,
# POND_SURFACE there): the box a little inside the oval, so the dog swims only over water.
def pool():
    surface = 0.14
    return {"name": "Pool", "comment": TAG, "layer": "Water", "tag": "Water", "position": [-6.5, 0.4, -4.5],
            "components": [
                {"type": "BoxCollider", "isTrigger": True, "size": [4.8, 0.8, 3.5]},
                {"type": "WaterBody", "surfaceHeight": surface, "shoreWidth": 0.9, "round": True,
                 "splash": "Pool/Splash", "ripples": "Pool/Ripples", "splashSound": "Pool/Splash"}],
            "children": water_effects()}


def main():
    with open(SCENE) as f:
        scene = json.load(f)
    # The look's placeholder dog gives way to the real one the loader makes.
    kept = [o for o in scene["objects"] if o.get("comment") != TAG and o.get("name") != "Dog"]
    scene["objects"] = kept + play_layer()
    with open(SCENE, "w") as f:
        json.dump(scene, f, indent=1)
        f.write("\n")
    print("added the play layer to content/scenes/Yard.json (%d objects)" % len(play_layer()))


if __name__ == "__main__":
    main()
