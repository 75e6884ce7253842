"""Small shared toolkit for the play-field art generators.

Every generator builds its pictures with `Svg`, a tiny SVG writer that only
uses what the game's rasteriser draws well: paths, rects, circles, ellipses,
polygons, strokes, linear and radial gradients (always in absolute
coordinates, gradientUnits="userSpaceOnUse") and opacity. No text, no
filters, no masks, no <use>.

House look (see the art direction): bold rounded silhouettes, a dark outline
of about 3 % of the smaller side in a darker shade of the fill, one soft
vertical gradient per body (light top, darker bottom), one highlight stroke,
no noise, no baked shadows.

Writing: `write_sprite(name, frames)` puts frame i of a sprite into
data/sprites/<name>/<i>.svg (stale higher frames are removed), and
`update_index(entries)` merges origin / bbox / desc records into
data/sprites/index_play.json.
"""
from __future__ import annotations

import colorsys
import json
import math
import os
import re

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SPRITES = os.path.join(ROOT, "data", "sprites")
INDEX = os.path.join(SPRITES, "index_play.json")


# --------------------------------------------------------------------------
# colours

def rgb(c: str) -> tuple[float, float, float]:
    c = c.lstrip("#")
    return tuple(int(c[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def hexc(r: float, g: float, b: float) -> str:
    f = lambda v: max(0, min(255, int(round(v * 255))))
    return "#%02X%02X%02X" % (f(r), f(g), f(b))


def mix(a: str, b: str, t: float) -> str:
    """Colour between a (t=0) and b (t=1)."""
    ra, rb = rgb(a), rgb(b)
    return hexc(*(x + (y - x) * t for x, y in zip(ra, rb)))


def darker(c: str, f: float = 0.35) -> str:
    """The same hue, darker and a little more saturated (outline shades)."""
    h, l, s = colorsys.rgb_to_hls(*rgb(c))
    return hexc(*colorsys.hls_to_rgb(h, max(0.0, l * (1 - f)), min(1.0, s * (1 + f * 0.3))))


def lighter(c: str, f: float = 0.35) -> str:
    h, l, s = colorsys.rgb_to_hls(*rgb(c))
    return hexc(*colorsys.hls_to_rgb(h, l + (1 - l) * f, s))


def hsv(h: float, s: float, v: float) -> str:
    return hexc(*colorsys.hsv_to_rgb(h % 1.0, s, v))


# --------------------------------------------------------------------------
# numbers and geometry

def n(v: float) -> str:
    """Short number text."""
    s = "%.2f" % v
    s = s.rstrip("0").rstrip(".")
    return "0" if s in ("-0", "") else s


def pts(points) -> str:
    return " ".join(n(x) + "," + n(y) for x, y in points)


def rot(p, a_deg, c=(0.0, 0.0)):
    """Rotate point p about c by a_deg degrees (screen: positive turns clockwise)."""
    a = math.radians(a_deg)
    x, y = p[0] - c[0], p[1] - c[1]
    return (c[0] + x * math.cos(a) - y * math.sin(a), c[1] + x * math.sin(a) + y * math.cos(a))


def polar(c, r, a_deg):
    """Point at distance r from c in screen direction a_deg (0 right, 90 down)."""
    a = math.radians(a_deg)
    return (c[0] + r * math.cos(a), c[1] + r * math.sin(a))


def poly_path(points, closed=True) -> str:
    d = "M" + " L".join(n(x) + " " + n(y) for x, y in points)
    return d + (" Z" if closed else "")


def smooth_path(points, closed=True, t=0.5) -> str:
    """A smooth curve through the points (Catmull-Rom turned into cubic Beziers)."""
    P = list(points)
    if len(P) < 3:
        return poly_path(P, closed)
    N = len(P)
    d = "M%s %s" % (n(P[0][0]), n(P[0][1]))
    segs = N if closed else N - 1
    for i in range(segs):
        p0 = P[(i - 1) % N] if (closed or i > 0) else P[0]
        p1 = P[i]
        p2 = P[(i + 1) % N]
        p3 = P[(i + 2) % N] if (closed or i + 2 < N) else P[-1]
        c1 = (p1[0] + (p2[0] - p0[0]) * t / 3, p1[1] + (p2[1] - p0[1]) * t / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * t / 3, p2[1] - (p3[1] - p1[1]) * t / 3)
        d += " C%s %s %s %s %s %s" % (n(c1[0]), n(c1[1]), n(c2[0]), n(c2[1]), n(p2[0]), n(p2[1]))
    return d + (" Z" if closed else "")


def rrect_path(x, y, w, h, r) -> str:
    r = max(0.0, min(r, w / 2, h / 2))
    return ("M%s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s H%s A%s %s 0 0 1 %s %s V%s A%s %s 0 0 1 %s %s Z"
            % (n(x + r), n(y), n(x + w - r), n(r), n(r), n(x + w), n(y + r), n(y + h - r), n(r), n(r),
               n(x + w - r), n(y + h), n(x + r), n(r), n(r), n(x), n(y + h - r), n(y + r), n(r), n(r),
               n(x + r), n(y)))


def circle_path(cx, cy, r) -> str:
    return "M%s %s A%s %s 0 1 1 %s %s A%s %s 0 1 1 %s %s Z" % (
        n(cx - r), n(cy), n(r), n(r), n(cx + r), n(cy), n(r), n(r), n(cx - r), n(cy))


def star_points(cx, cy, r_out, r_in, k, a0=-90.0):
    out = []
    for i in range(2 * k):
        r = r_out if i % 2 == 0 else r_in
        out.append(polar((cx, cy), r, a0 + i * 180.0 / k))
    return out


def gear_points(cx, cy, r_root, r_tip, teeth, a0=0.0, flat=0.34):
    """Outline of a gear with trapezoid teeth."""
    out = []
    step = 360.0 / teeth
    for i in range(teeth):
        a = a0 + i * step
        out.append(polar((cx, cy), r_root, a - step * 0.5))
        out.append(polar((cx, cy), r_root, a - step * 0.30))
        out.append(polar((cx, cy), r_tip, a - step * flat / 2))
        out.append(polar((cx, cy), r_tip, a + step * flat / 2))
        out.append(polar((cx, cy), r_root, a + step * 0.30))
    return out


def clip_convex(subject, clip):
    """Sutherland-Hodgman: the part of polygon `subject` inside the convex polygon `clip`
    (both lists of points; `clip` in either winding)."""
    def area(p):
        return sum(p[i][0] * p[(i + 1) % len(p)][1] - p[(i + 1) % len(p)][0] * p[i][1] for i in range(len(p)))
    sign = 1 if area(clip) > 0 else -1

    def inside(p, a, b):
        return sign * ((b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])) >= 0

    def inter(p, q, a, b):
        x1, y1, x2, y2 = p[0], p[1], q[0], q[1]
        x3, y3, x4, y4 = a[0], a[1], b[0], b[1]
        den = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4)
        if abs(den) < 1e-12:
            return q
        t = ((x1 - x3) * (y3 - y4) - (y1 - y3) * (x3 - x4)) / den
        return (x1 + t * (x2 - x1), y1 + t * (y2 - y1))

    out = list(subject)
    for i in range(len(clip)):
        a, b = clip[i], clip[(i + 1) % len(clip)]
        inp, out = out, []
        if not inp:
            break
        s = inp[-1]
        for e in inp:
            if inside(e, a, b):
                if not inside(s, a, b):
                    out.append(inter(s, e, a, b))
                out.append(e)
            elif inside(s, a, b):
                out.append(inter(s, e, a, b))
            s = e
    return out


class Rng:
    """A tiny deterministic random source (so regenerated art never changes by itself)."""

    def __init__(self, seed: int):
        self.s = (seed * 2654435761 + 12345) & 0xFFFFFFFF

    def next(self) -> float:
        self.s = (self.s * 1103515245 + 12345) & 0x7FFFFFFF
        return self.s / 0x7FFFFFFF

    def uni(self, a: float, b: float) -> float:
        return a + (b - a) * self.next()


# --------------------------------------------------------------------------
# the SVG writer

def _attrs(kw) -> str:
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        if isinstance(v, float):
            v = n(v)
        out.append('%s="%s"' % (k, v))
    return " ".join(out)


class Svg:
    """One SVG picture of w x h room units. Shapes are appended in drawing order.

    Paint arguments take a colour ("#RRGGBB"), "none", or a gradient id made by
    lin()/rad() (written as url(#id) automatically)."""

    def __init__(self, w: float, h: float):
        self.w, self.h = w, h
        self.defs: list[str] = []
        self.body: list[str] = []
        self._ids = 0
        self._stack: list[list[str]] = []

    # ---- gradients
    def _id(self, p: str) -> str:
        self._ids += 1
        return "%s%d" % (p, self._ids)

    @staticmethod
    def _stops(stops) -> str:
        out = []
        for s in stops:
            off, col = s[0], s[1]
            op = s[2] if len(s) > 2 else 1.0
            out.append('<stop offset="%s" stop-color="%s"%s/>' % (
                n(off), col, "" if op >= 1 else ' stop-opacity="%s"' % n(op)))
        return "".join(out)

    def lin(self, x1, y1, x2, y2, stops) -> str:
        gid = self._id("g")
        self.defs.append('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" y1="%s" x2="%s" y2="%s">%s'
                         '</linearGradient>' % (gid, n(x1), n(y1), n(x2), n(y2), self._stops(stops)))
        return gid

    def vgrad(self, y1, y2, *cols) -> str:
        """The house vertical gradient: colours spread evenly from y1 (top) to y2 (bottom)."""
        k = len(cols) - 1
        return self.lin(0, y1, 0, y2, [(i / k if k else 0, c) for i, c in enumerate(cols)])

    def rad(self, cx, cy, r, stops, fx=None, fy=None) -> str:
        gid = self._id("r")
        f = ""
        if fx is not None:
            f = ' fx="%s" fy="%s"' % (n(fx), n(fy))
        self.defs.append('<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s"%s>%s'
                         '</radialGradient>' % (gid, n(cx), n(cy), n(r), f, self._stops(stops)))
        return gid

    # ---- painting
    @staticmethod
    def paint(p):
        if p is None:
            return None
        if p == "none" or p.startswith("#") or p.startswith("url("):
            return p
        return "url(#%s)" % p

    def raw(self, s: str):
        (self._stack[-1] if self._stack else self.body).append(s)

    def shape(self, tag, fill=None, stroke=None, sw=None, op=None, fop=None, sop=None, join="round",
              cap="round", **kw):
        a = dict(kw)
        a["fill"] = self.paint(fill) if fill is not None else "none"
        if stroke is not None and stroke != "none":
            a["stroke"] = self.paint(stroke)
            a["stroke_width"] = float(sw if sw is not None else 1)
            a["stroke_linejoin"] = join
            a["stroke_linecap"] = cap
        if op is not None and op < 1:
            a["opacity"] = float(op)
        if fop is not None and fop < 1:
            a["fill_opacity"] = float(fop)
        if sop is not None and sop < 1:
            a["stroke_opacity"] = float(sop)
        self.raw("<%s %s/>" % (tag, _attrs(a)))

    def path(self, d, fill=None, stroke=None, sw=None, **kw):
        self.shape("path", fill, stroke, sw, d=d, **kw)

    def rect(self, x, y, w, h, r=0, fill=None, stroke=None, sw=None, **kw):
        self.path(rrect_path(x, y, w, h, r) if r else "M%s %s H%s V%s H%s Z" % (n(x), n(y), n(x + w), n(y + h), n(x)),
                  fill, stroke, sw, **kw)

    def circle(self, cx, cy, r, fill=None, stroke=None, sw=None, **kw):
        self.shape("circle", fill, stroke, sw, cx=float(cx), cy=float(cy), r=float(r), **kw)

    def ellipse(self, cx, cy, rx, ry, fill=None, stroke=None, sw=None, **kw):
        self.shape("ellipse", fill, stroke, sw, cx=float(cx), cy=float(cy), rx=float(rx), ry=float(ry), **kw)

    def poly(self, points, fill=None, stroke=None, sw=None, **kw):
        self.path(poly_path(points), fill, stroke, sw, **kw)

    def line(self, points, stroke, sw, **kw):
        self.path(poly_path(points, closed=False), None, stroke, sw, **kw)

    def curve(self, points, stroke, sw, t=0.5, **kw):
        self.path(smooth_path(points, closed=False, t=t), None, stroke, sw, **kw)

    def blob(self, points, fill=None, stroke=None, sw=None, t=0.5, **kw):
        self.path(smooth_path(points, closed=True, t=t), fill, stroke, sw, **kw)

    # ---- groups (transforms, group opacity applied to every child)
    def group(self, transform: str | None = None, op: float | None = None):
        svg = self

        class _G:
            def __enter__(self_inner):
                svg._stack.append([])
                return svg

            def __exit__(self_inner, *exc):
                inner = svg._stack.pop()
                a = {}
                if transform:
                    a["transform"] = transform
                if op is not None and op < 1:
                    a["opacity"] = float(op)
                svg.raw("<g %s>%s</g>" % (_attrs(a), "".join(inner)) if a else "".join(inner))
                return False

        return _G()

    def text(self) -> str:
        w, h = n(self.w), n(self.h)
        return ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="0 0 %s %s">\n'
                '<defs>%s</defs>\n%s\n</svg>\n' % (w, h, w, h, "".join(self.defs), "\n".join(self.body)))


