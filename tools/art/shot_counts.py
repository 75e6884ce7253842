#!/usr/bin/env python3
"""The tower-height caption of the classic room (spr_counts): a small stack
of edge-on gold coins, no words (the number is drawn beside it by the game).
Two equal frames, one per language. Writes data/sprites/spr_counts/ and its
entry in the index fragment data/sprites/index_shot.json.

    python3 tools/art/shot_counts.py        # from the repository root
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import play_kit as K  # noqa: E402

W, H = 130, 110
INDEX = os.path.join(K.SPRITES, "index_shot.json")


def coin_slab(svg, cx, cy, w=96, h=24):
    """One coin seen edge-on: the top face over a ridged rim, house palette."""
    x, y = cx - w / 2, cy - h / 2
    K.body(svg, K.rrect_path(x, y, w, h, h * 0.45), "#FFF3A8", "#A86D0C", y, y + h, outline="#6B4306",
           sw=3, mid="#F2C230")
    # the ridges of the rim
    for i in range(1, 12):
        rx = x + w * i / 12
        svg.line([(rx, y + h * 0.55), (rx, y + h - 3)], "#8A5A0A", 1.6, sop=0.55)
    # the highlight along the top face
    svg.line([(x + 10, y + 5), (x + w - 14, y + 5)], "#FFFBE0", 2.4, sop=0.9)


def frame():
    svg = K.Svg(W, H)
    coin_slab(svg, 60, 84)
    coin_slab(svg, 68, 58)
    coin_slab(svg, 56, 32)
    # a sparkle over the top coin
    svg.poly(K.star_points(108, 16, 11, 3.5, 4), fill="#FFFBE0", stroke="#F2C230", sw=1.5)
    return svg


def main():
    K.write_sprite("spr_counts", [frame(), frame()])
    data = {}
    if os.path.exists(INDEX):
        with open(INDEX) as fh:
            data = json.load(fh)
    data["spr_counts"] = {"origin": [0, H / 2],
                          "desc": "Tower-height caption of classic: a stack of three gold coins; frames 0 and 1 "
                                  "equal (one per language). Origin at the left middle; the height is drawn "
                                  "145 units right of it."}
    with open(INDEX, "w") as fh:
        json.dump(data, fh, indent=1, ensure_ascii=False)
        fh.write("\n")
    print("spr_counts written")


if __name__ == "__main__":
    main()
