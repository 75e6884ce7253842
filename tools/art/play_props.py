#!/usr/bin/env python3
"""Level props shared by the classic room, the arcade levels and the well.

Every prop is drawn in the same hand as the table and the shelf (play_table):
the same wood, the same outline weights, metal in steel blue-grey.

Sprites (origin at the centre unless told):
  spr_spear_table   300 x 80   wooden bench with steel bands that carries the spears
  spr_spear         300 x 160  the row of five spears; origin (150, 130) = the spear table's origin,
                               so a spear placed at its table's pose stands on the table top
  spr_glass_water   400 x 190  a wide flared glass bowl of water; origin (200, 90) = obj_glass_start
  spr_magnet        140 x 120  red horseshoe magnet, poles down
  spr_magnet_field  500 x 500  translucent field disc (editors only)
  spr_green_element 200 x 60   green rubbery block
  spr_walls         400 x 60   wooden beam lying flat (levels turn it upright)
  spr_walls_2       400 x 60   stone slab
  spr_walls_3       200 x 200  glass block
  spr_bubble        140 x 140  0 the bubble, 1 its upright shine
  spr_porshen       200 x 120  spring piston platform
  spr_fan           200 x 200  4 frames of spinning blades; blows toward the bottom of the picture
  spr_lazer_gun     140 x 80   0 off, 1 on; points right (+x)
  spr_lazer_beam    1 x 12     beam cross-section (stretched by code along the beam); origin (0, 6)
  spr_lazer_impact  48 x 48    glow at the beam's end
  spr_flip_polka    300 x 40   flip shelf with a steel hub
  spr_bubble_emit   120 x 100  bubble ring on a stand; origin at the ring's centre (where the bubble is made)
  spr_polka_help    320 x 60   helper shelf: 0 idle, 1 held (glow), 2 held with a second finger (strong glow)

Run: python3 tools/art/play_props.py
"""
import math

import play_kit as K
from play_kit import Svg, n
from play_table import plank, screw, WOOD_MID, WOOD_BOT, WOOD_OUT, BRASS

STEEL = ("#F1F5FA", "#B9C4D2", "#7A8798", "#323C48")


def steel_grad(s, y1, y2):
    return s.vgrad(y1, y2, STEEL[0], STEEL[1], STEEL[2])


# --------------------------------------------------------------------------
# spears

def spear_table_frame():
    w, h = 300.0, 80.0
    s = Svg(w, h)
    plank(s, 3, 3, w - 6, h - 6, r=10, sw=3.6)
    for x in (34.0, w - 34):
        s.rect(x - 9, 4, 18, h - 8, r=3, fill=steel_grad(s, 4, h - 4), stroke=STEEL[3], sw=2.4)
        screw(s, x, 20, 3.4)
        screw(s, x, h - 20, 3.4)
    return s


SPEAR_XS = (42.0, 96.0, 150.0, 204.0, 258.0)


def spear_frame():
    w, h = 300.0, 160.0
    s = Svg(w, h)
    base = 92.0                   # the table top lies at y 90 in this picture
    for x in SPEAR_XS:
        # shaft
        s.line([(x, base + 4), (x, 40)], WOOD_OUT, 11)
        s.line([(x, base + 4), (x, 40)], s.lin(x - 4, 0, x + 4, 0, [(0, "#F0C58E"), (1, "#A8713F")]), 6)
        # collar
        s.rect(x - 7, 38, 14, 8, r=2.5, fill=s.vgrad(38, 46, *BRASS[:3]), stroke=BRASS[3], sw=1.8)
        # leaf-shaped steel head
        head = [(x, 4), (x + 11, 22), (x + 6, 38), (x - 6, 38), (x - 11, 22)]
        s.blob(head, fill=s.lin(x - 11, 0, x + 11, 0, [(0, STEEL[0]), (0.5, STEEL[1]), (1, STEEL[2])]),
               stroke=STEEL[3], sw=2.6, t=0.25)
        s.line([(x - 2.5, 12), (x - 4.5, 30)], "#FFFFFF", 2.2, op=0.8)
    return s


