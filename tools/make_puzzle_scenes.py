#!/usr/bin/env python3
"""Writes the picture puzzle's two scenes, laid out for a phone in landscape (1280 x 720):

  content/scenes/PuzzleMenu.json   the menu (UIDragMenu): a swipeable gallery of the 30 pictures,
                                   each titled with its number in words; the volume settings;
                                   back to the scene selection
  content/scenes/PuzzleGame.json   the puzzle (UIPuzzleGame around a DragPuzzle): the board,
                                   the clock and moves, pause / peek / retry, and the success
                                   (fireworks, one of our games) and time-up panels

The pictures, icons and buttons come from tools/make_puzzle_pictures.cpp, the sounds from
tools/make_puzzle_sounds.py. Run: python3 tools/make_puzzle_scenes.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "scenes")
PICTURES = 30

INK = "#3b2f2f"
CREAM = "#fff8e7"
CARD = "#fff8e7"
DIM = "#1b1430c0"
ORANGE = "#f4a340"
GREEN = "#5cb85c"
BLUE = "#4aa3df"
RED = "#e8534a"
PURPLE = "#8e5bd9"
BOARD = "#5a4632"
AUDIO = "PuzzleGame/Audio/"


# ---- Small builders -----------------------------------------------------------------------

def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    r = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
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


def image(color="#ffffff", sprite=None, raycast=True):
    c = {"type": "Image", "color": color}
    if sprite:
        c["sprite"] = sprite
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(value, size, color=INK, align=4):
    return {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color,
            "raycastTarget": False}


def label(name, value, font, color=INK, align=4, **place):
    return node(name, [rect(**place), text(value, font, color, align)])


def call(target, component, method, arg=None):
    c = {"target": target, "component": component, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def button(name, caption, calls, color=ORANGE, size=(200, 64), font=28, children=None, cancel=False,
           **place):
    """A button; `cancel`: Escape presses it while it is the topmost such button on screen."""
    kids = [label("Label", caption, font, "#ffffff", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0))]
    comps = [rect(size=size, **place), image(color), {"type": "Button", "onClick": calls}]
    if cancel:
        comps.append({"type": "CancelButton"})
    return node(name, comps, kids + (children or []))


def click_sound(source):
    """A button's click through the menu's effects source (its volume is the sound slider)."""
    return call(source, "AudioSource", "Play")


def puzzle_click():
    """A button's click on the puzzle screen, through its audio manager at the stored volume."""
    return call("Puzzle", "PuzzleAudioManager", "PlaySFXSound", AUDIO + "Click")


def audio(name, clip, loop=False, play=False, volume=1.0):
    return node(name, [{"type": "AudioSource", "clip": clip, "loop": loop, "playOnAwake": play,
                        "volume": volume}])


