"""Big pictures: the menu background, the game logo, the reward chest and the
tutorial hand."""

import math
import random

from ui_kit import (COIN, COIN_OUT, WHITE, WOOD_OUT, Canvas, arc_d, circle, darker, ellipse, f, lighter, line, path,
                    disc_body, poly, polar, rect, register)
import ui_iconlib as icons

WOOD = ("#D9A066", "#8F5A2E")


# ---------------------------------------------------------------- menu background


MENU_BACK_W, MENU_BACK_H = 1536, 2560
# The part of the menu background that a 9:16 display shows: the room.
MENU_BACK_MID = (192, 256, 1152, 2048)


def clip_below(points, y_max):
    """The polygon cut off below the line y = y_max."""
    out = []
    for i, p in enumerate(points):
        q = points[(i + 1) % len(points)]
        if p[1] <= y_max:
            out.append(p)
        if (p[1] <= y_max) != (q[1] <= y_max):
            t = (y_max - p[1]) / (q[1] - p[1])
            out.append((p[0] + (q[0] - p[0]) * t, y_max))
    return out


def menu_back(c):
    """1536 x 2560, deep blue with soft lighter shapes; the detail stays in the central 1152 x 2048.

    A frame that shows only a part of the picture leaves out what lies
    wholly outside it (2 units of edge softening included)."""
    w, h = MENU_BACK_W, MENU_BACK_H
    soft = 2

    def sees(x0, y0, x1, y1):
        return c.sees(x0 - soft, y0 - soft, x1 + soft, y1 + soft)

    c.fill(rect(0, 0, w, h), c.vgrad(0, h, "#2B3F7A", "#172554"))
    cx = w / 2
    # a broad glow where the logo stands, and a softer one low down behind the buttons
    if sees(cx - 900, 820 - 900, cx + 900, 820 + 900):
        c.fill(circle(cx, 820, 900), c.rad(cx, 820, 900, [(0, "#5D7FD6", 0.45), (0.5, "#4666BE", 0.18),
                                                            (1, "#3A58AE", 0)]))
    if sees(cx - 700, 2150 - 700, cx + 700, 2150 + 700):
        c.fill(circle(cx, 2150, 700), c.rad(cx, 2150, 700, [(0, "#3C5BB2", 0.3), (1, "#3C5BB2", 0)]))
    # light rays fanning down from above the top edge; they have faded out
    # by y = 2000, so they end there
    ray_fade = 2000
    ray_paint = None
    for i in range(11):
        a = 60 + i * 6
        p1 = polar(cx, -300, 2600, a - 1.6)
        p2 = polar(cx, -300, 2600, a + 1.6)
        ray = clip_below([(cx, -300), p1, p2], ray_fade)
        xs, ys = [p[0] for p in ray], [p[1] for p in ray]
        if not sees(min(xs), min(ys), max(xs), max(ys)):
            continue
        if ray_paint is None:
            ray_paint = c.lin(0, -300, 0, ray_fade, [(0, "#AFC4FF", 0.12), (1, "#AFC4FF", 0)])
        c.fill(poly(ray), ray_paint)
    rnd = random.Random(7)
    # soft round shapes (bokeh) and faint coin rings
    for _ in range(26):
        x = rnd.uniform(150, w - 150)
        y = rnd.uniform(300, h - 300)
        r = rnd.uniform(26, 130)
        col = rnd.choice(["#7C9BEF", "#9DB4FF", "#5F7FD8"])
        op = rnd.uniform(0.10, 0.2)
        if sees(x - r, y - r, x + r, y + r):
            c.fill(circle(x, y, r), c.rad(x, y, r, [(0, col, op), (0.7, col, 0.06), (1, col, 0)]))
    for _ in range(9):
        x = rnd.uniform(230, w - 230)
        y = rnd.uniform(380, h - 380)
        r = rnd.uniform(30, 70)
        if sees(x - r * 1.08, y - r * 1.08, x + r * 1.08, y + r * 1.08):
            c.stroke(circle(x, y, r), "#BCCBFF", r * 0.16, 0.07)
            c.stroke(circle(x, y, r * 0.7), "#BCCBFF", r * 0.06, 0.05)
    # soft hills at the bottom, two shades
    if sees(0, h - 760, w, h):
        c.fill(path("M0 %s Q%s %s %s %s V%s H0 Z" % (h - 520, w * 0.3, h - 760, w, h - 560, h)),
               c.vgrad(h - 760, h, "#2A3E80", "#17255A"), 0.7)
    if sees(0, h - 560, w, h):
        c.fill(path("M0 %s Q%s %s %s %s V%s H0 Z" % (h - 330, w * 0.75, h - 560, w, h - 380, h)),
               c.vgrad(h - 560, h, "#22346E", "#131F4C"), 0.8)
    # small glints
    for _ in range(18):
        x = rnd.uniform(200, w - 200)
        y = rnd.uniform(300, h - 700)
        r = rnd.uniform(8, 18)
        op = rnd.uniform(0.25, 0.55)
        if sees(x - r, y - r, x + r, y + r):
            icons.sparkle(c, x, y, r, "#DDE6FF", op)