# --------------------------------------------------------------------------
# the house body: gradient fill + darker outline + one highlight stroke

def body(svg: Svg, d: str, top: str, bottom: str, y1: float, y2: float, outline: str | None = None,
         sw: float = 3.0, mid: str | None = None, **kw):
    """Fill path d with the vertical gradient top -> (mid) -> bottom over [y1, y2] and outline it."""
    cols = (top, mid, bottom) if mid else (top, bottom)
    g = svg.vgrad(y1, y2, *cols)
    svg.path(d, fill=g, stroke=outline or darker(bottom, 0.45), sw=sw, **kw)
    return g


# --------------------------------------------------------------------------
# output

def write_sprite(name: str, frames: list[Svg]):
    """Write every frame of a sprite; all frames must have one size."""
    assert frames, name
    sizes = {(f.w, f.h) for f in frames}
    assert len(sizes) == 1, "%s: frames differ in size %s" % (name, sizes)
    folder = os.path.join(SPRITES, name)
    os.makedirs(folder, exist_ok=True)
    for i, f in enumerate(frames):
        with open(os.path.join(folder, "%d.svg" % i), "w") as fh:
            fh.write(f.text())
    # remove stale frames from an earlier run with more frames
    for fn in os.listdir(folder):
        m = re.fullmatch(r"(\d+)\.svg", fn)
        if m and int(m.group(1)) >= len(frames):
            os.remove(os.path.join(folder, fn))


def update_index(entries: dict):
    """Merge entries {name: {"origin": [x, y], ...}} into the play index (sorted, stable)."""
    data = {}
    if os.path.exists(INDEX):
        with open(INDEX) as fh:
            data = json.load(fh)
    for k, v in entries.items():
        data[k] = v
    with open(INDEX, "w") as fh:
        fh.write("{\n")
        keys = sorted(data)
        for i, k in enumerate(keys):
            fh.write("  %s: %s%s\n" % (json.dumps(k), json.dumps(data[k], ensure_ascii=False),
                                       "," if i < len(keys) - 1 else ""))
        fh.write("}\n")


def entry(origin, desc, bbox=None, grey=False, messages=None, silhouette=None):
    e = {"origin": [round(origin[0], 2), round(origin[1], 2)]}
    if bbox is not None:
        e["bbox"] = [round(v, 2) for v in bbox]
    if grey:
        e["grey"] = True
    if messages:
        e["messages"] = messages
    if silhouette is not None:
        e["silhouette"] = silhouette
    e["desc"] = desc
    return e
