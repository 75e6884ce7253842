#!/usr/bin/env python3
"""The launch table, the goal shelf and the small things around a shot.

Sprites:
  spr_table          420 x 124  wooden launch table; origin at the top centre of the table top
  spr_table_classic  370 x 124  the classic room's table, 50 shorter on the left; origin where spr_table's is
  spr_doska          460 x 30   the board under the table top (2 frames: plain, with brass caps)
  spr_doska_classic  410 x 30   the same under the classic table
  spr_gear1/2        meshing brass gears of the tilt mechanism (frame 1: their shadow silhouette)
  spr_shelf          360 x 84   goal shelf on two wall brackets; origin at the plank's centre
  spr_lever          90 x 60    the tilt lever; origin at its pivot
  spr_rotate_btn     140 x 140  the round handle the player drags to tilt the table
  spr_counter        200 x 120  shots-counter plaque (frame 1: its silhouette, the shine's mask)
  spr_blink_cnt      70 x 180   the shine that sweeps over the counter
  spr_shkala         60 x 400   power bar tube; spr_shkala_in its fill (green -> yellow -> red)
  spr_restore_token  160 x 160  round badge with a tower-rebuild symbol
  spr_well_played    500 x 220  ribbon badge without words (2 equal frames, one per language)
  spr_perfect_star   220 x 90   burst behind the PERFECT word

Run: python3 tools/art/play_table.py
"""
import math

import play_kit as K
from play_kit import Svg, n

WOOD_TOP, WOOD_MID, WOOD_BOT, WOOD_OUT = "#EDBE84", "#D9A066", "#8F5A2E", "#5A3519"
WOOD_LIGHT = "#F6D3A2"
BRASS = ("#FFF1B0", "#E8B93A", "#9A6A10", "#5E3F06")


def plank(s, x, y, w, h, r=8, sw=3.6, grain=True, top_band=True):
    """A wooden plank: gradient body, a lighter top face band, a few soft grain lines, one highlight."""
    s.rect(x, y, w, h, r=r, fill=s.vgrad(y, y + h, WOOD_TOP, WOOD_MID, WOOD_BOT), stroke=WOOD_OUT, sw=sw)
    if top_band:
        s.rect(x + sw / 2, y + sw / 2, w - sw, min(9, h * 0.28), r=max(1, r - 2), fill=WOOD_LIGHT, op=0.8)
    if grain:
        for i, (fy, a, b) in enumerate([(0.55, 0.08, 0.46), (0.72, 0.34, 0.9), (0.45, 0.6, 0.95)]):
            yy = y + h * fy
            x0, x1 = x + w * a, x + w * b
            s.path("M%s %s C%s %s %s %s %s %s" % (n(x0), n(yy), n(x0 + (x1 - x0) * 0.3), n(yy - 2.5),
                                                  n(x0 + (x1 - x0) * 0.7), n(yy + 2.5), n(x1), n(yy)),
                   stroke="#A8713F", sw=1.6, op=0.45)
    s.line([(x + r + 4, y + 4.5), (x + w * 0.4, y + 4.5)], "#FFFFFF", 2.4, op=0.6)


def screw(s, x, y, r=4.0):
    s.circle(x, y, r, fill=s.vgrad(y - r, y + r, BRASS[0], BRASS[2]), stroke=BRASS[3], sw=1.2)
    s.line([(x - r * 0.6, y - r * 0.3), (x + r * 0.6, y + r * 0.3)], BRASS[3], 1.2)


# --------------------------------------------------------------------------
# table, board, gears

TABLE_W, TABLE_H = 420.0, 124.0
TABLE_TOP = 3.0          # y of the table top's upper edge = the origin line
TABLE_SLAB = 40.0        # the table top's thickness (the physics box)
# The classic room's table ends 50 units sooner on the left (its body in obj_table matches): a coin
# falling off the shelf's end drops past it instead of teetering on its corner.
CLASSIC_TABLE_CUT = 50.0


