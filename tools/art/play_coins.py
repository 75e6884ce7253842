#!/usr/bin/env python3
"""Coins: the edge-on coin in all its skins, and everything drawn on or from it.

The coin is a thin rigid body seen edge-on (120 x 30 room units). We draw it
with a little perspective: a flat top face (an ellipse) over a ridged rim, so
a stack of coins shows a row of rims with the top face of each peeking out.

Sprites written (all 120 x 30, origin at the centre, unless told):
  spr_coin           one frame per coin skin (23)
  spr_coin_mask      6 jagged shards that tile the coin, then the whole outline
  spr_coin_heat      the red-hot glow drawn over a coin in a laser beam
  spr_glass_effect   crack stages 0..3 of the glass coin (skin 22)
  spr_ghost_coin     the preview coin of the zombie hand
  spr_target_coin    the pulsing goal mark on shelves
  spr_coin_particle  24 x 24, one frame per skin: the skin's particle image
  spr_small_coin     320 x 320 front view: 0 full, 1 empty slot

Skins are rows of SKINS: a palette plus an optional pattern function.
Run: python3 tools/art/play_coins.py
"""
import math

import play_kit as K
from play_kit import Svg, n

W, H = 120.0, 30.0
CX = W / 2
SW = 2.2                      # outline width (the coin is thin: 2.2 reads better than 3 % of 30)
M = SW / 2 + 0.2              # margin so the outline is not cut
RX = CX - M                   # half width of the coin
RY = 6.6                      # half height of the top face ellipse
YT = M + RY                   # centre of the top face
YB = H - M - RY               # centre of the bottom edge ellipse


# --------------------------------------------------------------------------
# shapes of the coin

def outline_d(rx=RX, yt=YT, yb=YB, ry=RY):
    l, r = CX - rx, CX + rx
    return "M%s %s A%s %s 0 0 1 %s %s L%s %s A%s %s 0 0 1 %s %s Z" % (
        n(l), n(yt), n(rx), n(ry), n(r), n(yt), n(r), n(yb), n(rx), n(ry), n(l), n(yb))


def rim_d():
    l, r = CX - RX, CX + RX
    return "M%s %s A%s %s 0 0 0 %s %s L%s %s A%s %s 0 0 1 %s %s Z" % (
        n(l), n(YT), n(RX), n(RY), n(r), n(YT), n(r), n(YB), n(RX), n(RY), n(l), n(YB))


def lip_d():
    """The front edge of the top face (lower half of its ellipse)."""
    l, r = CX - RX, CX + RX
    return "M%s %s A%s %s 0 0 0 %s %s" % (n(l), n(YT), n(RX), n(RY), n(r), n(YT))


def outline_points(k=48):
    """The coin outline as a convex polygon (for clipping)."""
    pts = []
    for i in range(k + 1):                       # top arc, left to right
        a = math.pi + math.pi * i / k
        pts.append((CX + RX * math.cos(a), YT + RY * math.sin(a)))
    for i in range(k + 1):                       # bottom arc, right to left
        a = math.pi * i / k
        pts.append((CX + RX * math.cos(a), YB + RY * math.sin(a)))
    return pts


def inside(p, pad=0.8):
    x, y = p
    if abs(x - CX) > RX - pad:
        return False
    dx = (x - CX) / (RX - pad)
    dy = RY * math.sqrt(max(0.0, 1 - dx * dx))
    return YT - dy + pad <= y <= YB + dy - pad


def rim_x(theta):
    """x on the rim for the cylinder angle theta (0 right end, pi left end)."""
    return CX + RX * math.cos(theta)


def rim_col(theta):
    """Top and bottom y of the rim at cylinder angle theta (0 < theta < pi, front half)."""
    s = math.sin(theta)
    return YT + RY * s, YB + RY * s


def squash(points, cy=YT, k=RY / RX):
    """Lay a front-view shape (drawn around (CX, cy)) flat onto the top face."""
    return [(x, cy + (y - cy) * k) for x, y in points]


# --------------------------------------------------------------------------
# the coin body

def draw_coin(s: Svg, p: dict):
    """Draw one coin skin from its palette dict p."""
    op = p.get("op", 1.0)
    # rim
    s.path(rim_d(), fill=s.vgrad(YT, H, *p["rim"]), op=op)
    if p.get("ridges", True):
        ridge = p.get("ridge", K.darker(p["rim"][-1], 0.25))
        for i in range(1, 24):
            th = math.pi * i / 24
            x = rim_x(th)
            y1, y2 = rim_col(th)
            s.line([(x, y1 + 0.8), (x, y2 - 0.8)], ridge, 0.9, op=0.55 * op)
    if "rim_pattern" in p:
        p["rim_pattern"](s, p)
    # top face
    s.ellipse(CX, YT, RX, RY, fill=s.vgrad(YT - RY, YT + RY, *p["top"]), op=op)
    if p.get("ring", True):
        ring = p.get("ring_col", K.darker(p["top"][-1], 0.2))
        s.ellipse(CX, YT + 0.2, RX * 0.80, RY * 0.62, stroke=ring, sw=1.0, op=0.7 * op)
        s.ellipse(CX, YT + 0.9, RX * 0.80, RY * 0.62, stroke=K.lighter(p["top"][0], 0.6), sw=0.6,
                  op=0.5 * op)
    if "top_pattern" in p:
        p["top_pattern"](s, p)
    # one highlight stroke along the rim, just under the front lip
    hl = p.get("hl", "#FFFFFF")
    pts = []
    for i in range(13):
        th = math.pi * (0.62 + 0.22 * i / 12)
        x = rim_x(th)
        pts.append((x, rim_col(th)[0] + 3.4))
    s.curve(pts, hl, 1.7, op=p.get("hl_op", 0.75))
    # outline: lip and silhouette
    out = p["outline"]
    s.path(lip_d(), stroke=out, sw=1.3, op=p.get("out_op", 1.0) * 0.9)
    s.path(outline_d(), stroke=out, sw=SW, op=p.get("out_op", 1.0))