def canvas(children):
    # KeyboardMenu: the arrow keys move the keyboard focus (pieces are buttons too), Enter presses.
    return {"name": "Canvas", "layer": "UI",
            "components": [{"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
                           {"type": "AudioListener"}, {"type": "KeyboardMenu"},
                           # the dog game's music waits while the puzzle plays its own
                           {"type": "HoldGameMusic"}],
            "children": children}


def panel(name, children, color=DIM):
    """A full-screen dimmed layer that takes every tap (so nothing below is touched)."""
    return node(name, [stretch(), image(color)], children, active=False)


def write(name, scene):
    os.makedirs(ROOT, exist_ok=True)
    with open(os.path.join(ROOT, name + ".json"), "w") as f:
        json.dump(scene, f, indent=2)
        f.write("\n")


# ---- The menu -----------------------------------------------------------------------------

def menu():
    click = click_sound("Canvas/SoundAudio")
    items = []
    for n in range(1, PICTURES + 1):
        base = "Canvas/Gallery/Items/Picture%d" % n
        # The card itself glides the gallery to it when clicked; its Play button opens it.
        items.append(node("Picture%d" % n, [rect(size=(300, 380)), image(CREAM),
                                           {"type": "NumberGalleryLevelView", "text": base + "/Badge/Number"}], [
            node("Frame", [rect((0.5, 1), (0, -12), (276, 276), pivot=(0.5, 1)), image(BOARD, raycast=False)], [
                node("Thumb", [stretch(4), image(sprite="PuzzleTexture/%d" % n, raycast=False)])]),
            node("Badge", [rect((0, 1), (2, 2), (64, 64), pivot=(0, 1)), image("#e7b86a", raycast=False)], [
                label("Number", "", 30, "#ffffff", anchor=(0, 0), anchor_max=(1, 1), size=(0, 0))]),
            button("PlayButton", "Play", [click, call("Canvas", "UIDragMenu", "EnterGame", str(n))], GREEN,
                   (200, 62), 30, anchor=(0.5, 0), pos=(0, 14), pivot=(0.5, 0)),
        ]))
    sliders = []
    for row, (what, key) in enumerate((("Music", "Music"), ("Sound", "Sound"))):
        y = 40 - row * 90
        path = "Canvas/SettingPanel/Card/%sSlider" % what
        sliders += [
            node("%sButton" % what, [rect(pos=(-230, y), size=(64, 64)),
                                     image(sprite="PuzzleMenu/%sOn" % key, raycast=False)]),
            label("%sLabel" % what, what, 28, INK, align=3, pos=(-110, y), size=(140, 40)),
            node("%sSlider" % what, [rect(pos=(110, y), size=(280, 28)),
                                     {"type": "Slider", "value": 1, "fillRect": path + "/Fill",
                                      "handleRect": path + "/Handle",
                                      "onValueChanged": call("Canvas", "UIDragMenu", "On%sValueChanged" % what)}], [
                node("Track", [stretch(), image("#d9c8a8")]),
                node("Fill", [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)), image(GREEN, raycast=False)]),
                node("Handle", [rect(size=(30, 46)), image("#7a5a3a")]),
            ]),
        ]
    return {
        "comment": "The picture puzzle's menu (written by tools/make_puzzle_scenes.py).",
        "objects": [canvas([
            node("Background", [stretch(), image("#f6e7c8")]),
            node("Header", [rect((0, 1), (0, 0), (0, 96), pivot=(0.5, 1), anchor_max=(1, 1)), image("#e7b86a")]),
            label("Heading", "Picture Puzzle", 46, "#ffffff", anchor=(0.5, 1), pos=(0, -48), size=(600, 70)),
            button("BackButton", "Back", [click, call("Canvas", "UIDragMenu", "ExitGame")], RED, (150, 60), cancel=True,
                   anchor=(0, 1), pos=(24, -18), pivot=(0, 1)),
            button("SettingsButton", "Sound", [click, call("Canvas", "UIDragMenu", "ShowSettingPanel", "true")],
                   BLUE, (150, 60), anchor=(1, 1), pos=(-24, -18), pivot=(1, 1)),
            label("PictureTitle", "One", 44, INK, anchor=(0.5, 1), pos=(0, -140), size=(600, 56)),
            node("Gallery", [rect((0, 0.5), (0, -50), (0, 420), anchor_max=(1, 0.5)), image("#00000000"),
                             {"type": "LevelGallery", "content": "Canvas/Gallery/Items", "itemSpacing": 330,
                              "sideScale": 0.74, "titleText": "Canvas/PictureTitle"}], [
                node("Items", [stretch()], items),
            ]),
            button("PreviousButton", "<", [click, call("Canvas/Gallery", "LevelGallery", "Previous")], ORANGE,
                   (70, 110), 48, anchor=(0, 0.5), pos=(24, -50), pivot=(0, 0.5)),
            button("NextButton", ">", [click, call("Canvas/Gallery", "LevelGallery", "Next")], ORANGE,
                   (70, 110), 48, anchor=(1, 0.5), pos=(-24, -50), pivot=(1, 0.5)),
            label("Hint", "Swipe, scroll or use the arrows to choose a picture, then press Play", 22,
                  "#7a5a3a", anchor=(0.5, 0), pos=(0, 22), size=(1100, 30)),
            panel("SettingPanel", [
                node("Card", [rect(size=(620, 340)), image(CARD)], [
                    label("Title", "Music and sound", 36, INK, anchor=(0.5, 1), pos=(0, -44), size=(560, 50)),
                ] + sliders + [
                    button("CloseButton", "Done", [click, call("Canvas", "UIDragMenu", "ShowSettingPanel", "false")],
                           GREEN, (180, 60), cancel=True, anchor=(0.5, 0), pos=(0, 24), pivot=(0.5, 0)),
                ]),
            ]),
            audio("MusicAudio", AUDIO + "MenuMusic", loop=True, play=True),
            audio("SoundAudio", AUDIO + "Click"),
        ])],
    }


