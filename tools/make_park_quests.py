#!/usr/bin/env python3
"""The quest loop of the park, and the places it sends the dog.

Writes:
  content/resources/Quests/Park/*.json   the park's quests (lamb, rabbit, bone, car, mail, bomb)
  content/resources/Quests/ParkDatabase.json   their order (the positions of the saved states)
  content/resources/Effects/BombExplosion.json, content/resources/Animators/Mailbox.json
  content/scenes/Scene6.json             the star room behind the portal, with a door back
and appends the park's quest block to content/scenes/Park.json: the neighbour dog Biscuit who
gives the quests, the quest saver, the lamb's pen and the rabbit's burrow (hand-in volumes), a
mailbox, the bomb corner with its panel, a house with a swinging front door, a tapped inner
door and the portal to "Scene6".

Park.json is written by hand and by other tools; every object this tool adds carries the
comment "park quests" and is replaced on every run, so run it again at will.
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
PARK = os.path.join(ROOT, "scenes", "Park.json")
SCENE6 = os.path.join(ROOT, "scenes", "Scene6.json")
BUILD = os.path.join(ROOT, "build.json")
TAG = "park quests"

INK = "#3b2f2f"
CARD = "#fff8e7f0"
DIM = "#00000088"
ORANGE = "#f4a340"
GREEN = "#5cb85c"
BLUE = "#4aa3df"
RED = "#e8534a"
ENEMY_LAYER = 10  # the wild animals' layer (project.json)


# ---- Quests ------------------------------------------------------------------------------------

def reward(coins):
    return [{"message": "Reward", "parameter": "Coin", "values": [coins]}]


QUESTS = [
    ("LostLamb", {
        "id": "lost_lamb", "title": "The lost lamb", "target": "Lamb", "maxTimes": 1,
        "texts": {"waiting": "A lamb ran off from its pen by the east path. Find it and walk it "
                             "home to the pen - it will follow you. 25 coins!",
                  "active": "Walk the lamb back into its pen by the east path.",
                  "successful": "The lamb is safe at home."},
        "counters": [{"name": "home", "message": "Home", "parameter": "Lamb", "required": 1,
                      "text": "Lamb brought home"}],
        "onSuccess": reward(25)}),
    ("RabbitChase", {
        "id": "rabbit_chase", "title": "Rabbit on the run", "target": "Rabbit", "maxTimes": 1,
        "texts": {"waiting": "That rabbit keeps digging up my lawn. Chase it back into its "
                             "burrow in the west corner! 20 coins.",
                  "active": "Chase the rabbit into its burrow in the west corner.",
                  "successful": "The rabbit is back in its burrow."},
        "counters": [{"name": "burrow", "message": "Burrow", "parameter": "Rabbit", "required": 1}],
        "onSuccess": reward(20)}),
    ("FindBone", {
        "id": "find_bone", "title": "The buried bone", "target": "Bone", "maxTimes": 1,
        "texts": {"waiting": "I dropped my best bone somewhere near the path. Can you find it? "
                             "10 coins.",
                  "active": "Find the bone near the path.",
                  "successful": "You found the bone."},
        "counters": [{"name": "bone", "message": "Pickup", "parameter": "Bone", "required": 1}],
        "onSuccess": reward(10)}),
    ("WreckCar", {
        "id": "wreck_car", "title": "Junk car", "target": "ParkedCar", "maxTimes": 1,
        "texts": {"waiting": "That old car by the east path is junk. Ram it until it falls "
                             "apart! 30 coins.",
                  "active": "Ram the parked car until it is wrecked.",
                  "successful": "The junk car is wrecked."},
        "counters": [{"name": "wreck", "message": "Wreck", "parameter": "Car", "required": 1}],
        "onSuccess": reward(30)}),
    ("ReadMail", {
        "id": "read_mail", "title": "You've got mail", "target": "Mailbox", "maxTimes": 1,
        "texts": {"waiting": "There's a letter for you in the mailbox next to me. 10 coins "
                             "for reading it!",
                  "active": "Read the letter in the mailbox.",
                  "successful": "You read your mail."},
        "counters": [{"name": "read", "message": "Read", "parameter": "Mail", "required": 1}],
        "onSuccess": reward(10)}),
    ("DefuseBomb", {
        "id": "defuse_bomb", "title": "Tick, tock", "target": "Bomb", "maxTimes": 1,
        "texts": {"waiting": "Someone left a ticking bomb in the south-east corner! Get there "
                             "and cut the right wire. 50 coins.",
                  "active": "Defuse the bomb in the south-east corner: cut the right wire.",
                  "successful": "The bomb is defused.",
                  "failed": "Boom! Get ready to try again..."},
        "counters": [{"name": "defused", "message": "Defused", "parameter": "Bomb", "required": 1},
                     {"name": "exploded", "message": "Exploded", "parameter": "Bomb",
                      "required": 1}],
        "success": ["defused"], "failure": ["exploded"],
        "onSuccess": reward(50),
        "onFailure": [{"message": "Reset", "parameter": "Failed", "values": ["defuse_bomb"]}]}),
]


MAILBOX_ANIMATOR = {
    "comment": "The mailbox: \"Open\" opens it for a while, then it closes by itself "
               "(written by tools/make_park_quests.py).",
    "parameters": [{"name": "Open", "type": "trigger"}],
    "layers": [{"name": "Base Layer", "stateMachine": {"defaultState": "Closed", "states": [
        {"name": "Closed", "tag": "Idle", "loop": True, "length": 1.0,
         "transitions": [{"to": "Open", "conditions": [{"parameter": "Open", "mode": "If"}]}]},
        {"name": "Open", "tag": "Open", "length": 3.0,
         "transitions": [{"to": "Closed", "hasExitTime": True, "exitTime": 1.0}]}]}}]}


def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def quest_paths():
    return ["Quests/Park/" + name for name, _ in QUESTS]


# ---- Helpers -----------------------------------------------------------------------------------

def mat(color, lit=True):
    return {"color": color, "lit": lit}


def shape(name, kind, pos, size=None, scale=None, color=None, material=None, rot=(0, 0, 0),
          collider=False, shadows=True):
    comps = [{"type": "MeshFilter", "kind": kind}]
    if size is not None:
        comps[0]["size"] = list(size)
    comps.append({"type": "MeshRenderer", "castShadows": shadows,
                  "material": material or mat(color or "#cccccc")})
    o = {"name": name, "position": list(pos), "rotation": list(rot), "components": comps}
    if scale is not None:
        o["scale"] = list(scale)
    if collider:
        comps.append({"type": "BoxCollider", "size": list(size or (1, 1, 1))})
    return o


def box(name, pos, size, color=None, material=None, rot=(0, 0, 0), solid=True):
    """A visible box of `size` (the mesh scaled to it); solid ones collide."""
    o = {"name": name, "position": list(pos), "rotation": list(rot), "children": [
        {"name": "Look", "scale": list(size), "components": [
            {"type": "MeshFilter", "kind": "box"},
            {"type": "MeshRenderer", "material": material or mat(color or "#cccccc")}]}]}
    if solid:
        o["components"] = [{"type": "BoxCollider", "size": list(size)}]
    return o


def trigger(size, center=(0, 0, 0)):
    return {"type": "BoxCollider", "isTrigger": True, "size": list(size), "center": list(center)}


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), anchor_max=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}


def node(name, components, children=None, active=True):
    n = {"name": name, "layer": "UI", "components": components}
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


def text(value, size, color=INK, align=4):
    return {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color,
            "raycastTarget": False}


def label(name, value, font, color=INK, align=4, **place):
    return node(name, [rect(**place), text(value, font, color, align)])


def button(name, caption, calls, color, size, **place):
    return node(name, [rect(size=size, **place), {"type": "Image", "color": color},
                       {"type": "Button", "onClick": calls}, {"type": "ButtonSound"}],
                [label("Label", caption, 28, "#ffffff", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0))])


def call(target, component, method, arg=None):
    c = {"target": target, "component": component, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


# ---- The park's quest block --------------------------------------------------------------------

def giver():
    return {"name": "Biscuit", "position": [-3, 0, -8.5], "rotation": [0, 35, 0],
            "components": [
                {"type": "BoxCollider", "size": [0.5, 0.7, 0.9], "center": [0, 0.35, 0]},
                {"type": "QuestGiver", "giverName": "Biscuit, your neighbour",
                 "quests": quest_paths(),
                 "doneText": "You did everything I asked! Come back tomorrow for more."}],
            "children": [
                {"name": "Body", "components": [
                    {"type": "SkinnedMeshRenderer", "material": "Art/Dogs/Skin3"},
                    {"type": "DogModel", "pointyEars": True, "previewPose": 8}]},
                shape("Mat", "cylinder", (0, 0.01, 0), size=(1.3, 0.02, 1.3), color="#c0504d",
                      shadows=False)]}


def quest_saver():
    return {"name": "QuestSaver", "components": [
        {"type": "SaveQuest", "database": "Quests/ParkDatabase", "ResetQuests": quest_paths()}]}


def lamb_pen():
    x, z = 17.0, 6.0
    posts = []
    for i, (dx, dz) in enumerate([(-1.6, -1.6), (1.6, -1.6), (1.6, 1.6), (-1.6, 1.6)]):
        posts.append(shape("Post%d" % i, "box", (dx, 0.45, dz), scale=(0.12, 0.9, 0.12),
                           material="Art/Materials/Fence"))
    rails = [shape("RailN", "box", (0, 0.6, 1.6), scale=(3.2, 0.08, 0.06), material="Art/Materials/Fence"),
             shape("RailS", "box", (0, 0.6, -1.6), scale=(3.2, 0.08, 0.06), material="Art/Materials/Fence"),
             shape("RailE", "box", (1.6, 0.6, 0), scale=(0.06, 0.08, 3.2), material="Art/Materials/Fence"),
             shape("Hay", "cylinder", (0.8, 0.2, 0.9), size=(0.7, 0.4, 0.7), color="#e3c463")]
    return {"name": "LambPen", "layer": "Ignore Raycast", "position": [x, 0, z], "components": [
        trigger((3.0, 2.0, 3.0), (0, 1.0, 0)),
        {"type": "QuestSend", "tiggerLayer": 1 << ENEMY_LAYER},
        {"type": "MessageEvents", "messages": [{"message": "Home", "parameter": "Lamb"}]}],
        "children": posts + rails + [shape("Straw", "cylinder", (0, 0.01, 0), size=(3.1, 0.02, 3.1),
                                           color="#d9c27a", shadows=False)]}


def burrow():
    return {"name": "Burrow", "layer": "Ignore Raycast", "position": [-19, 0, 10], "components": [
        trigger((2.6, 2.0, 2.6), (0, 1.0, 0)),
        {"type": "QuestSend", "wildAniaml": "Rabbit", "tiggerLayer": 1 << ENEMY_LAYER,
         "value": 1, "score": 10},
        {"type": "MessageEvents", "messages": [{"message": "Burrow", "parameter": "Rabbit"}]}],
        "children": [shape("Mound", "sphere", (0, 0, 0), scale=(2.2, 0.8, 2.2), color="#8a6a45"),
                     shape("Hole", "cylinder", (0.4, 0.36, -0.7), size=(0.6, 0.04, 0.6), color="#2e2418",
                           shadows=False)]}


def mailbox():
    return {"name": "Mailbox", "position": [3.5, 0, -9], "rotation": [0, -90, 0], "components": [
        trigger((1.8, 2.0, 1.8), (0, 1.0, 0)),
        {"type": "Animator", "controller": "Animators/Mailbox"},
        {"type": "MailboxLook", "lid": "Mailbox/Lid", "flag": "Mailbox/Flag"},
        {"type": "MailControl", "MailBoxAni": "Mailbox", "Mail": "Mailbox/Letter",
         "MailPanel": "Canvas/MailPanel", "TipsText": "Canvas/MailPanel/Card/Tip"},
        {"type": "MessageEvents", "messages": [{"message": "Read", "parameter": "Mail"}]}],
        "children": [shape("Post", "box", (0, 0.5, 0), scale=(0.12, 1.0, 0.12), material="Art/Materials/Trunk"),
                     shape("Box", "box", (0, 1.12, 0), scale=(0.4, 0.32, 0.6), color="#3f6fb5"),
                     {"name": "Lid", "position": [0, 0.96, 0.305], "children": [
                         shape("Flap", "box", (0, 0.16, 0.012), scale=(0.38, 0.3, 0.025), color="#35609e")]},
                     {"name": "Flag", "position": [0.215, 1.2, 0.15], "children": [
                         shape("Arm", "box", (0, 0, -0.12), scale=(0.025, 0.05, 0.24), color=RED),
                         shape("Banner", "box", (0, 0.05, -0.2), scale=(0.025, 0.1, 0.09), color=RED)]},
                     dict(shape("Letter", "box", (0, 1.1, 0.42), scale=(0.26, 0.2, 0.02),
                                rot=(-20, 0, 0), color="#fbfbf4"), active=False)]}


def bomb():
    x, z = 16.0, -14.0
    return {"name": "Bomb", "layer": "Ignore Raycast", "position": [x, 0, z], "components": [
        trigger((2.4, 2.0, 2.4), (0, 1.0, 0)),
        {"type": "BombControl", "ExplosionPrefab": "Effects/BombExplosion",
         "TimeMesh": "Canvas/BombClock/Text", "BombTime": 180, "RedLight": "Bomb/RedLight",
         "VirtualCameraName": "Follow Cam"},
        {"type": "MessageEvents", "messages": [{"message": "Defused", "parameter": "Bomb"},
                                               {"message": "Exploded", "parameter": "Bomb"}]}],
        "children": [
            shape("Crate", "box", (0, 0.3, 0), scale=(0.9, 0.6, 0.7), material="Art/Materials/Kennel"),
            shape("Case", "box", (0, 0.75, 0), scale=(0.7, 0.3, 0.45), color="#2f3337"),
            shape("Wire1", "cylinder", (-0.2, 0.93, 0), size=(0.05, 0.06, 0.4), color=RED, rot=(90, 0, 0)),
            shape("Wire2", "cylinder", (0.0, 0.93, 0), size=(0.05, 0.06, 0.4), color=BLUE, rot=(90, 0, 0)),
            shape("Wire3", "cylinder", (0.2, 0.93, 0), size=(0.05, 0.06, 0.4), color="#f1c40f", rot=(90, 0, 0)),
            {"name": "RedLight", "position": [0.28, 0.98, 0.15], "components": [
                {"type": "MeshFilter", "kind": "sphere"},
                {"type": "MeshRenderer", "material": mat("#ff3b2f", lit=False)},
                {"type": "Animator", "enabled": False}, {"type": "WarningLight"}],
             "scale": [0.1, 0.1, 0.1]},
            shape("Sign", "box", (-1.4, 0.6, 0.9), scale=(0.08, 1.2, 0.08), material="Art/Materials/Trunk"),
            shape("SignBoard", "box", (-1.4, 1.2, 0.9), scale=(0.7, 0.4, 0.05), color="#f4d03f")]}


def canvas():
    """The park's own panels: the bomb's wires and clock, and the mailbox's letter."""
    wires = [button("Wire%d" % n, "Wire %d" % n, [call("Canvas/Panel_Bomb", "BombUI", "SelectLine", n)],
                    color, (170, 64), anchor=(0.5, 0), pos=(-200 + 200 * (n - 1), 40))
             for n, color in [(1, RED), (2, BLUE), (3, "#e1b12c")]]
    panel = node("Panel_Bomb", [rect((0.5, 0), (0, 24), (680, 240)), {"type": "Image", "color": CARD},
                                {"type": "BombUI", "TimeText": "Canvas/Panel_Bomb/Time"}],
                 [label("Title", "Cut the right wire!", 36, INK, anchor=(0.5, 1), pos=(0, -36), size=(640, 50)),
                  label("Time", "Time  03:00", 30, RED, anchor=(0.5, 1), pos=(0, -84), size=(640, 40))] + wires,
                 active=False)
    clock = node("BombClock", [rect((0, 0), (0, 0), (150, 46)), {"type": "ScreenAnchor", "target": "Bomb",
                                                                 "offset": [0, 1.6, 0], "maxDistance": 28}],
                 [node("Back", [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)), {"type": "Image", "color": "#1d1f21e0"}]),
                  node("Text", [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)), text("03:00", 32, "#ff5040")])])
    mail = node("MailPanel", [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)), {"type": "Image", "color": DIM}], [
        node("Card", [rect(size=(620, 340)), {"type": "Image", "color": CARD}], [
            label("Title", "A letter for you!", 40, INK, anchor=(0.5, 1), pos=(0, -50), size=(580, 56)),
            label("Tip", "", 30, "#6b5545", anchor=(0.5, 0.5), pos=(0, 10), size=(560, 110)),
            button("CloseButton", "Close", [call("Mailbox", "MailControl", "HideMail")], ORANGE, (220, 64),
                   anchor=(0.5, 0), pos=(0, 30))])], active=False)
    return {"name": "Canvas", "layer": "UI", "components": [
        {"type": "RectTransform"},
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5, "sortingOrder": 20}],
        "children": [clock, panel, mail]}


