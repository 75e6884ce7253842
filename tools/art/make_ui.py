#!/usr/bin/env python3
"""Writes every interface sprite (data/sprites/<name>/<frame>.svg) and the
index fragment data/sprites/index_ui.json.

    python3 tools/art/make_ui.py            # from anywhere

Modules (each registers its sprites in build()):
    ui_kit      colours, shapes, the Canvas, body/outline helpers, writing
    ui_iconlib  shared drawings: white button symbols, coins, tokens, hands...
    ui_buttons  pill and round buttons, toggles, Play, mode pictures and tiles
    ui_icons    stand-alone icons, marks, shines, store badges, gold counter
    ui_panels   dialogs, tooltips, banners, dividers, bars, rows, cells
    ui_screens  menu background, logo, chest, tutorial hand
ui_mockup.py composes written sprites into room-sized pictures to look at.
Only the folders of registered sprites are touched.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import ui_kit  # noqa: E402

MODULES = ["ui_buttons", "ui_icons", "ui_panels", "ui_screens"]


def main():
    root = os.path.abspath(os.path.join(HERE, "..", ".."))
    for m in MODULES:
        __import__(m).build()
    index = ui_kit.write_sprites(root, "index_ui.json")
    print("%d sprites written" % len(index))


if __name__ == "__main__":
    main()
