#!/usr/bin/env python3
"""The aiming hand: every pose frame of every hand skin, the skin icons, the
aiming sector and the aim arrow.

The hand is drawn from shared parts (palm, finger chains, thumb, cuff) in
"hand space": base units, origin = the hand's pivot, fingers pointing left.
A pose is a handful of numbers (joint angles, a turn about the pinch point,
an offset); every frame of every animation is a pose, and every skin is a
palette plus a few switches (finger count, finger thickness, style of the
parts, accessories). The picture is the hand space scaled by SCALE.

Where the coin sits: the game glues the waiting coin at 66.07 units in the
direction 181.59 degrees from the hand's origin, i.e. its centre lies at
(-66.04, +1.83) from the origin. The index finger presses on the coin's top
face and the thumb on its underside near the coin's right end; the coin is
a separate body drawn behind the hand.

Sprites (all 240 x 240, origin (120, 120)):
  spr_hand_idle_0_s<k>            4 frames  gentle breathing
  spr_hand_action_0_s<k>          6 frames  wind-up (ends in the power-1 pose)
  spr_hand_action_1_s<k>          8 frames  flick: fingers spring open, snap, settle
  spr_hand_idle_1_power_<m>_s<k>  8 frames  tensed pose, tension and tremble grow with m
Also spr_hand_skins (200 x 200, centre; one front icon per skin),
spr_sector (aiming fan), spr_strelochka (aim arrow).

Run: python3 tools/art/play_hands.py
"""
import math

import play_kit as K
from play_kit import Svg, n

SIZE = 240.0
ORIGIN = (120.0, 120.0)
SCALE = 1.3                       # picture units per hand-space unit
COIN = (-66.04 / SCALE, 1.83 / SCALE)   # the coin centre in hand space
PINCH = (-33.0, 3.0)              # between the index tip and the thumb tip: poses turn about it


# --------------------------------------------------------------------------
# skins

def skin(**kw):
    base = dict(
        name="standard", top="#FFDDBF", bottom="#EFA983", outline="#8A4B2F", nail="#FFF1E6",
        r=10.0,                 # finger radius
        thumb_r=11.0,
        o=4.2,                  # outline width
        curled=3,               # curled fingers behind the pinch (2 for three-fingered hands)
        joints=(24, 16, 11),    # index segment lengths
        style="flesh",          # flesh | bone | robot
        cuff=("sleeve", "#4FA3F7", "#2467C8"),
        big=1.0,                # extra size about the pinch point
        pinky_up=False,         # rocker: the little finger raised
        pads=False,             # alien fingertip pads
        decal=None,             # drawn on the back of the palm: f(svg, cx, cy, s, skin)
        finger_decal=None,      # drawn on finger chains: f(svg, points, r, skin)
        ring=None,              # colour of a ring on the index finger
    )
    base.update(kw)
    return base


def tattoo_decal(s, cx, cy, k, sk):
    ink = "#2C6E8E"
    s.poly(K.star_points(cx - 4 * k, cy - 4 * k, 11 * k, 4.6 * k, 5), stroke=ink, sw=2.0 * k, fill="#4FA3C4",
           fop=0.35)
    heart = [(cx + 14 * k, cy + 12 * k), (cx + 6 * k, cy + 4 * k), (cx + 8 * k, cy - 1 * k), (cx + 14 * k, cy + 2 * k),
             (cx + 20 * k, cy - 1 * k), (cx + 22 * k, cy + 4 * k)]
    s.blob(heart, fill="#D9534F", stroke=ink, sw=1.6 * k, t=0.35, op=0.85)
    for i in range(3):
        s.circle(cx - 16 * k + i * 7 * k, cy + 16 * k, 1.6 * k, fill=ink)


def tattoo_fingers(s, pts, r, sk):
    # small bands across the first segment
    a, b = pts[0], pts[1]
    for t in (0.45, 0.62):
        m = (a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t)
        d = math.atan2(b[1] - a[1], b[0] - a[0]) + math.pi / 2
        p = (m[0] + math.cos(d) * r * 0.75, m[1] + math.sin(d) * r * 0.75)
        q = (m[0] - math.cos(d) * r * 0.75, m[1] - math.sin(d) * r * 0.75)
        s.line([p, q], "#2C6E8E", 1.6, op=0.85)