def table_frame(cut=0.0):
    """The launch table, `cut` units shorter on the left (the legs keep their distance to the ends)."""
    width = TABLE_W - cut
    s = Svg(width, TABLE_H)
    sw = 3.6
    # legs and stretcher behind the top
    for x0 in (46.0, width - 76):
        pts = [(x0, 48), (x0 + 30, 48), (x0 + 27, 114), (x0 + 3, 114)]
        s.blob(pts, fill=s.vgrad(48, 118, WOOD_MID, WOOD_BOT), stroke=WOOD_OUT, sw=sw, t=0.15)
        s.line([(x0 + 9, 56), (x0 + 8, 104)], "#F0C58E", 2.2, op=0.5)
        s.rect(x0 - 3, 108, 36, 12, r=5, fill=s.vgrad(108, 120, "#B47A45", "#6E4322"), stroke=WOOD_OUT, sw=2.6)
    s.rect(70, 84, width - 140, 12, r=5, fill=s.vgrad(84, 96, "#C48A52", "#8F5A2E"), stroke=WOOD_OUT, sw=2.6)
    # apron under the top
    s.rect(26, TABLE_TOP + TABLE_SLAB - 6, width - 52, 24, r=6, fill=s.vgrad(36, 62, "#C48A52", "#8F5A2E"),
           stroke=WOOD_OUT, sw=sw)
    for k in (1, 2, 3):
        xx = 30 + k * (width - 60) / 4
        s.line([(xx, TABLE_TOP + TABLE_SLAB + 2), (xx, TABLE_TOP + TABLE_SLAB + 12)], WOOD_OUT, 2.0, op=0.5)
    # the top
    plank(s, 1.8, TABLE_TOP, width - 3.6, TABLE_SLAB, r=9, sw=sw)
    return s


def doska_frames(cut=0.0):
    w, h = 460.0 - cut, 30.0
    frames = []
    for caps in (False, True):
        s = Svg(w, h)
        s.rect(2, 2, w - 4, h - 4, r=10, fill=s.vgrad(2, h - 2, "#C48A52", "#8F5A2E"), stroke=WOOD_OUT, sw=3.0)
        s.line([(14, 8), (w * 0.35, 8)], "#F0C58E", 2.0, op=0.6)
        if caps:
            for x0 in (2.0, w - 26):
                s.rect(x0, 2, 24, h - 4, r=8, fill=s.vgrad(2, h - 2, *BRASS[:3]), stroke=BRASS[3], sw=2.4)
                screw(s, x0 + 12, h / 2, 3.6)
        frames.append(s)
    return frames, ((w + cut) / 2 - cut, TABLE_TOP)


def gear_frames(r_tip, teeth, size):
    c = size / 2
    r_root = r_tip - 9
    out = []
    s = Svg(size, size)
    pts = K.gear_points(c, c, r_root, r_tip, teeth)
    s.poly(pts, fill=s.vgrad(c - r_tip, c + r_tip, *BRASS[:3]), stroke=BRASS[3], sw=3.2)
    s.circle(c, c, r_root - 9, stroke=BRASS[2], sw=2.4, op=0.7)
    # spokes as four windows
    for k in range(4):
        a = 45 + 90 * k
        p0 = K.polar((c, c), r_root * 0.32, a - 26)
        p1 = K.polar((c, c), r_root * 0.66, a - 18)
        p2 = K.polar((c, c), r_root * 0.66, a + 18)
        p3 = K.polar((c, c), r_root * 0.32, a + 26)
        s.blob([p0, p1, p2, p3], fill="#7A5208", stroke=BRASS[3], sw=2.0, t=0.2, op=0.85)
    s.circle(c, c, r_root * 0.24, fill=s.vgrad(c - 12, c + 12, "#FFFFFF", "#A8B2BE"), stroke="#3C4652", sw=2.2)
    s.circle(c, c, r_root * 0.09, fill="#3C4652")
    s.path("M%s %s A%s %s 0 0 1 %s %s" % (n(c - r_root + 8), n(c - 6), n(r_root - 8), n(r_root - 8), n(c - 6),
                                          n(c - r_root + 8)), stroke="#FFFFFF", sw=3, op=0.6)
    out.append(s)
    sh = Svg(size, size)
    sh.poly(pts, fill="#1E1408", op=0.35)
    out.append(sh)
    return out