# ---------------------------------------------------------------- logo


def logo(glow):
    def draw(c):
        w, h = 700, 500
        cx, cy = 380, 250
        if glow:
            c.fill(circle(cx, cy, 250), c.rad(cx, cy, 250, [(0, "#FFE58A", 0.7), (0.6, "#FFC53A", 0.25),
                                                            (1, "#FFC53A", 0)]))
            for i in range(12):
                a = i * 30 + 15
                c.fill(poly([polar(cx, cy, 120, a - 4), polar(cx, cy, 250, a - 7), polar(cx, cy, 250, a + 7),
                             polar(cx, cy, 120, a + 4)]),
                       c.rad(cx, cy, 250, [(0, "#FFF3B0", 0.55), (1, "#FFF3B0", 0)]))
        # the round backdrop with a gold rim
        if glow:
            c.stroke(circle(cx, cy, 214), "#FFE58A", 30, 0.45)
            c.stroke(circle(cx, cy, 226), "#FFE58A", 14, 0.3)
        disc_body(c, cx, cy, 205, ("#4A6FD0", "#1F3272"), sw=12, outline="#13204A", highlight=False)
        c.stroke(circle(cx, cy, 180), "#FFF0A0" if glow else "#FFD54A", 10, 0.95)
        c.highlight(arc_d(cx, cy, 160, 205, 250), 12, 0.35)
        # the shelf and the tower
        c.body([rect(250, 392, 300, 34, 10)], c.vgrad(392, 426, WOOD[0], WOOD[1]), WOOD_OUT, 6)
        c.body([poly([(290, 424), (318, 424), (304, 452)]), poly([(482, 424), (510, 424), (496, 452)])],
               WOOD[1], WOOD_OUT, 5)
        icons.coin_tower(c, 404, 400, 160, 32, 7, offsets=[0, 6, -4, 8, 2, -6, 4])
        # the flicking hand at the lower left and the coin it sent flying
        icons.pointing_hand(c, 190, 320, 190, angle=50, pair=icons.SKIN, out=icons.SKIN_OUT,
                            cuff=("#7FC0FF", "#2467C8"), stitches=False)
        for i, (x, y) in enumerate(((206, 292), (222, 254), (242, 216), (264, 184))):
            c.stroke(circle(x, y, 6 - i), WHITE, 5, 0.75 - i * 0.12)
        c.add('<g transform="rotate(-25 284 126)">')
        c.body(ellipse(284, 126, 30, 44), c.vgrad(82, 170, COIN[0], COIN[2]), COIN_OUT, 6)
        c.stroke(ellipse(284, 126, 19, 30), darker(COIN[2], 0.1), 4, 0.7)
        c.add("</g>")
        for (x, y, r) in ((520, 96, 22), (600, 200, 14), (180, 120, 16)):
            icons.sparkle(c, x, y, r * (1.4 if glow else 1), "#FFF6C8", 0.95)
    return draw


# ---------------------------------------------------------------- chest


CHEST_WOOD = ("#C98546", "#7C4421")
CHEST_OUT = "#4A2410"
BAND = ("#FFE27A", "#D99A14")
BAND_OUT = "#7A4B06"


def chest_body(c, squash=0.0):
    """The lower box: x 60..440, y 200..400 (squash widens and lowers it)."""
    dx, dy = 12 * squash, 10 * squash
    x0, x1, y0, y1 = 60 - dx, 440 + dx, 206 + dy, 400
    c.body(rect(x0, y0, x1 - x0, y1 - y0, 22), c.vgrad(y0, y1, CHEST_WOOD[0], CHEST_WOOD[1]), CHEST_OUT, 8)
    for y in (y0 + (y1 - y0) / 3, y0 + 2 * (y1 - y0) / 3):
        c.stroke(line([(x0 + 10, y), (x1 - 10, y)]), CHEST_OUT, 4, 0.45)
    for bx in (x0 + 50, x1 - 82):
        c.body(rect(bx, y0 - 2, 32, y1 - y0 + 2, 6), c.vgrad(y0, y1, BAND[0], BAND[1]), BAND_OUT, 5)
        c.fill([circle(bx + 16, y0 + 24, 5), circle(bx + 16, y1 - 24, 5)], BAND_OUT)
    return x0, x1, y0, y1