# --------------------------------------------------------------------------
# glass of water

GLASS_W, GLASS_H = 400.0, 190.0
GLASS_O = (200.0, 90.0)
PANE_L = 180.0               # length of each wall pane (a 180 x 14 box long along its own x)


def glass_frame():
    s = Svg(GLASS_W, GLASS_H)
    ox, oy = GLASS_O
    half = PANE_L / 2
    c60 = math.cos(math.radians(60)) * half
    s60 = math.sin(math.radians(60)) * half
    rt, rb = (ox + 128 + c60, oy - s60), (ox + 128 - c60, oy + s60)     # right wall: top, bottom
    lt, lb = (ox - 128 - c60, oy - s60), (ox - 128 + c60, oy + s60)
    floor_y = oy + s60 - 8
    # water
    surf = oy - 46
    def wall_x(top, bot, y):
        t = (y - top[1]) / (bot[1] - top[1])
        return top[0] + (bot[0] - top[0]) * t
    water = [(wall_x(lt, lb, surf) + 6, surf), (wall_x(rt, rb, surf) - 6, surf), (rb[0] - 4, floor_y),
             (lb[0] + 4, floor_y)]
    s.poly(water, fill=s.vgrad(surf, floor_y, "#9FDCFF", "#4FA3F7", "#2467C8"), op=0.7)
    s.path("M%s %s Q%s %s %s %s Q%s %s %s %s" % (
        n(water[0][0]), n(surf), n(ox - 60), n(surf - 7), n(ox), n(surf), n(ox + 60), n(surf + 7), n(water[1][0]),
        n(surf)), stroke="#FFFFFF", sw=4, op=0.8)
    for (x, y, r) in ((ox - 40, oy + 20, 6), (ox + 30, oy + 40, 4.5), (ox + 70, oy + 5, 3.5)):
        s.circle(x, y, r, stroke="#FFFFFF", sw=2, op=0.7)
    # glass body: two walls and the floor, pale and translucent
    glass_in = [lt, rt, rb, lb]
    s.poly(glass_in, fill="#E8F6FF", op=0.25)
    for top, bot in ((lt, lb), (rt, rb)):
        s.line([top, bot], "#4F8DB8", 16, op=0.9)
        s.line([top, bot], s.vgrad(top[1], bot[1], "#FFFFFF", "#CDEBFF"), 10, op=0.95)
    # the base (the body that breaks a resting coin)
    s.rect(lb[0] - 12, floor_y - 4, (rb[0] - lb[0]) + 24, 28, r=10, fill=s.vgrad(floor_y, floor_y + 24, "#FFFFFF",
                                                                                  "#A9D8F5"), stroke="#4F8DB8",
           sw=3.4, op=0.95)
    # highlights
    s.line([K.polar(lt, 18, 60), K.polar(lt, 90, 60)], "#FFFFFF", 3.2, op=0.9)
    s.line([(lb[0] + 4, floor_y + 4), (ox - 10, floor_y + 4)], "#FFFFFF", 3.0, op=0.8)
    base_box = [lb[0] - 12, floor_y - 4, rb[0] + 12, floor_y + 24]
    return s, base_box


# --------------------------------------------------------------------------
# magnet