# --------------------------------------------------------------------------
# shelf and lever

SHELF_W, SHELF_H = 360.0, 84.0
SHELF_PLANK = (2.0, 2.0, 356.0, 36.0)      # x, y, w, h of the plank (the body)


def bracket(s, x):
    """A wrought wall bracket hanging under the plank at x."""
    top = SHELF_PLANK[1] + SHELF_PLANK[3]
    col = ("#6E7A8A", "#3E4654", "#232A34")
    s.rect(x - 7, top - 2, 14, 44, r=5, fill=s.vgrad(top, top + 44, col[0], col[1]), stroke=col[2], sw=2.6)
    brace = [(x - 4, top + 34), (x + 44, top + 2), (x + 54, top + 2), (x + 54, top + 8), (x + 4, top + 42)]
    s.poly(brace, fill=s.vgrad(top, top + 44, col[0], col[1]), stroke=col[2], sw=2.6)
    s.circle(x, top + 10, 3.2, fill="#C8D0DA", stroke=col[2], sw=1.2)
    s.circle(x, top + 30, 3.2, fill="#C8D0DA", stroke=col[2], sw=1.2)


def shelf_frame():
    s = Svg(SHELF_W, SHELF_H)
    bracket(s, 62)
    with s.group("translate(%s 0) scale(-1 1)" % n(SHELF_W)):
        bracket(s, 62)
    x, y, w, h = SHELF_PLANK
    plank(s, x, y, w, h, r=8, sw=3.4)
    return s


def lever_frame():
    s = Svg(90, 60)
    piv = (45.0, 47.0)
    knob = (72.0, 13.0)
    s.line([piv, knob], WOOD_OUT, 13)
    s.line([piv, knob], s.vgrad(10, 50, "#D9A066", "#8F5A2E"), 7.6)
    s.circle(knob[0], knob[1], 10, fill=s.vgrad(3, 23, "#FF8A7A", "#C0392B"), stroke="#6E1A12", sw=2.6)
    s.circle(knob[0] - 3, knob[1] - 3, 3, fill="#FFFFFF", op=0.7)
    base = "M%s %s A%s %s 0 0 1 %s %s Z" % (n(piv[0] - 22), n(57), n(22), n(18), n(piv[0] + 22), n(57))
    s.path(base, fill=s.vgrad(38, 58, "#C8D0DA", "#6E7A8A"), stroke="#2E3642", sw=2.6)
    s.circle(piv[0], piv[1], 5, fill=s.vgrad(42, 52, *BRASS[:3]), stroke=BRASS[3], sw=1.6)
    return s, piv


def rotate_btn_frame():
    size = 140.0
    c = size / 2
    s = Svg(size, size)
    s.circle(c, c, 64, fill=s.vgrad(6, 134, "#7CC0FA", "#4FA3F7", "#2467C8"), stroke="#1A4E99", sw=4.2)
    s.circle(c, c, 52, stroke="#FFFFFF", sw=2.2, op=0.25)
    # a curved double arrow: the table tilts both ways
    r = 36
    for sgn in (1, -1):
        a0, a1 = (200, 320) if sgn > 0 else (20, 140)
        p0, p1 = K.polar((c, c), r, a0), K.polar((c, c), r, a1)
        s.path("M%s %s A%s %s 0 0 1 %s %s" % (n(p0[0]), n(p0[1]), n(r), n(r), n(p1[0]), n(p1[1])),
               stroke="#FFFFFF", sw=10, cap="round")
        tip = K.polar((c, c), r, a1 + 16)
        left = K.polar((c, c), r - 13, a1 - 2)
        right = K.polar((c, c), r + 13, a1 - 2)
        s.poly([tip, left, right], fill="#FFFFFF", stroke="#FFFFFF", sw=3)
    s.path("M%s %s A%s %s 0 0 1 %s %s" % (n(c - 50), n(c - 22), n(56), n(56), n(c - 18), n(c - 52)),
           stroke="#FFFFFF", sw=5, op=0.5)
    return s


