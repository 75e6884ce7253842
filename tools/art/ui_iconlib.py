"""Icon drawings shared by the interface sprites.

Every icon is drawn into a box of side `s` centred at (cx, cy); shapes are
written in unit coordinates (-0.5 .. 0.5 across the box) through `U`.
White icons (the symbols on buttons) take the outline colour of the button
they sit on and a `hole` colour for see-through parts (the button's middle
colour). Coloured icons (coins, tokens, trophies, locks) carry their own
palette.
"""

import math
import re

from ui_kit import (COIN, COIN_OUT, WHITE, WOOD_OUT, arc_d, circle, darker, ellipse, f, lighter, line, path, poly,
                    polar, rect, star_points, transformed)

ICON_TOP, ICON_BOTTOM = "#FFFFFF", "#D5E1F2"   # the white symbols' gradient


class U:
    """Maps unit coordinates of an icon box onto the canvas."""

    def __init__(self, cx, cy, s):
        self.cx, self.cy, self.k = cx, cy, s

    def x(self, v):
        return self.cx + v * self.k

    def y(self, v):
        return self.cy + v * self.k

    def p(self, x, y):
        return (self.x(x), self.y(y))

    def ps(self, points):
        return [self.p(x, y) for x, y in points]

    def len(self, v):
        return v * self.k

    def rect(self, x, y, w, h, r=0):
        return rect(self.x(x), self.y(y), w * self.k, h * self.k, r * self.k)

    def circle(self, x, y, r):
        return circle(self.x(x), self.y(y), r * self.k)

    def ellipse(self, x, y, rx, ry):
        return ellipse(self.x(x), self.y(y), rx * self.k, ry * self.k)

    def poly(self, points):
        return poly(self.ps(points))

    def line(self, points):
        return line(self.ps(points))

    def d(self, d):
        """Map path data written in unit coordinates (absolute M L H V C Q A Z only)."""
        toks = re.findall(r"[MLHVCQAZ]|-?\d*\.?\d+(?:e-?\d+)?", d)
        out, i, cmd = [], 0, None
        while i < len(toks):
            t = toks[i]
            if t.isalpha():
                cmd = t
                out.append(t)
                i += 1
                continue
            if cmd in "MLCQ":
                out += [f(self.x(float(toks[i]))), f(self.y(float(toks[i + 1])))]
                i += 2
            elif cmd == "H":
                out.append(f(self.x(float(t))))
                i += 1
            elif cmd == "V":
                out.append(f(self.y(float(t))))
                i += 1
            elif cmd == "A":
                rx, ry, a, la, sw, x, y = (float(v) for v in toks[i:i + 7])
                out += [f(rx * self.k), f(ry * self.k), f(a), str(int(la)), str(int(sw)), f(self.x(x)), f(self.y(y))]
                i += 7
            else:
                raise ValueError("unsupported path command " + str(cmd))
        return " ".join(out)

    def path(self, d):
        return path(self.d(d))


def white(c, u):
    """The white symbol gradient across the icon box."""
    return c.vgrad(u.y(-0.45), u.y(0.45), ICON_TOP, ICON_BOTTOM)


def isw(s):
    """Outline width of a symbol in a box of side s."""
    return max(2.0, s * 0.055)


# ---------------------------------------------------------------- white symbols


def gear(c, cx, cy, s, out, hole):
    u = U(cx, cy, s)
    n, ro, ri = 8, 0.45, 0.34
    ptl = []
    for i in range(n):
        a = i * 360.0 / n
        ptl += [polar(0, 0, ri, a - 17), polar(0, 0, ro, a - 10), polar(0, 0, ro, a + 10), polar(0, 0, ri, a + 17)]
    sw = isw(s)
    c.body(u.poly(ptl), white(c, u), out, sw)
    c.fill(u.circle(0, 0, 0.15), hole)
    c.stroke(u.circle(0, 0, 0.15), out, sw)


