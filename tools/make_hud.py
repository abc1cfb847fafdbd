#!/usr/bin/env python3
"""Writes the exploration HUD's content: content/resources/OutDoor/UI.json (the HUD, laid out
for a phone held in landscape, 1280 x 720 design units) and the sound service
content/resources/Audio/AudioManager.json with its mixer content/resources/Audio/GameMixer.json.

The desktop front end draws the stick (bottom left) and the four action buttons (bottom
right) itself, so the HUD keeps its context buttons in a column on the right above them and
its status in the top corners. Run: python3 tools/make_hud.py
"""
import json
import os

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "resources")

INK = "#3b2f2f"
CARD = "#fff8e7f0"
DIM = "#00000088"
ORANGE = "#f4a340"
GREEN = "#5cb85c"
BLUE = "#4aa3df"
RED = "#e8534a"
PINK = "#e85a9b"
GOLD = "#ffcc33"


def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    r = {"type": "RectTransform", "anchorMin": list(anchor),
         "anchorMax": list(anchor_max or anchor), "anchoredPosition": list(pos),
         "sizeDelta": list(size)}
    if pivot is not None:
        r["pivot"] = list(pivot)
    return r


def stretch():
    return rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1))


def node(name, components, children=None, active=True):
    n = {"name": name, "layer": "UI", "components": components}
    if not active:
        n["active"] = False
    if children:
        n["children"] = children
    return n


def image(color, raycast=True):
    c = {"type": "Image", "color": color}
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(value, size, color=INK, align=4):
    return {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color,
            "raycastTarget": False}


def label(name, value, font, color=INK, align=4, **place):
    return node(name, [rect(**place), text(value, font, color, align)])


def fill_label(name, value, font, color):
    return label(name, value, font, color, anchor=(0, 0), anchor_max=(1, 1), size=(0, 0))