def house():
    """A cottage west of the path, its front to the north (where the sun comes from): a
    swinging front door, a tapped door to the back room, and the portal to the star room.
    Built facing +x around its centre, then turned."""
    cx, cz = -16.0, -7.0
    hx, hz = 0.0, 0.0
    w, d, h, t = 7.0, 6.0, 2.4, 0.2
    wall = "Art/Materials/Wall"
    front_x = hx + w / 2
    gap = 1.4
    side = (d - gap) / 2
    parts = [
        box("BackWall", (hx - w / 2, h / 2, hz), (t, h, d), material=wall),
        box("NorthWall", (hx, h / 2, hz + d / 2), (w, h, t), material=wall),
        box("SouthWall", (hx, h / 2, hz - d / 2), (w, h, t), material=wall),
        box("FrontWallN", (front_x, h / 2, hz + gap / 2 + side / 2), (t, h, side), material=wall),
        box("FrontWallS", (front_x, h / 2, hz - gap / 2 - side / 2), (t, h, side), material=wall),
        box("Lintel", (front_x, h - 0.25, hz), (t, 0.5, gap), material="Art/Materials/Trim", solid=False),
        # The inner wall with a doorway to the back room.
        box("InnerWallN", (hx - 0.5, h / 2, hz + gap / 2 + side / 2), (t, h, side), material=wall),
        box("InnerWallS", (hx - 0.5, h / 2, hz - gap / 2 - side / 2), (t, h, side), material=wall),
        shape("Floor", "box", (hx, 0.02, hz), scale=(w, 0.04, d), material="Art/Materials/Kennel", shadows=False),
        shape("Rug", "cylinder", (hx + 1.6, 0.05, hz), size=(1.8, 0.02, 1.8), color="#b5523b", shadows=False),
        box("Table", (hx + 1.6, 0.35, hz + 1.9), (1.0, 0.7, 0.8), material="Art/Materials/Trunk"),
    ]
    front_door = {
        "name": "FrontDoor", "tag": "Door", "layer": "Ignore Raycast", "position": [front_x, 0, hz],
        "rotation": [0, 90, 0],
        "components": [trigger((2.0, 2.2, 3.2), (0, 1.1, 0)),
                       {"type": "vSimpleDoor", "pivot": "Cottage/FrontDoor/Pivot", "timeToClose": 1.0}],
        "children": [{"name": "Pivot", "position": [-gap / 2, 0, 0], "children": [
            shape("Leaf", "box", (gap / 2, 1.0, 0), scale=(gap - 0.05, 2.0, 0.06), material="Art/Materials/Door"),
            shape("Knob", "sphere", (gap - 0.2, 1.0, 0.06), scale=(0.07, 0.07, 0.07), color="#e0c060")]}]}
    inner_door = {
        "name": "InnerDoor", "position": [hx - 0.5, 0, hz],
        "components": [{"type": "BoxCollider", "size": [0.25, 2.0, gap], "center": [0, 1.0, 0],
                        "isTrigger": True},
                       {"type": "OpenDoor", "door": "Cottage/InnerDoor/Leaf"}],
        "children": [{"name": "Leaf", "position": [0, 0, -gap / 2], "children": [
            shape("Panel", "box", (0, 1.0, gap / 2), scale=(0.06, 2.0, gap - 0.05), material="Art/Materials/Door")]}]}
    portal = {
        "name": "Portal", "tag": "Portal", "layer": "Ignore Raycast", "position": [hx - 2.2, 0, hz],
        "components": [trigger((1.2, 2.0, 1.2), (0, 1.0, 0)),
                       {"type": "ScenePortalItem", "particleObj": "Cottage/Portal/Sparkles"}],
        "children": [
            shape("Ring", "cylinder", (0, 0.03, 0), size=(1.4, 0.04, 1.4), color="#8e5cf0", shadows=False),
            shape("Glow", "cylinder", (0, 1.0, 0), size=(0.9, 2.0, 0.9), material=mat("#b99cff80", lit=False),
                  shadows=False),
            {"name": "Sparkles", "active": False, "components": [
                {"type": "ParticleSystem", "looping": False, "duration": 0.3, "burstCount": 40,
                 "rateOverTime": 0, "startLifetime": 0.8, "startSpeed": 3, "startSize": 0.15,
                 "endSize": 0.02, "spreadAngle": 180, "startColor": "#d6c4ff", "endColor": "#8e5cf000",
                 "additive": True}]}]}
    return {"name": "Cottage", "position": [cx, 0, cz], "rotation": [0, -90, 0],
            "children": parts + [front_door, inner_door, portal]}