def zombie_decal(s, cx, cy, k, sk):
    pts = [(cx - 20 * k, cy - 8 * k), (cx - 4 * k, cy + 2 * k), (cx + 14 * k, cy - 2 * k), (cx + 22 * k, cy + 10 * k)]
    s.curve(pts, "#3E2F2F", 2.0 * k)
    for i in range(7):
        t = (i + 0.5) / 7
        j = min(int(t * 3), 2)
        u = t * 3 - j
        x = pts[j][0] + (pts[j + 1][0] - pts[j][0]) * u
        y = pts[j][1] + (pts[j + 1][1] - pts[j][1]) * u
        s.line([(x - 2.2 * k, y - 4 * k), (x + 2.2 * k, y + 4 * k)], "#3E2F2F", 1.6 * k)
    s.ellipse(cx + 4 * k, cy + 16 * k, 6 * k, 3.5 * k, fill="#6F8A5A", op=0.6)


def zombie_fingers(s, pts, r, sk):
    # a bandage round the middle segment
    a, b = pts[1], pts[2]
    m = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
    d = math.degrees(math.atan2(b[1] - a[1], b[0] - a[0]))
    with s.group("rotate(%s %s %s)" % (n(d), n(m[0]), n(m[1]))):
        s.rect(m[0] - 4.5, m[1] - r - 0.5, 9, 2 * r + 1, r=2, fill="#EDE3C8", stroke="#7A6A4A", sw=1.2)
        s.line([(m[0] - 1.5, m[1] - r + 1), (m[0] - 1.5, m[1] + r - 1)], "#B8A97F", 1.0)


def robot_decal(s, cx, cy, k, sk):
    s.path(K.rrect_path(cx - 20 * k, cy - 14 * k, 40 * k, 28 * k, 7 * k), stroke="#5C6878", sw=1.6 * k, op=0.8)
    s.circle(cx, cy, 6 * k, fill=s.rad(cx, cy, 6 * k, [(0, "#E8FFFF"), (0.6, "#5FE3F2"), (1, "#1A8FB0")]),
             stroke="#2A3440", sw=1.6 * k)
    for (dx, dy) in ((-15, -9), (15, -9), (-15, 9), (15, 9)):
        bolt(s, cx + dx * k, cy + dy * k, 2.6 * k)


def bolt(s, x, y, r):
    s.circle(x, y, r, fill=s.vgrad(y - r, y + r, "#FFFFFF", "#8E9AA8"), stroke="#3C4652", sw=max(0.8, r * 0.4))
    s.line([(x - r * 0.55, y), (x + r * 0.55, y)], "#3C4652", max(0.6, r * 0.3))


def glove_decal(s, cx, cy, k, sk):
    for dx in (-9, 0, 9):
        s.path("M%s %s Q%s %s %s %s" % (n(cx + dx * k - 3 * k), n(cy - 14 * k), n(cx + dx * k + 1.5 * k), n(cy),
                                        n(cx + dx * k - 1 * k), n(cy + 14 * k)), stroke="#3B4256", sw=2.2 * k)


def strong_decal(s, cx, cy, k, sk):
    # knuckle ridges and a vein: a hand that lifts weights
    s.curve([(cx - 18 * k, cy + 6 * k), (cx - 6 * k, cy + 1 * k), (cx + 4 * k, cy + 6 * k), (cx + 16 * k, cy + 2 * k)],
            "#C9714A", 2.2 * k, op=0.8)
    s.curve([(cx - 12 * k, cy - 14 * k), (cx - 2 * k, cy - 18 * k), (cx + 10 * k, cy - 15 * k)], "#FFE2C4", 2.4 * k,
            op=0.6)


def alien_decal(s, cx, cy, k, sk):
    for (dx, dy, r) in ((-10, -6, 5), (8, 4, 3.6), (-2, 14, 2.6), (14, -12, 2.4)):
        s.circle(cx + dx * k, cy + dy * k, r * k, fill="#D8FF9E", op=0.7)


def female_decal(s, cx, cy, k, sk):
    return None