def emblem_star(s, p, col=None, r=4.6):
    col = col or K.darker(p["top"][-1], 0.12)
    pts = squash(K.star_points(CX, YT, r * 2.3, r * 1.0, 5), YT, 0.5)
    s.poly(pts, fill=col, stroke=K.darker(col, 0.3), sw=0.6, op=0.85)


def gem_top(s, p):
    """Facets of a cut gem on the top face."""
    c = p["top"][-1]
    oct_pts = [(CX + RX * 0.55 * math.cos(a), YT + RY * 0.55 * math.sin(a))
               for a in [math.pi * 2 * i / 8 + math.pi / 8 for i in range(8)]]
    s.poly(oct_pts, fill=K.lighter(p["top"][0], 0.3), stroke=K.darker(c, 0.2), sw=0.7, op=0.8)
    for i in range(8):
        a = math.pi * 2 * i / 8 + math.pi / 8
        q = (CX + RX * 0.96 * math.cos(a), YT + RY * 0.96 * math.sin(a))
        s.line([oct_pts[i], q], K.darker(c, 0.15), 0.7, op=0.6)
    s.path("M%s %s L%s %s" % (n(CX - 10), n(YT - 1.5), n(CX + 6), n(YT - 2.6)), stroke="#FFFFFF", sw=1.1, op=0.8)


def gem_rim(s, p):
    """Slanted facets instead of ridges."""
    c = K.darker(p["rim"][-1], 0.2)
    for i in range(1, 12):
        th = math.pi * i / 12
        x = rim_x(th)
        y1, y2 = rim_col(th)
        s.line([(x - 3, y1 + 0.6), (x + 3, y2 - 0.6)], c, 0.9, op=0.5)
        s.line([(x + 3, y1 + 0.6), (x - 3, y2 - 0.6)], K.lighter(p["rim"][0], 0.5), 0.6, op=0.35)


def rim_band(s, p, col, op=1.0, y_from=0.35, y_to=0.65):
    """A band around the rim between two fractions of its height."""
    top, bot = [], []
    for i in range(25):
        th = math.pi * i / 24
        x = rim_x(th)
        y1, y2 = rim_col(th)
        top.append((x, y1 + (y2 - y1) * y_from))
        bot.append((x, y1 + (y2 - y1) * y_to))
    s.poly(top + bot[::-1], fill=col, op=op)


def rim_stripes(s, p, cols, count=12, slant=0.0, op=1.0):
    """Vertical (or slanted) stripes around the rim, painted before the top face."""
    clip = outline_points()
    for i in range(count):
        th0, th1 = math.pi * i / count, math.pi * (i + 0.5) / count
        x0, x1 = rim_x(th0), rim_x(th1)
        quad = [(x0, -2), (x1, -2), (x1 + slant, H + 2), (x0 + slant, H + 2)]
        part = K.clip_convex(quad, clip)
        if len(part) >= 3:
            s.poly(part, fill=cols[i % len(cols)], op=op)


# ---- patterns of the special skins

def jade_top(s, p):
    s.curve([(CX - 40, YT + 1), (CX - 20, YT - 3), (CX + 5, YT + 2), (CX + 30, YT - 2)], "#F4FFF6", 1.2, op=0.6)
    s.curve([(CX - 25, YT + 3.5), (CX - 5, YT + 1.5), (CX + 18, YT + 4)], "#2F7A50", 0.8, op=0.45)


def jade_rim(s, p):
    s.curve([(8, 16), (28, 20), (50, 15), (74, 21), (100, 16), (112, 19)], "#E6FFEC", 1.0, op=0.45)


def obsidian_top(s, p):
    s.path("M%s %s L%s %s L%s %s Z" % (n(CX - 30), n(YT + 2), n(CX - 8), n(YT - 3), n(CX + 2), n(YT + 3)),
           fill="#7C77A8", op=0.5)
    s.path("M%s %s L%s %s L%s %s Z" % (n(CX + 8), n(YT - 2), n(CX + 34), n(YT - 1), n(CX + 20), n(YT + 4)),
           fill="#4E4A70", op=0.6)


def pearl_top(s, p):
    s.ellipse(CX - 18, YT - 1, 16, 2.6, fill=s.lin(CX - 34, 0, CX - 2, 0, [(0, "#FFE6F3"), (1, "#E2F1FF")]),
              op=0.9)


