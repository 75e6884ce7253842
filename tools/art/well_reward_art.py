#!/usr/bin/env python3
"""The reward well's sprites: the take-reward button, the reward dialog's
panel, the intro panel, the shelf icon, the bonus tile of the mode dialog and
its free-offer badge. Writes data/sprites/<name>/<frame>.svg and the index
fragment data/sprites/index_well_reward.json.

    python3 tools/art/well_reward_art.py

The two panels match the well's other dialogs (wooden frame, dark face, a
coloured title band; the words are written by the game). Positions named in
the descriptions are sprite units from the top-left corner.
"""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from ui_kit import (PAL, WHITE, circle, darker, disc_body, f, lighter, outline_of, outline_width, path, pill_body,  # noqa: E402
                    poly, rect, register, write_sprites)
import ui_iconlib as icons  # noqa: E402

WOOD_FRAME = ("#8A5A34", "#4E2F19")
WOOD_FRAME_OUT = "#2A170B"
FACE = ("#3B3431", "#221D1B")
FACE_OUT = "#1A100A"
NAIL = ("#C9A36B", "#3A220F")
GOLD_BAND = ("#FFD25E", "#C98A12")
GREEN_BAND = ("#5BD16B", "#2E9A45")


def band(c, y0, y1, w, pair):
    """A ribbon across the panel with notched ends, between y0 and y1."""
    mid = (y0 + y1) / 2
    d = "M40 %s H%s L%s %s L%s %s H40 L70 %s Z" % (f(y0), f(w - 40), f(w - 70), f(mid), f(w - 40), f(y1), f(mid))
    c.body(path(d), c.vgrad(y0, y1, pair[0], pair[1]), darker(pair[1], 0.45), 4)
    c.highlight("M80 %s H%s" % (f(y0 + 14), f(w - 80)), 6, 0.45)


def panel(c, w, h):
    """Wooden frame and dark face, with four nails; returns the face's box."""
    c.body(rect(8, 8, w - 16, h - 16, 56), c.vgrad(0, h, *WOOD_FRAME), WOOD_FRAME_OUT, 6)
    c.body(rect(44, 44, w - 88, h - 88, 34), c.vgrad(60, h - 60, *FACE), FACE_OUT, 3)
    c.highlight("M60 70 H%s" % f(w - 60), 8, 0.10)
    for x, y in ((64, 64), (w - 64, 64), (64, h - 64), (w - 64, h - 64)):
        c.body(circle(x, y, 10), NAIL[0], NAIL[1], 4)
    return (44, 44, w - 88, h - 88)


def inset(c, x, y, w, h, r=28):
    """A sunken well in the face for a line of figures."""
    c.fill(rect(x, y, w, h, r), c.vgrad(y, y + h, "#17120F", "#2C2522"))
    c.stroke(rect(x, y, w, h, r), "#0E0A08", 4)
    c.stroke(path("M%s %s H%s" % (f(x + r), f(y + h - 3), f(x + w - r))), "#FFFFFF", 3, 0.08)


def reward_panel(c):
    w, h = 920, 840
    panel(c, w, h)
    # title band (the question) at y 102
    band(c, 50, 154, w, GREEN_BAND)
    # the gold collected, in a sunken well at y 306
    inset(c, 90, 247, w - 180, 118)
    # the next reward and the shelves to go, at y 511 and 584
    inset(c, 130, 460, w - 260, 158)


def enter_panel(c):
    w, h = 920, 760
    panel(c, w, h)
    band(c, 100, 206, w, GOLD_BAND)
    # the three rule lines at y 244, 380 and 516 sit on faint ruled lines
    for y in (292, 428):
        c.stroke(path("M90 %s H%s" % (f(y), f(w - 90))), "#FFFFFF", 3, 0.10)
    for cx, cy, r in ((110, 650, 30), (150, 672, 24), (810, 650, 30), (770, 672, 24)):
        icons.coin_face(c, cx, cy, r)


def reward_button(c):
    w, h = 320, 84
    pair = PAL["green"]
    pill_body(c, 0, 0, w, h - 3, pair, sw=outline_width(w, h), outline=outline_of(pair))


def shelf_icon(c):
    """A short wooden shelf on two brackets, seen from the front."""
    w, h = 260, 110
    wood = PAL["wood"]
    out = "#5A3519"
    # brackets
    for x in (62, 198):
        c.body(poly([(x - 14, 50), (x + 14, 50), (x + 14, 66), (x, 100), (x - 14, 66)]),
               c.vgrad(50, 100, "#B07A45", "#6E4222"), out, 4)
    # the plank
    c.body(rect(10, 18, w - 20, 36, 10), c.vgrad(18, 54, wood[0], wood[1]), out, 5)
    c.highlight("M28 27 H%s" % f(w - 28), 5, 0.5)
    c.stroke(path("M40 42 H110 M140 38 H220"), darker(wood[1], 0.15), 3, 0.45)


BONUS = ("#FFD25E", "#E0901A")


def bonus_tile(c):
    """The bonus tile: a gold pill with a chest of coins at its left end; the
    middle is free for the caption and the right end for the badge or lock."""
    w, h = 520, 200
    out = outline_of(BONUS)
    sw = outline_width(w, 170)
    pill_body(c, 0, 15, w, 170, BONUS, sw=sw, outline=out)
    # a small coin tower and a face coin at the left end
    icons.coin_tower(c, 70, 158, 70, 12, 5, offsets=[0, 3, -2, 2, -1])
    icons.coin_face(c, 104, 78, 26)
    icons.sparkle(c, 48, 52, 16, "#FFF6C8", 0.95)


def badge(c):
    """The free-offer badge: a red disc with a white play mark (a free run)."""
    d = 84
    pair = PAL["red"]
    out = outline_of(pair)
    ri = disc_body(c, d / 2, d / 2, d / 2 - 2, pair, sw=outline_width(d, d) + 1, outline=out)
    icons.play(c, d / 2 + 3, d / 2, ri * 1.2, out, pair[1])


def build():
    register("spr_well_reward_panel", 920, 840, [reward_panel],
             desc="Panel of the reward well's take-reward dialog: wooden frame, dark face, green title band at "
                  "y 102, a sunken well for the gold collected at y 306, a second well for the next reward "
                  "and the shelves to go (y 511 and 584); Take and Continue stand on its lower part (y 711), so "
                  "a tap on them is on the panel. Words by the game.")
    register("spr_well_enter_panel", 920, 760, [enter_panel],
             desc="Panel of the reward well's intro: wooden frame, dark face, gold title band at y 153 (the title "
                  "and a gold icon are drawn by the game), three rule lines at y 244, 380 and 516.")
    register("spr_well_reward_btn", 320, 84, [reward_button], grey=True,
             desc="The reward well's take-reward button (green pill, drawn at scale 1.5 in the HUD; grey "
                  "until the run has gold). Caption by the game.")
    register("spr_polka_new", 260, 110, [shelf_icon],
             desc="Shelf icon: a short wooden shelf on two brackets (drawn at 30 % after 'in N').")
    register("spr_btn_bonus", 520, 200, [bonus_tile], grey=True,
             desc="The bonus well's tile in the mode dialog: gold pill with a coin tower at the left end; "
                  "caption 'Bonus' by the game at the centre; the badge or the lock at the right end.")
    register("Shape_881", 84, 84, [badge],
             desc="Free-offer badge of the bonus tile while its period runs: red disc with a white play mark.")


def main():
    root = os.path.abspath(os.path.join(HERE, "..", ".."))
    build()
    write_sprites(root, "index_well_reward.json")


if __name__ == "__main__":
    main()