SKINS = [
    skin(name="standard"),
    skin(name="strongman", top="#FFC996", bottom="#E08656", outline="#6E3416", nail="#FFE6CF", r=12.8, thumb_r=14,
         o=4.6, big=1.12, cuff=("band", "#F26B5B", "#B83A2E", "#FFD54A"), decal=strong_decal),
    skin(name="rocker", nail="#2A2A36", pinky_up=True, cuff=("studs", "#4A4A58", "#1C1C26", "#E9EDF2"),
         ring="#D8DEE6"),
    skin(name="female", top="#FFE6D6", bottom="#F2B8A0", outline="#935744", nail="#E8385A", r=8.0, thumb_r=9.0,
         o=3.8, joints=(26, 17, 12), cuff=("bracelet", "#C59BE8", "#8A5CC2", "#FFD54A")),
    skin(name="tattoo", top="#F6C9A0", bottom="#D8956A", outline="#7A4526", nail="#FCE6D2",
         cuff=("sleeve", "#4A6A9C", "#2A3F66"), decal=tattoo_decal, finger_decal=tattoo_fingers),
    skin(name="alien", top="#C8F58A", bottom="#62B83E", outline="#2C5A1A", nail="#E9FFC9", r=8.6, thumb_r=9.4,
         curled=2, joints=(22, 18, 15), pads=True, cuff=("sleeve", "#D6DDE8", "#8C97A8", "#A45CE0"),
         decal=alien_decal),
    skin(name="zombie", top="#C2D0AC", bottom="#819371", outline="#3B4832", nail="#4F3F3F",
         cuff=("torn", "#9C8C74", "#5E5240"), decal=zombie_decal, finger_decal=zombie_fingers),
    skin(name="robot", top="#EEF2F7", bottom="#8D9AAA", outline="#36404C", nail="#C8D2DE", style="robot",
         cuff=("ring", "#5C6878", "#2E3642", "#FFC83A"), decal=robot_decal),
    skin(name="skeleton", top="#FBF6E8", bottom="#D2C7A8", outline="#62583F", nail="#FBF6E8", style="bone",
         r=5.2, thumb_r=5.6, cuff=("torn", "#4A4A5C", "#24242E")),
    skin(name="cartoon", top="#FFFFFF", bottom="#D6DCE8", outline="#363D52", nail=None, r=11.0, thumb_r=11.5,
         curled=2, cuff=("puffy", "#FFFFFF", "#C9D0DE"), decal=glove_decal),
]


# --------------------------------------------------------------------------
# poses

def pose(**kw):
    base = dict(
        rot=0.0, dx=0.0, dy=0.0,           # turn about PINCH (degrees, clockwise), then offset
        index=(186.0, 148.0, 118.0),       # absolute directions of the three index segments
        thumb=(172.0, 200.0),              # thumb segments
        curl=100.0,                        # direction of the curled fingers' second segment
        squeeze=0.0,                       # 0..1, presses the tips together (power)
        strain=0,                          # number of tremble marks drawn
    )
    base.update(kw)
    return base


IDLE = pose()
# the wind-up ends here; power poses build on it
COCKED = pose(rot=7.0, index=(189.0, 146.0, 112.0), thumb=(170.0, 203.0), curl=92.0, squeeze=0.3)
FLICK_OPEN = pose(rot=-20.0, dx=-6.0, dy=-4.0, index=(176.0, 168.0, 160.0), thumb=(150.0, 160.0), curl=110.0)


def lerp_pose(a, b, t):
    out = {}
    for k in a:
        va, vb = a[k], b[k]
        if isinstance(va, tuple):
            out[k] = tuple(x + (y - x) * t for x, y in zip(va, vb))
        elif k == "strain":
            out[k] = vb if t >= 0.5 else va
        else:
            out[k] = va + (vb - va) * t
    return out


def ease(t):
    return t * t * (3 - 2 * t)


def idle_frames():
    out = []
    for i in range(4):
        ph = 2 * math.pi * i / 4
        out.append(pose(dy=1.0 * math.sin(ph), rot=0.8 * math.sin(ph),
                        index=(186 + 1.2 * math.sin(ph), 148 - 1.5 * math.sin(ph), 118),
                        thumb=(172, 200 + 1.5 * math.sin(ph))))
    return out


def windup_frames():
    return [lerp_pose(IDLE, COCKED, ease(i / 5)) for i in range(6)]


def power_frames(m):
    """Tensed pose m (1..5): deeper cock, squeezing fingers, tremble growing with m."""
    base = lerp_pose(COCKED, pose(rot=16.0, index=(192.0, 140.0, 104.0), thumb=(167.0, 208.0), curl=84.0,
                                  squeeze=1.0), (m - 1) / 4)
    base["strain"] = max(0, m - 2)
    rng = K.Rng(100 + m)
    amp = 0.35 * m
    out = []
    for i in range(8):
        p = dict(base)
        p["dx"] = rng.uni(-amp, amp)
        p["dy"] = rng.uni(-amp, amp)
        p["rot"] = base["rot"] + rng.uni(-0.25, 0.25) * m
        out.append(p)
    return out


def flick_frames():
    keys = [COCKED,
            lerp_pose(COCKED, FLICK_OPEN, 0.6),
            FLICK_OPEN,
            pose(rot=-24.0, dx=-8.0, dy=-5.0, index=(174.0, 170.0, 166.0), thumb=(146.0, 156.0), curl=112.0),
            lerp_pose(FLICK_OPEN, IDLE, 0.3),
            lerp_pose(FLICK_OPEN, IDLE, 0.55),
            lerp_pose(FLICK_OPEN, IDLE, 0.8),
            lerp_pose(FLICK_OPEN, IDLE, 0.95)]
    # the coin has left at the release: the index springs straight right away
    return keys[1:] + [IDLE]