# --------------------------------------------------------------------------
# counter, shine, power bar

def counter_frames():
    w, h = 200.0, 120.0
    d_outer = K.rrect_path(3, 3, w - 6, h - 6, 26)
    s = Svg(w, h)
    s.path(d_outer, fill=s.vgrad(3, h - 3, WOOD_TOP, WOOD_MID, WOOD_BOT), stroke=WOOD_OUT, sw=4.0)
    s.rect(20, 17, w - 40, h - 34, r=16, fill=s.vgrad(17, h - 17, "#FFFBEF", "#F3E2C0"), stroke="#8F5A2E", sw=3.0)
    s.line([(34, 25), (w * 0.5, 25)], "#FFFFFF", 3.0, op=0.9)
    for x in (11.5, w - 11.5):
        screw(s, x, h / 2, 4.2)
    s.line([(24, 8.5), (w * 0.45, 8.5)], "#FFFFFF", 2.4, op=0.5)
    mask = Svg(w, h)
    mask.path(d_outer, fill="#FFFFFF", stroke="#FFFFFF", sw=4.0)
    return [s, mask]


def blink_frame():
    w, h = 70.0, 180.0
    s = Svg(w, h)
    g = s.lin(0, 0, w, 0, [(0, "#FFFFFF", 0.0), (0.5, "#FFFFFF", 0.9), (1, "#FFFFFF", 0.0)])
    s.poly([(24, 0), (w, 0), (w - 24, h), (0, h)], fill=g)
    return s


def shkala_frames():
    w, h = 60.0, 400.0
    frame = Svg(w, h)
    d = K.rrect_path(3, 3, w - 6, h - 6, (w - 6) / 2)
    frame.path(d, fill="#172554", fop=0.55, stroke="#FFFFFF", sw=5.0)
    frame.path(K.rrect_path(8.5, 8.5, w - 17, h - 17, (w - 17) / 2), stroke="#2B3F7A", sw=2.5, op=0.8)
    for t in (0.25, 0.5, 0.75):
        y = 3 + (h - 6) * t
        frame.line([(w - 16, y), (w - 6, y)], "#FFFFFF", 3.0, op=0.8)
    frame.line([(13, 30), (13, h * 0.45)], "#FFFFFF", 3.0, op=0.35)
    fill = Svg(w, h)
    fx, fy, fw, fh = 8.0, 8.0, w - 16, h - 16
    g = fill.lin(0, fy + fh, 0, fy, [(0, "#2E9A45"), (0.3, "#5BD16B"), (0.6, "#FFD54A"), (0.85, "#F58A3A"),
                                     (1, "#E5392B")])
    fill.path(K.rrect_path(fx, fy, fw, fh, fw / 2), fill=g)
    fill.line([(fx + 8, fy + 18), (fx + 8, fy + fh - 18)], "#FFFFFF", 4.0, op=0.45)
    return [frame], [fill]


# --------------------------------------------------------------------------
# badges

