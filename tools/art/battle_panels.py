#!/usr/bin/env python3
"""The battle's four result panels: win, lose, leave and disconnect. Writes
data/sprites/<name>/ and the index fragment data/sprites/index_battle_panels.json.

    python3 tools/art/battle_panels.py         # from anywhere

Each panel is a dialog body of the interface kit with its own rim and a
picture in its head, so the four read apart at a glance; the words, the
ribbons and the buttons are drawn over them by the game. Places the game
uses (origin at the centre):
- spr_MP_win_panel 920x800: the victory ribbon 200 above the centre, the bet
  line 50 above, the gave-up line 10 below, OK 200 above the bottom edge;
- spr_MP_lose_panel 900x900: the lose ribbon 100 above the centre, the bet
  line 250 above, the cause 60 below, OK 200 above the bottom edge;
- spr_MP_leave_panel 960x620 and spr_MP_disconnect 940x620 (drawn at 1.1):
  the text 100 above the centre, the buttons 100 below.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import ui_iconlib as icons  # noqa: E402
import ui_kit  # noqa: E402
from ui_kit import circle, darker, lighter, poly, polar, rect, register  # noqa: E402
from ui_panels import PANEL, PANEL_IN, panel_body  # noqa: E402

GOLD = ("#FFE27A", "#E0A21C")
NIGHT_IN = ("#2A3E86", "#16245A")


def rays(c, cx, cy, r, colour, n=14, opacity=0.5):
    """Soft light rays fanning out of (cx, cy) in the panel's head."""
    g = c.rad(cx, cy, r, [(0, colour, opacity), (1, colour, 0)])
    for i in range(n):
        a = i * 360.0 / n
        c.fill(poly([polar(cx, cy, 30, a - 3), polar(cx, cy, r, a - 7), polar(cx, cy, r, a + 7),
                     polar(cx, cy, 30, a + 3)]), g)


def win(c):
    w, h = 920, 800
    ix, iy, iw, ih = panel_body(c, 0, 0, w, h, outer=GOLD, inner=PANEL_IN, rim="#FFF1B0")
    cx = w / 2
    # light behind the ribbon (200 above the centre), stars at its ends
    rays(c, cx, 200, 330, "#FFE9A0", opacity=0.35)
    c.fill(circle(cx, 200, 240), c.rad(cx, 200, 240, [(0, "#FFE9A0", 0.35), (1, "#FFE9A0", 0)]))
    for sx, sy, r in ((ix + 70, iy + 70, 34), (ix + iw - 70, iy + 70, 34), (ix + 120, iy + 30, 18),
                      (ix + iw - 120, iy + 30, 18)):
        icons.star_shape(c, sx, sy, r, fill="#FFE066")
    # sparkles in the foot's corners, clear of the OK button
    for sx in (ix + 70, ix + iw - 70):
        icons.sparkle(c, sx, iy + ih - 60, 20, opacity=0.7)
        icons.star_shape(c, sx + (40 if sx > cx else -40), iy + ih - 100, 14, fill="#FFE066")


def lose(c):
    w, h = 900, 900
    ix, iy, iw, ih = panel_body(c, 0, 0, w, h, outer=("#5A6FB0", "#2E3B72"), inner=NIGHT_IN, rim="#9AA9D8")
    cx = w / 2
    # a dull red glow behind the ribbon (100 above the centre)
    c.fill(circle(cx, 350, 330), c.rad(cx, 350, 330, [(0, "#E0503A", 0.35), (1, "#E0503A", 0)]))
    # a cracked coin in the head, above the bet line
    icons.coin_face(c, cx, iy + 48, 36)
    c.stroke(poly([(cx - 11, iy + 16), (cx + 3, iy + 40), (cx - 6, iy + 55), (cx + 10, iy + 82)]), "#6B4306", 4)
    # lost coins in the foot's corners
    for sx in (ix + 80, ix + iw - 80):
        icons.coin_face(c, sx, iy + ih - 70, 26)


def leave(c):
    w, h = 960, 620
    ix, iy, iw, ih = panel_body(c, 0, 0, w, h, outer=PANEL, inner=PANEL_IN)
    cx = w / 2
    # a white flag on a pole in the head, above the question (100 above the centre)
    top = iy + 14
    pole = rect(cx - 60, top, 12, 100, 5)
    c.body([pole], c.vgrad(top, top + 100, "#D9A066", "#8F5A2E"), "#5A3519", 3)
    cloth = ui_kit.path("M %s %s C %s %s %s %s %s %s L %s %s C %s %s %s %s %s %s Z" % (
        cx - 48, top + 6, cx - 10, top - 8, cx + 20, top + 22, cx + 70, top + 4,
        cx + 70, top + 66, cx + 20, top + 84, cx - 10, top + 54, cx - 48, top + 68))
    c.body([cloth], c.vgrad(top, top + 84, "#FFFFFF", "#D5E1F2"), "#5A6C94", 4)
    c.fill(circle(cx - 54, top, 10), "#FFD54A")


def disconnect(c):
    w, h = 940, 620
    ix, iy, iw, ih = panel_body(c, 0, 0, w, h, outer=("#F26B5B", "#B83A2E"), inner=PANEL_IN, rim="#FFB0A6")
    cx = w / 2
    # the lost signal in a white badge, above the message (100 above the centre)
    c.fill(circle(cx, iy + 66, 66), c.rad(cx, iy + 66, 66, [(0, "#FFFFFF", 0.25), (1, "#FFFFFF", 0)]))
    icons.no_wifi(c, cx, iy + 66, 104, "#23356F", PANEL_IN[1])


def build():
    register("spr_MP_win_panel", 920, 800, [win],
             desc="Battle win panel (origin centre): gold rim, light rays behind the victory ribbon 200 above the "
                  "centre, stars; the game writes the words and puts OK 200 above the bottom.")
    register("spr_MP_lose_panel", 900, 900, [lose],
             desc="Battle lose panel (origin centre): a dark panel, a red glow behind the lose ribbon 100 above "
                  "the centre, a cracked coin in the head; the cause and bet lines are the game's.")
    register("spr_MP_leave_panel", 960, 620, [leave],
             desc="Battle leave panel, drawn at 1.1 (origin centre): a white flag in the head; the question 100 "
                  "above the centre, Continue and Leave 100 below.")
    register("spr_MP_disconnect", 940, 620, [disconnect],
             desc="Battle disconnect panel, drawn at 1.1 (origin centre): red rim, the lost-signal symbol in the "
                  "head; the message 100 above the centre, Leave 100 below.")


def main():
    root = os.path.abspath(os.path.join(HERE, "..", ".."))
    build()
    index = ui_kit.write_sprites(root, "index_battle_panels.json")
    print("%d sprites written" % len(index))


if __name__ == "__main__":
    main()