def call(target, method, arg=None, component="ExploreUI"):
    c = {"target": target, "component": component, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def hide(panel):
    return call(panel, "Hide", component="HudPanel")


def button(name, caption, calls, color=ORANGE, size=(170, 60), font=28, active=True,
           extra=None, children=None, **place):
    comps = [rect(size=size, **place), image(color),
             {"type": "Button", "onClick": calls}, {"type": "ButtonSound"}]
    comps += extra or []
    kids = [fill_label("Label", caption, font, "#ffffff")] + (children or [])
    return node(name, comps, kids, active)


def bar(name, fill_color, pos, size):
    path = "MainPanel/PlayerInfo/" + name
    return node(name, [rect((0, 1), pos, size, pivot=(0, 1)),
                       {"type": "Slider", "interactable": False, "value": 1,
                        "fillRect": path + "/FillArea/Fill"}], [
        node("Background", [stretch(), image("#5a3a3a")]),
        node("FillArea", [rect((0, 0), (0, 0), (-6, -6), anchor_max=(1, 1))], [
            node("Fill", [stretch(), image(fill_color)])]),
    ])


def dialog(name, title, body, buttons, pauses=False):
    """A dimmed screen with a centred card; `buttons` go in a row at the card's foot."""
    return node(name, [stretch(), image(DIM), {"type": "HudPanel", "pausesGame": pauses}], [
        node("Card", [rect(size=(620, 340)), image(CARD)], [
            label("Title", title, 44, INK, anchor=(0.5, 1), pos=(0, -60), size=(580, 60)),
            label("Body", body, 28, "#6b5545", anchor=(0.5, 0.5), pos=(0, 20), size=(580, 90)),
        ] + buttons),
    ], active=False)


def foot_button(name, caption, calls, index, count, color=ORANGE):
    x = (index - (count - 1) / 2.0) * 200
    return button(name, caption, calls, color, (180, 64), 28, anchor=(0.5, 0), pos=(x, 44),
                  pivot=(0.5, 0))


def pause_button(name, caption, calls, index, color=ORANGE):
    x = (index - 1.5) * 146
    return button(name, caption, calls, color, (136, 64), 26, anchor=(0.5, 0), pos=(x, 44),
                  pivot=(0.5, 0))


def context(name, caption, calls, slot, color=ORANGE, extra=None, children=None):
    # The column (InControlPanel's layout group) stacks the buttons that show, in slot order,
    # from below the status corner: at any interface size they stay on screen and clear of
    # the on-screen action buttons, as at most two or three show at once.
    return button(name, caption, calls, color, (180, 54), 26, active=False, extra=extra,
                  children=children, anchor=(0, 1), pos=(0, 0), pivot=(0, 1))


def hud():
    player_info = node("PlayerInfo", [rect((0, 1), (16, -16), (390, 124), pivot=(0, 1)),
                                      image("#fff8e7cc")], [
        node("PlayerIcon", [rect((0, 1), (12, -12), (100, 100), pivot=(0, 1)),
                            image("#ffffff")]),
        node("LevelBadge", [rect((0, 1), (84, -84), (46, 46), pivot=(0, 1)), image(ORANGE)], [
            fill_label("LevelText", "1", 26, "#ffffff")]),
        label("HealthIcon", "HP", 20, RED, align=3, anchor=(0, 1), pos=(126, -18),
              size=(40, 30), pivot=(0, 1)),
        bar("HealthBar", RED, (166, -20), (210, 26)),
        label("ExpIcon", "XP", 20, BLUE, align=3, anchor=(0, 1), pos=(126, -60), size=(40, 30),
              pivot=(0, 1)),
        bar("ExpBar", BLUE, (166, -64), (210, 18)),
    ])
    coins = node("CoinBox", [rect((1, 1), (-16, -16), (240, 60), pivot=(1, 1)),
                             image("#fff8e7cc")], [
        node("CoinIcon", [rect((0, 0.5), (10, 0), (40, 40), pivot=(0, 0.5)), image(GOLD)]),
        label("CoinText", "200", 32, INK, align=3, anchor=(0, 0.5), pos=(60, 0),
              size=(120, 50), pivot=(0, 0.5)),
        button("AddCoinButton", "+", [call("", "ShowVideoPanel")], GREEN, (48, 48), 34,
               anchor=(1, 0.5), pos=(-6, 0), pivot=(1, 0.5)),
    ])
    main = node("MainPanel", [stretch()], [
        player_info,
        coins,
        button("GiftButton", "Gift", [call("", "ShowVideoPanel")], PINK, (64, 64), 22,
               anchor=(1, 1), pos=(-16, -88), pivot=(1, 1)),
        button("AdsButton", "Free coins", [call("", "ShowVideo")], GREEN, (170, 64), 26,
               active=False, anchor=(1, 1), pos=(-92, -88), pivot=(1, 1)),
        button("PauseButton", "II", [call("", "ShowPauseAds"), call("", "ShowBannerAds"),
                                     call("PausePanel", "Show", component="HudPanel")],
               BLUE, (60, 60), 30, anchor=(1, 1), pos=(-268, -16), pivot=(1, 1)),
        button("JournalButton", "Quests", [call("", "ShowJournal")], BLUE, (130, 52), 24,
               anchor=(0, 1), pos=(16, -152), pivot=(0, 1)),
        button("QuestButton", "Talk", [call("", "ShowQusetDialogue")], BLUE, (130, 52), 24,
               anchor=(0, 1), pos=(156, -152), pivot=(0, 1)),
        node("TaskLabel", [rect((0.5, 1), (0, -120), (700, 56)), text("", 38, "#5b3a1a")], [
            label("TaskExpLabel", "", 30, "#2a7fc1", anchor=(0.5, 0.5), pos=(0, -46),
                  size=(400, 44))], active=False),
        node("CoinParticle", [rect((0.5, 0.5), (0, 60), (10, 10)),
                              {"type": "ParticleSystem", "playOnAwake": False, "looping": False,
                               "duration": 0.2, "rateOverTime": 0, "burstCount": 22,
                               "startLifetime": 1.3, "startSpeed": 5, "speedVariation": 0.4,
                               "startSize": 0.34, "endSize": 0.22, "startColor": GOLD,
                               "endColor": "#ffb30000", "gravityModifier": 1,
                               "spreadAngle": 55, "worldSpace": False, "maxParticles": 22},
                              {"type": "UiParticleView", "unitsPerMetre": 70,
                               "maxImages": 22}], active=False),
        node("LevelUpTips", [rect((0.5, 0.5), (0, 100), (540, 110)), image(GREEN, False)], [
            fill_label("Text", "LEVEL UP!", 60, "#ffffff")], active=False),
        # Sniff sits left of the on-screen action buttons (N on the desktop, the left
        # shoulder on a gamepad).
        # BesideControls keeps it there at every interface size (the controls do not scale).
        button("SniffButton", "Sniff", [call("Scent", "Sniff", component="ScentTrail")],
               "#8e6bd8", (104, 56), 24, anchor=(1, 0), pos=(-272, 64), pivot=(1, 0),
               extra=[{"type": "BesideControls", "share": [-272 / 720, 64 / 720]}]),
        node("NoMountTips", [rect((0.5, 0.5), (0, -20), (660, 72)), image("#3b2f2fcc", False)],
             [fill_label("Text", "Hitch up the sled first to carry vegetables", 28, "#ffffff")],
             active=False),
    ])
    controls = node("InControlPanel", [rect((1, 1), (-24, -166), (180, 302), pivot=(1, 1)),
                                       {"type": "VerticalLayoutGroup", "spacing": 8,
                                        "childAlignment": 2}], [
        context("EatButton", "Eat", [call("", "InDoorAction", 0)], 0, GREEN),
        context("SleepButton", "Sleep", [call("", "InDoorAction", 1)], 0, GREEN),
        context("HornButton", "Play", [call("", "InDoorAction", 2)], 0, GREEN),
        context("PitchMachineButton", "Pitch", [call("", "InDoorAction", 3)], 0, GREEN),
        context("EnterButton", "Enter", [call("", "ClickEnter")], 1, PINK),
        # Driving starts from the controls' drive button (4), so this one holds it too.
        context("DriveCarButton", "Drive", [], 2, BLUE,
                extra=[{"type": "OnScreenButton", "button": 4}]),
        context("MountButton", "Sled", [call("", "MountClick")], 3, BLUE),
        context("BuyVegButton", "Buy", [call("", "VegBuyClick")], 4, GREEN, children=[
            node("Price", [rect((1, 0.5), (-8, 0), (70, 40), pivot=(1, 0.5)),
                           image(GOLD, False)], [fill_label("VegPrice", "0", 24, INK)])]),
    ])
    dialogs = [
        dialog("RevivePanel", "Worn out!", "Watch a short video and your dog is back on its paws.",
               [foot_button("VideoButton", "Watch video", [call("", "ShowReviveVideo")], 0, 2,
                            GREEN),
                foot_button("RestartButton", "Restart", [call("", "Restart")], 1, 2, BLUE)]),
        dialog("ReviveCoinPanel", "Worn out!", "Revive your dog for 60 coins.",
               [foot_button("CoinButton", "Revive 60", [call("", "ReviveCoin")], 0, 2),
                foot_button("RestartButton", "Restart", [call("", "Restart")], 1, 2, BLUE)]),
        dialog("VideoPanel", "Free coins", "Watch a video to get 50 coins?",
               [foot_button("YesButton", "Yes", [hide("VideoPanel"), call("", "ShowVideo")], 0,
                            2, GREEN),
                foot_button("NoButton", "No", [hide("VideoPanel")], 1, 2, BLUE)]),
        dialog("NoEnoughCoinPanel", "Not enough coins", "Collect more coins and try again.",
               [foot_button("OkButton", "OK", [hide("NoEnoughCoinPanel")], 0, 1)]),
        dialog("PausePanel", "Paused", "Take a breather.",
               [pause_button("ResumeButton", "Resume",
                             [call("", "HideBannerAds"), hide("PausePanel")], 0, GREEN),
                # Opens over the pause panel; the game stays paused beneath until Resume.
                pause_button("SettingsButton", "Settings",
                             [call("", "Open", component="SettingsOpener")], 1, "#8e6bd8"),
                pause_button("RestartButton", "Restart",
                             [hide("PausePanel"), call("", "HideBannerAds"), call("", "Restart")],
                             2),
                pause_button("MenuButton", "Menu",
                             [hide("PausePanel"), call("", "HideBannerAds"),
                              call("", "BackGameScene")], 3, BLUE)],
               pauses=True),
    ]
    # The controls card: H (Back on a gamepad) opens it, and the first start in a window.
    # ControlsCardKeys fills its rows as it opens with the controls the player has (touch,
    # keyboard or gamepad; the keys are the player's own); the words below are the keyboard's.
    keys = [("walk", "W A S D / arrows", "walk and turn"), ("jump", "Space", "jump"),
            ("bite", "J", "bite"), ("carry", "K", "carry"), ("drive", "L", "drive"),
            ("sniff", "N", "sniff the way"), ("look", "right-drag", "look around"),
            ("pause", "Esc / P", "pause; Settings"), ("card", "H", "this card")]
    rows = []
    card_keys = {"type": "ControlsCardKeys", "title": "ControlsCard/Card/Title", "keys": [],
                 "does": [], "rowTop": 100, "rowStep": 32, "bigRowStep": 42, "fontSize": 24,
                 "bigFontSize": 30}
    for i, (field, key, what) in enumerate(keys):
        y = -100 - i * 32
        name = field.capitalize()
        rows.append(label("Key" + name, key, 24, BLUE, align=5, anchor=(0.5, 1), pos=(-16, y),
                          size=(340, 40), pivot=(1, 0.5)))
        rows.append(label("Does" + name, what, 24, INK, align=3, anchor=(0.5, 1), pos=(8, y),
                          size=(340, 40), pivot=(0, 0.5)))
        card_keys["keys"].append("ControlsCard/Card/Key" + name)
        card_keys["does"].append("ControlsCard/Card/Does" + name)
    controls_card = node("ControlsCard", [stretch(), image(DIM),
                                          {"type": "HudPanel", "pausesGame": True}, card_keys], [
        # 470 high: it still fits at the largest interface size on a 16:9 screen.
        node("Card", [rect(size=(720, 470)), image(CARD)], [
            label("Title", "Controls", 44, INK, anchor=(0.5, 1), pos=(0, -52), size=(680, 60)),
        ] + rows + [
            button("OkButton", "Got it", [hide("ControlsCard")], GREEN, (180, 56), 28,
                   anchor=(0.5, 0), pos=(0, 22), pivot=(0.5, 0)),
        ]),
    ], active=False)
    dialogs.append(controls_card)
    hud_keys = {"type": "HudKeys", "pausePanel": "PausePanel", "controlsCard": "ControlsCard",
                "closable": ["VideoPanel", "NoEnoughCoinPanel", "PausePanel", "ControlsCard"]}
    explore = {
        "type": "ExploreUI",
        "coinText": "MainPanel/CoinBox/CoinText",
        "playerIcon": "MainPanel/PlayerInfo/PlayerIcon",
        "playerLevel": "MainPanel/PlayerInfo/LevelBadge/LevelText",
        "healthSlider": "MainPanel/PlayerInfo/HealthBar",
        "LevelExpSlider": "MainPanel/PlayerInfo/ExpBar",
        "MainPanel": "MainPanel",
        "InControlPanel": "InControlPanel",
        "RevivePanel": "RevivePanel",
        "ReviveCoinPanel": "ReviveCoinPanel",
        "NoEnoughCoinPanel": "NoEnoughCoinPanel",
        "VideoPanel": "VideoPanel",
        "HornButton": "InControlPanel/HornButton",
        "PitchMachineButton": "InControlPanel/PitchMachineButton",
        "EnterButton": "InControlPanel/EnterButton",
        "DriveCarButton": "InControlPanel/DriveCarButton",
        "EatButton": "InControlPanel/EatButton",
        "SleepButton": "InControlPanel/SleepButton",
        "MountButton": "InControlPanel/MountButton",
        "BuyVegButton": "InControlPanel/BuyVegButton",
        "backgroundClip": "Audio/Music/Yard",
        "addCoinButton": "MainPanel/CoinBox/AddCoinButton",
        "adsButton": "MainPanel/AdsButton",
        "GiftObj": "MainPanel/GiftButton",
        "coinParticle": "MainPanel/CoinParticle",
        "tasklbl": "MainPanel/TaskLabel",
        "taskExplbl": "MainPanel/TaskLabel/TaskExpLabel",
        "levelUpTips": "MainPanel/LevelUpTips",
        "NoMountTips": "MainPanel/NoMountTips",
        "VegPricelbl": "InControlPanel/BuyVegButton/Price/VegPrice",
    }
    root = node("UI", [
        # Keeps its height, as the menus do: wider phones get more room at the sides.
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 1,
         "fitsReference": False,
         "sortingOrder": 10},
        {"type": "AudioManagerLoader"},
        explore,
        {"type": "QuestInventory"},  # the quest messages that pay coins and restart quests
        hud_keys,
        {"type": "SettingsOpener"},
        {"type": "HudColours", "healthFill": "MainPanel/PlayerInfo/HealthBar/FillArea/Fill"},
    ], [main, controls, scent(), captions()] + dialogs)
    root["children"].append(saved_tick())
    return {"comment": "Exploration HUD (written by tools/make_hud.py).", "object": root}


