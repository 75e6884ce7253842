#!/usr/bin/env python3
"""The battle room's name banners (spr_nick_banner) and the countdown digits
(spr_numbers). Writes data/sprites/<name>/ and the index fragment
data/sprites/index_battle.json.

    python3 tools/art/battle_hud.py         # from anywhere

spr_nick_banner: frame 1 the local player's plate (blue rim), frame 0 the
opponent's (red rim); the names are written over them by the game.
spr_numbers: the digits 0 to 9, white with a light grey edge, so that the
game's tint gives the red digit, its black shadow and its fading ghost.
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import play_kit as K  # noqa: E402

INDEX = os.path.join(K.SPRITES, "index_battle.json")

BW, BH = 540, 110   # the banner
DW, DH = 100, 140   # a digit


def banner(rim_top, rim_bottom):
    svg = K.Svg(BW, BH)
    # the ribbon's folded tails behind the plate
    for side in (-1, 1):
        x0 = BW / 2 + side * (BW / 2 - 8)
        x1 = BW / 2 + side * (BW / 2 - 60)
        tail = [(x0, 30), (x1, 30), (x1, 96), (x0, 96), (x0 - side * 16, 63)]
        svg.poly(tail, fill=K.darker(rim_bottom, 0.25), stroke=K.darker(rim_bottom, 0.55), sw=3)
    plate = K.rrect_path(34, 12, BW - 68, 80, 26)
    K.body(svg, plate, rim_top, rim_bottom, 12, 92, outline=K.darker(rim_bottom, 0.5), sw=4)
    inner = K.rrect_path(46, 22, BW - 92, 60, 18)
    K.body(svg, inner, "#2B3F7A", "#172554", 22, 82, outline=K.darker(rim_bottom, 0.3), sw=2.5)
    svg.line([(70, 30), (BW / 2, 30)], "#FFFFFF", 3, sop=0.35)
    return svg


DIGITS = {
    1: [("line", [(36, 42), (56, 24), (56, 116)])],
    2: [("curve", [(26, 48), (36, 28), (58, 25), (74, 42), (68, 66), (26, 114)]), ("line", [(26, 114), (78, 114)])],
    3: [("curve", [(26, 36), (50, 24), (72, 36), (70, 58), (46, 68)]),
        ("curve", [(46, 68), (74, 80), (74, 102), (52, 116), (24, 108)])],
    4: [("line", [(62, 116), (62, 26), (22, 90), (80, 90)])],
    5: [("line", [(74, 27), (34, 27), (30, 66)]),
        ("curve", [(30, 66), (52, 57), (74, 70), (76, 96), (56, 116), (26, 108)])],
    6: [("curve", [(70, 30), (48, 24), (30, 45), (26, 80), (34, 106), (52, 116), (70, 106), (74, 84), (60, 69),
                   (40, 70), (28, 84)])],
    7: [("line", [(24, 27), (78, 27), (42, 116)])],
}
DIGITS[9] = [(kind, [(DW - x, DH - y) for x, y in pts]) for kind, pts in DIGITS[6]]


def digit(d):
    svg = K.Svg(DW, DH)
    for sw, colour in ((30, "#B8B8B8"), (21, "#FFFFFF")):
        if d == 0:
            svg.ellipse(50, 70, 27, 45, stroke=colour, sw=sw)
        elif d == 8:
            svg.ellipse(50, 46, 21, 21, stroke=colour, sw=sw)
            svg.ellipse(50, 93, 25, 23, stroke=colour, sw=sw)
        else:
            for kind, pts in DIGITS[d]:
                if kind == "line":
                    svg.line(pts, colour, sw)
                else:
                    svg.curve(pts, colour, sw)
    return svg


def main():
    K.write_sprite("spr_nick_banner", [banner("#F26B5B", "#B83A2E"), banner("#4FA3F7", "#2467C8")])
    K.write_sprite("spr_numbers", [digit(d) for d in range(10)])
    data = {
        "spr_nick_banner": {"origin": [BW / 2, BH / 2],
                            "desc": "Name plate of the battle room under each counter: frame 1 the local player's "
                                    "(blue rim), frame 0 the opponent's (red rim); the name is written over it."},
        "spr_numbers": {"origin": [DW / 2, DH / 2],
                        "desc": "Countdown digits 0 to 9 of the battle's turn timer, white with a light grey edge "
                                "(tinted red by the game, black for the shadow)."},
    }
    with open(INDEX, "w") as fh:
        json.dump(data, fh, indent=1, ensure_ascii=False)
        fh.write("\n")
    print("spr_nick_banner and spr_numbers written")


if __name__ == "__main__":
    main()