def striped_top(s, p):
    s.ellipse(CX, YT, RX * 0.62, RY * 0.5, fill="#2B3F7A", op=0.9)
    emblem_star(s, p, col="#FFD54A", r=3.6)


def ice_top(s, p):
    # a snowy crust on the back of the top face
    s.blob([(CX - 50, YT - 2), (CX - 30, YT - 5.5), (CX - 8, YT - 4), (CX + 14, YT - 6), (CX + 40, YT - 4),
            (CX + 50, YT - 1), (CX + 20, YT + 0.5), (CX - 20, YT + 0.8)], fill="#FFFFFF", op=0.85)
    for (x, y) in [(CX - 28, YT + 2.5), (CX + 24, YT + 2.0)]:
        sparkle(s, x, y, 3.2, "#FFFFFF")


def ice_rim(s, p):
    for seg in ([(22, 14), (27, 19), (24, 24)], [(70, 15), (66, 20), (72, 25)], [(96, 14), (100, 20)]):
        s.line(seg, "#FFFFFF", 1.0, op=0.8)
    sparkle(s, 45, 19, 3.0, "#FFFFFF")
    sparkle(s, 88, 22, 2.4, "#FFFFFF")


def sparkle(s, x, y, r, col, op=0.95):
    pts = K.star_points(x, y, r, r * 0.28, 4, a0=-90)
    s.poly(pts, fill=col, op=op)


def squeak_rim(s, p):
    # the squeaker: a round hole with a raised rubber collar
    s.ellipse(84, 19.5, 6.2, 4.6, fill="#FF8A7E", stroke="#8C1B14", sw=1.0)
    s.ellipse(84, 19.8, 3.2, 2.3, fill="#5A0E0A")
    for x in (20, 36, 52):
        s.ellipse(x, 20.5, 2.2, 1.8, fill="#FF8478", op=0.9)


def squeak_top(s, p):
    s.ellipse(CX, YT, RX * 0.7, RY * 0.55, fill="#FFE45C", stroke="#E0A210", sw=0.8)
    s.ellipse(CX - 14, YT - 1.6, 14, 1.6, fill="#FFFFFF", op=0.8)


def hot_rim(s, p):
    for seg in ([(16, 16), (22, 20), (19, 25)], [(40, 14.5), (46, 19), (43, 24), (48, 27)],
                [(76, 15), (72, 21), (78, 26)], [(98, 15), (103, 20)]):
        s.line(seg, "#FFE36B", 1.3, op=0.9)


def hot_top(s, p):
    s.ellipse(CX, YT, RX * 0.75, RY * 0.55, fill=s.rad(CX, YT, RX * 0.75,
                                                       [(0, "#FFFDE0"), (1, "#FFD45A", 0.0)]))


def neon_rim(s, p):
    rim_band(s, p, "#D5D9E4", 1.0, 0.30, 0.70)
    rim_band(s, p, "#FFFFFF", 1.0, 0.40, 0.60)


def neon_top(s, p):
    s.ellipse(CX, YT, RX * 0.72, RY * 0.55, stroke="#D5D9E4", sw=2.4)
    s.ellipse(CX, YT, RX * 0.72, RY * 0.55, stroke="#FFFFFF", sw=1.2)


def soap_top(s, p):
    s.blob([(CX - 34, YT), (CX - 22, YT - 4.5), (CX - 4, YT - 3), (CX + 10, YT - 5), (CX + 28, YT - 2.5),
            (CX + 30, YT + 1.5), (CX + 5, YT + 3), (CX - 20, YT + 3)], fill="#FFFFFF", op=0.9)
    for (x, y, r) in [(CX - 14, YT - 1, 2.2), (CX + 12, YT - 1.5, 1.8), (CX + 38, YT + 1, 1.5)]:
        s.circle(x, y, r, stroke="#C9A3D8", sw=0.6, fill="#FFFFFF")


def soap_rim(s, p):
    for (x, y, r) in [(24, 18, 3.0), (31, 23, 1.8), (70, 20, 2.4), (92, 17, 1.6), (98, 23, 2.6)]:
        s.circle(x, y, r, fill="#FFFFFF", stroke="#B57BB0", sw=0.6, op=0.9)
        s.circle(x - r * 0.35, y - r * 0.35, r * 0.3, fill="#FFFFFF")
    s.curve([(10, 15), (40, 17), (80, 16)], "#9EE6F7", 1.0, op=0.5)


def chip_rim(s, p):
    gold = "#FFD54A"
    for th in [math.pi * i / 10 for i in range(1, 10)]:
        x = rim_x(th)
        y1, y2 = rim_col(th)
        s.rect(x - 1.6, y1 + 2.5, 3.2, (y2 - y1) - 5, r=0.8, fill=gold, stroke="#A8790C", sw=0.5)