# --------------------------------------------------------------------------
# geometry of a posed hand (hand space, before the pose turn)

def chain(start, dirs, lengths):
    pts = [start]
    for a, L in zip(dirs, lengths):
        pts.append(K.polar(pts[-1], L, a))
    return pts


PALM = [(-6, -30), (14, -38), (42, -34), (60, -16), (64, 6), (56, 26), (36, 36), (14, 34), (-2, 22), (-8, 4),
        (-9, -16)]
PALM_DECAL = (30.0, -2.0, 1.0)     # centre and size of the back of the hand, for accessories
CUFF = (66.0, 4.0, 18.0)           # centre and turn of the wrist cuff


def side_geometry(sk, p):
    sq = p["squeeze"]
    j = sk["joints"]
    idx = chain((0.0, -26.0), p["index"], j)
    th = chain((14.0, 22.0), p["thumb"], (22.0, 16.0))
    # squeezing pulls the tips a little toward each other
    idx[-1] = (idx[-1][0], idx[-1][1] + 1.5 * sq)
    th[-1] = (th[-1][0], th[-1][1] - 1.5 * sq)
    curled = []
    knuckles = [(-4.0, -12.0), (-4.0, 0.0), (-1.0, 12.0)][:sk["curled"]]
    for i, kn in enumerate(knuckles):
        curled.append(chain(kn, (178.0 - i * 4, p["curl"] + i * 6), (13.0, 9.0)))
    pinky = None
    if sk["pinky_up"]:
        pinky = chain((12.0, -30.0), (262.0, 256.0, 252.0), (20.0, 14.0, 10.0))
        curled = curled[:2]
    return dict(index=idx, thumb=th, curled=curled, pinky=pinky)


# --------------------------------------------------------------------------
# drawing parts

def tube(s, pts, r, fill, outline, o):
    """A finger-like tube: outline stroke, then the fill stroke."""
    d = K.smooth_path(pts, closed=False, t=0.35) if len(pts) > 2 else K.poly_path(pts, closed=False)
    s.path(d, stroke=outline, sw=2 * r + 2 * o)
    s.path(d, stroke=fill, sw=2 * r)


def finger(s, sk, pts, r, fill, nail=True, back=False):
    o = sk["o"]
    out = sk["outline"]
    style = sk["style"]
    if style == "bone":
        for a, b in zip(pts[:-1], pts[1:]):
            s.line([a, b], out, 2 * r + 2 * o * 0.8)
        for q in pts[1:]:
            s.circle(q[0], q[1], r * 1.35 + o * 0.8, fill=out)
        for a, b in zip(pts[:-1], pts[1:]):
            s.line([a, b], fill, 2 * r)
        for q in pts[1:]:
            s.circle(q[0], q[1], r * 1.35, fill=fill)
        return
    tube(s, pts, r, fill, out, o)
    if style == "robot":
        for q in pts[1:-1]:
            s.circle(q[0], q[1], r * 0.95, fill=s.vgrad(q[1] - r, q[1] + r, "#FFFFFF", "#9AA6B4"), stroke=out,
                     sw=o * 0.6)
            s.circle(q[0], q[1], r * 0.32, fill="#5C6878")
        tip = pts[-1]
        prev = pts[-2]
        m = ((tip[0] + prev[0]) / 2, (tip[1] + prev[1]) / 2)
        s.line([m, tip], "#6E7A8A", 1.4, op=0.8)
        return
    # creases at the joints
    for a, q, b in zip(pts[:-2], pts[1:-1], pts[2:]):
        d = math.atan2(b[1] - a[1], b[0] - a[0]) + math.pi / 2
        c = (q[0] + math.cos(d) * r * 0.15, q[1] + math.sin(d) * r * 0.15)
        s.line([K.polar(c, r * 0.55, math.degrees(d)), K.polar(c, r * 0.05, math.degrees(d))], out, 1.5, op=0.55)
    if sk["finger_decal"] and not back:
        sk["finger_decal"](s, pts, r, sk)
    if sk["pads"]:
        tip = pts[-1]
        s.circle(tip[0], tip[1], r * 1.05, fill=sk["nail"], stroke=out, sw=o * 0.7)
        s.circle(tip[0] - r * 0.3, tip[1] - r * 0.3, r * 0.3, fill="#FFFFFF", op=0.7)
    elif nail and sk["nail"]:
        tip, prev = pts[-1], pts[-2]
        a = math.degrees(math.atan2(tip[1] - prev[1], tip[0] - prev[0]))
        # the nail sits on the outer side of the tip
        nc = K.polar(tip, r * 0.28, a - 90)
        nc = K.polar(nc, -r * 0.15, a)
        long = 1.35 if sk["name"] == "female" else 1.0
        with s.group("rotate(%s %s %s)" % (n(a), n(nc[0]), n(nc[1]))):
            s.ellipse(nc[0] + r * 0.1 * long, nc[1], r * 0.62 * long, r * 0.42, fill=sk["nail"], stroke=out,
                      sw=1.2)
            s.ellipse(nc[0] - r * 0.05, nc[1] - r * 0.14, r * 0.3, r * 0.1, fill="#FFFFFF", op=0.7)