def cup(c, cx, cy, s, out, hole, star="#FFD54A"):
    u = U(cx, cy, s)
    sw = isw(s)
    handles = [(u.path("M -0.28 -0.30 C -0.50 -0.30 -0.50 -0.02 -0.22 -0.02"), u.len(0.075)),
               (u.path("M 0.28 -0.30 C 0.50 -0.30 0.50 -0.02 0.22 -0.02"), u.len(0.075))]
    shapes = [u.path("M -0.31 -0.42 H 0.31 V -0.20 Q 0.31 0.13 0 0.15 Q -0.31 0.13 -0.31 -0.20 Z"),
              u.rect(-0.06, 0.10, 0.12, 0.18),
              u.rect(-0.23, 0.25, 0.46, 0.15, 0.04)]
    c.body(shapes, white(c, u), out, sw, lines=handles)
    pts_ = [u.p(x, y) for x, y in star_points(0, -0.15, 0.14, 0.06)]
    c.body(poly(pts_), star, darker(star, 0.45), sw * 0.6)


def bag(c, cx, cy, s, out, hole):
    u = U(cx, cy, s)
    sw = isw(s)
    handle = [(u.path("M -0.17 -0.16 V -0.24 A 0.17 0.17 0 0 1 0.17 -0.24 V -0.16"), u.len(0.075))]
    c.body(u.poly([(-0.33, -0.18), (0.33, -0.18), (0.39, 0.42), (-0.39, 0.42)]), white(c, u), out, sw,
           lines=handle)
    c.fill([u.circle(-0.17, -0.09, 0.045), u.circle(0.17, -0.09, 0.045)], out)
    coin = u.circle(0, 0.15, 0.13)
    c.body(coin, c.vgrad(u.y(0.02), u.y(0.28), COIN[0], COIN[2]), COIN_OUT, sw * 0.6)
    c.fill(u.circle(0, 0.15, 0.06), COIN[1])


def album(c, cx, cy, s, out, hole):
    u = U(cx, cy, s)
    sw = isw(s)
    tiles = [(-0.43, -0.43), (0.03, -0.43), (-0.43, 0.03), (0.03, 0.03)]
    c.body([u.rect(x, y, 0.40, 0.40, 0.08) for x, y in tiles], white(c, u), out, sw)
    # one thing per tile: a coin, a star, a hand-ish dot and a room-ish square
    c.body(u.circle(-0.23, -0.23, 0.11), c.vgrad(u.y(-0.34), u.y(-0.12), COIN[0], COIN[2]), COIN_OUT, sw * 0.5)
    c.fill(poly([u.p(x, y) for x, y in star_points(0.23, -0.22, 0.13, 0.055)]), hole)
    c.fill(u.circle(-0.23, 0.23, 0.1), hole)
    c.fill(u.rect(0.13, 0.13, 0.2, 0.2, 0.04), hole)


def podium(c, cx, cy, s, out, hole, star="#FFD54A"):
    u = U(cx, cy, s)
    sw = isw(s)
    c.body([u.rect(-0.16, -0.08, 0.32, 0.5, 0.03), u.rect(-0.46, 0.08, 0.32, 0.34, 0.03),
            u.rect(0.14, 0.18, 0.32, 0.24, 0.03)], white(c, u), out, sw)
    c.stroke([u.line([(-0.15, 0.09), (-0.15, 0.41)]), u.line([(0.15, 0.19), (0.15, 0.41)])], out, sw * 0.8)
    c.body(poly([u.p(x, y) for x, y in star_points(0, -0.3, 0.17, 0.075)]), star, darker(star, 0.45), sw * 0.7)


def house(c, cx, cy, s, out, hole):
    u = U(cx, cy, s)
    sw = isw(s)
    c.body([u.poly([(-0.46, -0.02), (0, -0.44), (0.46, -0.02)]), u.rect(-0.33, -0.12, 0.66, 0.54, 0.04),
            u.rect(0.17, -0.38, 0.12, 0.22)], white(c, u), out, sw)
    c.fill(u.rect(-0.1, 0.12, 0.2, 0.3, 0.06), hole)
    c.stroke(u.rect(-0.1, 0.12, 0.2, 0.3, 0.06), out, sw * 0.8)


def arrow_left(c, cx, cy, s, out, hole):
    u = U(cx, cy, s)
    c.body([u.rect(-0.12, -0.13, 0.54, 0.26, 0.06), u.poly([(-0.44, 0), (-0.04, -0.38), (-0.04, 0.38)])],
           white(c, u), out, isw(s))


def arrow_right(c, cx, cy, s, out, hole):
    u = U(cx, cy, s)
    c.body([u.rect(-0.42, -0.13, 0.54, 0.26, 0.06), u.poly([(0.44, 0), (0.04, -0.38), (0.04, 0.38)])],
           white(c, u), out, isw(s))


