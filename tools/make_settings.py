#!/usr/bin/env python3
"""Writes the settings screen: content/resources/UI/Settings.json (resource "UI/Settings").

The main menu and the HUD's pause panel open it over themselves (SettingsOpener), so a game
in progress stays where it was beneath. A 840 x 470 card on a 1280 x 720 canvas that keeps
its height: it still fits at the largest interface size (1.5) on a 16:9 screen.

Pages:
  General   music and sound volume, full screen, interface size; colour-blind-safe colours,
            captions for sounds, carry by tap; the profile (restore a previous one)
  Controls  a row per control: key, second key and gamepad button, each a box that waits for
            the next key or button pressed (Esc cancels, Backspace clears)

Add a row to a page by appending to the list in general_page() or ACTIONS below (and the
matching field or op in src/screens/settings/SettingsScreen). Run: python3 tools/make_settings.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_menu as m  # the menus' shared look: colours, cards, buttons, labels

ROOT = "SettingsScreen"
CARD = ROOT + "/Card"
PAGES = CARD + "/Pages"
GENERAL = PAGES + "/General"
CONTROLS = PAGES + "/Controls"
ROWS = CONTROLS + "/Rows"
SOFT = "#e9dcc3"
MUTED = "#6b5545"
PURPLE = "#8e6bd8"
CARD_W, CARD_H = 840, 470

# (id, caption, column, row); ids match src/screens/settings/ControlActions.cpp.
ACTIONS = [("Forward", "Forward", 0, 0), ("Back", "Backward", 0, 1),
           ("Left", "Turn left", 0, 2), ("Right", "Turn right", 0, 3), ("Sniff", "Sniff", 0, 4),
           ("Jump", "Jump", 1, 0), ("Bite", "Bite", 1, 1), ("Carry", "Carry", 1, 2),
           ("Drive", "Drive", 1, 3)]


def screen_call(method, arg=None):
    return m.call(ROOT, "SettingsScreen", method, arg)


def top_left(x, y, w, h):
    return m.rect((0, 1), (x, y), (w, h), pivot=(0, 1))


def heading(name, value, x, y):
    return m.node(name, [top_left(x, y, 380, 30), m.text(value, 22, ORANGE_DARK, align=3)])


ORANGE_DARK = "#c06f1a"


def caption(value, w=200):
    return m.node("Caption", [m.rect((0, 0.5), (0, 0), (w, 40), pivot=(0, 0.5)),
                              m.text(value, 24, m.INK, align=3)])


def toggle_row(name, value, x, y):
    path = GENERAL + "/" + name
    return m.node(name, [top_left(x, y, 380, 44)], [
        caption(value, 310),
        m.node("Toggle", [m.rect((1, 0.5), (0, 0), (44, 44), pivot=(1, 0.5)),
                          m.rounded(SOFT, sprite="UI/Circle"),
                          {"type": "Toggle", "isOn": False, "graphic": path + "/Toggle/Check"}], [
            m.node("Check", [m.rect(size=(30, 30)), {"type": "Image", "sprite": "UI/Check",
                                                     "color": m.GREEN, "raycastTarget": False}])]),
    ])


def slider_row(name, value, x, y):
    path = GENERAL + "/" + name
    return m.node(name, [top_left(x, y, 380, 44)], [
        caption(value, 120),
        m.node("Slider", [m.rect((1, 0.5), (-6, 0), (236, 36), pivot=(1, 0.5)),
                          {"type": "Image", "color": "#00000000"},
                          {"type": "Slider", "value": 1,
                           "fillRect": path + "/Slider/Track/FillArea/Fill",
                           "handleRect": path + "/Slider/Track/HandleArea/Handle"}], [
            m.node("Track", [m.rect((0, 0.5), (0, 0), (0, 12), anchor_max=(1, 0.5)),
                             m.rounded("#d9c9ad", raycast=False)], [
                m.node("FillArea", [m.stretch()], [
                    m.node("Fill", [m.stretch(), m.rounded(m.BLUE, raycast=False)])]),
                m.node("HandleArea", [m.stretch()], [
                    m.node("Handle", [m.rect(size=(30, 30)),
                                      m.rounded(m.ORANGE, sprite="UI/Circle", raycast=False)], [
                        m.node("Dot", [m.rect(size=(12, 12)),
                                       m.rounded("#ffffff", sprite="UI/Circle", raycast=False)])])]),
            ]),
        ]),
    ])


def step_button(name, label, method, x):
    return m.button(name, label, [screen_call(method)], m.ORANGE, (44, 44), 30,
                    sprite="UI/Circle", anchor=(1, 0.5), pos=(x, 0), pivot=(1, 0.5))


def general_page():
    left, right = 28, 432
    rows = [
        heading("SoundHeading", "Sound", left, -4),
        slider_row("Music", "Music", left, -36),
        slider_row("Sound", "Sound", left, -86),
        heading("ScreenHeading", "Screen", left, -142),
        toggle_row("FullScreen", "Full screen (desktop)", left, -174),
        m.node("UiScale", [top_left(left, -224, 380, 44)], [
            caption("Interface size", 200),
            step_button("Smaller", "-", "UiScaleDown", -126),
            m.node("Value", [m.rect((1, 0.5), (-54, 0), (72, 40), pivot=(1, 0.5)),
                             m.text("100%", 24, m.INK)]),
            step_button("Larger", "+", "UiScaleUp", 0),
        ]),
        heading("AccessHeading", "Easier to play", right, -4),
        toggle_row("ColourSafe", "Colour-blind-safe colours", right, -36),
        toggle_row("Captions", "Captions for sounds", right, -86),
        toggle_row("CarryToggle", "Carry: tap to toggle", right, -136),
        # Shown only while the restore panel is in the build (SettingsScreen.restoreButton).
        m.node("Profile", [m.stretch()], [
            heading("Heading", "Profile", right, -192),
            m.button("RestoreProfileButton", "Restore a previous profile",
                     [screen_call("OpenPanel", "UI/RestoreProfilePanel")], m.BLUE, (380, 48), 22,
                     anchor=(0, 1), pos=(right, -224), pivot=(0, 1)),
        ]),
    ]
    return m.node("General", [m.stretch()], rows)


def slot(name, action, method, x, w, font=20):
    return m.button(name, "-", [screen_call(method, action)], SOFT, (w, 40), font,
                    caption_color=m.INK, anchor=(0, 0.5), pos=(x, 0), pivot=(0, 0.5))


def control_row(action, caption_text, column, row):
    x = 28 + column * 404
    return m.node(action, [top_left(x, -58 - 46 * row, 392, 40)], [
        caption(caption_text, 128),
        slot("Key", action, "BindKey", 130, 78),
        slot("AltKey", action, "BindAltKey", 214, 78),
        slot("Pad", action, "BindPad", 298, 94, 16),
    ])


def column_heads(column):
    x = 28 + column * 404
    return [m.node("Heads%d" % column, [top_left(x, -30, 392, 24)], [
        m.node(name, [m.rect((0, 0.5), (px, 0), (w, 24), pivot=(0, 0.5)),
                      m.text(value, 18, MUTED)])
        for name, value, px, w in (("Key", "Key", 130, 78), ("AltKey", "2nd key", 214, 78),
                                   ("Pad", "Gamepad", 298, 94))])]


def controls_page():
    rows = [control_row(*a) for a in ACTIONS]
    return m.node("Controls", [m.stretch()], [
        m.node("Hint", [top_left(28, 0, 784, 28),
                        m.text("Click a box, then press the key or gamepad button for it.", 20,
                               MUTED, align=3)]),
    ] + column_heads(0) + column_heads(1) + [
        m.node("Rows", [m.stretch()], rows),
        m.button("ResetButton", "Reset to defaults", [screen_call("ResetControls")], m.RED,
                 (262, 40), 20, anchor=(0, 1), pos=(28 + 404 + 130, -58 - 46 * 4), pivot=(0, 1)),
    ], active=False)


def tab(name, label, method, x):
    return m.button(name, label, [screen_call(method)], m.BLUE, (180, 44), 24,
                    anchor=(0, 1), pos=(x, -70), pivot=(0, 1))


def screen():
    card = m.node("Card", [m.rect(size=(CARD_W, CARD_H)), m.rounded(m.CREAM)], [
        m.label("Title", "Settings", 40, m.INK, align=3, anchor=(0, 1), pos=(28, -12),
                size=(400, 56), pivot=(0, 1)),
        tab("GeneralTab", "General", "ShowGeneral", 28),
        tab("ControlsTab", "Controls", "ShowControls", 218),
        m.button("DoneButton", "Done", [screen_call("Close")], m.GREEN, (150, 52), 28,
                 cancel=True, anchor=(1, 1), pos=(-20, -18), pivot=(1, 1)),
        m.node("Pages", [m.rect((0, 0), (0, 0), (0, -160), anchor_max=(1, 1), pivot=(0.5, 0))
                         | {"anchoredPosition": [0, 36]}], [general_page(), controls_page()]),
        m.node("Hint", [m.rect((0, 0), (28, 10), (784, 28), pivot=(0, 0)),
                        m.text("", 20, PURPLE, align=3)]),
    ])
    component = {
        "type": "SettingsScreen",
        "generalPage": GENERAL, "controlsPage": CONTROLS, "rows": ROWS,
        "generalTab": CARD + "/GeneralTab", "controlsTab": CARD + "/ControlsTab",
        "musicSlider": GENERAL + "/Music/Slider", "soundSlider": GENERAL + "/Sound/Slider",
        "fullScreenToggle": GENERAL + "/FullScreen/Toggle",
        "colourSafeToggle": GENERAL + "/ColourSafe/Toggle",
        "captionsToggle": GENERAL + "/Captions/Toggle",
        "carryToggle": GENERAL + "/CarryToggle/Toggle",
        "uiScaleText": GENERAL + "/UiScale/Value",
        "restoreButton": GENERAL + "/Profile",
        "hintText": CARD + "/Hint",
        "mixer": "Audio/GameMixer", "musicMixerParameter": "MusicVolume",
        "soundMixerParameter": "SoundVolume", "maxAttenuation": 0, "minAttenuation": -80,
    }
    root = m.node(ROOT, [
        # The card is smaller than the design canvas, so it may grow past it (fitsReference
        # off): at 1.5 on a 16:9 screen it still fits.
        {"type": "Canvas", "referenceResolution": [1280, m.UI_HEIGHT], "matchWidthOrHeight": 1,
         "fitsReference": False, "sortingOrder": 30},
        {"type": "KeyboardMenu"},
        component,
    ], [m.node("Backdrop", [m.stretch(), {"type": "Image", "color": m.DIM}]), card])
    return {"comment": "The settings screen, opened over the main menu or a paused game. "
                       "Written by tools/make_settings.py.", "object": root}


def main():
    m.write(os.path.join(m.RES, "UI", "Settings.json"), screen())


if __name__ == "__main__":
    main()