def restore_token_frame():
    size = 160.0
    c = size / 2
    s = Svg(size, size)
    s.circle(c, c, 75, fill=s.vgrad(5, 155, "#BDEFF3", "#7FD3DA", "#3D9AA6"), stroke="#1F5C66", sw=4.8)
    s.circle(c, c, 62, stroke="#FFFFFF", sw=2.4, op=0.35)
    # a little tower of three coins
    for i in range(3):
        y = c + 24 - i * 17
        x = c + (-3, 4, -1)[i]
        s.path("M%s %s A28 6 0 0 1 %s %s L%s %s A28 6 0 0 1 %s %s Z" % (n(x - 28), n(y - 5), n(x + 28), n(y - 5),
                                                                      n(x + 28), n(y + 5), n(x - 28), n(y + 5)),
               fill=s.vgrad(y - 11, y + 11, "#FFF3A8", "#F2C230", "#A86D0C"), stroke="#6B4306", sw=2.6)
        s.path("M%s %s A28 6 0 0 0 %s %s" % (n(x - 28), n(y - 5), n(x + 28), n(y - 5)), stroke="#6B4306", sw=1.6)
    # a circular arrow around it: rebuild
    r = 52
    p0, p1 = K.polar((c, c), r, 150), K.polar((c, c), r, 390)
    s.path("M%s %s A%s %s 0 1 1 %s %s" % (n(p0[0]), n(p0[1]), n(r), n(r), n(p1[0]), n(p1[1])), stroke="#1F5C66",
           sw=12)
    s.path("M%s %s A%s %s 0 1 1 %s %s" % (n(p0[0]), n(p0[1]), n(r), n(r), n(p1[0]), n(p1[1])), stroke="#FFFFFF",
           sw=7)
    tip = K.polar((c, c), r, 52)
    s.poly([tip, K.polar((c, c), r - 14, 24), K.polar((c, c), r + 14, 24)], fill="#FFFFFF", stroke="#1F5C66", sw=2.6)
    s.path("M%s %s A%s %s 0 0 1 %s %s" % (n(c - 58), n(c - 22), n(64), n(64), n(c - 22), n(c - 60)),
           stroke="#FFFFFF", sw=5, op=0.55)
    return s


def well_played_frame():
    w, h = 500.0, 220.0
    s = Svg(w, h)
    blue = ("#7CC0FA", "#4FA3F7", "#2467C8")
    dark = "#173F80"
    # tails
    for sgn in (1, -1):
        cx = w / 2
        def X(v):
            return cx + sgn * v
        tail = [(X(170), 112), (X(244), 112), (X(220), 150), (X(244), 190), (X(150), 190)]
        s.poly(tail, fill=s.vgrad(112, 190, "#3F86DA", "#1C4F9E"), stroke=dark, sw=4.5)
        fold = [(X(150), 190), (X(170), 150), (X(170), 190)]
        s.poly(fold, fill="#12336A", stroke=dark, sw=3.5)
    # main band, slightly arched
    band = "M40 90 Q250 60 460 90 L460 170 Q250 140 40 170 Z"
    s.path(band, fill=s.vgrad(70, 170, *blue), stroke=dark, sw=5)
    s.path("M52 102 Q250 73 448 102", stroke="#FFD54A", sw=4)
    s.path("M52 158 Q250 129 448 158", stroke="#FFD54A", sw=4)
    s.path("M70 96 Q170 80 240 78", stroke="#FFFFFF", sw=4, op=0.6)
    # three stars above
    for (x, y, r) in ((250, 40, 34), (170, 56, 22), (330, 56, 22)):
        s.poly(K.star_points(x, y, r, r * 0.45, 5), fill=s.vgrad(y - r, y + r, "#FFF3A8", "#FFD54A", "#E0A010"),
               stroke="#8A5A06", sw=3.5)
    return s


def perfect_star_frame():
    w, h = 220.0, 90.0
    s = Svg(w, h)
    c = (w / 2, h / 2)
    pts = []
    k = 16
    for i in range(2 * k):
        a = math.radians(i * 180.0 / k)
        r = 1.0 if i % 2 == 0 else 0.72
        pts.append((c[0] + math.cos(a) * (w / 2 - 4) * r, c[1] + math.sin(a) * (h / 2 - 4) * r))
    s.poly(pts, fill=s.vgrad(4, h - 4, "#FFF9D6", "#FFE066", "#F7B52C"), stroke="#B07A10", sw=3.0)
    s.ellipse(c[0], c[1], w * 0.32, h * 0.26, fill="#FFFFFF", op=0.45)
    return s