def park_block():
    objs = [giver(), quest_saver(), lamb_pen(), burrow(), mailbox(), bomb(), canvas(), house()]
    for o in objs:
        o["comment"] = TAG
    return objs


# ---- Scene6: the star room ---------------------------------------------------------------------

def scene6(park):
    keep = {"Environment", "Sun", "Main Camera", "CameraRig", "CameraRigSmall", "Navigation",
            "Audio Manager", "PlayerLoader"}
    base = [json.loads(json.dumps(o)) for o in park["objects"] if o.get("name") in keep and o.get("comment") != TAG]
    for o in base:
        if o["name"] == "Environment":
            o["components"][0].update({"skyTopColor": "#1b1640", "skyHorizonColor": "#4b3a7a",
                                       "groundColor": "#2a2440", "ambientIntensity": 0.95,
                                       "fog": False})
        if o["name"] == "Sun":
            o["components"][0].update({"color": "#e4dcff", "intensity": 1.0})
            o["rotation"] = [50, 160, 0]  # from the north: the door wall is lit
    size, h, t = 12.0, 3.0, 0.3
    wall = mat("#5b4a9e")
    room = [
        {"name": "Ground", "tag": "Floor", "position": [0, -0.5, 0],
         "components": [{"type": "BoxCollider", "size": [40, 1, 40]}]},
        shape("Floor", "plane", (0, 0, 0), scale=(size, 1, size), color="#3c3270", shadows=False),
        box("WallN", (0, h / 2, size / 2), (size, h, t), material=wall),
        box("WallE", (size / 2, h / 2, 0), (t, h, size), material=wall),
        box("WallW", (-size / 2, h / 2, 0), (t, h, size), material=wall),
        box("WallSW", (-3.5, h / 2, -size / 2), (5.0, h, t), material=wall),
        box("WallSE", (3.5, h / 2, -size / 2), (5.0, h, t), material=wall),
        {"name": "PlayerParent", "position": [0, 0, -3.5], "rotation": [0, 0, 0]},
    ]
    stars = []
    for i, (x, y, z) in enumerate([(-4, 2.4, 4), (-1.5, 2.7, 5.2), (2, 2.2, 4.5), (4.5, 2.6, 3),
                                   (-4.8, 1.8, -1), (4.8, 2.0, -2), (0.5, 2.8, 1.5)]):
        stars.append(shape("Star%d" % i, "sphere", (x, y, z), scale=(0.25, 0.25, 0.25),
                           material=mat("#fff3b0", lit=False), shadows=False))
    toys = [
        box("BlockRed", (-3, 0.35, 2), (0.7, 0.7, 0.7), "#e8534a"),
        box("BlockBlue", (-2.2, 0.3, 2.6), (0.6, 0.6, 0.6), "#4aa3df"),
        box("BlockYellow", (-2.6, 0.95, 2.2), (0.5, 0.5, 0.5), "#f4d03f"),
        shape("Moon", "sphere", (3, 1.0, 3), scale=(1.6, 1.6, 1.6), material=mat("#f2ecd0")),
        shape("Rug", "cylinder", (0, 0.02, 0), size=(4.0, 0.02, 4.0), color="#8e5cf0", shadows=False),
    ]
    door = {
        "name": "DoorBack", "tag": "Door", "layer": "Ignore Raycast", "position": [0, 0, -size / 2],
        "rotation": [0, 180, 0],
        "components": [trigger((2.4, 2.2, 2.6), (0, 1.1, 0)),
                       {"type": "vSimpleDoor", "pivot": "DoorBack/Pivot", "timeToClose": 1.0,
                        "onOpen": [call("DoorBack", "vSimpleDoor", "LoadPreviousScene")]}],
        "children": [{"name": "Pivot", "position": [-1.0, 0, 0], "children": [
            shape("Leaf", "box", (1.0, 1.1, 0), scale=(1.95, 2.2, 0.08), color="#e0a94a"),
            shape("Knob", "sphere", (1.75, 1.05, -0.07), scale=(0.09, 0.09, 0.09), color="#fff0b0"),
            shape("Sign", "box", (1.0, 2.45, -0.06), scale=(1.2, 0.3, 0.04),
                  material=mat("#fff3b0", lit=False))]}]}
    return {"comment": "Scene6: the star room behind the park's portal (written by tools/make_park_quests.py).",
            "objects": base + room + stars + toys + [door]}


