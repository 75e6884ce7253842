#!/usr/bin/env python3
"""Writes the arcade's pictures (stage map, level buttons, intro banner, moon,
result panels, stars, pick-ups) into data/sprites/<name>/<frame>.svg and their
index records into data/sprites/index_arcade.json.

    python3 tools/art/arcade_art.py

Words never go into the pictures: the game writes them with the text renderer.
"""
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import play_kit as k  # noqa: E402
from play_kit import Svg, body, darker, lighter, entry, rrect_path, star_points, poly_path  # noqa: E402

k.INDEX = os.path.join(k.SPRITES, "index_arcade.json")

GOLD = ("#FFF3A8", "#F2C230", "#A86D0C")
WOOD = ("#D9A066", "#8F5A2E")
BLUE = ("#4FA3F7", "#2467C8")
GREEN = ("#5BD16B", "#2E9A45")
RED = ("#F26B5B", "#B83A2E")
NAVY = ("#3A548F", "#1E2E5C")
ENTRIES = {}


def put(name, frames, origin, desc, **kw):
    k.write_sprite(name, frames)
    ENTRIES[name] = entry(origin, desc, **kw)


def highlight(s, x1, x2, y, w):
    s.path("M%.1f %.1f H%.1f" % (x1, y, x2), stroke="#FFFFFF", sw=w, op=0.55)


def panel(w, h, top, bottom, rim, r=60):
    s = Svg(w, h)
    sw = 0.03 * min(w, h)
    body(s, rrect_path(sw, sw, w - 2 * sw, h - 2 * sw, r), top, bottom, 0, h, outline=darker(bottom, 0.4), sw=sw)
    s.path(rrect_path(sw * 2.6, sw * 2.6, w - 5.2 * sw, h - 5.2 * sw, r * 0.75), stroke=rim, sw=sw * 0.6, op=0.7)
    highlight(s, r, w - r, sw * 2, sw * 0.7)
    return s


def star(size, top, mid, bottom, hollow=False):
    s = Svg(size, size)
    c = size / 2
    pts = star_points(c, c * 1.04, c * 0.92, c * 0.42, 5)
    d = poly_path(pts)
    if hollow:
        s.path(d, fill="#1B2340", stroke="#0F1530", sw=size * 0.04, op=0.75)
        s.path(d, stroke="#FFFFFF", sw=size * 0.02, op=0.18)
    else:
        body(s, d, top, bottom, size * 0.08, size * 0.95, mid=mid, sw=size * 0.04)
        inner = poly_path(star_points(c, c * 1.0, c * 0.55, c * 0.25, 5))
        s.path(inner, fill="#FFFFFF", op=0.25)
    return s


def coin_face(size, top, mid, bottom, mark):
    s = Svg(size, size)
    c = size / 2
    sw = size * 0.05
    g = s.vgrad(0, size, top, mid, bottom)
    s.circle(c, c, c - sw, fill=g, stroke=darker(bottom, 0.4), sw=sw)
    s.circle(c, c, c * 0.66, stroke=darker(mid, 0.25), sw=sw * 0.7, op=0.8)
    if mark == "star":
        s.path(poly_path(star_points(c, c * 1.03, c * 0.45, c * 0.2, 5)), fill=lighter(top, 0.2),
               stroke=darker(mid, 0.35), sw=sw * 0.5)
    elif mark == "plus":
        a = c * 0.34
        s.path("M%.1f %.1f H%.1f M%.1f %.1f V%.1f" % (c - a, c, c + a, c, c - a, c + a), stroke="#FFFFFF",
               sw=sw * 1.6)
    s.path("M%.1f %.1f A%.1f %.1f 0 0 1 %.1f %.1f" % (c - c * 0.6, c - c * 0.45, c * 0.75, c * 0.75, c + c * 0.1,
                                                       c - c * 0.78), stroke="#FFFFFF", sw=sw * 0.8, op=0.6)
    return s


def level_button(kind):
    w = h = 280
    s = Svg(w, h)
    sw = 9
    cols = {"locked": ("#9AA3B5", "#5D6577"), "passed": GREEN, "open": ("#FFD97A", "#E39B1B")}[kind]
    body(s, rrect_path(sw, sw, w - 2 * sw, h - 2 * sw, 60), cols[0], cols[1], 0, h, sw=sw)
    s.path(rrect_path(30, 30, w - 60, h - 60, 42), fill="#FFFFFF", op=0.12)
    highlight(s, 70, w - 70, 26, 9)
    return s