def main():
    K.write_sprite("spr_table", [table_frame()])
    K.write_sprite("spr_table_classic", [table_frame(CLASSIC_TABLE_CUT)])
    doska, doska_o = doska_frames()
    K.write_sprite("spr_doska", doska)
    doska_c, doska_co = doska_frames(CLASSIC_TABLE_CUT)
    K.write_sprite("spr_doska_classic", doska_c)
    K.write_sprite("spr_gear1", gear_frames(48, 12, 104))
    K.write_sprite("spr_gear2", gear_frames(60, 16, 128))
    K.write_sprite("spr_shelf", [shelf_frame()])
    lever, piv = lever_frame()
    K.write_sprite("spr_lever", [lever])
    K.write_sprite("spr_rotate_btn", [rotate_btn_frame()])
    K.write_sprite("spr_counter", counter_frames())
    K.write_sprite("spr_blink_cnt", [blink_frame()])
    fr, fi = shkala_frames()
    K.write_sprite("spr_shkala", fr)
    K.write_sprite("spr_shkala_in", fi)
    K.write_sprite("spr_restore_token", [restore_token_frame()])
    wp = well_played_frame()
    K.write_sprite("spr_well_played", [wp, wp])
    K.write_sprite("spr_perfect_star", [perfect_star_frame()])
    x, y, w, h = SHELF_PLANK
    K.update_index({
        "spr_table": K.entry([TABLE_W / 2, TABLE_TOP], "Wooden launch table (obj_table). Origin at the top centre of "
                             "the table top; bbox = the table top (the physics box); legs are decoration.",
                             bbox=[0, TABLE_TOP, TABLE_W, TABLE_TOP + TABLE_SLAB]),
        "spr_table_classic": K.entry([TABLE_W / 2 - CLASSIC_TABLE_CUT, TABLE_TOP], "The classic room's launch table "
                                     "(obj_table in room_play): spr_table %g shorter on the left; origin where "
                                     "spr_table's is; bbox = the table top (the physics box)." % CLASSIC_TABLE_CUT,
                                     bbox=[0, TABLE_TOP, TABLE_W - CLASSIC_TABLE_CUT, TABLE_TOP + TABLE_SLAB]),
        "spr_doska_classic": K.entry(list(doska_co), "Board under the classic table (spr_table_classic), "
                                     "spr_doska %g shorter on the left." % CLASSIC_TABLE_CUT),
        "spr_doska": K.entry(list(doska_o), "Board under the table top, drawn by the table before itself at its "
                             "angle (frame 1 used: with brass caps); same origin line as spr_table."),
        "spr_gear1": K.entry([52, 52], "Small brass gear of the tilt mechanism (12 teeth, tip radius 48); frame 1 its "
                             "shadow silhouette. Meshes with spr_gear2 at 105 units."),
        "spr_gear2": K.entry([64, 64], "Big brass gear at the table's origin (16 teeth, tip radius 60); frame 1 its "
                             "shadow silhouette."),
        "spr_shelf": K.entry([x + w / 2, y + h / 2], "Wooden goal shelf on two wall brackets (obj_shelf). Origin at "
                             "the plank's centre; bbox = the plank.", bbox=[x, y, x + w, y + h]),
        "spr_lever": K.entry(list(piv), "Tilt lever: wooden stick with a red knob on a metal pivot plate; origin at "
                             "the pivot."),
        "spr_rotate_btn": K.entry([70, 70], "Handle of the tilt lever: round blue knob with a two-way curved arrow; "
                                  "drawn at scale 0.4 to 1."),
        "spr_counter": K.entry([100, 60], "Shots-counter plaque: wooden frame, cream panel for the number (drawn by "
                               "code in (52, 65, 133)); frame 1 = its white silhouette, the shine's mask."),
        "spr_blink_cnt": K.entry([35, 90], "Slanted white shine that sweeps over the counter."),
        "spr_shkala": K.entry([30, 200], "Power bar tube (frame), vertical, translucent dark inside."),
        "spr_shkala_in": K.entry([30, 200], "Power bar fill: green at the bottom, yellow, red at the top; the "
                                 "coloured part is inset 8 units inside the picture."),
        "spr_restore_token": K.entry([80, 80], "Restore-token button picture: teal badge with a coin tower inside a "
                                     "circular arrow.", grey=True),
        "spr_well_played": K.entry([250, 120], "Well-played ribbon badge with three stars, no words (the words are "
                                   "drawn over the band, centre about (250, 125)); frames 0 and 1 equal, one per "
                                   "language."),
        "spr_perfect_star": K.entry([110, 45], "Yellow burst behind the PERFECT word."),
    })


if __name__ == "__main__":
    main()