def chip_top(s, p):
    gold = "#FFD54A"
    traces = [[(CX - 48, YT + 1), (CX - 34, YT + 1), (CX - 28, YT - 2), (CX - 12, YT - 2)],
              [(CX + 48, YT - 1), (CX + 32, YT - 1), (CX + 27, YT + 2.5), (CX + 12, YT + 2.5)],
              [(CX - 40, YT + 3.5), (CX - 16, YT + 3.5)],
              [(CX + 40, YT - 3.5), (CX + 14, YT - 3.5)]]
    for t in traces:
        s.line(t, gold, 0.9)
        s.circle(t[0][0], t[0][1], 1.2, fill=gold)
    s.rect(CX - 11, YT - 3.6, 22, 7.2, r=1.2, fill="#2B2F3A", stroke="#11141A", sw=0.6)
    for i in range(5):
        x = CX - 8 + i * 4
        s.line([(x, YT - 4.4), (x, YT - 3.6)], "#D8DDE6", 0.9)
        s.line([(x, YT + 3.6), (x, YT + 4.4)], "#D8DDE6", 0.9)
    s.line([(CX - 8, YT - 1.5), (CX - 2, YT - 1.5)], "#6B7285", 0.7)


def bread_top(s, p):
    for i in range(4):
        x = CX - 36 + i * 24
        s.path("M%s %s Q%s %s %s %s" % (n(x - 8), n(YT + 2.4), n(x), n(YT - 3.2), n(x + 8), n(YT - 1.6)),
               stroke="#FCE7B8", sw=2.2)
        s.path("M%s %s Q%s %s %s %s" % (n(x - 8), n(YT + 3.2), n(x), n(YT - 2.0), n(x + 8), n(YT - 0.6)),
               stroke="#B06A28", sw=0.7, op=0.7)


def bread_rim(s, p):
    for (x, y) in [(20, 19), (46, 23), (74, 18), (97, 22)]:
        s.ellipse(x, y, 2.6, 1.2, fill="#F7E2B5", op=0.7)


def tamb_rim(s, p):
    for i in range(5):
        th = math.pi * (i + 0.5) / 5
        x = rim_x(th)
        y1, y2 = rim_col(th)
        ym = (y1 + y2) / 2
        w = 11 * math.sin(th) + 3
        s.rect(x - w / 2, ym - 4.2, w, 8.4, r=2, fill="#5A3519")
        s.ellipse(x, ym, w / 2 - 0.6, 3.6, fill=s.vgrad(ym - 3.6, ym + 3.6, "#FFFFFF", "#9AA6B4"),
                  stroke="#56606C", sw=0.6)


def tamb_top(s, p):
    s.ellipse(CX, YT, RX * 0.86, RY * 0.72, fill=s.vgrad(YT - RY, YT + RY, "#FFFBEF", "#EAD9B4"),
              stroke="#C9A46A", sw=0.8)
    s.ellipse(CX - 10, YT - 1.2, 18, 1.4, fill="#FFFFFF", op=0.6)


def stone_top(s, p):
    s.line([(CX - 30, YT - 2), (CX - 20, YT + 1), (CX - 24, YT + 4)], "#6F6A62", 0.9)
    s.line([(CX + 16, YT - 4), (CX + 24, YT - 1), (CX + 36, YT - 2)], "#6F6A62", 0.9)
    for (x, y, r) in [(CX - 6, YT - 2, 2.2), (CX + 40, YT + 2, 1.6), (CX - 42, YT + 1.5, 1.4)]:
        s.ellipse(x, y, r * 1.6, r * 0.8, fill="#B4AFA5", op=0.9)


def stone_rim(s, p):
    s.line([(30, 14.5), (34, 19), (30, 23), (35, 27)], "#55514A", 1.0)
    s.line([(84, 15), (80, 20), (86, 24)], "#55514A", 1.0)
    for (x, y, r) in [(16, 20, 2.2), (58, 23, 2.8), (100, 19, 2.0)]:
        s.ellipse(x, y, r * 1.4, r, fill="#8A857B", op=0.8)
        s.ellipse(x - 0.6, y - 0.5, r * 0.8, r * 0.45, fill="#C8C3B9", op=0.7)


def candy_rim(s, p):
    rim_stripes(s, p, ["#FF5C93", "#FFFFFF"], count=14, slant=-9)


def candy_top(s, p):
    # a swirl laid onto the top face
    arms = []
    for k in range(3):
        pts = []
        for i in range(14):
            t = i / 13
            a = math.radians(k * 120 + t * 200)
            r = 6 + t * 44
            pts.append((CX + r * math.cos(a), YT + r * math.sin(a) * (RY / RX) * 0.95))
        arms.append(pts)
    for pts in arms:
        s.curve(pts, "#FF5C93", 3.0)
    s.ellipse(CX, YT, 4, 1.2, fill="#FFFFFF")


def glass_top(s, p):
    s.path("M%s %s L%s %s" % (n(CX - 36), n(YT + 0.5), n(CX - 12), n(YT - 3.5)), stroke="#FFFFFF", sw=1.4, op=0.9)
    s.path("M%s %s L%s %s" % (n(CX - 8), n(YT + 2.5), n(CX + 2), n(YT + 0.5)), stroke="#FFFFFF", sw=1.0, op=0.8)


def glass_rim(s, p):
    s.line([(22, 15), (22, 25)], "#FFFFFF", 2.4, op=0.7)
    s.line([(28, 15), (28, 26)], "#FFFFFF", 1.0, op=0.6)
    s.line([(96, 15), (96, 24)], "#E8F6FF", 1.2, op=0.5)


