#!/usr/bin/env python3
"""Background decorations of the play rooms.

Sprites:
  spr_sakura        600 x 500, 8 frames of a gentle sway; a blossoming tree, origin at the trunk's foot
                    (600 x 500 box, origin (300, 500)); the canopy fills the box above the origin
  spr_petal         24 x 18   a sakura petal (the particles' image), origin at the centre
  spr_lamp          180 x 500 hanging lamp: a long cord from the hook (origin (90, 0)) and the shade at its end
                    (the game hangs it 300 above the room's top edge)
  spr_tovu          320 x 310, 2 frames: a ginger cat peeking over a cardboard box (0 eyes shut, 1 eyes open,
                    without pupils); origin at the cat's nose
  spr_tovu_zenki    both pupils, origin at the eyes' centre (55 above the nose)
  spr_tovu_usi      the whiskers, origin at the nose (they swing about it)
  spr_water_drop    60 x 400, 12 frames: a drop swells at a tap, lets go and falls out of the picture; the
                    frame that sends "obj_water_drop_part" (frame 11) is set in the index
  spr_water_drop_part  16 x 24  the falling drop particle
  spr_water_splash     16 x 16  a splash droplet particle

Run: python3 tools/art/play_decor.py
"""
import math

import play_kit as K
from play_kit import Svg, n

# --------------------------------------------------------------------------
# sakura

SAK_W, SAK_H = 600.0, 500.0
SAK_O = (300.0, 500.0)
PINK = ("#FFE3EC", "#F9B8CD", "#E886A8", "#A8456A")      # light, mid, dark, outline

# blossom clusters: (x, y, radius) in the picture, a phase for their bob
CLUSTERS = [
    (150, 200, 80, 0.0), (250, 130, 95, 0.8), (380, 110, 90, 1.7), (490, 190, 78, 2.4), (320, 225, 85, 3.1),
    (200, 290, 60, 4.0), (440, 290, 62, 4.7),
]
BRANCHES = [
    [(300, 500), (292, 430), (272, 360), (262, 300)],
    [(262, 300), (220, 255), (170, 215)],
    [(262, 300), (300, 220), (370, 150)],
    [(270, 330), (380, 300), (470, 220)],
    [(300, 220), (260, 170), (250, 140)],
]


def sakura_frame(t):
    s = Svg(SAK_W, SAK_H)
    sway = 1.4 * math.sin(2 * math.pi * t)
    ox, oy = SAK_O
    bark = s.vgrad(100, 500, "#9A6536", "#5E3A1E")
    with s.group("rotate(%s %s %s)" % (n(sway * 0.5), n(ox), n(oy))):
        for i, b in enumerate(BRANCHES):
            w = 34 if i == 0 else 16
            s.curve(b, "#3E2412", w + 7)
        for i, b in enumerate(BRANCHES):
            w = 34 if i == 0 else 16
            s.curve(b, bark, w)
        s.curve([(286, 490), (280, 420), (262, 350)], "#C48A52", 5, op=0.6)
        with s.group("rotate(%s %s %s)" % (n(sway), n(ox), n(oy))):
            placed = []
            for (x, y, r, ph) in CLUSTERS:
                dy = 2.5 * math.sin(2 * math.pi * t + ph)
                placed.append((x, y + dy, r))
            lobes = []
            for (x, y, r) in placed:
                for k in range(6):
                    a = k * 60 + 15
                    lobes.append((x + math.cos(math.radians(a)) * r * 0.55, y + math.sin(math.radians(a)) * r * 0.45,
                                  r * 0.55))
                lobes.append((x, y, r * 0.7))
            g = s.vgrad(20, 370, PINK[0], PINK[1], PINK[2])
            for (x, y, r) in lobes:
                s.circle(x, y, r + 3.5, fill=PINK[3])
            for (x, y, r) in lobes:
                s.circle(x, y, r, fill=g)
            # lighter puffs on the upper lobes, then a few five-petal flowers
            for (x, y, r) in placed:
                s.circle(x - r * 0.2, y - r * 0.28, r * 0.42, fill="#FFFFFF", op=0.35)
            rng = K.Rng(7)
            for (x, y, r) in placed:
                for _ in range(3):
                    fx, fy = x + rng.uni(-r * 0.6, r * 0.6), y + rng.uni(-r * 0.45, r * 0.4)
                    flower(s, fx, fy, 9)
            s.path("M120 170 Q200 120 250 92", stroke="#FFFFFF", sw=6, op=0.55)
    return s


def flower(s, x, y, r):
    for k in range(5):
        p = K.polar((x, y), r * 0.55, -90 + k * 72)
        s.circle(p[0], p[1], r * 0.45, fill="#FFF4F8", stroke="#E886A8", sw=1.2)
    s.circle(x, y, r * 0.25, fill="#E8507A")