def chest_lid_closed(c, lift=0.0, squash=0.0):
    """The closed lid: an arched top over y 90..215, raised by `lift`."""
    dx, dy = 12 * squash, 10 * squash
    x0, x1 = 50 - dx, 450 + dx
    yb = 216 + dy - lift
    yt = 96 + dy * 1.4 - lift
    d = "M%s %s V%s Q%s %s %s %s Q%s %s %s %s V%s Z" % (
        f(x0), f(yb), f(yt + 50), f(x0), f(yt), f(250), f(yt), f(x1), f(yt), f(x1), f(yt + 50), f(yb))
    c.body(path(d), c.vgrad(yt, yb, lighter(CHEST_WOOD[0], 0.12), CHEST_WOOD[1]), CHEST_OUT, 8)
    c.stroke(path("M%s %s Q%s %s %s %s" % (f(x0 + 30), f(yt + 40), f(250), f(yt - 6), f(x1 - 30), f(yt + 40))),
             CHEST_OUT, 4, 0.35)
    # the gold rim along the lid's lower edge and the bands over it
    c.body(rect(x0 - 4, yb - 30, x1 - x0 + 8, 30, 8), c.vgrad(yb - 30, yb, BAND[0], BAND[1]), BAND_OUT, 5)
    for bx in (x0 + 58, x1 - 90):
        c.body(path("M%s %s V%s Q%s %s %s %s V%s Z" % (f(bx), f(yb - 30), f(yt + 22), f(bx + 16), f(yt + 8),
                                                      f(bx + 32), f(yt + 22), f(yb - 30))),
               c.vgrad(yt, yb, BAND[0], BAND[1]), BAND_OUT, 5)
    c.highlight("M%s %s Q%s %s %s %s" % (f(x0 + 40), f(yt + 30), f(150), f(yt + 4), f(210), f(yt + 2)), 8, 0.4)
    # the lock plate hangs from the rim
    ly = yb - 20
    c.body(path("M220 %s H280 V%s Q280 %s 250 %s Q220 %s 220 %s Z" % (f(ly), f(ly + 44), f(ly + 70), f(ly + 76),
                                                                       f(ly + 70), f(ly + 44))),
           c.vgrad(ly, ly + 76, BAND[0], BAND[1]), BAND_OUT, 5)
    c.fill([circle(250, ly + 30, 9), poly([(244, ly + 32), (256, ly + 32), (259, ly + 56), (241, ly + 56)])], "#5A3206")


def chest_light(c, strength, y=206):
    """Gold light pouring out of the open box."""
    g = c.rad(250, y, 260, [(0, "#FFF6C0", 0.9 * strength), (0.45, "#FFD95A", 0.45 * strength), (1, "#FFC53A", 0)])
    c.fill(circle(250, y, 260), g)
    for i in range(9):
        a = 200 + i * 17.5
        c.fill(poly([(250 + 60 * math.cos(math.radians(a)), y), polar(250, y, 300, a - 4), polar(250, y, 300, a + 4)]),
               c.rad(250, y, 300, [(0, "#FFF6C0", 0.7 * strength), (1, "#FFF6C0", 0)]))


def chest_open_lid(c, height):
    """The open lid seen from the front: its inside rises above the box's back edge."""
    yb = 214
    yt = yb - height
    d = "M56 %s L80 %s Q250 %s 420 %s L444 %s Z" % (f(yb), f(yt + 22), f(yt - 16), f(yt + 22), f(yb))
    c.body(path(d), c.vgrad(yt, yb, "#5A2E14", "#3A1A08"), CHEST_OUT, 8)
    # the lid's gold rim and its planks, seen from inside
    c.stroke(path("M68 %s L86 %s Q250 %s 414 %s L432 %s" % (f(yb - 4), f(yt + 30), f(yt - 6), f(yt + 30), f(yb - 4))),
             BAND[1], 10, 0.95)
    for k in (0.38, 0.68):
        y = yt + (yb - yt) * k
        c.stroke(line([(74 + 8 * (1 - k), y), (426 - 8 * (1 - k), y)]), "#2A1204", 4, 0.6)