GOLD = dict(top=("#FFF3A8", "#F2C230"), rim=("#F8D96A", "#F2C230", "#A86D0C"), outline="#6B4306",
            top_pattern=emblem_star)

# coin skins, in frame order
SKINS = [
    # 0 the standard gold coin
    dict(GOLD, name="gold"),
    dict(name="silver", top=("#FFFFFF", "#C9D1DB"), rim=("#EEF2F6", "#C2CAD4", "#717C89"), outline="#3A434D",
         top_pattern=emblem_star),
    dict(name="copper", top=("#FFD9BC", "#E8884F"), rim=("#F3A06E", "#D96B35", "#873513"), outline="#541F08",
         top_pattern=emblem_star),
    dict(name="bronze", top=("#EBD6A0", "#B18A46"), rim=("#C8A262", "#9B7536", "#5A3E16"), outline="#3A280C",
         top_pattern=lambda s, p: emblem_star(s, p, r=4.0)),
    dict(name="rose gold", top=("#FFE8E2", "#EFAFA2"), rim=("#F6C2B6", "#E29A8C", "#A25A55"), outline="#683230",
         top_pattern=emblem_star),
    dict(name="jade", top=("#E0F8E5", "#7CCB97"), rim=("#92D7A8", "#5DB47E", "#2C7149"), outline="#1B4A30",
         ridges=False, top_pattern=jade_top, rim_pattern=jade_rim, ring_col="#3F9062"),
    dict(name="obsidian", top=("#6E6B8C", "#2E2C40"), rim=("#4A4763", "#2A283A", "#141320"), outline="#0C0B14",
         ridge="#5C5880", top_pattern=obsidian_top, hl="#B7B0E8", hl_op=0.9, ring_col="#57537A"),
    dict(name="pearl", top=("#FFFDF6", "#F8E8EC", "#EADFF2"), rim=("#FFF4F2", "#F1DADF", "#C4A2B4"),
         outline="#7E5A6C", ridges=False, top_pattern=pearl_top, ring_col="#CBB9D2"),
    dict(name="emerald", top=("#C4F9D6", "#2DBA69"), rim=("#4CCB80", "#1F9F57", "#0A5530"), outline="#05361D",
         ridges=False, rim_pattern=gem_rim, top_pattern=gem_top, ring=False),
    dict(name="ruby", top=("#FFC9CF", "#E42E45"), rim=("#F2566A", "#D2213A", "#760A1A"), outline="#4A040E",
         ridges=False, rim_pattern=gem_rim, top_pattern=gem_top, ring=False),
    dict(name="sapphire", top=("#CBDCFF", "#3566E6"), rim=("#5B86F0", "#2A56D2", "#102C7A"), outline="#091A4A",
         ridges=False, rim_pattern=gem_rim, top_pattern=gem_top, ring=False),
    # 11 ice coin
    dict(name="ice", top=("#FFFFFF", "#C3EEFF"), rim=("#DDF6FF", "#9ADCF5", "#5AAFD8"), outline="#24739A",
         ridges=False, top_pattern=ice_top, rim_pattern=ice_rim, ring_col="#8FCDE8"),
    # 12 striped (navy and gold)
    dict(name="striped", top=("#FFF3A8", "#F2C230"), rim=("#F8D96A", "#F2C230", "#A86D0C"), outline="#3A2A12",
         ridges=False, rim_pattern=lambda s, p: rim_stripes(s, p, ["#2B3F7A"], count=10, op=0.95),
         top_pattern=striped_top, ring=False),
    # 13 squeaker, a toy rubber coin
    dict(name="squeaker", top=("#FFF6A0", "#FFD21F"), rim=("#FF7A6E", "#F04A3C", "#B71E17"), outline="#6E120C",
         ridges=False, top_pattern=squeak_top, rim_pattern=squeak_rim, ring=False, hl_op=0.9),
    # 14 hot metal
    dict(name="hot metal", top=("#FFF7C2", "#FFB23E"), rim=("#FFA040", "#F0601E", "#A3180C"), outline="#560A04",
         ridge="#B3290E", top_pattern=hot_top, rim_pattern=hot_rim, ring_col="#F08A2A"),
    # 15 neon: light, so the game's tinted overlay takes the colour
    dict(name="neon", top=("#FFFFFF", "#EEF0F6"), rim=("#F7F8FC", "#E2E5EE", "#BFC4D1"), outline="#8C93A6",
         ridges=False, top_pattern=neon_top, rim_pattern=neon_rim, ring=False),
    # 16 soap
    dict(name="soap", top=("#FFFFFF", "#FAD6EC"), rim=("#FBDDF0", "#EDB3DA", "#B77FB6"), outline="#7E4679",
         ridges=False, top_pattern=soap_top, rim_pattern=soap_rim, ring=False),
    # 17 microcircuit
    dict(name="microcircuit", top=("#8FE8AE", "#23A35C"), rim=("#2FB066", "#1C8A4B", "#0C4F2B"),
         outline="#05341B", ridges=False, top_pattern=chip_top, rim_pattern=chip_rim, ring=False),
    # 18 baguette
    dict(name="baguette", top=("#F8D797", "#DC9442"), rim=("#E3A258", "#C97F33", "#84461A"), outline="#52290B",
         ridges=False, top_pattern=bread_top, rim_pattern=bread_rim, ring=False),
    # 19 tambourine
    dict(name="tambourine", top=("#FFF8E6", "#EAD9B4"), rim=("#EDBE7E", "#D0914E", "#97582A"), outline="#553118",
         ridges=False, top_pattern=tamb_top, rim_pattern=tamb_rim, ring=False),
    # 20 stone
    dict(name="stone", top=("#DCD9D2", "#A29D93"), rim=("#B3ADA3", "#948E84", "#5E5951"), outline="#38352F",
         ridges=False, top_pattern=stone_top, rim_pattern=stone_rim, ring=False, hl_op=0.5),
    # 21 candy
    dict(name="candy", top=("#FFFFFF", "#FFD6E6"), rim=("#FFFFFF", "#FFE4EE", "#F0B8CC"), outline="#A0234F",
         ridges=False, top_pattern=candy_top, rim_pattern=candy_rim, ring=False, hl_op=0.95),
    # 22 glass
    dict(name="glass", top=("#FFFFFF", "#D3EEFF"), rim=("#E4F5FF", "#B4DDF5", "#7FB9DE"), outline="#3F7FAE",
         op=0.72, ridges=False, top_pattern=glass_top, rim_pattern=glass_rim, ring=False, out_op=0.95),
]
assert len(SKINS) == 23