def magnet_frame():
    w, h = 140.0, 120.0
    s = Svg(w, h)
    cx = w / 2
    R, r = 60.0, 26.0
    top = 6.0
    cy = top + R
    bottom = h - 6
    d = ("M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s L%s %s L%s %s A%s %s 0 0 0 %s %s L%s %s Z" % (
        n(cx - R), n(bottom), n(cx - R), n(cy), n(R), n(R), n(cx + R), n(cy), n(cx + R), n(bottom),
        n(cx + r), n(bottom), n(cx + r), n(cy), n(r), n(r), n(cx - r), n(cy), n(cx - r), n(bottom)))
    s.path(d, fill=s.vgrad(top, bottom, "#FF8A7A", "#E5392B", "#9E1F16"), stroke="#5E0E08", sw=4)
    for x0 in (cx - R, cx + r):
        s.rect(x0, bottom - 26, R - r, 26, r=3, fill=steel_grad(s, bottom - 26, bottom), stroke=STEEL[3], sw=3)
        s.line([(x0 + 6, bottom - 20), (x0 + 6, bottom - 6)], "#FFFFFF", 2.4, op=0.8)
    s.path("M%s %s A%s %s 0 0 1 %s %s" % (n(cx - R + 9), n(cy + 4), n(R - 9), n(R - 9), n(cx - 10), n(top + 9)),
           stroke="#FFFFFF", sw=5, op=0.55)
    return s


def magnet_field_frame():
    size = 500.0
    c = size / 2
    s = Svg(size, size)
    s.circle(c, c, c - 4, fill=s.rad(c, c, c - 4, [(0, "#B388FF", 0.05), (0.7, "#7C8CFF", 0.12),
                                                    (1, "#4FA3F7", 0.3)]), stroke="#7C8CFF", sw=4, sop=0.6)
    for r in (90, 160, 220):
        s.circle(c, c, r, stroke="#B3C2FF", sw=3, op=0.45, stroke_dasharray="16 14")
    return s


# --------------------------------------------------------------------------
# blocks and walls

def green_frame():
    w, h = 200.0, 60.0
    s = Svg(w, h)
    s.rect(3, 3, w - 6, h - 6, r=22, fill=s.vgrad(3, h - 3, "#B6F58E", "#6BD14E", "#2F8F2A"), stroke="#1B5A18", sw=3.6)
    s.rect(18, 10, w - 36, 12, r=6, fill="#FFFFFF", op=0.35)
    for (x, y, r) in ((44, 38, 6), (150, 40, 5), (100, 34, 3.5)):
        s.circle(x, y, r, fill="#C8FFAA", op=0.55)
    s.line([(26, 12), (70, 9)], "#FFFFFF", 3, op=0.7)
    return s


def walls_wood_frame():
    w, h = 60.0, 400.0
    s = Svg(w, h)
    s.rect(3, 3, w - 6, h - 6, r=10, fill=s.lin(3, 0, w - 3, 0, [(0, "#EDBE84"), (0.5, WOOD_MID), (1, WOOD_BOT)]),
           stroke=WOOD_OUT, sw=3.6)
    for (x, a, b) in ((20, 0.08, 0.5), (36, 0.3, 0.86), (28, 0.6, 0.95)):
        s.path("M%s %s C%s %s %s %s %s %s" % (n(x), n(h * a), n(x - 3), n(h * (a + (b - a) * 0.3)), n(x + 3),
                                              n(h * (a + (b - a) * 0.7)), n(x), n(h * b)), stroke="#A8713F", sw=1.6,
               op=0.5)
    for y in (40.0, h - 40):
        s.rect(2, y - 8, w - 4, 16, r=3, fill=steel_grad(s, y - 8, y + 8), stroke=STEEL[3], sw=2.4)
        screw(s, w / 2, y, 3.2)
    s.line([(11, 14), (11, h * 0.45)], "#FFFFFF", 2.6, op=0.5)
    # Drawn upright, laid flat: the level tables turn it with their rotation.
    flat = Svg(h, w)
    flat.defs = s.defs
    flat.raw('<g transform="translate(0,%s) rotate(-90)">%s</g>' % (n(w), "".join(s.body)))
    return flat