def build():
    # ---- stage map
    put("spr_button", [level_button("locked"), level_button("passed"), level_button("open")], (140, 140),
        "Level button of the stage map: frame 0 locked (padlock drawn over it), 1 passed (stars under the number), "
        "2 available. The number is written by the game.")
    put("spr_stage_star", [star(64, *GOLD[:1], GOLD[1], GOLD[2]), star(64, "", "", "", hollow=True)], (32, 32),
        "Small star of a passed level button: frame 0 filled, 1 empty slot.")
    dots = []
    for on in (True, False):
        s = Svg(50, 50)
        if on:
            body(s, k.circle_path(25, 25, 21), "#FFE27A", "#E8A317", 0, 50, sw=4)
        else:
            s.circle(25, 25, 15, fill="#FFFFFF", op=0.35, stroke="#0F1A3C", sw=3)
        dots.append(s)
    put("spr_cur_stage_circle", dots, (25, 25), "Stage dots under the map: frame 0 the shown stage, 1 the others.")
    s = Svg(600, 14)
    s.path("M20 7 H580", stroke="#FFFFFF", sw=6, op=0.5)
    s.path("M180 7 H420", stroke="#FFD54A", sw=8)
    put("spr_line", [s], (300, 7), "Divider between the map's stage and passed captions.")
    s = Svg(170, 170)
    d = "M36 44 Q36 26 54 30 L132 72 Q150 85 132 98 L54 140 Q36 144 36 126 Z"
    body(s, d, BLUE[0], BLUE[1], 26, 144, sw=6)
    highlight(s, 56, 96, 46, 6)
    put("spr_arrow_stage", [s], (85, 85), "Stage arrow of the map (points right; the previous-stage arrow is drawn "
        "mirrored). A closed next stage draws it grey with a cross.", grey=True)

    # ---- intro banner and night
    s = Svg(780, 250)
    d = ("M60 40 H720 Q750 40 750 70 V180 Q750 210 720 210 H60 Q30 210 30 180 V70 Q30 40 60 40 Z")
    body(s, "M4 80 L60 60 V200 L4 180 L30 130 Z", RED[0], RED[1], 60, 200, sw=5)
    body(s, "M776 80 L720 60 V200 L776 180 L750 130 Z", RED[0], RED[1], 60, 200, sw=5)
    body(s, d, NAVY[0], NAVY[1], 40, 210, sw=7)
    s.path(rrect_path(48, 56, 684, 138, 22), stroke="#FFD54A", sw=4, op=0.8)
    highlight(s, 90, 690, 50, 6)
    put("spr_ark_notification", [s], (390, 125), "Intro banner of a level; the words 'Stage s Level l' are written "
        "by the game 20 px above its centre.")
    glow = Svg(260, 260)
    glow.circle(130, 130, 128, fill=glow.rad(130, 130, 128, [(0, "#FFF8D0", 0.55), (0.55, "#FFF1A8", 0.2),
                                                               (1, "#FFF1A8", 0)]))
    moon = Svg(260, 260)
    body(moon, k.circle_path(130, 130, 72), "#FFFBE6", "#E9D98F", 58, 202, sw=5)
    for cx, cy, r in ((108, 112, 16), (152, 150, 11), (140, 98, 8), (104, 160, 7)):
        moon.circle(cx, cy, r, fill="#D8C678", op=0.7)
    put("spr_moon", [glow, moon], (130, 130), "The night's moon: frame 0 its glow, frame 1 the moon, drawn in turn.")
    s = Svg(200, 200)
    body(s, k.circle_path(100, 100, 80), "#3A4A7A", "#141C3A", 20, 180, sw=6)
    s.circle(122, 84, 40, fill="#FFF3B0")
    s.circle(104, 74, 40, fill="#263260")
    put("spr_night_vis", [s], (100, 100), "Night overlay's own mark, shown only in the background editor.")

    # ---- panels
    s = panel(920, 1000, "#3E5DA8", "#1F326E", "#FFD54A")
    for i in range(3):
        s.circle(210 + i * 250, 280, 112, fill="#0F1A3C", op=0.35)
    put("spr_win_panel_ark", [s], (460, 500), "Win panel of an arcade level; three star slots sit at y - 220 and the "
        "victory ribbon at the room's middle.")
    put("spr_empty_star", [star(210, "", "", "", hollow=True)], (105, 105), "Empty star slot of the win panel.")
    put("spr_ark_stars", [star(210, GOLD[0], GOLD[1], GOLD[2])], (105, 105), "Star of the win panel; it drops into "
        "its slot from six times its size.")
    frames = []
    for _ in range(2):
        s = Svg(700, 170)
        body(s, "M6 60 L80 40 V150 L6 140 L40 96 Z", "#E2A42D", "#9B6414", 40, 150, sw=5)
        body(s, "M694 60 L620 40 V150 L694 140 L660 96 Z", "#E2A42D", "#9B6414", 40, 150, sw=5)
        body(s, rrect_path(60, 20, 580, 120, 36), GOLD[0], GOLD[2], 20, 140, mid=GOLD[1], sw=7)
        highlight(s, 110, 590, 30, 6)
        frames.append(s)
    put("spr_victory", frames, (350, 80), "Victory ribbon (one frame per language, the same art); the game writes "
        "the word on it.")
    s = Svg(760, 240)
    body(s, "M6 70 L90 50 V170 L6 150 L44 110 Z", "#3FAE55", "#1F6E33", 50, 170, sw=5)
    body(s, "M754 70 L670 50 V170 L754 150 L716 110 Z", "#3FAE55", "#1F6E33", 50, 170, sw=5)
    body(s, rrect_path(60, 14, 640, 150, 48), GREEN[0], GREEN[1], 14, 164, sw=8)
    highlight(s, 120, 640, 28, 7)
    s.path("M300 164 L380 226 L460 164 Z", fill="#2E9A45", stroke="#1F6E33", sw=5)
    put("spr_stage_compl", [s], (380, 194), "Stage-completed plaque over the win panel, drawn at its top + 24; the "
        "words 'STAGE n COMPLETED' are written on it 104 units higher, at the panel's top - 80.")
    s = Svg(420, 420)
    body(s, "M50 170 H370 V380 Q370 400 350 400 H70 Q50 400 50 380 Z", RED[0], RED[1], 170, 400, sw=10)
    body(s, rrect_path(30, 120, 360, 80, 20), "#FF8A7A", RED[1], 120, 200, sw=10)
    body(s, "M180 120 H240 V400 H180 Z", GOLD[0], GOLD[2], 120, 400, mid=GOLD[1], sw=6)
    body(s, "M210 120 Q120 20 90 70 Q70 120 210 120 Z", GOLD[0], GOLD[2], 40, 120, sw=6)
    body(s, "M210 120 Q300 20 330 70 Q350 120 210 120 Z", GOLD[0], GOLD[2], 40, 120, sw=6)
    highlight(s, 70, 170, 140, 8)
    put("spr_reward_box", [s], (210, 240), "Reward box of a first pass (drawn at half scale, breathing); tapped it "
        "turns into the level's chest.")
    s = Svg(400, 150)
    body(s, rrect_path(6, 6, 388, 138, 68), GREEN[0], GREEN[1], 6, 144, sw=9)
    highlight(s, 70, 330, 26, 9)
    put("spr_btn_x3", [s], (200, 75), "The x3 offer under an opened level chest; 'x3' is written at its left, a "
        "small chest at its right.")
    s = panel(900, 900, "#4A4E7A", "#23264A", "#F26B5B")
    put("spr_lose_panel_ark", [s], (450, 450), "Lose panel of an arcade level; the lose ribbon sits in its upper "
        "half, the OK button below the middle.")
    s = panel(980, 1300, "#5B3FA8", "#2A1C66", "#FFD54A")
    for i in range(7):
        a = i * 360 / 7
        x, y = 490 + 380 * math.cos(math.radians(a)), 170 + 60 * math.sin(math.radians(a))
        s.path(poly_path(star_points(x, y, 26, 11, 5)), fill="#FFD54A", op=0.8)
    put("spr_arkade_comlited", [s], (490, 650), "All-levels-passed panel; its words are written by the game.")

    # ---- pick-ups
    put("spr_pick_up_coin", [coin_face(110, *GOLD, "star")], (55, 55), "Arcade bonus coin (one gold), drawn at 0.7.")
    put("spr_pick_up_star", [star(110, "#FFF7C2", "#FFD24A", "#C98A12")], (55, 55), "Arcade star pick-up.")
    put("spr_pick_up_try_coin", [coin_face(110, "#D6F5FF", "#62C2F0", "#2467C8", "plus")], (55, 55),
        "Well try coin: one more try.")

    k.update_index(ENTRIES)
    print("%d arcade sprites written" % len(ENTRIES))


if __name__ == "__main__":
    build()