def coin_frame(p) -> Svg:
    s = Svg(W, H)
    draw_coin(s, p)
    return s


# --------------------------------------------------------------------------
# shards

def shard_regions():
    """Six regions between jagged cuts; together they cover the coin."""
    ys = [-6, 3, 7, 11, 15, 19, 23, 27, 36]
    rng = K.Rng(5)

    def vcut(x):
        return [(x + (0 if i in (0, len(ys) - 1) else rng.uni(2.0, 5.0) * (1 if i % 2 else -1)), y)
                for i, y in enumerate(ys)]
    left = [(-6, y) for y in ys]
    right = [(W + 6, y) for y in ys]
    c1, c2, c3 = vcut(31), vcut(61), vcut(90)

    def column(a, b):
        return a + b[::-1]

    def split(a, b, k):
        ax, ay = a[k]
        bx, by = b[k]
        mid = [(ax + (bx - ax) * t, ay + (by - ay) * t + rng.uni(2.0, 4.5) * (1 if j % 2 else -1))
               for j, t in enumerate([0.2, 0.4, 0.6, 0.8])]
        h = [a[k]] + mid + [b[k]]
        top = a[:k + 1] + h[1:-1] + b[:k + 1][::-1]
        bot = h + b[k + 1:] + a[k + 1:][::-1]
        return top, bot
    regions = [column(left, c1)]
    regions += list(split(c1, c2, 4))
    regions += list(split(c2, c3, 4))
    regions.append(column(c3, right))
    clip = outline_points()
    return [K.clip_convex(r, clip) for r in regions]


def mask_frames():
    frames = []
    for part in shard_regions():
        s = Svg(W, H)
        s.poly(part, fill="#FFFFFF")
        frames.append(s)
    s = Svg(W, H)
    s.path(outline_d(), fill="#FFFFFF", stroke="#FFFFFF", sw=SW)
    frames.append(s)
    return frames


# --------------------------------------------------------------------------
# overlays

def heat_frame():
    s = Svg(W, H)
    s.path(outline_d(), fill=s.vgrad(0, H, "#FFE680", "#FF8A24", "#E0280E"), stroke="#FF5A1A", sw=SW)
    s.ellipse(CX, YT, RX, RY, fill=s.vgrad(YT - RY, YT + RY, "#FFFBD8", "#FFC844"))
    s.ellipse(CX, (YT + YB) / 2 + 3, RX * 0.8, 6, fill=s.rad(CX, (YT + YB) / 2 + 3, RX * 0.8,
                                                           [(0, "#FFF2A0", 0.9), (1, "#FFB030", 0.0)]))
    return s


def crack_line(rng, start, ang, length, seg=5.0):
    pts = [start]
    a = ang
    for _ in range(int(length / seg)):
        a += rng.uni(-35, 35)
        p = K.polar(pts[-1], seg * rng.uni(0.7, 1.3), a)
        # keep cracks inside the coin
        if not inside(p):
            break
        pts.append(p)
    return pts


def glass_frames():
    frames = [Svg(W, H)]   # stage 0: no cracks
    rng = K.Rng(22)
    impacts = [(78, 17), (34, 14), (58, 22)]
    cracks = []
    for stage in range(3):
        c = impacts[stage]
        new = []
        for k in range(5 + stage):
            ang = k * (360 / (5 + stage)) + rng.uni(-20, 20)
            new.append(crack_line(rng, c, ang, rng.uni(14, 26) + stage * 6))
        if stage == 2:       # heavy: a broken ring around the first impact
            ring = [K.polar(impacts[0], 8, a) for a in range(0, 361, 30)]
            new.append([(x, impacts[0][1] + (y - impacts[0][1]) * 0.6) for x, y in ring])
        cracks += new
        s = Svg(W, H)
        for ln in cracks:
            if len(ln) > 1:
                s.line([(x + 0.5, y + 0.6) for x, y in ln], "#2E6A99", 0.8, op=0.6)
                s.line(ln, "#FFFFFF", 1.2, op=0.95)
        for i in range(stage + 1):
            s.circle(impacts[i][0], impacts[i][1], 1.6, fill="#FFFFFF")
        frames.append(s)
    return frames