def saved_tick():
    """A small "Saved" tick left of the pause button, shown for a moment after coins, level or
    a quest state reached the profile's file (SavedTick; never after a failed write)."""
    watched = {"type": "SavedTick", "tick": "SavedTick/Tick", "seconds": 1.5,
               "keys": ["GameCoins", "PlayerLevel", "PlayerCurrentExp"], "keyParts": ["index_"]}
    return node("SavedTick", [rect((1, 1), (-340, -24), (130, 44), pivot=(1, 1)), watched], [
        node("Tick", [stretch(), image("#3b2f2fcc", False)], [
            node("Check", [rect((0, 0.5), (10, 0), (30, 30), pivot=(0, 0.5)),
                           {"type": "Image", "sprite": "UI/Check", "color": GREEN,
                            "raycastTarget": False}]),
            label("Text", "Saved", 26, "#ffffff", align=3, anchor=(0, 0.5), pos=(46, 0),
                  size=(80, 40), pivot=(0, 0.5)),
        ], active=False)])


def scent():
    """The dog's nose: the trail to the current quest, its sounds and its caption."""
    return node("Scent", [
        {"type": "AudioSource", "playOnAwake": False,
         "outputAudioMixerGroup": "Audio/GameMixer:Sound"},
        {"type": "ScentTrail", "audioSource": "Scent", "sniffClip": "Audio/Sniff",
         "whineClip": "Audio/Whine", "caption": "Scent/NothingToSniff"},
    ], [node("NothingToSniff", [rect((0.5, 0), (0, 190), (420, 64)), image("#3b2f2fcc", False)],
             [fill_label("Text", "Nothing to sniff", 30, "#ffffff")], active=False)])