def retry(c, cx, cy, s, out, hole):
    u = U(cx, cy, s)
    r, a0, a1 = 0.28, 20, 290
    arcs = [(path(arc_d(cx, cy, u.len(r), a0, a1)), u.len(0.13))]
    ex, ey = polar(0, 0, r, a1)
    t = math.radians(a1 + 90)       # direction of travel at the end of the arc
    tx, ty = math.cos(t), math.sin(t)
    nx, ny = math.cos(math.radians(a1)), math.sin(math.radians(a1))
    head = [(ex + tx * 0.2, ey + ty * 0.2), (ex + nx * 0.19 - tx * 0.04, ey + ny * 0.19 - ty * 0.04),
            (ex - nx * 0.19 - tx * 0.04, ey - ny * 0.19 - ty * 0.04)]
    c.body(u.poly(head), white(c, u), out, isw(s), lines=arcs)


def speaker(c, cx, cy, s, out, hole, waves=True):
    u = U(cx, cy, s)
    lines_ = []
    if waves:
        lines_ = [(path(arc_d(u.x(0.02), cy, u.len(0.19), -48, 48)), u.len(0.075)),
                  (path(arc_d(u.x(0.02), cy, u.len(0.34), -48, 48)), u.len(0.075))]
    c.body([u.rect(-0.44, -0.14, 0.22, 0.28, 0.03), u.poly([(-0.26, -0.14), (0.0, -0.38), (0.0, 0.38), (-0.26, 0.14)])],
           white(c, u), out, isw(s), lines=lines_)


def note(c, cx, cy, s, out, hole):
    u = U(cx, cy, s)
    heads = [transformed(u.ellipse(-0.21, 0.27, 0.15, 0.11), "rotate(-20 %s %s)" % (f(u.x(-0.21)), f(u.y(0.27)))),
             transformed(u.ellipse(0.25, 0.17, 0.15, 0.11), "rotate(-20 %s %s)" % (f(u.x(0.25)), f(u.y(0.17))))]
    c.body(heads + [u.rect(-0.1, -0.3, 0.075, 0.56), u.rect(0.355, -0.42, 0.075, 0.58),
                    u.poly([(-0.1, -0.30), (0.43, -0.42), (0.43, -0.25), (-0.1, -0.13)])],
           white(c, u), out, isw(s))


def vibration(c, cx, cy, s, out, hole):
    u = U(cx, cy, s)
    zz = [(u.line([(-0.29, -0.22), (-0.39, -0.11), (-0.29, 0), (-0.39, 0.11), (-0.29, 0.22)]), u.len(0.065)),
          (u.line([(0.29, -0.22), (0.39, -0.11), (0.29, 0), (0.39, 0.11), (0.29, 0.22)]), u.len(0.065))]
    c.body(u.rect(-0.17, -0.38, 0.34, 0.76, 0.08), white(c, u), out, isw(s), lines=zz)
    c.fill(u.rect(-0.11, -0.29, 0.22, 0.48, 0.03), hole)
    c.fill(u.circle(0, 0.28, 0.035), out)


def play(c, cx, cy, s, out, hole):
    u = U(cx, cy, s)
    c.body(u.poly([(-0.24, -0.36), (0.40, 0), (-0.24, 0.36)]), white(c, u), out, isw(s) * 1.2)


def check(c, cx, cy, s, out, hole, paint=None):
    u = U(cx, cy, s)
    c.body([], paint or white(c, u), out, isw(s),
           lines=[(u.line([(-0.34, 0.02), (-0.1, 0.26), (0.36, -0.26)]), u.len(0.17))])


def cross(c, cx, cy, s, out, hole):
    u = U(cx, cy, s)
    c.body([], white(c, u), out, isw(s), lines=[(u.line([(-0.28, -0.28), (0.28, 0.28)]), u.len(0.17)),
                                              (u.line([(0.28, -0.28), (-0.28, 0.28)]), u.len(0.17))])


def plus(c, cx, cy, s, out, hole):
    u = U(cx, cy, s)
    c.body([], white(c, u), out, isw(s), lines=[(u.line([(-0.32, 0), (0.32, 0)]), u.len(0.18)),
                                              (u.line([(0, -0.32), (0, 0.32)]), u.len(0.18))])