def palm(s, sk, fill, pts=PALM, decal=PALM_DECAL, knuckles=None, wrist=((46.0, 2.0), (0.0, 36.0))):
    o = sk["o"]
    out = sk["outline"]
    if sk["style"] == "bone":
        # metacarpals from a row of wrist points to each knuckle, carpal bones at the wrist
        (wx, wy), (ax, ay) = wrist
        kn = knuckles or []
        br = sk["r"] * 0.62
        starts = []
        for i, q in enumerate(kn):
            t = (i / (len(kn) - 1) - 0.5) if len(kn) > 1 else 0.0
            starts.append((wx + ax * t, wy + ay * t))
        for a, q in zip(starts, kn):
            s.line([a, q], out, 2 * br + 1.6 * o * 0.8)
        for a, q in zip(starts, kn):
            s.line([a, q], fill, 2 * br)
            s.circle(q[0], q[1], sk["r"] * 1.25, fill=fill, stroke=out, sw=o * 0.8)
        k = decal[2]
        for t in (-0.45, -0.15, 0.15, 0.45):
            q = (wx + ax * t * 1.1 + ay * 0.12, wy + ay * t * 1.1 - ax * 0.12)
            s.circle(q[0], q[1], 6.2 * k, fill=fill, stroke=out, sw=o * 0.8)
        return
    t = 0.25 if sk["style"] == "robot" else 0.5
    s.blob(pts, fill=fill, stroke=out, sw=o, t=t)
    cx, cy, k = decal
    if sk["style"] != "robot":
        # the one highlight stroke of the hand: along the back, near the knuckles
        s.curve([(cx - 22 * k, cy - 22 * k), (cx - 4 * k, cy - 30 * k), (cx + 16 * k, cy - 27 * k)], "#FFFFFF",
                3.0 * k, op=0.55)
    else:
        s.path(K.rrect_path(cx - 26 * k, cy - 26 * k, 52 * k, 10 * k, 5 * k), fill="#FFFFFF", op=0.35)
    if sk["decal"]:
        sk["decal"](s, cx, cy, k, sk)