def captions():
    """Words for the game's sounds (the player's "Captions for sounds" setting), above the
    bottom edge between the stick and the action buttons."""
    return node("Captions", [rect((0.5, 0), (0, 120), (520, 120), pivot=(0.5, 0)),
                             {"type": "SoundCaptions", "panel": "Captions/Panel",
                              "label": "Captions/Panel/Text"}], [
        node("Panel", [stretch(), image("#1c1410a8", False)], [
            node("Text", [stretch(), text("", 30, "#ffffff", align=7)]),
        ], active=False)])


def own_root(obj, root_name):
    """Button calls with an empty target go to the HUD's own root object."""
    if isinstance(obj, dict):
        if "method" in obj and obj.get("target") == "":
            obj["target"] = root_name
        for v in obj.values():
            own_root(v, root_name)
    elif isinstance(obj, list):
        for v in obj:
            own_root(v, root_name)


def audio_manager():
    def source(name, group, clip=None, loop=False):
        c = {"type": "AudioSource", "playOnAwake": False, "loop": loop,
             "outputAudioMixerGroup": "Audio/GameMixer:" + group}
        if clip:
            c["clip"] = clip
        return {"name": name, "components": [c]}
    return {"comment": "The game's sound service; the first one created lives for the whole run.",
            "object": {"name": "AudioManager", "components": [
                {"type": "AudioManager", "backgroundSource": "Music", "uiSource": "Ui",
                 "buttonSource": "Button", "mixer": "Audio/GameMixer",
                 "soundGroup": "Audio/GameMixer:Sound", "levelUpClip": "Audio/LevelUp",
                 "coinsClip": "Audio/Gold"}],
                "children": [source("Music", "Music", loop=True), source("Ui", "Sound"),
                             source("Button", "Sound", "Audio/Click")]}}


def mixer():
    return {"comment": "The game's mixer; the main menu drives MusicVolume and SoundVolume (dB).",
            "master": {"volume": 0, "children": [{"name": "Music", "volume": 0},
                                                 {"name": "Sound", "volume": 0}]},
            "exposed": {"MusicVolume": "Music", "SoundVolume": "Sound"}}


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    h = hud()
    own_root(h, "UI")
    write("OutDoor/UI.json", h)
    write("Audio/AudioManager.json", audio_manager())
    write("Audio/GameMixer.json", mixer())