def question(c, cx, cy, s, out, hole):
    u = U(cx, cy, s)
    c.body([u.circle(0, 0.33, 0.095)], white(c, u), out, isw(s),
           lines=[(u.path("M -0.2 -0.15 C -0.2 -0.43 0.23 -0.45 0.23 -0.18 C 0.23 0.0 0.0 -0.02 0.0 0.14"),
                   u.len(0.15))])


def info(c, cx, cy, s, out, hole):
    u = U(cx, cy, s)
    c.body([u.circle(0, -0.27, 0.1), u.rect(-0.085, -0.11, 0.17, 0.48, 0.06)], white(c, u), out, isw(s))


def chevron_down(c, cx, cy, s, out, hole):
    u = U(cx, cy, s)
    c.body([], white(c, u), out, isw(s), lines=[(u.line([(-0.3, -0.12), (0, 0.18), (0.3, -0.12)]), u.len(0.16))])


def swap(c, cx, cy, s, out, hole):
    """Two arrows, up and down: 'change the choice'."""
    u = U(cx, cy, s)
    c.body([u.poly([(-0.2, -0.44), (-0.42, -0.14), (0.02, -0.14)]), u.rect(-0.28, -0.18, 0.16, 0.5, 0.04),
            u.poly([(0.2, 0.44), (0.42, 0.14), (-0.02, 0.14)]), u.rect(0.12, -0.32, 0.16, 0.5, 0.04)],
           white(c, u), out, isw(s))


def gamepad(c, cx, cy, s, out, hole):
    u = U(cx, cy, s)
    c.body([u.rect(-0.44, -0.22, 0.88, 0.38, 0.17), u.circle(-0.27, 0.12, 0.19), u.circle(0.27, 0.12, 0.19)],
           white(c, u), out, isw(s))
    c.fill([u.rect(-0.34, -0.05, 0.2, 0.07, 0.02), u.rect(-0.275, -0.115, 0.07, 0.2, 0.02)], hole)
    c.fill([u.circle(0.2, -0.06, 0.05), u.circle(0.31, 0.04, 0.05)], hole)


def clock(c, cx, cy, s, out, hole):
    u = U(cx, cy, s)
    sw = isw(s)
    c.body(u.circle(0, 0, 0.42), white(c, u), out, sw)
    c.stroke([u.line([(0, 0), (0, -0.27)]), u.line([(0, 0), (0.19, 0.06)])], out, u.len(0.07))
    c.fill(u.circle(0, 0, 0.06), out)


def list_icon(c, cx, cy, s, out, hole):
    u = U(cx, cy, s)
    rows = [-0.3, 0, 0.3]
    c.body([u.circle(-0.32, y, 0.09) for y in rows] + [u.rect(-0.16, y - 0.07, 0.56, 0.14, 0.07) for y in rows],
           white(c, u), out, isw(s))


def exit_door(c, cx, cy, s, out, hole):
    u = U(cx, cy, s)
    sw = isw(s)
    c.body(u.rect(-0.42, -0.42, 0.5, 0.84, 0.05), white(c, u), out, sw)
    c.fill(u.rect(-0.33, -0.33, 0.32, 0.66, 0.03), hole)
    c.fill(u.circle(-0.09, 0.03, 0.04), out)
    c.body([u.rect(-0.06, -0.09, 0.3, 0.18, 0.04), u.poly([(0.46, 0), (0.18, -0.24), (0.18, 0.24)])],
           white(c, u), out, sw)


def no_wifi(c, cx, cy, s, out, hole, slash="#F26B5B"):
    u = U(cx, cy, s)
    sw = isw(s)
    base = (u.x(0), u.y(0.3))
    arcs = [(path(arc_d(base[0], base[1], u.len(r), 225, 315)), u.len(0.085)) for r in (0.2, 0.38, 0.56)]
    c.body([u.circle(0, 0.3, 0.085)], white(c, u), out, sw, lines=arcs)
    c.body([], c.vgrad(u.y(-0.4), u.y(0.4), slash, darker(slash, 0.25)), darker(slash, 0.45), sw,
           lines=[(u.line([(-0.36, -0.36), (0.36, 0.38)]), u.len(0.1))])


def slash(c, cx, cy, s, colour="#F26B5B"):
    """A red 'off' bar across an icon."""
    u = U(cx, cy, s)
    c.body([], c.vgrad(u.y(-0.4), u.y(0.4), colour, darker(colour, 0.25)), darker(colour, 0.45), isw(s),
           lines=[(u.line([(-0.38, -0.38), (0.38, 0.38)]), u.len(0.11))])