def petal_frame():
    s = Svg(24, 18)
    d = "M3 9 C6 2 15 1 20 4 L18 9 L21 13 C15 17 6 16 3 9 Z"
    s.path(d, fill=s.vgrad(2, 16, "#FFE6EE", "#F39BBB"), stroke="#B8557A", sw=1.3)
    s.path("M6 8.5 C9 6 13 6 16 7", stroke="#FFFFFF", sw=1.2, op=0.8)
    return s


# --------------------------------------------------------------------------
# lamp

LAMP_W, LAMP_H = 180.0, 500.0


def lamp_frame():
    s = Svg(LAMP_W, LAMP_H)
    cx = LAMP_W / 2
    s.line([(cx, 0), (cx, 372)], "#3E2412", 7)
    s.line([(cx, 0), (cx, 372)], "#7A4A26", 3.5)
    # canopy cap and the shade
    s.rect(cx - 14, 360, 28, 22, r=6, fill=s.vgrad(360, 382, "#FFF1B0", "#9A6A10"), stroke="#5E3F06", sw=3)
    shade = "M%s 460 C%s 420 %s 380 %s 378 L%s 378 C%s 380 %s 420 %s 460 Z" % (
        n(cx - 80), n(cx - 74), n(cx - 40), n(cx - 18), n(cx + 18), n(cx + 40), n(cx + 74), n(cx + 80))
    s.path(shade, fill=s.vgrad(376, 460, "#9BE39F", "#3FAE5A", "#1F7A3A"), stroke="#0F4A22", sw=4.5)
    s.ellipse(cx, 460, 80, 10, fill=s.vgrad(450, 470, "#FFF6C4", "#F2C230"), stroke="#0F4A22", sw=4)
    s.circle(cx, 474, 18, fill=s.rad(cx, 474, 18, [(0, "#FFFFFF"), (0.6, "#FFF3A8"), (1, "#FFD54A")]),
             stroke="#C9900E", sw=2.5)
    s.path("M%s 446 C%s 420 %s 398 %s 390" % (n(cx - 62), n(cx - 56), n(cx - 38), n(cx - 22)), stroke="#FFFFFF", sw=5,
           op=0.6)
    return s


# --------------------------------------------------------------------------
# the peeking cat ("tovu")

TOVU_W, TOVU_H = 320.0, 310.0
NOSE = (160.0, 172.0)
EYES_Y = NOSE[1] - 55
EYE_DX, EYE_RX, EYE_RY = 42.0, 24.0, 28.0
PUPIL_R = 12.0
GINGER = ("#FFD19A", "#F5A457", "#D97A2E", "#7A3E12")


def tovu_frame(eyes_open):
    s = Svg(TOVU_W, TOVU_H)
    cx = NOSE[0]
    out = GINGER[3]
    fur = s.vgrad(20, 230, GINGER[0], GINGER[1], GINGER[2])
    # ears
    for sgn in (-1, 1):
        ear = [(cx + sgn * 40, 70), (cx + sgn * 96, 10), (cx + sgn * 108, 90)]
        s.blob(ear, fill=fur, stroke=out, sw=6, t=0.2)
        s.blob([(cx + sgn * 56, 72), (cx + sgn * 92, 30), (cx + sgn * 98, 86)], fill="#F7A6B5", t=0.2)
    # head
    head = [(cx - 112, 150), (cx - 90, 66), (cx, 40), (cx + 90, 66), (cx + 112, 150), (cx + 80, 214), (cx - 80, 214)]
    s.blob(head, fill=fur, stroke=out, sw=6, t=0.45)
    for dx in (-22, 0, 22):
        s.path("M%s 52 L%s 76" % (n(cx + dx), n(cx + dx * 0.8)), stroke=GINGER[2], sw=7)
    # white muzzle
    s.ellipse(cx - 20, NOSE[1] + 12, 30, 22, fill="#FFF6EC")
    s.ellipse(cx + 20, NOSE[1] + 12, 30, 22, fill="#FFF6EC")
    # eyes
    for sgn in (-1, 1):
        ex = cx + sgn * EYE_DX
        if eyes_open:
            s.ellipse(ex, EYES_Y, EYE_RX, EYE_RY, fill="#FFFFFF", stroke=out, sw=4.5)
        else:
            s.path("M%s %s Q%s %s %s %s" % (n(ex - 20), n(EYES_Y), n(ex), n(EYES_Y + 14), n(ex + 20), n(EYES_Y)),
                   stroke=out, sw=5)
    # nose and mouth
    s.path("M%s %s L%s %s L%s %s Z" % (n(cx - 11), n(NOSE[1] - 6), n(cx + 11), n(NOSE[1] - 6), n(cx), n(NOSE[1] + 6)),
           fill="#F27A90", stroke=out, sw=3)
    s.path("M%s %s Q%s %s %s %s Q%s %s %s %s" % (n(cx - 16), n(NOSE[1] + 14), n(cx - 8), n(NOSE[1] + 22), n(cx),
                                                 n(NOSE[1] + 10), n(cx + 8), n(NOSE[1] + 22), n(cx + 16),
                                                 n(NOSE[1] + 14)), stroke=out, sw=3)
    s.path("M%s 70 Q%s 54 %s 56" % (n(cx - 70), n(cx - 48), n(cx - 24)), stroke="#FFFFFF", sw=6, op=0.55)
    # the box it peeks from
    top = 204.0
    box = s.vgrad(top, TOVU_H, "#EBC38A", "#D9A066", "#B07A42")
    s.rect(16, top, TOVU_W - 32, TOVU_H - top - 4, r=10, fill=box, stroke="#5A3519", sw=6)
    s.poly([(16, top), (-2 + 16, top - 22), (96, top - 22), (110, top)], fill="#E2B378", stroke="#5A3519", sw=5)
    s.poly([(TOVU_W - 16, top), (TOVU_W - 14, top - 22), (TOVU_W - 96, top - 22), (TOVU_W - 110, top)],
           fill="#E2B378", stroke="#5A3519", sw=5)
    s.rect(TOVU_W / 2 - 26, top + 20, 52, TOVU_H - top - 28, fill="#C9955C", op=0.5)
    s.line([(30, top + 14), (120, top + 14)], "#FFFFFF", 4, op=0.5)
    # paws over the edge
    for sgn in (-1, 1):
        px = cx + sgn * 62
        s.ellipse(px, top + 4, 28, 18, fill=s.vgrad(top - 14, top + 22, "#FFF6EC", "#F2DCC6"), stroke=out, sw=4.5)
        for dx in (-8, 8):
            s.line([(px + dx, top + 8), (px + dx, top + 18)], out, 2.5)
    return s


