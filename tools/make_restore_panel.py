#!/usr/bin/env python3
"""Writes the "Restore a previous profile" panel: content/resources/UI/RestoreProfilePanel.json
(resource "UI/RestoreProfilePanel"), opened over the settings screen.

Its own canvas (1280 x 720, above the settings screen), a dimmed backdrop that takes the
clicks, a card with five row slots that RestoreProfilePanel fills with the kept-aside
profiles, newest first (date; why it was kept, coins and level; a Restore button), a line
for when there is none, a status line and Back. Run: python3 tools/make_restore_panel.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_menu as m  # the menus' shared look: colours, cards, buttons, labels

ROOT = "RestoreProfilePanel"
CARD = ROOT + "/Card"
ROWS = 5
MUTED = "#6b5545"
SOFT = "#f1e6cf"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "resources",
                   "UI", "RestoreProfilePanel.json")


def panel_call(method, arg=None):
    return m.call(ROOT, "RestoreProfilePanel", method, arg)


def top(y, h, w=700, x=0):
    return m.rect((0.5, 1), (x, y), (w, h), pivot=(0.5, 1))


def row(i):
    return m.node("Row%d" % i, [top(-128 - 60 * i, 54), m.rounded(SOFT, raycast=False)], [
        m.label("Date", "", 23, m.INK, align=3, anchor=(0, 0.5), pos=(18, 0), size=(300, 44),
                pivot=(0, 0.5)),
        m.label("Detail", "", 18, MUTED, align=3, anchor=(0, 0.5), pos=(318, 0), size=(250, 50),
                pivot=(0, 0.5)),
        m.button("RestoreButton", "Restore", [panel_call("Restore", i)], m.GREEN, (120, 42), 22,
                 anchor=(1, 0.5), pos=(-8, 0), pivot=(1, 0.5)),
    ], active=False)


def panel():
    # Opaque and a little larger than the settings card it opens over.
    card = m.node("Card", [m.rect(size=(880, 540)), m.rounded("#fff8e7")], [
        m.label("Title", "Restore a previous profile", 36, m.INK, anchor=(0.5, 1), pos=(0, -24),
                size=(700, 48), pivot=(0.5, 1)),
        m.label("Help", "Profiles kept aside when a start found the file damaged, or replaced "
                "by a restore. Restoring one keeps your current profile here too.", 19, MUTED,
                anchor=(0.5, 1), pos=(0, -74), size=(700, 48), pivot=(0.5, 1)),
        m.node("Rows", [m.stretch()], [row(i) for i in range(ROWS)]),
        m.node("Empty", [top(-150, 80)], [
            m.fill_label("Text", "Nothing has been kept aside: no start has found your profile "
                         "damaged.", 22, MUTED)], active=False),
        m.node("Status", [top(-430, 34), m.text("", 20, "#2a7fc1")]),
        m.button("BackButton", "Back", [panel_call("Close")], m.ORANGE, (180, 56), 26,
                 cancel=True, anchor=(0.5, 0), pos=(0, 18), pivot=(0.5, 0)),
    ])
    root = m.node(ROOT, [
        {"type": "Canvas", "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5,
         "sortingOrder": 40},
        {"type": "RestoreProfilePanel",
         "rows": [CARD + "/Rows/Row%d" % i for i in range(ROWS)],
         "status": CARD + "/Status", "empty": CARD + "/Empty"},
    ], [m.node("Backdrop", [m.stretch(), {"type": "Image", "color": m.DIM}]), card])
    return {"comment": "Restore a previous profile (written by tools/make_restore_panel.py).",
            "object": root}


if __name__ == "__main__":
    m.write(OUT, panel())