WHITE_ICONS = {
    "gear": gear, "cup": cup, "bag": bag, "album": album, "podium": podium, "house": house,
    "arrow_left": arrow_left, "arrow_right": arrow_right, "retry": retry, "speaker": speaker, "note": note,
    "vibration": vibration, "play": play, "check": check, "cross": cross, "plus": plus, "question": question,
    "info": info, "chevron_down": chevron_down, "swap": swap, "gamepad": gamepad, "clock": clock,
    "list": list_icon, "exit_door": exit_door, "no_wifi": no_wifi,
}


# ---------------------------------------------------------------- coloured pictures


def coin_face(c, cx, cy, r, star=True, sw=None):
    """A gold coin seen face-on (the house coin palette)."""
    sw = sw if sw is not None else max(2.0, r * 0.09)
    ri = r - sw
    c.body(circle(cx, cy, ri), c.lin(0, cy - ri, 0, cy + ri, [(0, COIN[0]), (0.45, COIN[1]), (1, COIN[2])]),
           COIN_OUT, sw)
    c.stroke(circle(cx, cy, ri * 0.74), darker(COIN[2], 0.1), max(1.5, ri * 0.07), 0.75)
    if star:
        sp = star_points(cx, cy + ri * 0.02, ri * 0.44, ri * 0.19)
        c.fill(poly(sp), c.lin(0, cy - ri * 0.45, 0, cy + ri * 0.45, [(0, COIN[1]), (1, COIN[2])]))
        c.stroke(poly(sp), darker(COIN[2], 0.15), max(1.2, ri * 0.04), 0.8)
    c.highlight(arc_d(cx, cy, ri * 0.86, 205, 262), max(1.5, ri * 0.1), 0.7)


def coin_edge(c, cx, cy, w, h, sw=None):
    """A coin seen edge-on (a flat rounded bar) for stacks."""
    sw = sw if sw is not None else max(2.0, h * 0.12)
    x, y = cx - w / 2 + sw, cy - h / 2 + sw
    g = c.lin(0, y, 0, y + h - 2 * sw, [(0, COIN[0]), (0.5, COIN[1]), (1, COIN[2])])
    c.body(rect(x, y, w - 2 * sw, h - 2 * sw, (h - 2 * sw) / 2), g, COIN_OUT, sw)
    c.stroke(path("M%s %s H%s" % (f(x + h * 0.4), f(y + (h - 2 * sw) * 0.3), f(x + w - 2 * sw - h * 0.4))),
             WHITE, max(1.5, h * 0.08), 0.6)


def coin_stack(c, cx, bottom, w, h, n, lean=0.0):
    """n edge-on coins stacked up from y = bottom; lean shifts each coin sideways."""
    for i in range(n):
        coin_edge(c, cx + lean * i, bottom - h / 2 - i * (h * 0.78), w, h)


def star_shape(c, cx, cy, r, fill="#FFD54A", sw=None, inner=0.45, rot=-90):
    sw = sw if sw is not None else max(2.0, r * 0.12)
    sp = star_points(cx, cy, r - sw, (r - sw) * inner, 5, rot)
    c.body(poly(sp), c.vgrad(cy - r, cy + r, lighter(fill, 0.35), darker(fill, 0.12)), darker(fill, 0.5), sw)


def sparkle(c, cx, cy, r, colour=WHITE, opacity=1.0):
    """A four-pointed glint."""
    pts_ = []
    for i in range(8):
        rr = r if i % 2 == 0 else r * 0.28
        pts_.append(polar(cx, cy, rr, -90 + i * 45))
    c.fill(poly(pts_), colour, opacity)


def lock(c, cx, cy, s):
    """A padlock: gold body, steel shackle."""
    u = U(cx, cy, s)
    sw = max(2.0, s * 0.06)
    steel_out = "#3D4A66"
    shackle = [(u.path("M -0.24 -0.02 V -0.17 A 0.24 0.24 0 0 1 0.24 -0.17 V -0.02"), u.len(0.12))]
    c.body([], c.vgrad(u.y(-0.45), u.y(0), "#F2F6FC", "#98A6C0"), steel_out, sw, lines=shackle)
    body_ = u.rect(-0.38, -0.06, 0.76, 0.52, 0.1)
    c.body(body_, c.vgrad(u.y(-0.06), u.y(0.46), "#FFE27A", "#D99A14"), "#7A4B06", sw)
    c.fill([u.circle(0, 0.14, 0.075), u.poly([(-0.045, 0.16), (0.045, 0.16), (0.07, 0.33), (-0.07, 0.33)])],
           "#6B4306")
    c.highlight(u.d("M -0.26 0.03 H 0.26"), u.len(0.05), 0.6)