def ghost_frame():
    s = Svg(W, H)
    p = dict(top=("#F2F8FF", "#B9D8FF"), rim=("#CFE4FF", "#9CC4F5", "#6B98DC"), outline="#3E6CC0",
             op=0.55, ridges=True, ridge="#5C86CF", top_pattern=None, ring_col="#7FA6E6", out_op=0.75, hl_op=0.9)
    p.pop("top_pattern")
    draw_coin(s, p)
    return s


def target_frame():
    s = Svg(W, H)
    s.path(outline_d(), fill="#FFF3A8", op=0.45)
    s.ellipse(CX, YT, RX, RY, fill="#FFFFFF", op=0.35)
    s.path(outline_d(), stroke="#A86D0C", sw=SW, stroke_dasharray="7 4", op=0.9)
    s.path(lip_d(), stroke="#A86D0C", sw=1.2, stroke_dasharray="5 4", op=0.7)
    return s


# --------------------------------------------------------------------------
# particles (24 x 24, origin at the centre)

PW = 24.0


def chip_particle(p):
    s = Svg(PW, PW)
    pts = [(5, 9), (11, 4), (19, 7), (20, 15), (13, 20), (6, 16)]
    body_cols = (p["top"][0], p["rim"][-2] if len(p["rim"]) > 2 else p["rim"][0], p["rim"][-1])
    s.poly(pts, fill=s.vgrad(4, 20, *body_cols), stroke=p["outline"], sw=1.4, op=p.get("op", 1.0))
    s.line([(8, 9.5), (11.5, 6.5), (16, 8)], "#FFFFFF", 1.2, op=0.8)
    return s


def flake_particle():
    s = Svg(PW, PW)
    c = (12, 12)
    for k in range(6):
        a = k * 60 - 90
        tip = K.polar(c, 10, a)
        s.line([c, tip], "#2A7FB0", 3.6)
    for k in range(6):
        a = k * 60 - 90
        tip = K.polar(c, 10, a)
        s.line([c, tip], "#FFFFFF", 1.8)
        mid = K.polar(c, 6, a)
        s.line([K.polar(mid, 3, a - 50), mid, K.polar(mid, 3, a + 50)], "#FFFFFF", 1.2)
    s.circle(12, 12, 2.2, fill="#DFF6FF")
    return s


def bubble_particle():
    s = Svg(PW, PW)
    s.circle(12, 12, 9.5, fill=s.rad(12, 12, 9.5, [(0, "#FFFFFF", 0.15), (0.8, "#F6D6F0", 0.35),
                                                    (1, "#B8E8FF", 0.7)]), stroke="#9C6FB5", sw=1.0, sop=0.7)
    s.path("M6.5 10 A6 6 0 0 1 11 5.8", stroke="#FFFFFF", sw=1.8)
    s.circle(15.5, 15.5, 1.2, fill="#FFFFFF", op=0.8)
    return s


def spark_particle():
    s = Svg(PW, PW)
    s.poly(K.star_points(12, 12, 11, 3.2, 4, a0=-90), fill="#FFE84A", stroke="#B48A0C", sw=1.0)
    s.poly(K.star_points(12, 12, 6, 1.8, 4, a0=-45), fill="#FFFFFF", op=0.9)
    return s


def crumb_particle():
    s = Svg(PW, PW)
    s.blob([(5, 12), (8, 6), (14, 5), (19, 9), (18, 16), (11, 19), (6, 17)],
           fill=s.vgrad(5, 19, "#F6D08A", "#B8702C"), stroke="#6B3A12", sw=1.3)
    s.ellipse(11, 9, 3, 1.2, fill="#FCEBC4", op=0.9)
    return s


def jingle_particle():
    # light, so the game's random hue tint shows
    s = Svg(PW, PW)
    s.ellipse(12, 12, 10, 8, fill=s.vgrad(4, 20, "#FFFFFF", "#D7DCE4"), stroke="#9AA2AE", sw=1.3)
    s.ellipse(12, 12, 3, 2.4, fill="#A7AFBA")
    s.path("M6 9.5 A6.5 5 0 0 1 11 6", stroke="#FFFFFF", sw=1.4)
    return s


def pebble_particle():
    s = Svg(PW, PW)
    s.blob([(4, 13), (7, 7), (14, 5), (20, 9), (20, 15), (13, 19), (7, 18)],
           fill=s.vgrad(5, 19, "#D8D4CC", "#8E887E"), stroke="#4A463F", sw=1.3)
    s.ellipse(10, 9.5, 3.2, 1.4, fill="#F0EDE6", op=0.8)
    return s


