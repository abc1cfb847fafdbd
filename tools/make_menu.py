#!/usr/bin/env python3
"""Writes the screens around the game:

  content/scenes/GameScene.json     the main menu, with the dog store panel and the 3D stand
                                    on which the chosen dog turns
  content/scenes/SelectScene.json   the scene-selection gallery
  content/resources/Menu/*.json     one menu page, one page marker and one gallery card (the
                                    screens build one per entry of content/config/outdoor.json)
  content/resources/UI/*.png        the interface's small pictures (rounded card, circle, coin,
                                    lock, check mark, arrows), drawn here

The list of outdoor scenes is NOT written here: it is content/config/outdoor.json, read by
the game when a screen opens; add a scene by appending an entry there.

Laid out for a landscape phone: a 1280 x 720 design canvas that keeps its height, so wider
screens (19.5:9) get more room at the sides, where the edge containers are pinned by
UIPosition. Run: python3 tools/make_menu.py
"""
import json
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.join(HERE, "..", "content")
RES = os.path.join(CONTENT, "resources")

INK = "#3b2f2f"
CREAM = "#fff8e7"
CARD = "#fff8e7f2"
DIM = "#1c1410a0"
ORANGE = "#f4a340"
GREEN = "#5cb85c"
BLUE = "#4aa3df"
RED = "#e8534a"
GOLD = "#ffcc33"
SHADOW = "#00000040"

UI_HEIGHT = 720  # the canvases keep this height (UIPosition's short side)

# Dogs of the store: the eight skins of the dog template (OutDoor/Skins/DogN); dogs 0-3 wear
# the first body, 4-7 the second (long legs, pricked ears), as the skin switcher does.
DOGS = [("Biscuit", 0), ("Pepper", 300), ("Maple", 500), ("Coco", 500),
        ("Juniper", 800), ("Silver", 800), ("Rusty", 1200), ("Shadow", 1500)]


# ---- Pictures -------------------------------------------------------------------------------