def trophy(c, cx, cy, s, pair=("#FFE98A", "#E09A12"), out="#7A4B06", star=True):
    """A gold cup (the achievements trophy)."""
    u = U(cx, cy, s)
    sw = max(2.0, s * 0.05)
    g = c.vgrad(u.y(-0.45), u.y(0.45), pair[0], pair[1])
    handles = [(u.path("M -0.28 -0.32 C -0.52 -0.32 -0.5 0.0 -0.2 0.0"), u.len(0.07)),
               (u.path("M 0.28 -0.32 C 0.52 -0.32 0.5 0.0 0.2 0.0"), u.len(0.07))]
    c.body([u.path("M -0.32 -0.44 H 0.32 V -0.22 Q 0.32 0.13 0 0.15 Q -0.32 0.13 -0.32 -0.22 Z"),
            u.rect(-0.07, 0.1, 0.14, 0.17), u.rect(-0.2, 0.22, 0.4, 0.1, 0.02), u.rect(-0.27, 0.3, 0.54, 0.15, 0.04)],
           g, out, sw, lines=handles)
    c.fill(u.rect(-0.3, -0.44, 0.6, 0.07, 0.02), lighter(pair[0], 0.4), 0.8)
    if star:
        sp = [u.p(x, y) for x, y in star_points(0, -0.16, 0.15, 0.065)]
        c.fill(poly(sp), lighter(pair[0], 0.55))
        c.stroke(poly(sp), darker(pair[1], 0.2), sw * 0.5)
    c.highlight(u.d("M -0.22 -0.3 Q -0.22 -0.04 -0.08 0.04"), u.len(0.05), 0.6)


def heart(c, cx, cy, s, pair=("#FF7A7A", "#D2303A")):
    u = U(cx, cy, s)
    d = "M 0 0.42 C -0.22 0.26 -0.46 0.06 -0.46 -0.14 C -0.46 -0.34 -0.3 -0.44 -0.16 -0.44 C -0.06 -0.44 0 -0.36 0 -0.3 " \
        "C 0 -0.36 0.06 -0.44 0.16 -0.44 C 0.3 -0.44 0.46 -0.34 0.46 -0.14 C 0.46 0.06 0.22 0.26 0 0.42 Z"
    c.body(u.path(d), c.vgrad(u.y(-0.44), u.y(0.42), pair[0], pair[1]), darker(pair[1], 0.3), max(2.0, s * 0.05))
    c.highlight(u.d("M -0.32 -0.2 Q -0.3 -0.34 -0.16 -0.34"), u.len(0.06), 0.7)


def gift(c, cx, cy, s, box=("#FFE27A", "#E0A21C"), ribbon=("#FF7A7A", "#C8333A")):
    u = U(cx, cy, s)
    sw = max(2.0, s * 0.05)
    out = "#7A4B06"
    rout = darker(ribbon[1], 0.3)
    rg = c.vgrad(u.y(-0.45), u.y(0.45), ribbon[0], ribbon[1])
    c.body([u.ellipse(-0.15, -0.32, 0.15, 0.1), u.ellipse(0.15, -0.32, 0.15, 0.1)], rg, rout, sw)
    c.body([u.rect(-0.36, -0.06, 0.72, 0.5, 0.05), u.rect(-0.43, -0.24, 0.86, 0.2, 0.05)],
           c.vgrad(u.y(-0.24), u.y(0.44), box[0], box[1]), out, sw)
    c.fill([u.rect(-0.075, -0.24, 0.15, 0.68)], rg)
    c.stroke(u.line([(-0.36, -0.05), (0.36, -0.05)]), out, sw * 0.7)
    c.fill(u.circle(0, -0.28, 0.07), ribbon[1])


# ---------------------------------------------------------------- tokens