def walls_stone_frame():
    w, h = 400.0, 60.0
    s = Svg(w, h)
    s.rect(3, 3, w - 6, h - 6, r=12, fill=s.vgrad(3, h - 3, "#DCD8CF", "#B1ABA0", "#7E786E"), stroke="#3E3A34",
           sw=3.6)
    for x in (92.0, 205.0, 310.0):
        s.line([(x, 6), (x - 6, h - 6)], "#6E685F", 2.6, op=0.7)
        s.line([(x + 2.5, 8), (x - 3.5, h - 8)], "#F2EFE8", 1.4, op=0.6)
    for (x, y, rx) in ((45, 36, 9), (150, 24, 7), (260, 40, 10), (355, 26, 6)):
        s.ellipse(x, y, rx, rx * 0.5, fill="#948E84", op=0.55)
    s.line([(16, 11), (180, 11)], "#FFFFFF", 3, op=0.55)
    return s


def walls_glass_frame():
    w, h = 200.0, 200.0
    s = Svg(w, h)
    s.rect(4, 4, w - 8, h - 8, r=18, fill=s.vgrad(4, h - 4, "#F2FBFF", "#BFE6FB", "#86C5EA"), stroke="#3F7FAE",
           sw=4.5, fop=0.55)
    s.rect(18, 18, w - 36, h - 36, r=10, stroke="#FFFFFF", sw=3, op=0.6)
    s.line([(30, 60), (60, 30)], "#FFFFFF", 6, op=0.8)
    s.line([(30, 92), (92, 30)], "#FFFFFF", 3.5, op=0.6)
    s.line([(150, 172), (172, 150)], "#FFFFFF", 3.5, op=0.5)
    return s


# --------------------------------------------------------------------------
# bubble, piston, fan

def bubble_frames():
    size = 140.0
    c = size / 2
    r = c - 4
    body = Svg(size, size)
    body.circle(c, c, r, fill=body.rad(c, c, r, [(0, "#FFFFFF", 0.04), (0.72, "#CFF3FF", 0.16), (0.92, "#9BDDF8", 0.45),
                                                  (1, "#F4C4F0", 0.7)]), stroke="#5AA9D6", sw=3.2, sop=0.8)
    shine = Svg(size, size)
    shine.path("M%s %s A%s %s 0 0 1 %s %s" % (n(c - r + 16), n(c - 8), n(r - 16), n(r - 16), n(c - 8), n(c - r + 16)),
               stroke="#FFFFFF", sw=8, op=0.85)
    shine.circle(c + r * 0.45, c + r * 0.45, 6, fill="#FFFFFF", op=0.7)
    shine.circle(c - r * 0.12, c - r * 0.62, 4, fill="#FFFFFF", op=0.8)
    return [body, shine]


def porshen_frame():
    w, h = 200.0, 120.0
    s = Svg(w, h)
    # base
    s.rect(30, 96, w - 60, 20, r=7, fill=steel_grad(s, 96, 116), stroke=STEEL[3], sw=3.2)
    # coil spring
    y0, y1 = 38.0, 98.0
    turns = 5
    pts = []
    for i in range(turns * 2 + 1):
        y = y0 + (y1 - y0) * i / (turns * 2)
        pts.append((w / 2 + (30 if i % 2 else -30), y))
    s.line(pts, STEEL[3], 11)
    s.line(pts, s.lin(w / 2 - 30, 0, w / 2 + 30, 0, [(0, STEEL[0]), (1, STEEL[2])]), 6)
    # the top plate with warning stripes
    s.rect(4, 6, w - 8, 34, r=10, fill=s.vgrad(6, 40, "#FFE27A", "#F2C230", "#C9900E"), stroke="#5E3F06", sw=3.6)
    for i in range(7):
        x = 22 + i * 26
        s.poly([(x, 10), (x + 12, 10), (x + 2, 36), (x - 10, 36)], fill="#2B2F3A", op=0.85)
    s.rect(4, 6, w - 8, 34, r=10, stroke="#5E3F06", sw=3.6)
    s.line([(18, 12), (90, 12)], "#FFFFFF", 3, op=0.7)
    return s


