#!/usr/bin/env python3
"""The sideboard the classic room's launch table stands on (spr_table_stand):
a low wooden cabinet with two doors, so that the table, raised to leave room
for the aiming sector under the hand, still stands on the floor. Origin at
the middle of its top edge (where the table's feet rest). Writes
data/sprites/spr_table_stand/ and its entry in data/sprites/index_shot.json.

    python3 tools/art/shot_stand.py        # from the repository root
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import play_kit as K  # noqa: E402
from play_table import BRASS, WOOD_BOT, WOOD_MID, WOOD_OUT, WOOD_TOP, plank  # noqa: E402

W, H = 440.0, 240.0
# Under the classic room's table, which is 50 shorter on the left (play_table.CLASSIC_TABLE_CUT).
CLASSIC_CUT = 50.0
INDEX = os.path.join(K.SPRITES, "index_shot.json")


def frame(cut=0.0):
    """The sideboard, `cut` units narrower (the caller shifts its origin to keep the right end)."""
    return _frame(W - cut)


def _frame(W):
    s = K.Svg(W, H)
    sw = 3.6
    # feet
    for x0 in (34.0, W - 64):
        s.rect(x0, H - 26, 30, 24, r=6, fill=s.vgrad(H - 26, H - 2, "#B47A45", "#6E4322"), stroke=WOOD_OUT, sw=2.6)
    # the body
    s.rect(14, 20, W - 28, H - 44, r=10, fill=s.vgrad(20, H - 24, WOOD_MID, WOOD_BOT), stroke=WOOD_OUT, sw=sw)
    # two doors with raised panels and brass knobs
    dw = (W - 28 - 3 * 14) / 2
    for i in range(2):
        x0 = 14 + 14 + i * (dw + 14)
        s.rect(x0, 36, dw, H - 76, r=8, fill=s.vgrad(36, H - 40, WOOD_TOP, WOOD_MID, WOOD_BOT),
               stroke=WOOD_OUT, sw=2.8)
        s.rect(x0 + 16, 52, dw - 32, H - 108, r=6, fill=s.vgrad(52, H - 56, "#C48A52", "#A8713F"),
               stroke=WOOD_OUT, sw=2.0, op=0.9)
        s.line([(x0 + 12, 44), (x0 + dw * 0.45, 44)], "#F6D3A2", 2.2, op=0.6)
        kx = x0 + dw - 18 if i == 0 else x0 + 18
        s.circle(kx, 36 + (H - 76) / 2, 7, fill=s.vgrad(100, 130, BRASS[0], BRASS[2]), stroke=BRASS[3], sw=1.8)
    # the top board
    plank(s, 2, 2, W - 4, 24, r=8, sw=sw)
    return s


def main():
    K.write_sprite("spr_table_stand", [frame()])
    K.write_sprite("spr_table_stand_classic", [frame(CLASSIC_CUT)])
    data = {}
    if os.path.exists(INDEX):
        with open(INDEX) as fh:
            data = json.load(fh)
    data["spr_table_stand"] = {"origin": [W / 2, 2],
                               "desc": "Wooden sideboard under the classic launch table (drawn by obj_table in "
                                       "room_study); origin at the middle of its top edge."}
    data["spr_table_stand_classic"] = {"origin": [W / 2 - CLASSIC_CUT, 2],
                                       "desc": "The sideboard under the classic room's shorter table (room_play): "
                                               "spr_table_stand %g shorter on the left; origin where "
                                               "spr_table_stand's is." % CLASSIC_CUT}
    with open(INDEX, "w") as fh:
        json.dump(data, fh, indent=1, ensure_ascii=False)
        fh.write("\n")
    print("spr_table_stand written")


if __name__ == "__main__":
    main()