def write_png(path, w, h, pixel):
    """pixel(x, y) -> (r, g, b, a) floats 0..1, sampled 4x4 per pixel for smooth edges."""
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(4):
                for sx in range(4):
                    r, g, b, a = pixel(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4)
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            a = acc[3] / 16
            if a > 0:
                px = [acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3]]
            else:
                px = [1, 1, 1]
            rows.extend(int(round(max(0, min(1, v)) * 255)) for v in px + [a])

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def round_box(px, py, cx, cy, hw, hh, r):
    qx, qy = abs(px - cx) - hw + r, abs(py - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def segment(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0, min(1, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


WHITE = (1, 1, 1)


def inside(d):
    return 1.0 if d <= 0 else 0.0


def pictures():
    ui = os.path.join(RES, "UI")
    write_png(os.path.join(ui, "Round.png"), 64, 64,
              lambda x, y: WHITE + (inside(round_box(x, y, 32, 32, 32, 32, 22)),))
    write_png(os.path.join(ui, "Circle.png"), 64, 64,
              lambda x, y: WHITE + (inside(math.hypot(x - 32, y - 32) - 31.5),))
    # A large disc for big soft shapes (the selection screen's hills) that stay crisp.
    write_png(os.path.join(ui, "Disc.png"), 256, 256,
              lambda x, y: WHITE + (inside(math.hypot(x - 128, y - 128) - 127.5),))

    def coin(x, y):
        d = math.hypot(x - 32, y - 32)
        if d > 31:
            return (0, 0, 0, 0)
        if d > 27:
            return (0.83, 0.55, 0.05, 1)
        if 19 < d < 22:
            return (0.93, 0.68, 0.10, 1)
        shine = 0.12 if (x - 24) ** 2 + (y - 22) ** 2 < 60 else 0
        return (1, 0.80 + shine, 0.20 + shine, 1)
    write_png(os.path.join(ui, "Coin.png"), 64, 64, coin)

    def lock(x, y):
        body = round_box(x, y, 32, 42, 20, 16, 5)
        ring = abs(math.hypot(x - 32, y - 25) - 12) - 4.5
        shackle = ring if y < 30 else (min(abs(x - 20), abs(x - 44)) - 4.5 if y < 34 else 9)
        hole = min(math.hypot(x - 32, y - 40) - 4, segment(x, y, 32, 40, 32, 49) - 2)
        solid = min(body, shackle) <= 0 and not (hole <= 0 and body <= 0)
        return WHITE + (1.0 if solid else 0.0,)
    write_png(os.path.join(ui, "Lock.png"), 64, 64, lock)
    write_png(os.path.join(ui, "Check.png"), 64, 64,
              lambda x, y: WHITE + (inside(min(segment(x, y, 12, 33, 26, 47),
                                               segment(x, y, 26, 47, 52, 17)) - 5.5),))
    write_png(os.path.join(ui, "ArrowLeft.png"), 64, 64,
              lambda x, y: WHITE + (inside(min(segment(x, y, 40, 12, 20, 32),
                                               segment(x, y, 20, 32, 40, 52)) - 6),))
    write_png(os.path.join(ui, "ArrowRight.png"), 64, 64,
              lambda x, y: WHITE + (inside(min(segment(x, y, 24, 12, 44, 32),
                                               segment(x, y, 44, 32, 24, 52)) - 6),))


# ---- Content helpers ------------------------------------------------------------------------

def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    r = {"type": "RectTransform", "anchorMin": list(anchor),
         "anchorMax": list(anchor_max or anchor), "anchoredPosition": list(pos),
         "sizeDelta": list(size)}
    if pivot is not None:
        r["pivot"] = list(pivot)
    return r


def stretch(inset=0):
    return rect((0, 0), (0, 0), (-2 * inset, -2 * inset), anchor_max=(1, 1))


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


def fill_label(name, value, font, color=INK, align=4):
    return label(name, value, font, color, align, anchor=(0, 0), anchor_max=(1, 1), size=(0, 0))


def call(target, component, method, arg=None):
    c = {"target": target, "component": component, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, caption, calls, color=ORANGE, size=(200, 64), font=30, active=True,
           cancel=False, children=None, sprite="UI/Round", caption_color="#ffffff", **place):
    comps = [rect(size=size, **place), rounded(color, sprite=sprite),
             {"type": "Button", "onClick": calls}, {"type": "ButtonSound"}]
    if cancel:
        comps.append({"type": "CancelButton"})
    kids = ([fill_label("Label", caption, font, caption_color)] if caption else [])
    return node(name, comps, kids + (children or []), active)


def rounded(color, sprite="UI/Round", raycast=True):
    """An image of a picture tinted `color`; the Round card is nine-sliced so its corners
    keep their radius at any size."""
    c = {"type": "Image", "color": color, "sprite": sprite, "raycastTarget": raycast}
    if sprite == "UI/Round":
        c["imageType"] = 1
        c["border"] = [24, 24, 24, 24]
    return c


def icon(name, sprite, color="#ffffff", **place):
    return node(name, [rect(**place), {"type": "Image", "sprite": sprite, "color": color,
                                        "raycastTarget": False}])


def shadowed(name, value, font, color="#ffffff", **place):
    """A caption with a soft drop shadow, for text straight over the 3D scene."""
    return node(name, [rect(**place)], [
        node("Shadow", [rect((0, 0), (2, -3), (0, 0), anchor_max=(1, 1)),
                        text(value, font, "#00000055")]),
        fill_label("Text", value, font, color)])


def pinned(name, anchor, pivot, offset, size, children, components=None, ui_width=UI_HEIGHT):
    """A container pinned to a screen edge by UIPosition (safe area aware)."""
    comps = [rect(anchor, (offset[0], offset[1]), size, pivot=pivot),
             {"type": "UIPosition", "CurrentUIType": 1, "UIWidth": ui_width,
              "Offset": [offset[0], offset[1], 0], "ContainerAnchored": ""}]
    comps += components or []
    n = node(name, comps, children)
    return n


def dialog(name, title, body, buttons, extra=None):
    """A dimmed screen with a centred card; `buttons` sit in a row at the card's foot."""
    return node(name, [stretch(), {"type": "Image", "color": DIM},
                       {"type": "HudPanel"}] + (extra or []), [
        node("Card", [rect(size=(640, 340)), rounded(CARD)], [
            label("Title", title, 44, INK, anchor=(0.5, 1), pos=(0, -62), size=(600, 60)),
            label("Body", body, 26, "#6b5545", anchor=(0.5, 0.5), pos=(0, 16), size=(580, 100)),
        ] + buttons),
    ], active=False)


def foot(name, caption, calls, index, count, color=ORANGE, cancel=False):
    x = (index - (count - 1) / 2.0) * 220
    return button(name, caption, calls, color, (200, 66), 28, cancel=cancel,
                  anchor=(0.5, 0), pos=(x, 40), pivot=(0.5, 0))


def hide(path):
    return call(path, "HudPanel", "Hide")


def show(path):
    return call(path, "HudPanel", "Show")


def coin_pill(name, coin_path_owner, component, add_calls, **place):
    return node(name, [rect(size=(250, 66), **place), rounded(CARD)], [
        icon("CoinIcon", "UI/Coin", anchor=(0, 0.5), pos=(10, 0), size=(50, 50), pivot=(0, 0.5)),
        label("CoinText", "200", 34, INK, align=3, anchor=(0, 0.5), pos=(70, 0), size=(120, 54),
              pivot=(0, 0.5)),
        button("AddCoinButton", "+", add_calls, GREEN, (50, 50), 38, sprite="UI/Circle",
               anchor=(1, 0.5), pos=(-8, 0), pivot=(1, 0.5)),
    ])


def slider_row(name, caption, y, root):
    path = root + "/" + name
    return node(name, [rect((0, 1), (14, y), (322, 48), pivot=(0, 1))], [
        label("Caption", caption, 24, INK, align=3, anchor=(0, 0.5), pos=(0, 0), size=(80, 40),
              pivot=(0, 0.5)),
        node("Toggle", [rect((0, 0.5), (82, 0), (44, 44), pivot=(0, 0.5)),
                        rounded("#e9dcc3", sprite="UI/Circle"),
                        {"type": "Toggle", "isOn": True, "graphic": path + "/Toggle/Check"}], [
            node("Check", [rect(size=(30, 30)), {"type": "Image", "sprite": "UI/Check",
                                                 "color": GREEN, "raycastTarget": False}])]),
        node("Slider", [rect((0, 0.5), (140, 0), (170, 36), pivot=(0, 0.5)),
                        {"type": "Image", "color": "#00000000"},
                        {"type": "Slider", "value": 1,
                         "fillRect": path + "/Slider/Track/FillArea/Fill",
                         "handleRect": path + "/Slider/Track/HandleArea/Handle"}], [
            node("Track", [rect((0, 0.5), (0, 0), (0, 12), anchor_max=(1, 0.5)),
                           rounded("#d9c9ad", raycast=False)], [
                node("FillArea", [stretch()], [
                    node("Fill", [stretch(), rounded(BLUE, raycast=False)])]),
                node("HandleArea", [stretch()], [
                    node("Handle", [rect(size=(30, 30)),
                                    rounded(ORANGE, sprite="UI/Circle", raycast=False)], [
                        node("Dot", [rect(size=(12, 12)),
                                     rounded("#ffffff", sprite="UI/Circle", raycast=False)])])]),
            ]),
        ]),
    ])


def fix_images(tree):
    return tree


# ---- 3D stand ---------------------------------------------------------------------------------

def mesh(name, kind, pos, scale, material, rot=(0, 0, 0)):
    return {"name": name, "position": list(pos), "rotation": list(rot), "scale": list(scale),
            "components": [{"type": "MeshFilter", "kind": kind},
                           {"type": "MeshRenderer", "material": material}]}


def dog_model(i):
    second = i >= 4
    dm = {"type": "DogModel", "previewPose": 8}
    if second:
        dm.update({"pointyEars": True, "legLength": 0.42, "tailLength": 0.42,
                   "collarColor": [0.2, 0.42, 0.78]})
    return {"name": "Dog%d" % i, "active": i == 0, "children": [
        {"name": "Body" if not second else "Body1", "components": [
            {"type": "SkinnedMeshRenderer", "material": "OutDoor/Skins/Dog%d" % i}, dm]}]}


def world():
    return [
        {"name": "Environment", "components": [
            {"type": "Environment", "skyTopColor": "#5f9fe0", "skyHorizonColor": "#dcebf5",
             "groundColor": "#8c7d5f", "ambientIntensity": 0.66, "fog": True,
             "fogColor": "#d7e6f0", "fogStart": 12, "fogEnd": 60}]},
        {"name": "Sun", "rotation": [45, -30, 0], "components": [
            {"type": "Light", "color": "#fff1dc", "intensity": 1.05, "shadows": True,
             "shadowStrength": 0.55, "shadowSoftness": 1.6, "shadowDistance": 20}]},
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1.25, -4.6],
         "rotation": [10, 0, 0], "components": [{"type": "Camera", "fieldOfView": 45,
                                                 "nearClipPlane": 0.1},
                                                {"type": "AudioListener"}]},  # the menu music is heard
        mesh("Meadow", "plane", (0, -0.01, 0), (120, 1, 120), "Art/Materials/Meadow"),
        mesh("Lawn", "plane", (0, 0, 0), (16, 1, 16), "Art/Materials/Grass"),
        mesh("Stand", "cylinder", (-1.85, 0.04, 0.4), (1.7, 0.08, 1.7), "Art/Materials/Stone"),
        {"name": "DogStand", "position": [-1.85, 0.08, 0.4], "rotation": [0, 210, 0],
         "components": [{"type": "ModelTurntable", "degreesPerSecond": 24}],
         "children": [dog_model(i) for i in range(len(DOGS))]},
        mesh("Bush", "sphere", (3.2, 0.4, 3.5), (1.4, 0.9, 1.2), "Art/Materials/Bush"),
        mesh("Bush2", "sphere", (-4.4, 0.35, 4.2), (1.6, 0.8, 1.3), "Art/Materials/Bush"),
        {"name": "Tree", "position": [5.5, 0, 8], "children": [
            mesh("Trunk", "cylinder", (0, 1.2, 0), (0.35, 1.2, 0.35), "Art/Materials/Trunk"),
            mesh("Crown", "sphere", (0, 3.0, 0), (2.6, 2.4, 2.6), "Art/Materials/Leaves")]},
        {"name": "Tree2", "position": [-6.5, 0, 10], "children": [
            mesh("Trunk", "cylinder", (0, 1.2, 0), (0.35, 1.2, 0.35), "Art/Materials/Trunk"),
            mesh("Crown", "sphere", (0, 3.1, 0), (2.8, 2.6, 2.8), "Art/Materials/LeavesLight")]},
    ]


# ---- Templates ----------------------------------------------------------------------------------

def lock_overlay(size_note=""):
    return node("Lock", [stretch(), rounded("#1c141088", raycast=False)], [
        icon("LockIcon", "UI/Lock", anchor=(0.5, 0.5), pos=(0, 22), size=(84, 84)),
        label("LockText", "Locked", 30, "#ffffff", anchor=(0.5, 0.5), pos=(0, -42),
              size=(300, 44)),
    ])


def scene_page():
    """One page of the menu strip: a card with the scene's picture and title."""
    return {"object": fix_images(node("ScenePage", [
        rect((0, 0.5), (0, 0), (560, 330), pivot=(0, 0.5)), rounded("#7cc36b"),
        {"type": "SceneLockMark", "lockObj": "Lock"}], [
        node("Frame", [rect(size=(540, 310)), rounded(CREAM, raycast=False)], [
            node("Picture", [rect((0.5, 1), (0, -10), (520, 230), pivot=(0.5, 1)),
                             {"type": "Image", "color": "#ffffff", "raycastTarget": False}]),
            label("Title", "", 38, INK, anchor=(0.5, 0), pos=(0, 10), size=(520, 56),
                  pivot=(0.5, 0)),
        ]),
        lock_overlay(),
    ]))}


def page_marker():
    return {"object": fix_images(node("PageMarker", [rect(size=(22, 22)),
                                                     rounded("#ffffff88", "UI/Circle", False)], [
        node("On", [rect(size=(22, 22)), rounded(ORANGE, "UI/Circle", False)])]))}


def gallery_item():
    return {"object": fix_images(node("GalleryItem", [
        rect(size=(460, 320)), rounded(CREAM),
        {"type": "GalleryItemView", "text": "Title"},
        {"type": "SceneLockMark", "lockObj": "Lock"}], [
        node("Picture", [rect((0.5, 1), (0, -12), (436, 236), pivot=(0.5, 1)),
                         {"type": "Image", "color": "#ffffff", "raycastTarget": False}]),
        label("Title", "", 36, INK, anchor=(0.5, 0), pos=(0, 12), size=(436, 52),
              pivot=(0.5, 0)),
        lock_overlay(),
    ]))}


# ---- Main menu ----------------------------------------------------------------------------------

def store_entry(i):
    name, price = DOGS[i]
    base = "Canvas/StoreRoot/StorePanel/Card/Grid/Item%d" % i
    col, row = i % 4, i // 4
    return node("Item%d" % i, [
        rect((0, 1), (24 + col * 178, -96 - row * 222), (166, 212), pivot=(0, 1)),
        rounded("#f3e6cc"),
        {"type": "PlayerStoreItem", "SelectBtn": base + "/SelectBtn",
         "UnlockBtn": base + "/UnlockBtn", "SelectSprite": base + "/Chosen",
         "lockSprite": base + "/Portrait/Lock", "priceText": base + "/UnlockBtn/Price",
         "dogId": i, "dogCoins": price}], [
        node("Portrait", [rect((0.5, 1), (0, -8), (104, 104), pivot=(0.5, 1)),
                          {"type": "Image", "sprite": "OutDoor/Player%d" % i,
                           "color": "#ffffff", "raycastTarget": False}], [
            node("Lock", [stretch(), rounded("#1c141099", "UI/Circle", False)], [
                icon("LockIcon", "UI/Lock", size=(54, 54))])]),
        label("Name", name, 26, INK, anchor=(0.5, 1), pos=(0, -114), size=(160, 34),
              pivot=(0.5, 1)),
        button("UnlockBtn", "", [call(base, "PlayerStoreItem", "UnlockPlayer")], ORANGE,
               (146, 50), 24, anchor=(0.5, 0), pos=(0, 10), pivot=(0.5, 0), children=[
                   icon("Coin", "UI/Coin", anchor=(0, 0.5), pos=(10, 0), size=(32, 32),
                        pivot=(0, 0.5)),
                   label("Price", str(price), 26, "#ffffff", align=3, anchor=(0, 0.5),
                         pos=(48, 0), size=(90, 40), pivot=(0, 0.5))]),
        button("SelectBtn", "Choose", [call(base, "PlayerStoreItem", "SelectPlayer")], BLUE,
               (146, 50), 26, active=False, anchor=(0.5, 0), pos=(0, 10), pivot=(0.5, 0)),
        node("Chosen", [rect((0.5, 0), (0, 10), (146, 50), pivot=(0.5, 0)),
                        rounded(GREEN, raycast=False)], [
            icon("Check", "UI/Check", anchor=(0, 0.5), pos=(10, 0), size=(32, 32),
                 pivot=(0, 0.5)),
            label("Text", "Chosen", 24, "#ffffff", anchor=(0, 0.5), pos=(44, 0),
                  size=(96, 40), pivot=(0, 0.5))], active=False),
    ])


def game_scene():
    menu = "Canvas"
    strip = "Canvas/Centre/Strip"
    play_row = "Canvas/Centre/PlayRow"
    settings = "Canvas/TopRight/Settings"
    ui = "Canvas"
    # The strip steps aside while the store is open (the store's card takes its place).
    centre = node("Centre", [rect((0.5, 0.5), (190, 6), (760, 560)), {"type": "HudPanel"}], [
        node("Strip", [rect((0.5, 0.5), (0, 30), (560, 330)),
                       {"type": "Image", "color": "#00000000"}, {"type": "RectMask2D"},
                       {"type": "ScrollRect", "content": strip + "/Grid", "vertical": False,
                        "inertia": False, "movementType": 2},
                       {"type": "UICenterOnChild", "UIGrid": strip + "/Grid",
                        "scrollSpeed": 9}], [
            node("Grid", [rect((0, 0), (0, 0), (0, 0), pivot=(0, 0.5), anchor_max=(0, 1)),
                          {"type": "HorizontalLayoutGroup", "childAlignment": 3},
                          {"type": "ContentSizeFitter", "horizontalFit": 2}]),
        ]),
        button("LeftButton", "", [call(strip, "UICenterOnChild", "ToLeft")], "#ffffffdd",
               (72, 72), sprite="UI/Circle", anchor=(0.5, 0.5), pos=(-336, 30), children=[
                   icon("Arrow", "UI/ArrowLeft", ORANGE, size=(44, 44))]),
        button("RightButton", "", [call(strip, "UICenterOnChild", "ToRight")], "#ffffffdd",
               (72, 72), sprite="UI/Circle", anchor=(0.5, 0.5), pos=(336, 30), children=[
                   icon("Arrow", "UI/ArrowRight", ORANGE, size=(44, 44))]),
        node("Markers", [rect((0.5, 0.5), (0, -158), (400, 26)),
                         {"type": "HorizontalLayoutGroup", "spacing": 12,
                          "childAlignment": 4}]),
        node("PlayRow", [rect((0.5, 0), (0, 0), (700, 84), pivot=(0.5, 0))], [
            button("PlayButton", "Play", [call(menu, "GameSceneUI", "PlayButtonClick")], GREEN,
                   (260, 80), 40),
            button("UnlockButton", "", [call(menu, "GameSceneUI", "BuyButtonClick")], ORANGE,
                   (300, 80), 36, active=False, children=[
                       label("Buy", "Buy", 36, "#ffffff", align=3, anchor=(0, 0.5),
                             pos=(24, 0), size=(90, 60), pivot=(0, 0.5)),
                       icon("Coin", "UI/Coin", anchor=(0, 0.5), pos=(118, 0), size=(44, 44),
                            pivot=(0, 0.5)),
                       label("Price", "0", 36, "#ffffff", align=3, anchor=(0, 0.5),
                             pos=(170, 0), size=(120, 60), pivot=(0, 0.5))]),
        ]),
        label("ListError", "", 24, RED, anchor=(0.5, 0.5), pos=(0, 30), size=(540, 200)),
    ])
    top_left = pinned("TopLeft", (0, 1), (0, 1), (20, -18), (420, 150), [
        coin_pill("CoinBox", menu, "GameSceneUI",
                  [call(menu, "GameSceneUI", "ShowVideoPanel")], anchor=(0, 1), pos=(0, 0),
                  pivot=(0, 1)),
        shadowed("Title", "Quillbark", 64, anchor=(0, 1), pos=(4, -70), size=(400, 80),
                 pivot=(0, 1)),
    ])
    top_right = pinned("TopRight", (1, 1), (1, 1), (-20, -18), (350, 122), [
        node("Settings", [stretch(), rounded(CARD)], [
            slider_row("Music", "Music", -10, settings),
            slider_row("Sound", "Sound", -64, settings),
        ]),
        # Every setting (controls, interface size, colours, captions) on its own screen.
        button("SettingsButton", "Settings", [call("Canvas", "SettingsOpener", "Open")],
               "#8e6bd8", (200, 56), 26, anchor=(1, 1), pos=(0, -132), pivot=(1, 1)),
    ])
    bottom_left = pinned("BottomLeft", (0, 0), (0, 0), (20, 18), (470, 76), [
        button("StoreButton", "Dogs", [show("Canvas/StoreRoot/StorePanel"),
                                       hide("Canvas/Centre")], "#e85a9b",
               (200, 72), 32, anchor=(0, 0), pos=(0, 0), pivot=(0, 0)),
        button("SelectButton", "All scenes", [call(menu, "GameSceneUI", "SelectScene")], BLUE,
               (240, 72), 30, anchor=(0, 0), pos=(216, 0), pivot=(0, 0)),
    ])
    bottom_right = pinned("BottomRight", (1, 0), (1, 0), (-20, 18), (330, 72), [
        button("RateButton", "Rate", [call(menu, "GameSceneUI", "RateButtonClick")], "#9b7bd4",
               (150, 68), 28, anchor=(1, 0), pos=(-166, 0), pivot=(1, 0)),
        button("ShareButton", "Share", [call(menu, "GameSceneUI", "ShareButtonClick")],
               "#3fb7a8", (150, 68), 28, anchor=(1, 0), pos=(0, 0), pivot=(1, 0)),
    ])
    store_path = "Canvas/StoreRoot/StorePanel"
    store = node("StoreRoot", [stretch(),
                               {"type": "PlayerStore",
                                "dogs": ["DogStand/Dog%d" % i for i in range(len(DOGS))],
                                "VideoPanel": "Canvas/VideoPanel",
                                "NoEnoughCoinPanel": "Canvas/NoEnoughCoinPanel",
                                "coinText": "Canvas/TopLeft/CoinBox/CoinText",
                                "addCoinButton": "Canvas/TopLeft/CoinBox/AddCoinButton"}], [
        node("StorePanel", [stretch(), {"type": "Image", "color": "#00000000"},
                            {"type": "HudPanel"}], [
            node("Card", [rect((1, 0.5), (-20, -67), (760, 554), pivot=(1, 0.5)),
                          rounded(CARD),
                          {"type": "UIPosition", "CurrentUIType": 1, "UIWidth": UI_HEIGHT,
                           "Offset": [-20, -67, 0], "ContainerAnchored": ""}], [
                label("Heading", "Dog store", 44, INK, align=3, anchor=(0, 1), pos=(28, -16),
                      size=(400, 64), pivot=(0, 1)),
                label("Hint", "Buy a dog with coins, then choose it to play.", 22, "#6b5545",
                      align=3, anchor=(0, 1), pos=(30, -62), size=(600, 30), pivot=(0, 1)),
                button("CloseButton", "", [hide(store_path), show("Canvas/Centre")], RED,
                       (60, 60), 30,
                       sprite="UI/Circle", cancel=True, anchor=(1, 1), pos=(-16, -16),
                       pivot=(1, 1), children=[fill_label("X", "X", 30, "#ffffff")]),
                node("Grid", [rect((0, 1), (0, 0), (760, 560), pivot=(0, 1))],
                     [store_entry(i) for i in range(len(DOGS))]),
            ]),
        ], active=False),
    ])
    panels = [
        dialog("NoEnoughCoinPanel", "Not enough coins",
               "Explore the scenes to earn more coins:\nbite, fetch and finish quests.",
               [foot("OkButton", "OK", [hide("Canvas/NoEnoughCoinPanel")], 0, 1, cancel=True)]),
        dialog("VideoPanel", "Free coins", "Watch a short video to get 50 coins?",
               [foot("WatchButton", "Watch", [call(menu, "GameSceneUI", "ShowVideo"),
                                             hide("Canvas/VideoPanel")], 0, 2, GREEN),
                foot("NoButton", "No thanks", [hide("Canvas/VideoPanel")], 1, 2, "#b8a58a",
                     cancel=True)]),
    ]
    canvas = node("Canvas", [
        {"type": "Canvas", "referenceResolution": [1280, UI_HEIGHT], "matchWidthOrHeight": 1},
        {"type": "KeyboardMenu"},
        {"type": "SettingsOpener"},
        {"type": "GameSceneUI",
         "musicToggle": settings + "/Music/Toggle", "soundToggle": settings + "/Sound/Toggle",
         "musicSlider": settings + "/Music/Slider", "soundSlider": settings + "/Sound/Slider",
         "centerChild": strip, "coinText": "Canvas/TopLeft/CoinBox/CoinText",
         "addCoinButton": "Canvas/TopLeft/CoinBox/AddCoinButton",
         "leftBtn": "Canvas/Centre/LeftButton", "rightBtn": "Canvas/Centre/RightButton",
         "playBtn": play_row + "/PlayButton", "unlockSceneBtn": play_row + "/UnlockButton",
         "priceText": play_row + "/UnlockButton/Price",
         "NoEnoughCoinPanel": "Canvas/NoEnoughCoinPanel", "VideoPanel": "Canvas/VideoPanel",
         "mixer": "Audio/GameMixer", "musicMixerParameter": "MusicVolume",
         "soundMixerParameter": "SoundVolume", "maxAttenuation": 0, "minAttenuation": -80,
         "backgroundClip": "Audio/Music/Menu"},
        {"type": "OutdoorPages", "pageTemplate": "Menu/ScenePage", "pageParent": strip + "/Grid",
         "markerTemplate": "Menu/PageMarker", "markerParent": "Canvas/Centre/Markers",
         "menu": "Canvas", "errorText": "Canvas/Centre/ListError"},
    ], [centre, top_left, top_right, bottom_left, bottom_right, store] + panels)
    # UIPosition's container is its own object.
    for n in canvas["children"] + store["children"][0]["children"]:
        for c in n["components"]:
            if c["type"] == "UIPosition":
                c["ContainerAnchored"] = path_of(canvas, n)
    return {"comment": "Main menu and dog store. Written by tools/make_menu.py.",
            "objects": [{"name": "Sound", "components": [{"type": "AudioManagerLoader"}]}] +
            world() + [fix_images(canvas)]}


def path_of(root, target, prefix=None):
    prefix = prefix or root["name"]
    if root is target:
        return prefix
    for ch in root.get("children", []):
        p = path_of(ch, target, prefix + "/" + ch["name"])
        if p:
            return p
    return None


# ---- Scene selection ----------------------------------------------------------------------------

def select_scene():
    ui = "Canvas"
    info = "Canvas/TopLeft/PlayerInfo"

    def bar(name, color, pos, size):
        path = info + "/" + name
        return node(name, [rect((0, 1), pos, size, pivot=(0, 1)),
                           {"type": "Slider", "interactable": False, "value": 1,
                            "fillRect": path + "/FillArea/Fill"}], [
            node("Background", [stretch(), rounded("#5a3a3a", raycast=False)]),
            node("FillArea", [rect((0, 0), (0, 0), (-6, -6), anchor_max=(1, 1))], [
                node("Fill", [stretch(), rounded(color, raycast=False)])]),
        ])

    top_left = pinned("TopLeft", (0, 1), (0, 1), (20, -18), (400, 124), [
        node("PlayerInfo", [stretch(), rounded(CARD)], [
            node("PlayerIcon", [rect((0, 1), (12, -12), (100, 100), pivot=(0, 1)),
                                {"type": "Image", "color": "#ffffff", "raycastTarget": False}]),
            node("LevelBadge", [rect((0, 1), (84, -84), (46, 46), pivot=(0, 1)),
                                rounded(ORANGE, "UI/Circle", False)], [
                fill_label("LevelText", "1", 26, "#ffffff")]),
            label("HealthIcon", "HP", 20, RED, align=3, anchor=(0, 1), pos=(128, -20),
                  size=(40, 30), pivot=(0, 1)),
            bar("HealthBar", RED, (168, -22), (210, 26)),
            label("ExpIcon", "XP", 20, BLUE, align=3, anchor=(0, 1), pos=(128, -64),
                  size=(40, 30), pivot=(0, 1)),
            bar("ExpBar", BLUE, (168, -68), (210, 18)),
        ]),
    ])
    top_right = pinned("TopRight", (1, 1), (1, 1), (-20, -18), (250, 66), [
        coin_pill("CoinBox", ui, "SelectSceneUI",
                  [call(ui, "SelectSceneUI", "ShowVideoPanel")], anchor=(1, 1), pos=(0, 0),
                  pivot=(1, 1)),
    ])
    gallery = "Canvas/Centre/Gallery"
    centre = node("Centre", [rect((0.5, 0.5), (0, 0), (1280, 520))], [
        shadowed("SceneTitle", "", 46, anchor=(0.5, 1), pos=(0, 10), size=(800, 60),
                 pivot=(0.5, 1)),
        node("Gallery", [rect((0.5, 0.5), (0, 40), (1280, 360)),
                         {"type": "Image", "color": "#00000000"},
                         {"type": "LevelGallery", "content": gallery + "/Items",
                          "itemSpacing": 500, "sideScale": 0.72,
                          "titleText": "Canvas/Centre/SceneTitle/Text"}], [
            node("Items", [stretch()]),
        ]),
        node("PlayRow", [rect((0.5, 0), (0, 0), (700, 84), pivot=(0.5, 0))], [
            button("PlayButton", "Play", [call(ui, "SelectSceneUI", "PlayButtonClick")], GREEN,
                   (260, 80), 40),
            button("UnlockButton", "", [call(ui, "SelectSceneUI", "BuyButtonClick")], ORANGE,
                   (300, 80), 36, active=False, children=[
                       label("Buy", "Buy", 36, "#ffffff", align=3, anchor=(0, 0.5),
                             pos=(24, 0), size=(90, 60), pivot=(0, 0.5)),
                       icon("Coin", "UI/Coin", anchor=(0, 0.5), pos=(118, 0), size=(44, 44),
                            pivot=(0, 0.5)),
                       label("Price", "0", 36, "#ffffff", align=3, anchor=(0, 0.5),
                             pos=(170, 0), size=(120, 60), pivot=(0, 0.5))]),
        ]),
        label("ListError", "", 24, RED, anchor=(0.5, 0.5), pos=(0, 40), size=(700, 200)),
    ])
    bottom_left = pinned("BottomLeft", (0, 0), (0, 0), (20, 18), (200, 72), [
        button("BackButton", "Back", [call(ui, "SelectSceneUI", "BackGameScene")], "#b8a58a",
               (180, 72), 32, cancel=True, anchor=(0, 0), pos=(0, 0), pivot=(0, 0)),
    ])
    bottom_right = pinned("BottomRight", (1, 0), (1, 0), (-20, 18), (220, 72), [
        button("PuzzleButton", "Puzzles", [call(ui, "SelectSceneUI", "PuzzleGameScene")],
               "#9b7bd4", (200, 72), 32, anchor=(1, 0), pos=(0, 0), pivot=(1, 0)),
    ])
    panels = [
        dialog("NoEnoughCoinPanel", "Not enough coins",
               "Explore the scenes to earn more coins:\nbite, fetch and finish quests.",
               [foot("OkButton", "OK", [hide("Canvas/NoEnoughCoinPanel")], 0, 1, cancel=True)]),
        dialog("VideoPanel", "Free coins", "Watch a short video to get 50 coins?",
               [foot("WatchButton", "Watch", [call(ui, "SelectSceneUI", "ShowVideo"),
                                             hide("Canvas/VideoPanel")], 0, 2, GREEN),
                foot("NoButton", "No thanks", [hide("Canvas/VideoPanel")], 1, 2, "#b8a58a",
                     cancel=True)]),
    ]
    backdrop = [
        node("Sky", [stretch(), {"type": "Image", "color": "#8fd3f4", "raycastTarget": False}]),
        node("HillBack", [rect((0.3, 0), (0, -260), (1600, 900)),
                          {"type": "Image", "sprite": "UI/Disc", "color": "#9ed37f",
                           "raycastTarget": False}]),
        node("HillFront", [rect((0.8, 0), (0, -330), (1800, 900)),
                           {"type": "Image", "sprite": "UI/Disc", "color": "#7cc36b",
                            "raycastTarget": False}]),
    ]
    canvas = node("Canvas", [
        {"type": "Canvas", "referenceResolution": [1280, UI_HEIGHT], "matchWidthOrHeight": 1},
        {"type": "KeyboardMenu"},
        {"type": "SelectSceneUI", "playerIcon": info + "/PlayerIcon",
         "playerLevel": info + "/LevelBadge/LevelText", "healthSlider": info + "/HealthBar",
         "LevelExpSlider": info + "/ExpBar", "selectManager": gallery,
         "playBtn": "Canvas/Centre/PlayRow/PlayButton",
         "unlockSceneBtn": "Canvas/Centre/PlayRow/UnlockButton",
         "priceText": "Canvas/Centre/PlayRow/UnlockButton/Price",
         "NoEnoughCoinPanel": "Canvas/NoEnoughCoinPanel", "VideoPanel": "Canvas/VideoPanel",
         "coinText": "Canvas/TopRight/CoinBox/CoinText",
         "addCoinButton": "Canvas/TopRight/CoinBox/AddCoinButton"},
        {"type": "OutdoorPages", "pageTemplate": "Menu/GalleryItem",
         "pageParent": gallery + "/Items", "select": "Canvas",
         "errorText": "Canvas/Centre/ListError"},
    ], backdrop + [centre, top_left, top_right, bottom_left, bottom_right] + panels)
    for n in canvas["children"]:
        for c in n["components"]:
            if c["type"] == "UIPosition":
                c["ContainerAnchored"] = path_of(canvas, n)
    return {"comment": "Scene selection. Written by tools/make_menu.py.",
            "objects": [{"name": "Sound", "components": [{"type": "AudioManagerLoader"}]},
                        {"name": "Main Camera", "tag": "MainCamera",
                         "components": [{"type": "Camera"}]},
                        fix_images(canvas)]}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    pictures()
    write(os.path.join(RES, "Menu", "ScenePage.json"), scene_page())
    write(os.path.join(RES, "Menu", "PageMarker.json"), page_marker())
    write(os.path.join(RES, "Menu", "GalleryItem.json"), gallery_item())
    write(os.path.join(CONTENT, "scenes", "GameScene.json"), game_scene())
    write(os.path.join(CONTENT, "scenes", "SelectScene.json"), select_scene())


if __name__ == "__main__":
    main()