def fan_frames():
    size = 200.0
    c = size / 2
    out = []
    for f in range(4):
        s = Svg(size, size)
        # mount at the top
        s.rect(c - 22, 2, 44, 26, r=6, fill=steel_grad(s, 2, 28), stroke=STEEL[3], sw=3)
        # housing
        s.circle(c, c + 2, 84, fill=s.vgrad(18, 186, "#8FB6E0", "#4A78B0", "#2B4E80"), stroke="#1B3358", sw=4.5)
        s.circle(c, c + 2, 70, fill="#DDEBF8", stroke="#1B3358", sw=3)
        # blades, a quarter-blade turn per loop
        rot = f * 22.5
        for k in range(4):
            a = rot + k * 90
            p0 = K.polar((c, c + 2), 14, a - 20)
            p1 = K.polar((c, c + 2), 64, a - 12)
            p2 = K.polar((c, c + 2), 62, a + 22)
            p3 = K.polar((c, c + 2), 14, a + 24)
            s.blob([p0, p1, p2, p3], fill=s.vgrad(c - 60, c + 60, "#FFFFFF", "#A9C8EA"), stroke="#2B4E80", sw=2.6,
                   t=0.35)
        s.circle(c, c + 2, 15, fill=s.vgrad(c - 13, c + 17, "#FFFFFF", "#8E9AA8"), stroke="#1B3358", sw=3)
        # guard bars
        for k in range(6):
            a = k * 30
            s.line([K.polar((c, c + 2), 70, a), K.polar((c, c + 2), 70, a + 180)], "#1B3358", 1.6, op=0.35)
        # the side it blows to: small chevrons at the bottom
        for dx in (-26, 0, 26):
            s.line([(c + dx - 8, 186), (c + dx, 194), (c + dx + 8, 186)], "#FFFFFF", 4, op=0.85)
        s.path("M%s %s A84 84 0 0 1 %s %s" % (n(c - 72), n(c - 36), n(c - 30), n(c - 76)), stroke="#FFFFFF", sw=4,
               op=0.5)
        out.append(s)
    return out


# --------------------------------------------------------------------------
# laser

def lazer_gun_frames():
    w, h = 140.0, 80.0
    out = []
    for on in (False, True):
        s = Svg(w, h)
        s.rect(6, 14, 96, 52, r=18, fill=s.vgrad(14, 66, "#7A8AA0", "#4A566A", "#2A3240"), stroke="#151A22", sw=3.6)
        s.rect(96, 26, 30, 28, r=6, fill=steel_grad(s, 26, 54), stroke="#151A22", sw=3)
        s.rect(18, 56, 30, 20, r=5, fill=s.vgrad(56, 76, "#5A6678", "#2A3240"), stroke="#151A22", sw=3)
        for x in (30.0, 46.0, 62.0):
            s.line([(x, 24), (x, 56)], "#151A22", 2.2, op=0.45)
        lamp = "#FF5A4A" if on else "#6E2A2A"
        s.circle(26, 28, 5, fill=lamp, stroke="#151A22", sw=1.6)
        if on:
            s.circle(132, 40, 7 + 4, fill="#FF3B2F", op=0.35)
            s.circle(130, 40, 9, fill=s.rad(130, 40, 9, [(0, "#FFFFFF"), (0.5, "#FF9A8A"), (1, "#E5392B")]),
                     stroke="#7A120C", sw=2.4)
        else:
            s.circle(130, 40, 9, fill=s.vgrad(31, 49, "#9A4A44", "#4A1612"), stroke="#2A0A08", sw=2.4)
        s.line([(18, 21), (70, 21)], "#FFFFFF", 3, op=0.5)
        out.append(s)
    return out


def lazer_beam_frame():
    s = Svg(1, 12)
    g = s.lin(0, 0, 0, 12, [(0, "#FFFFFF", 0.0), (0.3, "#FFFFFF", 0.6), (0.5, "#FFFFFF", 1.0), (0.7, "#FFFFFF", 0.6),
                            (1, "#FFFFFF", 0.0)])
    s.rect(0, 0, 1, 12, fill=g)
    return s