def chest_mouth(c, strength):
    """The box's open top: a dark mouth, gold coins heaped in it, light on them."""
    c.body(rect(68, 194, 364, 34, 14), c.vgrad(194, 228, "#2A1204", "#4A2410"), CHEST_OUT, 6)
    for (x, y, r) in ((128, 200, 26), (176, 192, 28), (228, 198, 27), (280, 190, 29), (330, 198, 27), (372, 202, 24)):
        icons.coin_face(c, x, y, r, star=False, sw=4)
    c.fill(ellipse(250, 196, 170, 30), c.rad(250, 196, 170, [(0, "#FFF6C0", 0.6 * strength), (1, "#FFF6C0", 0)]))


def chest_rays(c, strength, y=200):
    """Gold light pouring up out of the open box."""
    c.fill(circle(250, y, 250), c.rad(250, y, 250, [(0, "#FFF2B0", 0.85 * strength), (0.5, "#FFD24A", 0.35 * strength),
                                                    (1, "#FFC53A", 0)]))
    for i in range(9):
        a = 202 + i * 17
        c.fill(poly([polar(250, y, 40, a - 8), polar(250, y, 250, a - 4), polar(250, y, 250, a + 4),
                     polar(250, y, 40, a + 8)]),
               c.rad(250, y, 250, [(0, "#FFFBE0", 0.8 * strength), (1, "#FFFBE0", 0)]))


def chest(frame):
    def draw(c):
        if frame == 0:
            chest_body(c)
            chest_lid_closed(c)
        elif frame == 1:
            chest_body(c, squash=1)
            chest_lid_closed(c, squash=1)
        elif frame == 2:
            chest_rays(c, 0.6, y=196)
            chest_body(c)
            c.fill(rect(70, 180, 360, 30, 10), "#FFF2B0", 0.95)
            chest_lid_closed(c, lift=26)
        else:
            strength = {3: 0.75, 4: 1.0, 5: 0.55}[frame]
            chest_open_lid(c, {3: 120, 4: 176, 5: 176}[frame])
            chest_rays(c, strength)
            chest_body(c)
            chest_mouth(c, strength)
            if frame == 4:
                for (x, y, r) in ((110, 70, 20), (400, 50, 24), (250, 20, 16)):
                    icons.sparkle(c, x, y, r, WHITE, 0.95)
    return draw


# ---------------------------------------------------------------- tutorial hand


def help_hand(pressed):
    def draw(c):
        tip = (34, 18)
        if pressed:
            for r, op in ((14, 1.0), (24, 0.6)):
                c.stroke(path(arc_d(tip[0], tip[1], r, 150, 390)), "#34456B", 7, op * 0.8)
                c.stroke(path(arc_d(tip[0], tip[1], r, 150, 390)), "#8FEAFF", 4, op)
            icons.pointing_hand(c, tip[0], tip[1], 112, angle=-22)
        else:
            icons.pointing_hand(c, tip[0] + 6, tip[1] + 9, 116, angle=-18)
    return draw


def build():
    register("spr_menu_back", MENU_BACK_W, MENU_BACK_H, [menu_back],
             desc="Menu background (main menu, stage map, store, collection, achievements headers): deep blue "
                  "gradient with soft light shapes, rays and rings; detail kept inside the central 1152 x 2048.")
    mx, my, mw, mh = MENU_BACK_MID
    mid = Canvas(mw, mh, (mx, my))
    menu_back(mid)
    # drawn at the whole picture's centre, it lands where it belongs
    register("spr_menu_back_mid", mw, mh, [mid], origin=(MENU_BACK_W / 2 - mx, MENU_BACK_H / 2 - my),
             desc="The middle of spr_menu_back (the same drawing): the room, all that a 9:16 display shows of "
                  "the background, so such a display rasterises only that; taller and wider displays draw the "
                  "whole picture.")
    register("spr_logo", 700, 500, [logo(False), logo(True)],
             desc="Game logo picture (no words): a coin tower on a shelf in a round gold-rimmed badge, a hand "
                  "flicking a coin toward it. Frame 0 still, frame 1 glowing (gold halo and rays).")
    register("spr_chest", 500, 420, [chest(i) for i in range(6)], grey=True,
             desc="Reward chest (wood, gold bands, lock plate): frame 0 closed, 1 squashed (anticipation), 2 lid "
                  "lifting with light, 3 opening, 4 open with full light, 5 open at rest. The chest icon "
                  "(obj_chest_ico_idle) uses it at 0.25, grey when inactive.")
    register("spr_help_hand", 130, 150, [help_hand(False), help_hand(True)], origin=(34, 18),
             desc="Tutorial hand (white glove pointing up-left; drawn at scale 2): frame 0 finger up, hovering "
                  "just off the spot; frame 1 finger pressed with a tap ring. Origin: the fingertip.")