def cuff(s, sk, cx, cy, ang, w=24.0, h=64.0, k=1.0):
    kind, c1, c2 = sk["cuff"][:3]
    extra = sk["cuff"][3] if len(sk["cuff"]) > 3 else None
    o = sk["o"]
    w, h = w * k, h * k
    with s.group("rotate(%s %s %s)" % (n(ang), n(cx), n(cy))):
        x0, y0 = cx - w / 2, cy - h / 2
        g = s.vgrad(y0, y0 + h, c1, c2)
        out = K.darker(c2, 0.45)
        if kind == "torn":
            pts = [(x0, y0 + 6), (x0 + 6, y0), (x0 + w + 6, y0 + 2)]
            for i in range(7):
                pts.append((x0 + w + (6 if i % 2 == 0 else -2), y0 + h * (i + 1) / 7))
            pts += [(x0 + 4, y0 + h), (x0 - 2, y0 + h - 8)]
            for i in range(5, 0, -1):
                pts.append((x0 + (3 if i % 2 else -3), y0 + h * i / 6))
            s.poly(pts, fill=g, stroke=out, sw=o)
            s.line([(x0 + 8, y0 + 10), (x0 + 10, y0 + h - 12)], K.lighter(c1, 0.3), 2.0, op=0.7)
        elif kind == "puffy":
            s.path(K.rrect_path(x0 - 4, y0 - 6, w + 10, h + 12, (w + 10) / 2), fill=g, stroke=sk["outline"], sw=o)
            s.curve([(x0 + 4, y0 + 2), (x0 + 1, cy), (x0 + 4, y0 + h - 2)], sk["outline"], 2.2, op=0.8)
            s.curve([(x0 + w - 2, y0 + 6), (x0 + w + 1, cy), (x0 + w - 2, y0 + h - 6)], "#FFFFFF", 3.0, op=0.8)
        elif kind == "ring":
            s.path(K.rrect_path(x0, y0, w, h, 6), fill=g, stroke=out, sw=o)
            for i in range(3):
                yy = y0 + 8 + i * (h - 16) / 2
                s.line([(x0 + 4, yy), (x0 + w - 4, yy)], extra, 3.0)
            s.line([(x0 + 5, y0 + 4), (x0 + 5, y0 + h - 4)], "#FFFFFF", 2.0, op=0.5)
        else:
            s.path(K.rrect_path(x0, y0, w, h, min(w, h) * 0.4), fill=g, stroke=out, sw=o)
            s.line([(x0 + 6, y0 + 8), (x0 + 6, y0 + h - 8)], "#FFFFFF", 2.6, op=0.55)
            if kind == "sleeve" and extra:
                s.path(K.rrect_path(x0 + w * 0.45, y0 + 2, w * 0.22, h - 4, 2), fill=extra)
            if kind == "sleeve" and not extra:
                s.circle(x0 + w * 0.62, cy + h * 0.22, 3.4 * k, fill="#FFFFFF", stroke=out, sw=1.2)
            if kind == "band":
                s.poly(K.star_points(cx + 2, cy, 11 * k, 4.6 * k, 5, a0=-90 - ang), fill=extra, stroke=out, sw=1.6)
                s.line([(x0 + 3, y0 + 6), (x0 + 3, y0 + h - 6)], extra, 2.6)
                s.line([(x0 + w - 3, y0 + 6), (x0 + w - 3, y0 + h - 6)], extra, 2.6)
            if kind == "studs":
                for i in range(4):
                    yy = y0 + 10 + i * (h - 20) / 3
                    for xx in (x0 + w * 0.3, x0 + w * 0.72):
                        s.circle(xx, yy, 3.4 * k, fill=s.vgrad(yy - 3.4, yy + 3.4, "#FFFFFF", "#8E99A6"),
                                 stroke="#2A2A33", sw=1.0)
            if kind == "bracelet":
                for i in range(7):
                    yy = y0 + 4 + i * (h - 8) / 6
                    s.circle(x0 - 4, yy, 3.6 * k, fill=s.vgrad(yy - 3.6, yy + 3.6, "#FFF3A8", "#D9A21C"),
                             stroke="#8A5E0A", sw=1.0)


def strain_marks(s, sk, count):
    for i in range(count):
        a = -130 + i * 22
        c = (30.0, -4.0)
        p1, p2 = K.polar(c, 54, a), K.polar(c, 66, a)
        s.line([p1, p2], sk["outline"], 3.0, op=0.5)


def draw_side(s, sk, p):
    """One hand frame: the posed hand in hand space, turned and placed in the picture."""
    g = side_geometry(sk, p)
    fill = s.vgrad(-44, 44, sk["top"], sk["bottom"])
    back_fill = s.vgrad(-44, 44, K.mix(sk["top"], sk["bottom"], 0.35), K.darker(sk["bottom"], 0.08))
    big = sk["big"]
    tf = "translate(%s %s) scale(%s)" % (n(ORIGIN[0]), n(ORIGIN[1]), n(SCALE))
    pv = PINCH
    inner = "translate(%s %s) rotate(%s %s %s) translate(%s %s) scale(%s) translate(%s %s)" % (
        n(p["dx"]), n(p["dy"]), n(p["rot"]), n(pv[0]), n(pv[1]), n(pv[0]), n(pv[1]), n(big), n(-pv[0]),
        n(-pv[1]))
    with s.group(tf):
        with s.group(inner):
            if g["pinky"]:
                finger(s, sk, g["pinky"], sk["r"] * 0.85, back_fill, back=True)
            for c in reversed(g["curled"]):
                finger(s, sk, c, sk["r"] * 0.92, back_fill, nail=False, back=True)
            knuckles = [g["index"][0]] + [c[0] for c in g["curled"]] + [g["thumb"][0]]
            palm(s, sk, fill, knuckles=knuckles)
            cuff(s, sk, CUFF[0], CUFF[1], CUFF[2])
            finger(s, sk, g["thumb"], sk["thumb_r"], fill)
            finger(s, sk, g["index"], sk["r"], fill)
            if sk["ring"]:
                a, b = g["index"][0], g["index"][1]
                m = (a[0] + (b[0] - a[0]) * 0.55, a[1] + (b[1] - a[1]) * 0.55)
                d = math.degrees(math.atan2(b[1] - a[1], b[0] - a[0]))
                with s.group("rotate(%s %s %s)" % (n(d), n(m[0]), n(m[1]))):
                    s.rect(m[0] - 3, m[1] - sk["r"] - 1, 6, 2 * sk["r"] + 2, r=2.5, fill=sk["ring"],
                           stroke="#4A525C", sw=1.2)
            strain_marks(s, sk, p["strain"])