def zenki_frame():
    w = 2 * (EYE_DX + PUPIL_R + 4)
    h = 2 * (PUPIL_R + 4)
    s = Svg(w, h)
    c = (w / 2, h / 2)
    for sgn in (-1, 1):
        x = c[0] + sgn * EYE_DX
        s.circle(x, c[1], PUPIL_R, fill=s.vgrad(c[1] - PUPIL_R, c[1] + PUPIL_R, "#4A3A2A", "#1E1610"))
        s.circle(x - 4, c[1] - 4, 4, fill="#FFFFFF")
    return s, c


def usi_frame():
    w, h = 280.0, 70.0
    s = Svg(w, h)
    c = (w / 2, 22.0)          # the nose
    for sgn in (-1, 1):
        for k, (dy, ang) in enumerate(((-10, -10), (0, 0), (10, 10))):
            x0 = c[0] + sgn * 34
            y0 = c[1] + dy
            x1 = c[0] + sgn * 130
            y1 = y0 + math.tan(math.radians(ang)) * 96
            s.path("M%s %s Q%s %s %s %s" % (n(x0), n(y0), n((x0 + x1) / 2), n(y0 + (y1 - y0) * 0.3 - 4), n(x1),
                                            n(y1)), stroke="#4A3424", sw=3.6)
    return s, c


# --------------------------------------------------------------------------
# water drop

DROP_W, DROP_H = 60.0, 400.0
NOZZLE_Y = 58.0
DROP_MESSAGE_FRAME = 11


def drop_shape(s, x, y_top, r, stretch=1.0, neck=0.0, op=1.0):
    """A water drop hanging from y_top (or falling when neck is 0): round bottom of radius r."""
    cy = y_top + r * 1.4 * stretch
    d = "M%s %s C%s %s %s %s %s %s A%s %s 0 0 0 %s %s C%s %s %s %s %s %s Z" % (
        n(x - neck), n(y_top), n(x - neck), n(y_top + r * 0.5), n(x - r), n(cy - r * 0.6), n(x - r), n(cy),
        n(r), n(r), n(x + r), n(cy), n(x + r), n(cy - r * 0.6), n(x + neck), n(y_top + r * 0.5), n(x + neck),
        n(y_top))
    s.path(d, fill=s.vgrad(y_top, cy + r, "#E2F5FF", "#8FD0FF", "#3E95D6"), stroke="#1F5C8E", sw=2.4, op=op)
    s.ellipse(x - r * 0.35, cy - r * 0.2, r * 0.22, r * 0.38, fill="#FFFFFF", op=0.85 * op)


def tap(s):
    cx = DROP_W / 2
    s.rect(cx - 24, 0, 48, 22, r=6, fill=s.vgrad(0, 22, "#C9D2DA", "#5E6A76"), stroke="#2E3642", sw=3)
    s.rect(cx - 10, 18, 20, NOZZLE_Y - 18, r=4, fill=s.lin(cx - 10, 0, cx + 10, 0, [(0, "#E3E9F0"), (1, "#6E7A8A")]),
           stroke="#2E3642", sw=3)
    s.rect(cx - 13, NOZZLE_Y - 8, 26, 9, r=3, fill="#8E9AA8", stroke="#2E3642", sw=2.6)