def candy_particle():
    s = Svg(PW, PW)
    s.circle(12, 12, 9, fill="#FFFFFF", stroke="#A0234F", sw=1.4)
    for a in (0, 120, 240):
        s.path(K.smooth_path([K.polar((12, 12), 1.5, a), K.polar((12, 12), 5, a + 40),
                              K.polar((12, 12), 8.2, a + 70)], closed=False), stroke="#FF5C93", sw=2.6)
    s.path("M6.5 9 A6 6 0 0 1 10 5.5", stroke="#FFFFFF", sw=1.4, op=0.9)
    return s


def particle_frames():
    special = {11: flake_particle, 16: bubble_particle, 17: spark_particle, 18: crumb_particle,
               19: jingle_particle, 20: pebble_particle, 21: candy_particle}
    out = []
    for i, p in enumerate(SKINS):
        out.append(special[i]() if i in special else chip_particle(p))
    return out


# --------------------------------------------------------------------------
# the small front-view coin (counter icons, plus labels)

SC = 320.0


def small_coin_frames():
    c = SC / 2
    sw = 9.6                    # 3 % of the size
    r = c - sw / 2 - 2
    full = Svg(SC, SC)
    full.circle(c, c, r, fill=full.vgrad(c - r, c + r, "#FFE27A", "#F2C230", "#B97A12"), stroke="#6B4306", sw=sw)
    # reeded edge ring
    for k in range(48):
        a = k * 7.5
        full.line([K.polar((c, c), r - 4, a), K.polar((c, c), r - 16, a)], "#B57C12", 3.0, op=0.55)
    full.circle(c, c, r - 22, fill=full.vgrad(c - r, c + r, "#FFF3A8", "#F6CF45", "#D49A1C"), stroke="#A86D0C",
                sw=5)
    full.circle(c, c, r - 48, stroke="#C98E1C", sw=4, op=0.8)
    full.poly(K.star_points(c, c + 4, 70, 30, 5), fill=full.vgrad(c - 70, c + 70, "#FFF6C4", "#F2C230"),
              stroke="#A86D0C", sw=5)
    full.path("M%s %s A%s %s 0 0 1 %s %s" % (n(c - r + 36), n(c - 20), n(r - 36), n(r - 36), n(c - 20),
                                             n(c - r + 36)), stroke="#FFFFFF", sw=12, op=0.8)
    empty = Svg(SC, SC)
    empty.circle(c, c, r, fill="#172554", stroke="#FFFFFF", sw=sw, fop=0.35, sop=0.55)
    empty.circle(c, c, r - 40, stroke="#FFFFFF", sw=5, op=0.3, stroke_dasharray="18 14")
    return [full, empty]


# --------------------------------------------------------------------------

def main():
    K.write_sprite("spr_coin", [coin_frame(p) for p in SKINS])
    masks = mask_frames()
    K.write_sprite("spr_coin_mask", masks)
    K.write_sprite("spr_coin_heat", [heat_frame()])
    K.write_sprite("spr_glass_effect", glass_frames())
    K.write_sprite("spr_ghost_coin", [ghost_frame()])
    K.write_sprite("spr_target_coin", [target_frame()])
    K.write_sprite("spr_coin_particle", particle_frames())
    K.write_sprite("spr_small_coin", small_coin_frames())
    names = ", ".join("%d %s" % (i, p["name"]) for i, p in enumerate(SKINS))
    centre = [W / 2, H / 2]
    K.update_index({
        "spr_coin": K.entry(centre, "The coin seen edge-on (top face over a ridged rim), one frame per coin skin: "
                                    + names + ". Drawn by obj_n_coin; frame = skin."),
        "spr_coin_mask": K.entry(centre, "Shard masks of a breaking coin: frames 0-%d are jagged shards that tile the "
                                         "coin, the last frame is the whole coin outline (opaque white). Used by "
                                         "obj_coin_part." % (len(masks) - 2)),
        "spr_coin_heat": K.entry(centre, "Red-hot glow in the coin's shape, drawn over a coin at alpha heat/10."),
        "spr_glass_effect": K.entry(centre, "Cracks over the glass coin (skin 22): frame 0 none, 1 light, 2 more, "
                                            "3 heavy; frame = glass_effect_index."),
        "spr_ghost_coin": K.entry(centre, "Translucent bluish preview coin of the zombie hand (skin 6)."),
        "spr_target_coin": K.entry(centre, "Faint gold target-coin mark with a dashed outline, drawn pulsing at the "
                                           "open goal slots of level objects."),
        "spr_coin_particle": K.entry([12, 12], "Coin particles, one frame per coin skin: 11 frost flake, 16 soap "
                                               "bubble, 17 chip spark, 18 crumb, 19 jingle (light, for the random "
                                               "hue tint), 20 pebble, 21 candy bit; every other frame a chip of "
                                               "that coin (frame 0: the generic gold chip)."),
        "spr_small_coin": K.entry([SC / 2, SC / 2], "Small front-view gold coin: frame 0 full, frame 1 empty slot. "
                                                    "Big on purpose: the counter draws it at scale 0.15 (48 units) "
                                                    "and the plus label at 0.25 (80 units)."),
    })


if __name__ == "__main__":
    main()