def menu_component(scene):
    c = scene["objects"][0]
    c["components"].append({
        "type": "UIDragMenu",
        "SettingPanel": "Canvas/SettingPanel",
        "MusicSlider": "Canvas/SettingPanel/Card/MusicSlider",
        "SoundSlider": "Canvas/SettingPanel/Card/SoundSlider",
        "MusicAudio": "Canvas/MusicAudio",
        "SoundAudio": "Canvas/SoundAudio",
        "ClickClip": AUDIO + "Click",
        "MusicButton": "Canvas/SettingPanel/Card/MusicButton",
        "MusicSprites": ["PuzzleMenu/MusicOn", "PuzzleMenu/MusicOff"],
        "SoundButton": "Canvas/SettingPanel/Card/SoundButton",
        "SoundSprites": ["PuzzleMenu/SoundOn", "PuzzleMenu/SoundOff"],
    })
    return scene


# ---- The puzzle screen ----------------------------------------------------------------------

def game():
    click = puzzle_click()
    ui = lambda method, arg=None: call("Canvas", "UIPuzzleGame", method, arg)
    restart = call("Puzzle", "DragPuzzle", "Restart")
    side_x = 330
    return {
        "comment": "The picture puzzle (written by tools/make_puzzle_scenes.py). The puzzle's solved and "
                   "time-up events are bound to the screen's GameFinished and GameFailed.",
        "objects": [
            {"name": "Puzzle", "components": [
                {"type": "DragPuzzle", "rows": 4, "columns": 4, "timeLimit": 180, "gap": 3,
                 "board": "Canvas/BoardFrame/Board", "peekImage": "Canvas/PeekPanel/Card/Picture",
                 "timerText": "Canvas/Side/Clock/Time", "movesText": "Canvas/Side/Moves",
                 "backgroundMusic": AUDIO + "Music", "pickClip": AUDIO + "Pick", "swapClip": AUDIO + "Swap",
                 "placedClip": AUDIO + "Placed", "returnClip": AUDIO + "Return", "tickClip": AUDIO + "Tick",
                 "timeUpClip": AUDIO + "TimeUp",
                 "onPuzzleSolved": ui("GameFinished"), "onTimeUp": ui("GameFailed")},
                {"type": "PuzzleAudioManager", "musicPlaybackSource": "Puzzle/Music",
                 "sfxPlaybackSource": "Puzzle/Effects"}],
             "children": [
                 {"name": "Music", "components": [{"type": "AudioSource", "loop": True, "playOnAwake": False}]},
                 {"name": "Effects", "components": [{"type": "AudioSource", "playOnAwake": False}]},
             ]},
            canvas([
                node("Background", [stretch(), image("#3d6b5a")]),
                node("BoardFrame", [rect(pos=(-190, -6), size=(640, 640)), image(BOARD)], [
                    node("Board", [stretch(12), image("#2e2418")]),
                ]),
                node("Side", [rect(pos=(side_x, 0), size=(360, 660))], [
                    label("Title", "Picture Puzzle", 38, "#ffffff", anchor=(0.5, 1), pos=(0, -40), size=(360, 50)),
                    node("Clock", [rect((0.5, 1), (0, -100), (260, 110), pivot=(0.5, 1)), image("#00000040")], [
                        label("Caption", "Time left", 22, "#e8f0e0", anchor=(0.5, 1), pos=(0, -18), size=(240, 30)),
                        label("Time", "3:00", 54, "#ffffff", anchor=(0.5, 0), pos=(0, 36), size=(240, 60)),
                    ]),
                    label("Moves", "0 moves", 28, "#ffe9a8", anchor=(0.5, 1), pos=(0, -240), size=(300, 40)),
                    button("PeekButton", "Peek", [click, ui("ShowPeek")], BLUE, (260, 70), 30,
                           anchor=(0.5, 0.5), pos=(0, -40)),
                    button("PauseButton", "Pause", [click, ui("PauseGame")], ORANGE, (260, 70), 30, cancel=True,
                           anchor=(0.5, 0.5), pos=(0, -130)),
                    label("Hint", "Drag a piece onto another to swap them, or tap two pieces.", 20,
                          "#d8e8d0", anchor=(0.5, 0), pos=(0, 40), size=(320, 60)),
                ]),
                panel("PausePanel", [
                    node("Card", [rect(size=(520, 420)), image(CARD)], [
                        label("Title", "Paused", 48, INK, anchor=(0.5, 1), pos=(0, -60), size=(480, 60)),
                        button("ResumeButton", "Resume", [click, ui("ResumeGame")], GREEN, (300, 64), cancel=True,
                               anchor=(0.5, 0.5), pos=(0, 60)),
                        button("RetryButton", "Start again", [click, ui("ResetGame"), restart], ORANGE, (300, 64),
                               anchor=(0.5, 0.5), pos=(0, -20)),
                        button("PeekButton", "Peek", [click, ui("ShowPeek")], BLUE, (300, 64),
                               anchor=(0.5, 0.5), pos=(0, -100)),
                        button("MenuButton", "Pictures", [click, ui("ExitGame")], RED, (300, 64),
                               anchor=(0.5, 0.5), pos=(0, -180)),
                    ]),
                ]),
                panel("PeekPanel", [
                    node("Card", [rect(pos=(0, 20), size=(600, 600)), image(BOARD)], [
                        node("Picture", [stretch(12), image(raycast=False)]),
                    ]),
                    button("BackButton", "Back to the puzzle", [click, ui("HidePeek")], GREEN, (320, 60), cancel=True,
                           anchor=(0.5, 0), pos=(0, 14), pivot=(0.5, 0)),
                ]),
                panel("FailedPanel", [
                    node("Card", [rect(size=(560, 340)), image(CARD)], [
                        label("Title", "Time is up!", 50, RED, anchor=(0.5, 1), pos=(0, -64), size=(520, 64)),
                        label("Body", "So close. Have another go?", 28, "#6b5545", anchor=(0.5, 0.5), pos=(0, 10),
                              size=(520, 40)),
                        button("RetryButton", "Try again", [click, ui("ResetGame"), restart], GREEN, (220, 64),
                               anchor=(0.5, 0), pos=(-120, 40), pivot=(0.5, 0)),
                        button("MenuButton", "Pictures", [click, ui("ExitGame")], ORANGE, (220, 64),
                               anchor=(0.5, 0), pos=(120, 40), pivot=(0.5, 0)),
                    ]),
                ]),
                # The finished picture stays in view: the card sits over the side column.
                panel("SuccessPanel", [
                    node("Card", [rect(pos=(side_x, 0), size=(400, 700)), image(CARD)], [
                        label("Title", "Well done!", 50, "#2f8f4a", anchor=(0.5, 1), pos=(0, -56), size=(380, 64)),
                        label("Body", "You finished the picture.", 24, "#6b5545", anchor=(0.5, 1), pos=(0, -104),
                              size=(380, 36)),
                        node("Promo", [rect((0.5, 1), (0, -140), (350, 250), pivot=(0.5, 1)), image("#f3e2bf")], [
                            label("Caption", "Try our game", 22, "#8a6a4a", anchor=(0.5, 1), pos=(0, -26),
                                  size=(330, 30)),
                            node("Icon", [rect((0.5, 1), (0, -50), (120, 120), pivot=(0.5, 1)), image(raycast=False)]),
                            label("Name", "", 30, INK, anchor=(0.5, 0), pos=(0, 36), size=(340, 44)),
                        ]),
                        button("GetButton", "Get it", [click, ui("DownLoad")], BLUE, (300, 60),
                               anchor=(0.5, 0), pos=(0, 104), pivot=(0.5, 0)),
                        button("MenuButton", "More pictures", [click, ui("ExitGame")], GREEN, (300, 60),
                               anchor=(0.5, 0), pos=(0, 30), pivot=(0.5, 0)),
                    ]),
                ], color="#00000000"),
                node("FireWorks", [stretch(), {"type": "UiFireworks", "popSource": "Puzzle/Effects", "sprite": "PuzzleGame/Spark",
                                               "popClip": AUDIO + "Pop"}], active=False),
            ]),
        ],
    }


def game_component(scene):
    c = scene["objects"][1]
    c["components"].append({
        "type": "UIPuzzleGame",
        "PausePanel": "Canvas/PausePanel",
        "FailedPanel": "Canvas/FailedPanel",
        "SuccessPanel": "Canvas/SuccessPanel",
        "PeekPanel": "Canvas/PeekPanel",
        "FireWorks": "Canvas/FireWorks",
        "GameNameText": "Canvas/SuccessPanel/Card/Promo/Name",
        "GameIconImage": "Canvas/SuccessPanel/Card/Promo/Icon",
        "MusicSource": "Puzzle/Music",
        "SoundSource": "Puzzle/Effects",
        "victoryClip": AUDIO + "Victory",
        "GameIcons": ["PuzzleGame/Icon%d" % i for i in range(20)],
    })
    return scene


def main():
    write("PuzzleMenu", menu_component(menu()))
    write("PuzzleGame", game_component(game()))
    print("wrote content/scenes/PuzzleMenu.json and PuzzleGame.json")


if __name__ == "__main__":
    main()