TOKEN_KINDS = {
    # kind: (rim pair, emblem)
    "gold": (("#FFE98A", "#E0A21C"), "gold"),
    "rebuild": (("#A9EEF2", "#3FA9B8"), "rebuild"),     # the mode colour 127, 211, 218
    "five": (("#FFD68C", "#E58A1E"), "five"),            # the mode colour 252, 180, 70
    "shelf": (("#A8E68A", "#4E9E3A"), "shelf"),
}


def token(c, cx, cy, r, kind):
    """A round token medallion of radius r with the item's emblem."""
    if kind == "gold":
        coin_face(c, cx, cy, r)
        return
    pair, _ = TOKEN_KINDS[kind]
    sw = max(2.0, r * 0.08)
    out = darker(pair[1], 0.35)
    ri = r - sw
    c.body(circle(cx, cy, ri), c.vgrad(cy - ri, cy + ri, pair[0], pair[1]), out, sw)
    # the inner face, a shade darker, with a bevel ring
    c.fill(circle(cx, cy, ri * 0.8), c.vgrad(cy - ri, cy + ri, darker(pair[1], 0.05), lighter(pair[0], 0.1)))
    c.stroke(circle(cx, cy, ri * 0.8), out, max(1.2, sw * 0.5), 0.7)
    s = ri * 1.6
    u = U(cx, cy, s)
    if kind == "rebuild":
        # a small coin pyramid (three edge-on coins) under a circular arrow
        cw, ch = s * 0.34, s * 0.15
        for (dx, dy) in ((-0.17, 0.22), (0.17, 0.22), (0.0, 0.1)):
            coin_edge(c, u.x(dx), u.y(dy), cw, ch)
        arc_ = (path(arc_d(cx, u.y(0.02), u.len(0.3), 195, 345)), u.len(0.075))
        ex, ey = polar(0, 0.02, 0.3, 345)
        head = [(ex + 0.13 * math.cos(math.radians(75)), ey + 0.13 * math.sin(math.radians(75))),
                (ex + 0.12 * math.cos(math.radians(345)), ey + 0.12 * math.sin(math.radians(345))),
                (ex - 0.12 * math.cos(math.radians(345)), ey - 0.12 * math.sin(math.radians(345)))]
        c.body(u.poly(head), c.vgrad(u.y(-0.4), u.y(0), "#FFFFFF", "#D5E1F2"), out, max(1.5, sw * 0.55),
               lines=[arc_])
    elif kind == "five":
        # five coins fanned like a hand of cards: five more shots
        for a in (-162, -126, -90, -54, -18):
            px, py = polar(0, 0.2, 0.22, a)
            coin_face(c, u.x(px), u.y(py), u.len(0.17), star=False, sw=max(1.5, u.len(0.03)))
        coin_face(c, u.x(0), u.y(0.16), u.len(0.19), star=True, sw=max(1.5, u.len(0.032)))
    elif kind == "shelf":
        # a wooden shelf plank with a coin standing on it
        wsw = max(1.5, u.len(0.03))
        coin_face(c, u.x(0), u.y(-0.08), u.len(0.2), star=True, sw=wsw)
        c.body([u.rect(-0.36, 0.12, 0.72, 0.12, 0.03)], c.vgrad(u.y(0.12), u.y(0.24), "#D9A066", "#8F5A2E"),
               WOOD_OUT, wsw)
        c.body([u.poly([(-0.28, 0.22), (-0.16, 0.22), (-0.22, 0.36)]), u.poly([(0.28, 0.22), (0.16, 0.22), (0.22, 0.36)])],
               "#8F5A2E", WOOD_OUT, wsw)
    c.highlight(arc_d(cx, cy, ri * 0.9, 205, 255), max(1.5, ri * 0.08), 0.6)


def token_pile(c, cx, cy, r, kind):
    """Three tokens piled up: 'the largest purchase'."""
    token(c, cx - r * 0.62, cy + r * 0.32, r * 0.82, kind)
    token(c, cx + r * 0.62, cy + r * 0.32, r * 0.82, kind)
    token(c, cx, cy - r * 0.28, r * 0.9, kind)


# ---------------------------------------------------------------- hands

GLOVE = ("#FFFFFF", "#D3DDEE")
GLOVE_OUT = "#34456B"
SKIN = ("#FFE2C6", "#EDAE7E")
SKIN_OUT = "#8A4B2A"