def hand_frame(sk, p) -> Svg:
    s = Svg(SIZE, SIZE)
    draw_side(s, sk, p)
    return s


# --------------------------------------------------------------------------
# the store / collection icon: the back of the hand, fingers up, waving

ICON = 200.0


def draw_icon(s, sk):
    c = (ICON / 2, ICON / 2)
    k = 1.02
    fill = s.vgrad(-70, 60, sk["top"], sk["bottom"])
    back_fill = s.vgrad(-70, 60, K.mix(sk["top"], sk["bottom"], 0.35), K.darker(sk["bottom"], 0.08))
    r = sk["r"]
    bones = sk["style"] == "bone"
    palm_pts = [(-30, -18), (-12, -26), (8, -26), (26, -20), (32, 4), (28, 28), (10, 38), (-12, 38), (-28, 28),
                (-34, 6)]
    if sk["big"] > 1:
        palm_pts = [(x * 1.08, y * 1.05) for x, y in palm_pts]
    three = sk["curled"] == 2
    if three:
        kn = [(-18, -22), (0, -26), (18, -22)]
        dirs = [-100, -90, -80]
        lens = [1.0, 1.08, 1.0]
    else:
        kn = [(-22, -20), (-8, -25), (7, -25), (21, -19)]
        dirs = [-102, -93, -85, -74]
        lens = [1.0, 1.08, 1.02, 0.8]
    j = sk["joints"]
    fingers = []
    for i, (p0, d, L) in enumerate(zip(kn, dirs, lens)):
        folded = sk["pinky_up"] and i in (1, 2)      # the horns: middle and ring folded down
        if folded:
            fingers.append(chain(p0, (d, d + 150), (j[0] * 0.5, j[1] * 0.5)))
        else:
            fingers.append(chain(p0, (d, d + 4, d + 8), tuple(x * L for x in j)))
    thumb_pts = chain((-28, 14), (-160, -128), (22, 17))
    with s.group("translate(%s %s) scale(%s)" % (n(c[0] + 4), n(c[1] + 12), n(k))):
        cuff(s, sk, 0, 47, 90, w=22, h=72)
        if sk["pinky_up"]:
            # folded fingers first, so the raised ones stand in front
            for i in (1, 2):
                finger(s, sk, fingers[i], r * 0.95, back_fill, nail=False, back=True)
        palm(s, sk, fill, pts=palm_pts, decal=(0, 8, 0.85), knuckles=[thumb_pts[0]] + [f[0] for f in fingers],
             wrist=((0.0, 30.0), (40.0, 0.0)))
        for i, f in enumerate(fingers):
            if sk["pinky_up"] and i in (1, 2):
                continue
            finger(s, sk, f, r * (0.9 if i == len(fingers) - 1 and not three else 1.0), fill)
        finger(s, sk, thumb_pts, sk["thumb_r"], fill)
        if sk["ring"]:
            a, b = fingers[0][0], fingers[0][1]
            m = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
            s.rect(m[0] - r - 1, m[1] - 3, 2 * r + 2, 6, r=2.5, fill=sk["ring"], stroke="#4A525C", sw=1.2)
        if bones:
            pass


def icon_frame(sk) -> Svg:
    s = Svg(ICON, ICON)
    draw_icon(s, sk)
    return s


# --------------------------------------------------------------------------
# the aiming sector and the aim arrow

SECTOR_R = 330.0
# The game draws the sector at the hand + (-12, 94), scale 1.1; the waiting
# coin's centre is at the hand + (-66.04, 1.83). The origin lies this far from
# the apex (picture units), so the fan opens from the coin.
SECTOR_ORIGIN_FROM_APEX = ((66.04 - 12) / 1.1, (94 - 1.83) / 1.1)