def main():
    for name, q in QUESTS:
        write_json(os.path.join(ROOT, "resources", "Quests", "Park", name + ".json"), q)
    write_json(os.path.join(ROOT, "resources", "Quests", "ParkDatabase.json"),
               {"comment": "The park's quests in chain order: positions of the saved states.",
                "quests": quest_paths()})
    write_json(os.path.join(ROOT, "resources", "Animators", "Mailbox.json"), MAILBOX_ANIMATOR)
    write_json(os.path.join(ROOT, "resources", "Effects", "BombExplosion.json"), {
        "comment": "The bomb's blast; the bomb removes it after 4 s.",
        "object": {"name": "BombExplosion", "components": [{
            "type": "ParticleSystem", "looping": False, "duration": 0.3, "burstCount": 90,
            "rateOverTime": 0, "startLifetime": 1.4, "startSpeed": 9, "startSize": 0.8,
            "endSize": 2.0, "spreadAngle": 180, "startColor": "#ffb040", "endColor": "#40302000",
            "additive": True}]}})
    with open(PARK) as f:
        park = json.load(f)
    park["objects"] = [o for o in park["objects"] if o.get("comment") != TAG] + park_block()
    write_json(PARK, park)
    write_json(SCENE6, scene6(park))
    with open(BUILD) as f:
        build = f.read()
    if '"Scene6"' not in build:
        # Appended in place, keeping the list's own layout (other tools add scenes too).
        at = build.index("]", build.index('"scenes"'))
        with open(BUILD, "w") as f:
            f.write(build[:at] + ', "Scene6"' + build[at:])
    print("park quests: %d quests, %d objects in Park, Scene6 written" % (len(QUESTS), len(park_block())))


if __name__ == "__main__":
    main()