def lazer_impact_frame():
    s = Svg(48, 48)
    s.circle(24, 24, 22, fill=s.rad(24, 24, 22, [(0, "#FFFFFF"), (0.35, "#FFFFFF", 0.8), (1, "#FFFFFF", 0.0)]))
    s.poly(K.star_points(24, 24, 20, 4, 4, a0=-90), fill="#FFFFFF", op=0.9)
    return s


# --------------------------------------------------------------------------
# shelves: flip shelf, helper shelf, bubble emitter

def flip_polka_frame():
    w, h = 300.0, 40.0
    s = Svg(w, h)
    plank(s, 2, 4, w - 4, h - 8, r=8, sw=3.2)
    for x0 in (2.0, w - 22):
        s.rect(x0, 4, 20, h - 8, r=6, fill=steel_grad(s, 4, h - 4), stroke=STEEL[3], sw=2.4)
    s.circle(w / 2, h / 2, 17, fill=steel_grad(s, h / 2 - 17, h / 2 + 17), stroke=STEEL[3], sw=3)
    s.circle(w / 2, h / 2, 6, fill="#3C4652")
    return s


def polka_help_frames():
    w, h = 320.0, 60.0
    out = []
    for glow in (0, 1, 2):
        s = Svg(w, h)
        if glow:
            col = "#7FE3FF" if glow == 1 else "#FFD54A"
            s.rect(1, 1, w - 2, h - 2, r=28, fill=col, op=0.45 if glow == 1 else 0.6)
            s.rect(5, 5, w - 10, h - 10, r=24, fill="#FFFFFF", op=0.5)
        s.rect(10, 10, w - 20, h - 20, r=12, fill=s.vgrad(10, h - 10, "#CDEBFF", "#6FB6F8", "#2F74D0"), stroke="#1A4E99",
               sw=3.4)
        s.rect(20, 15, w - 40, 7, r=3.5, fill="#FFFFFF", op=0.55)
        for x in (40.0, w - 40):
            s.poly(K.star_points(x, h / 2 + 3, 8, 3.4, 4, a0=-90), fill="#FFFFFF", op=0.9)
        out.append(s)
    return out


def bubble_emit_frame():
    w, h = 120.0, 100.0
    s = Svg(w, h)
    c = (60.0, 40.0)
    # stand
    s.rect(52, 66, 16, 22, r=4, fill=steel_grad(s, 66, 88), stroke=STEEL[3], sw=2.6)
    s.rect(24, 84, 72, 14, r=7, fill=s.vgrad(84, 98, "#8FB6E0", "#2B4E80"), stroke="#1B3358", sw=3)
    # the ring
    s.circle(c[0], c[1], 30, stroke="#1B3358", sw=16)
    s.circle(c[0], c[1], 30, stroke=s.vgrad(4, 76, "#BFE3FF", "#4FA3F7", "#2467C8"), sw=10)
    s.circle(c[0], c[1], 26, fill="#CFF3FF", op=0.35)
    s.path("M%s %s A30 30 0 0 1 %s %s" % (n(c[0] - 26), n(c[1] - 14), n(c[0] - 10), n(c[1] - 28)), stroke="#FFFFFF",
           sw=3.5, op=0.8)
    return s, c