def drop_frames():
    cx = DROP_W / 2
    out = []
    grow = [3.0, 4.2, 5.4, 6.5, 7.5, 8.3, 9.0, 9.6]
    for f in range(12):
        s = Svg(DROP_W, DROP_H)
        if f < 8:                                   # swelling at the nozzle
            r = grow[f]
            drop_shape(s, cx, NOZZLE_Y, r, stretch=1.0 + 0.06 * f, neck=4.5)
        elif f == 8:                                # letting go: a thin neck
            drop_shape(s, cx, NOZZLE_Y + 8, 9.6, stretch=1.3, neck=1.2)
            s.circle(cx, NOZZLE_Y + 3, 3, fill="#8FD0FF", stroke="#1F5C8E", sw=1.6)
        elif f in (9, 10):                          # falling
            y = NOZZLE_Y + (60 if f == 9 else 190)
            drop_shape(s, cx, y, 9.0, stretch=1.25, neck=0.0)
        else:                                       # gone: the particle carries it on from the bottom edge
            s.circle(cx, NOZZLE_Y + 3, 2.5, fill="#8FD0FF", stroke="#1F5C8E", sw=1.4)
        tap(s)
        out.append(s)
    return out


def drop_particle():
    s = Svg(16, 24)
    drop_shape(s, 8, 1.5, 6.2, stretch=1.2, neck=0.0)
    return s


def splash_particle():
    s = Svg(16, 16)
    s.circle(8, 8, 6, fill=s.vgrad(2, 14, "#E2F5FF", "#6DB8EE"), stroke="#1F5C8E", sw=1.6)
    s.circle(6, 6, 1.8, fill="#FFFFFF", op=0.9)
    return s


def main():
    K.write_sprite("spr_sakura", [sakura_frame(i / 8) for i in range(8)])
    K.write_sprite("spr_petal", [petal_frame()])
    K.write_sprite("spr_lamp", [lamp_frame()])
    K.write_sprite("spr_tovu", [tovu_frame(False), tovu_frame(True)])
    z, zc = zenki_frame()
    K.write_sprite("spr_tovu_zenki", [z])
    u, uc = usi_frame()
    K.write_sprite("spr_tovu_usi", [u])
    K.write_sprite("spr_water_drop", drop_frames())
    K.write_sprite("spr_water_drop_part", [drop_particle()])
    K.write_sprite("spr_water_splash", [splash_particle()])
    K.update_index({
        "spr_sakura": K.entry(list(SAK_O), "Blossoming sakura tree for the Japanese room (obj_anim_sakura), 8 frames "
                              "of a gentle sway; origin at the trunk's foot, the canopy above it."),
        "spr_petal": K.entry([12, 9], "Sakura petal, the image of the sakura's petal particles."),
        "spr_lamp": K.entry([LAMP_W / 2, 0], "Hanging lamp (obj_anim_lamp): a 372-long cord from the hook (origin) "
                            "to a green enamel shade and a bulb at 440-492; the light cone is drawn by code."),
        "spr_tovu": K.entry(list(NOSE), "Ginger cat peeking over a cardboard box (obj_anim_tovu): frame 0 eyes shut, "
                            "frame 1 eyes open without pupils (the one drawn in play). Origin at the nose; the eyes' "
                            "centre is 55 above it; eye whites 24 x 28 at +-42."),
        "spr_tovu_zenki": K.entry(list(zc), "The cat's two pupils (12 radius, 42 either side of the origin); origin at "
                                  "the eyes' centre. Room for a 5-unit offset inside the eye whites."),
        "spr_tovu_usi": K.entry(list(uc), "The cat's whiskers, three each side; origin at the nose, which they turn "
                                "about."),
        "spr_water_drop": K.entry([DROP_W / 2, 0], "Water drop at a tap (obj_water_drop), 12 frames: 0-7 the drop "
                                  "swells, 8 it lets go, 9-10 it falls, 11 it has left the picture and frame 11 sends "
                                  "obj_water_drop_part (the drop particle takes over at the bottom edge). Origin at "
                                  "the top centre (the tap's mount).", messages={str(DROP_MESSAGE_FRAME): "obj_water_drop_part"}),
        "spr_water_drop_part": K.entry([8, 12], "Falling water drop particle (released at the water drop's bottom "
                                       "edge)."),
        "spr_water_splash": K.entry([8, 8], "Water splash droplet particle (5 burst from a drop particle when it "
                                    "dies)."),
    })


if __name__ == "__main__":
    main()