def sector_frame():
    pad = 6.0
    half = SECTOR_R * math.sin(math.radians(45))
    w = 2 * half + 2 * pad
    h = SECTOR_R + 2 * pad
    s = Svg(math.ceil(w), math.ceil(h))
    apex = (s.w / 2, pad)

    def fan(r, a0=45.0, a1=135.0):
        p0, p1 = K.polar(apex, r, a0), K.polar(apex, r, a1)
        return "M%s %s L%s %s A%s %s 0 0 1 %s %s Z" % (n(apex[0]), n(apex[1]), n(p0[0]), n(p0[1]), n(r), n(r),
                                                       n(p1[0]), n(p1[1]))
    g = s.rad(apex[0], apex[1], SECTOR_R, [(0, "#FFFFFF", 0.0), (0.5, "#FFFFFF", 0.06), (0.5, "#FFF3A8", 0.14),
                                           (1, "#FFD54A", 0.38)])
    s.path(fan(SECTOR_R), fill=g)
    # the no-power zone ends at half the radius: a dashed arc marks it
    p0, p1 = K.polar(apex, SECTOR_R / 2, 45), K.polar(apex, SECTOR_R / 2, 135)
    s.path("M%s %s A%s %s 0 0 1 %s %s" % (n(p0[0]), n(p0[1]), n(SECTOR_R / 2), n(SECTOR_R / 2), n(p1[0]), n(p1[1])),
           stroke="#FFFFFF", sw=4, op=0.5, stroke_dasharray="14 12")
    s.path(fan(SECTOR_R - 2), stroke="#FFFFFF", sw=4, op=0.55)
    return s, apex


def arrow_frame():
    """The aim arrow. The game draws it at angle (direction - 210), so the picture points at 210 degrees
    (down-left); turned by the game it points along the drag, away from the hand. Origin at the tail."""
    L = 130.0
    s = Svg(128, 84)
    tail = (118.0, 10.0)
    a = 210.0
    # screen direction 210 deg counterclockwise with y down: (cos 210, -sin 210)
    ux, uy = math.cos(math.radians(a)), -math.sin(math.radians(a))
    px, py = -uy, ux

    def at(t, w):
        return (tail[0] + ux * t + px * w, tail[1] + uy * t + py * w)
    shaft_w, head_w, head_l = 9.0, 22.0, 40.0
    pts = [at(4, -shaft_w * 0.6), at(L - head_l, -shaft_w), at(L - head_l - 4, -head_w), at(L, 0),
           at(L - head_l - 4, head_w), at(L - head_l, shaft_w), at(4, shaft_w * 0.6)]
    g = s.lin(tail[0], tail[1], at(L, 0)[0], at(L, 0)[1], [(0, "#FFF3A8", 0.5), (0.5, "#FFD54A"), (1, "#F2A818")])
    s.blob(pts, fill=g, stroke="#8A5A06", sw=3.6, t=0.12)
    s.line([at(18, -2.5), at(L - head_l - 6, -4.5)], "#FFFFFF", 2.4, op=0.75)
    return s, tail


# --------------------------------------------------------------------------

POSES = {
    "idle_0": idle_frames,
    "action_0": windup_frames,
    "action_1": flick_frames,
}
for _m in range(1, 6):
    POSES["idle_1_power_%d" % _m] = (lambda m=_m: power_frames(m))


def main():
    index = {}
    for k, sk in enumerate(SKINS):
        for pname, make in POSES.items():
            name = "spr_hand_%s_s%d" % (pname, k)
            K.write_sprite(name, [hand_frame(sk, p) for p in make()])
            index[name] = K.entry(ORIGIN, "Aiming hand, skin %d (%s), pose %s. Origin = hand pivot; the waiting coin's "
                                          "centre is at (-66.04, +1.83) from it." % (k, sk["name"], pname))
    K.write_sprite("spr_hand_skins", [icon_frame(sk) for sk in SKINS])
    index["spr_hand_skins"] = K.entry([ICON / 2, ICON / 2], "Hand skin icons for the store and the collection, one "
                                      "frame per hand skin: " + ", ".join("%d %s" % (i, s["name"])
                                                                          for i, s in enumerate(SKINS)) + ".")
    sec, apex = sector_frame()
    K.write_sprite("spr_sector", [sec])
    origin = (apex[0] + SECTOR_ORIGIN_FROM_APEX[0], apex[1] + SECTOR_ORIGIN_FROM_APEX[1])
    index["spr_sector"] = K.entry(origin, "Aiming sector: a translucent quarter fan of radius 330 opening downward "
                                          "(225 to 315 degrees) with a dashed arc at half the radius (the no-power "
                                          "limit); the origin lies right of and below the apex, so that drawn at "
                                          "the hand + (-12, 94) at scale 1.1 the fan opens from the waiting coin.")
    arr, tail = arrow_frame()
    K.write_sprite("spr_strelochka", [arr])
    index["spr_strelochka"] = K.entry(tail, "Aim arrow, gold. The picture points at 210 degrees (down-left) so that "
                                            "the game's angle (strelochka_direction - 210) makes it point along the "
                                            "drag; origin at its tail.")
    K.update_index(index)


if __name__ == "__main__":
    main()