def main():
    K.write_sprite("spr_spear_table", [spear_table_frame()])
    K.write_sprite("spr_spear", [spear_frame()])
    glass, base_box = glass_frame()
    K.write_sprite("spr_glass_water", [glass])
    K.write_sprite("spr_magnet", [magnet_frame()])
    K.write_sprite("spr_magnet_field", [magnet_field_frame()])
    K.write_sprite("spr_green_element", [green_frame()])
    K.write_sprite("spr_walls", [walls_wood_frame()])
    K.write_sprite("spr_walls_2", [walls_stone_frame()])
    K.write_sprite("spr_walls_3", [walls_glass_frame()])
    K.write_sprite("spr_bubble", bubble_frames())
    K.write_sprite("spr_porshen", [porshen_frame()])
    K.write_sprite("spr_fan", fan_frames())
    K.write_sprite("spr_lazer_gun", lazer_gun_frames())
    K.write_sprite("spr_lazer_beam", [lazer_beam_frame()])
    K.write_sprite("spr_lazer_impact", [lazer_impact_frame()])
    K.write_sprite("spr_flip_polka", [flip_polka_frame()])
    K.write_sprite("spr_polka_help", polka_help_frames())
    emit, emit_c = bubble_emit_frame()
    K.write_sprite("spr_bubble_emit", [emit])
    K.update_index({
        "spr_spear_table": K.entry([150, 40], "Spear table (obj_spear_table): wooden bench with steel bands."),
        "spr_spear": K.entry([150, 130], "Row of five steel-headed spears (obj_spear). Origin = the spear table's "
                             "origin, so at the table's pose they stand on its top; bbox = the spears.",
                             bbox=[28, 2, 272, 92]),
        "spr_glass_water": K.entry(list(GLASS_O), "Glass of water (obj_glass_start): a wide flared glass bowl. Walls "
                                   "match the panes (180 x 14 boxes at x +-128, drawn angles 60 / 120); the water "
                                   "area is centred 16 above the origin; bbox = the glass base.",
                                   bbox=base_box),
        "spr_magnet": K.entry([70, 60], "Red horseshoe magnet with steel poles, poles down (obj_magnet)."),
        "spr_magnet_field": K.entry([250, 250], "Magnet field disc, translucent violet-blue with dashed rings "
                                    "(obj_magnet_field; editors only). Radius 246."),
        "spr_green_element": K.entry([100, 30], "Green rubbery block (obj_green_element)."),
        "spr_walls": K.entry([200, 30], "Wooden beam with steel bands lying flat (obj_walls); levels turn it upright with a rotation of 90."),
        "spr_walls_2": K.entry([200, 30], "Stone slab (obj_walls_2)."),
        "spr_walls_3": K.entry([100, 100], "Glass block (obj_walls_3)."),
        "spr_bubble": K.entry([70, 70], "Bubble (obj_bubble): frame 0 the translucent body, frame 1 the shine drawn "
                              "upright over it."),
        "spr_porshen": K.entry([100, 60], "Spring piston: yellow striped plate on a steel coil spring (obj_porshen)."),
        "spr_fan": K.entry([100, 100], "Fan (obj_fan), 4 frames of spinning blades; blows toward the picture's "
                           "bottom (rotation 0 blows down)."),
        "spr_lazer_gun": K.entry([70, 40], "Laser gun (obj_lazer_gun) pointing right: frame 0 off, frame 1 on."),
        "spr_lazer_beam": K.entry([0, 6], "Laser beam cross-section, white (tinted red by code): 1 unit long so that "
                                  "stretching it by the beam length draws the whole beam."),
        "spr_lazer_impact": K.entry([24, 24], "White glow at the end of the laser beam (tinted red by code)."),
        "spr_flip_polka": K.entry([150, 20], "Flip shelf (obj_flip_polka): plank with steel caps and a central hub."),
        "spr_polka_help": K.entry([160, 30], "Helper shelf (obj_polka_help), light blue: frame 0 idle, 1 held (cyan "
                                  "glow), 2 held with a second finger (gold glow); bbox = the plank.",
                                  bbox=[10, 10, 310, 50]),
        "spr_bubble_emit": K.entry(list(emit_c), "Bubble emitter (obj_bubble_emit): a blue ring on a stand; origin "
                                   "at the ring's centre, where its bubble is made; bbox = the stand's foot, so beams "
                                   "through the ring reach its bubble.", bbox=[24, 82, 96, 98]),
    })


if __name__ == "__main__":
    main()