def pointing_hand(c, cx, cy, s, angle=0.0, mirror=False, pair=GLOVE, out=GLOVE_OUT, cuff=None, stitches=True):
    """A cartoon hand pointing its index finger up (before `angle`, degrees clockwise).

    (cx, cy) is the fingertip; s is the hand's height. The hand is drawn in
    unit coordinates (fingertip at 0,0, wrist at about 0,1) inside a group
    transform, so the strokes scale with it. cuff: colour pair of a sleeve
    cuff at the wrist, or None for a glove cuff in the hand's own colour.
    """
    sx = -1 if mirror else 1
    c.add('<g transform="translate(%s %s) rotate(%s) scale(%s %s)">' % (f(cx), f(cy), f(angle), f(sx * s), f(s)))
    sw = 0.045
    g = c.lin(0, 0, 0, 1.0, [(0, pair[0]), (1, pair[1])])
    finger = rect(-0.11, 0.0, 0.22, 0.6, 0.11)
    curled = [circle(0.16, 0.47, 0.1), circle(0.29, 0.52, 0.09), circle(0.38, 0.6, 0.075)]
    palm = rect(-0.17, 0.44, 0.6, 0.42, 0.19)
    thumb = transformed(ellipse(0.02, 0.64, 0.21, 0.085), "rotate(-14 0.02 0.64)")
    cuff_shape = rect(-0.12, 0.8, 0.5, 0.2, 0.06)
    cuff_pair = cuff or pair
    c.body([cuff_shape], c.lin(0, 0.8, 0, 1.0, [(0, cuff_pair[0]), (1, cuff_pair[1])]), out, sw)
    c.body([palm, finger] + curled, g, out, sw)
    c.body([thumb], g, out, sw * 0.85)
    # knuckle creases and the glove's stitches
    c.stroke([path("M 0.2 0.56 Q 0.24 0.6 0.23 0.66"), path("M 0.33 0.62 Q 0.36 0.66 0.34 0.72")], out, 0.022, 0.7)
    if stitches:
        c.stroke([line([(0.02, 0.74), (0.03, 0.82)]), line([(0.13, 0.74), (0.13, 0.82)]),
                  line([(0.24, 0.74), (0.23, 0.82)])], out, 0.02, 0.45)
    c.stroke(path("M -0.05 0.1 V 0.3"), WHITE, 0.04, 0.7)
    c.add("</g>")


def coin_3d(c, cx, top, w, thick, tilt=0.32, sw=None):
    """A coin lying flat, seen from a little above: a gold face (ellipse) on a
    short rim. `top` is the y of the face's centre."""
    rx, ry = w / 2, w * tilt / 2
    sw = sw if sw is not None else max(2.0, w * 0.035)
    rx_i, ry_i = rx - sw / 2, ry - sw / 2
    side = path("M%s %s V%s A%s %s 0 0 0 %s %s V%s Z" % (f(cx - rx_i), f(top), f(top + thick), f(rx_i), f(ry_i),
                                                         f(cx + rx_i), f(top + thick), f(top)))
    face = ellipse(cx, top, rx_i, ry_i)
    rim = c.lin(cx - rx, 0, cx + rx, 0, [(0, COIN[2]), (0.3, COIN[1]), (0.55, COIN[0]), (0.8, COIN[1]), (1, COIN[2])])
    c.body([side, face], rim, COIN_OUT, sw)
    c.fill(face, c.lin(0, top - ry, 0, top + ry, [(0, COIN[0]), (1, COIN[1])]))
    c.stroke(face, COIN_OUT, sw * 0.6)
    c.stroke(ellipse(cx, top, rx_i * 0.72, ry_i * 0.72), COIN[2], max(1.2, sw * 0.5), 0.6)
    c.stroke(path("M%s %s Q%s %s %s %s" % (f(cx - rx_i * 0.6), f(top - ry_i * 0.3), f(cx - rx_i * 0.3),
                                          f(top - ry_i * 0.8), f(cx + rx_i * 0.1), f(top - ry_i * 0.78))),
             WHITE, max(1.2, sw * 0.6), 0.7)


def coin_tower(c, cx, bottom, w, thick, n, offsets=None, tilt=0.32):
    """n flat coins stacked up from y = bottom (the lowest rim's bottom)."""
    ry = w * tilt / 2
    for i in range(n):
        dx = offsets[i % len(offsets)] if offsets else 0
        top = bottom - ry - thick - i * thick
        coin_3d(c, cx + dx, top, w, thick, tilt)
