"""Small toolkit for writing the interface sprites as SVG.

Everything here targets the engine's rasteriser: plain shapes, strokes,
linear and radial gradients in absolute (userSpaceOnUse) coordinates and
opacity. No text, no filters, no masks, no <use>.

The house look (see the art direction): bold rounded bodies, an outline of
about 3 % of the smaller side in a darker shade of the fill, one soft
vertical gradient per body and one highlight stroke. No baked shadows.

Main ideas:
- `Canvas` collects gradient definitions and drawing elements for one frame.
- Shapes are plain element strings with a '%s' where the paint goes
  (`rect`, `circle`, `path`, ...); `Canvas.body` paints a group of shapes as
  ONE body: first every shape widened by the outline in the outline colour,
  then every shape in the gradient, so overlapping parts merge into one
  silhouette with one outline.
- `register` / `write_sprites` turn frames into
  data/sprites/<name>/<frame>.svg and the index fragment.
"""

import json
import math
import os

# ---------------------------------------------------------------- colours


def rgb(c):
    """'#RRGGBB' or an (r, g, b) tuple -> (r, g, b) floats."""
    if isinstance(c, str):
        h = c.lstrip("#")
        return tuple(float(int(h[i:i + 2], 16)) for i in (0, 2, 4))
    return tuple(float(v) for v in c)


def hexs(c):
    r, g, b = (max(0, min(255, int(round(v)))) for v in rgb(c))
    return "#%02X%02X%02X" % (r, g, b)


def mix(a, b, t):
    """Blend colour a toward b by t (0 = a, 1 = b)."""
    a, b = rgb(a), rgb(b)
    return hexs(tuple(a[i] + (b[i] - a[i]) * t for i in range(3)))


def darker(c, f=0.2):
    """f of the way toward black (0.2 = 20 % darker)."""
    return mix(c, "#000000", f)


def lighter(c, f=0.2):
    return mix(c, "#FFFFFF", f)


# House palette (the art direction's table) and a few more body colours.
PAL = {
    "green": ("#5BD16B", "#2E9A45"),
    "blue": ("#4FA3F7", "#2467C8"),
    "red": ("#F26B5B", "#B83A2E"),
    "gold": ("#FFE27A", "#E0A21C"),
    "orange": ("#FFC46B", "#E0851F"),
    "teal": ("#8FE3EA", "#3FA9B8"),
    "purple": ("#B58CF5", "#7448C8"),
    "slate": ("#8EA0C8", "#56658F"),
    "panel": ("#4A6CC6", "#2B418C"),
    "night": ("#2B3F7A", "#172554"),
    "wood": ("#D9A066", "#8F5A2E"),
    "cream": ("#FFFFFF", "#E2EAF6"),
}
COIN = ("#FFF3A8", "#F2C230", "#A86D0C")
COIN_OUT = "#6B4306"
WOOD_OUT = "#5A3519"
GOLD_TEXT = "#FFD54A"
WHITE = "#FFFFFF"


def outline_of(pair):
    """Outline colour of a palette body: 20 % darker than its bottom colour."""
    return darker(pair[1], 0.2)


def outline_width(w, h):
    """About 3 % of the smaller side (kept between 3 and 20 units)."""
    return max(3.0, min(20.0, 0.03 * min(w, h)))


# ---------------------------------------------------------------- numbers


def f(v):
    """Compact number text."""
    if abs(v - round(v)) < 0.005:
        return str(int(round(v)))
    return ("%.2f" % v).rstrip("0").rstrip(".")


def pts(points):
    return " ".join("%s,%s" % (f(x), f(y)) for x, y in points)


# ---------------------------------------------------------------- shapes


def rect(x, y, w, h, r=0):
    r = max(0, min(r, w / 2, h / 2))
    rr = ' rx="%s" ry="%s"' % (f(r), f(r)) if r > 0 else ""
    return '<rect x="%s" y="%s" width="%s" height="%s"%s %%s/>' % (f(x), f(y), f(w), f(h), rr)


def circle(cx, cy, r):
    return '<circle cx="%s" cy="%s" r="%s" %%s/>' % (f(cx), f(cy), f(r))


def ellipse(cx, cy, rx, ry):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %%s/>' % (f(cx), f(cy), f(rx), f(ry))


def path(d):
    return '<path d="%s" %%s/>' % d


def poly(points):
    return '<polygon points="%s" %%s/>' % pts(points)


def line(points):
    """An open polyline (use it with stroke paint)."""
    return '<polyline points="%s" %%s/>' % pts(points)


def transformed(shape, transform):
    """Wrap a shape in a group with an SVG transform (the paint still goes on the shape)."""
    return '<g transform="%s">%s</g>' % (transform, shape)


def polar(cx, cy, r, deg):
    a = math.radians(deg)
    return (cx + r * math.cos(a), cy + r * math.sin(a))


def arc_d(cx, cy, r, a0, a1):
    """Path data of a circular arc from angle a0 to a1 (degrees; growing angles turn clockwise on screen)."""
    x0, y0 = polar(cx, cy, r, a0)
    x1, y1 = polar(cx, cy, r, a1)
    large = 1 if abs(a1 - a0) % 360 > 180 else 0
    sweep = 1 if a1 > a0 else 0
    return "M%s %s A%s %s 0 %d %d %s %s" % (f(x0), f(y0), f(r), f(r), large, sweep, f(x1), f(y1))


def star_points(cx, cy, r_out, r_in, n=5, start=-90):
    out = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        out.append(polar(cx, cy, r, start + i * 180.0 / n))
    return out


# ---------------------------------------------------------------- canvas


class Canvas:
    """One SVG frame of w x h room units."""

    def __init__(self, w, h, view=(0, 0)):
        """`view` is where the frame's top-left corner lies in the drawing's
        coordinates: a frame may show one part of a bigger drawing."""
        self.w, self.h = w, h
        self.view = view
        self.defs = []
        self.items = []
        self._n = 0

    def sees(self, x0, y0, x1, y1):
        """Whether the box from (x0, y0) to (x1, y1) of the drawing reaches into the frame."""
        vx, vy = self.view
        return x1 > vx and y1 > vy and x0 < vx + self.w and y0 < vy + self.h

    # --- gradients (always userSpaceOnUse, absolute coordinates)
    def _stops(self, stops):
        out = []
        for s in stops:
            off, col = s[0], s[1]
            op = s[2] if len(s) > 2 else 1
            extra = ' stop-opacity="%s"' % f(op) if op < 1 else ""
            out.append('<stop offset="%s" stop-color="%s"%s/>' % (f(off), hexs(col), extra))
        return "".join(out)

    def lin(self, x0, y0, x1, y1, stops):
        self._n += 1
        gid = "g%d" % self._n
        self.defs.append('<linearGradient id="%s" gradientUnits="userSpaceOnUse" x1="%s" y1="%s" x2="%s" y2="%s">%s'
                         '</linearGradient>' % (gid, f(x0), f(y0), f(x1), f(y1), self._stops(stops)))
        return "url(#%s)" % gid

    def vgrad(self, y0, y1, top, bottom, mid=None):
        """The house body gradient: light top, darker bottom."""
        stops = [(0, top), (1, bottom)] if mid is None else [(0, top), (0.5, mid), (1, bottom)]
        return self.lin(0, y0, 0, y1, stops)

    def rad(self, cx, cy, r, stops, fx=None, fy=None):
        self._n += 1
        gid = "g%d" % self._n
        fxy = ""
        if fx is not None:
            fxy = ' fx="%s" fy="%s"' % (f(fx), f(fy))
        self.defs.append('<radialGradient id="%s" gradientUnits="userSpaceOnUse" cx="%s" cy="%s" r="%s"%s>%s'
                         '</radialGradient>' % (gid, f(cx), f(cy), f(r), fxy, self._stops(stops)))
        return "url(#%s)" % gid

    # --- painting
    def add(self, s):
        self.items.append(s)

    def fill(self, shapes, paint, opacity=1.0):
        if isinstance(shapes, str):
            shapes = [shapes]
        op = ' opacity="%s"' % f(opacity) if opacity < 1 else ""
        for s in shapes:
            self.items.append(s % ('fill="%s"%s' % (paint, op)))

    def stroke(self, shapes, paint, width, opacity=1.0, cap="round", join="round", fill="none"):
        if isinstance(shapes, str):
            shapes = [shapes]
        op = ' opacity="%s"' % f(opacity) if opacity < 1 else ""
        for s in shapes:
            self.items.append(s % ('fill="%s" stroke="%s" stroke-width="%s" stroke-linecap="%s" '
                                   'stroke-linejoin="%s"%s' % (fill, paint, f(width), cap, join, op)))

    def body(self, shapes, paint, outline, sw, lines=()):
        """Paint shapes as one merged body with an outline of width sw outside it.

        `lines` are open strokes that belong to the body: (shape, width) pairs,
        outlined the same way (the outline pass draws them 2 * sw wider).
        """
        if isinstance(shapes, str):
            shapes = [shapes]
        for s in shapes:
            self.items.append(s % ('fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round"'
                                   % (outline, outline, f(2 * sw))))
        for s, w in lines:
            self.stroke(s, outline, w + 2 * sw)
        for s in shapes:
            self.items.append(s % ('fill="%s"' % paint))
        for s, w in lines:
            self.stroke(s, paint, w)

    def highlight(self, d, width, opacity=0.55, colour=WHITE):
        """The one highlight stroke of a body."""
        self.stroke(path(d), colour, width, opacity)

    def svg(self):
        head = ('<svg xmlns="http://www.w3.org/2000/svg" width="%s" height="%s" viewBox="%s %s %s %s">'
                % (f(self.w), f(self.h), f(self.view[0]), f(self.view[1]), f(self.w), f(self.h)))
        defs = "<defs>%s</defs>" % "".join(self.defs) if self.defs else ""
        return head + defs + "".join(self.items) + "</svg>\n"


# ---------------------------------------------------------------- common bodies


def pill_body(c, x, y, w, h, pair, sw=None, r=None, highlight=True, outline=None):
    """A rounded button or plate body filling the box (x, y, w, h), outline included.
    Returns the inner box (inside the outline)."""
    sw = sw if sw is not None else outline_width(w, h)
    out = outline or outline_of(pair)
    r = h / 2 if r is None else r
    bx, by, bw, bh = x + sw, y + sw, w - 2 * sw, h - 2 * sw
    rr = max(0, r - sw)
    g = c.vgrad(by, by + bh, pair[0], pair[1])
    c.body(rect(bx, by, bw, bh, rr), g, out, sw)
    if highlight:
        hy = by + max(sw * 1.2, bh * 0.14)
        inset = max(rr * 0.85, bw * 0.06)
        c.highlight("M%s %s H%s" % (f(bx + inset), f(hy), f(bx + bw - inset)), max(2.5, min(12, bh * 0.07)), 0.5)
    return (bx, by, bw, bh)


def disc_body(c, cx, cy, r, pair, sw=None, highlight=True, outline=None):
    """A round body of outer radius r (outline included); returns the inner radius."""
    sw = sw if sw is not None else outline_width(2 * r, 2 * r)
    out = outline or outline_of(pair)
    ri = r - sw
    g = c.vgrad(cy - ri, cy + ri, pair[0], pair[1])
    c.body(circle(cx, cy, ri), g, out, sw)
    if highlight:
        c.highlight(arc_d(cx, cy, ri * 0.78, 200, 258), max(2.5, ri * 0.1), 0.55)
    return ri


# ---------------------------------------------------------------- sprites

SPRITES = {}


class Sprite:
    def __init__(self, name, w, h, frames, origin=None, bbox=None, grey=False, desc=""):
        self.name, self.w, self.h = name, w, h
        self.frames = frames
        self.origin = origin if origin is not None else (w / 2, h / 2)
        self.bbox, self.grey, self.desc = bbox, grey, desc


def register(name, w, h, frames, origin=None, bbox=None, grey=False, desc=""):
    """frames: Canvas objects, or functions that draw into a fresh Canvas.
    origin defaults to the centre."""
    done = []
    for fr in frames:
        if callable(fr):
            c = Canvas(w, h)
            fr(c)
            fr = c
        assert fr.w == w and fr.h == h, name
        done.append(fr)
    assert name not in SPRITES, "sprite registered twice: " + name
    SPRITES[name] = Sprite(name, w, h, done, origin, bbox, grey, desc)
    return SPRITES[name]


def write_sprites(root, index_name):
    """Write every registered sprite under root/data/sprites and the index fragment."""
    base = os.path.join(root, "data", "sprites")
    index = {}
    for name in sorted(SPRITES):
        s = SPRITES[name]
        d = os.path.join(base, name)
        os.makedirs(d, exist_ok=True)
        for old in os.listdir(d):
            if old.endswith(".svg"):
                os.remove(os.path.join(d, old))
        for i, fr in enumerate(s.frames):
            with open(os.path.join(d, "%d.svg" % i), "w", encoding="utf-8") as fh:
                fh.write(fr.svg())
        e = {"origin": [round(s.origin[0], 2), round(s.origin[1], 2)]}
        if s.bbox is not None:
            e["bbox"] = [round(v, 2) for v in s.bbox]
        if s.grey:
            e["grey"] = True
        e["desc"] = s.desc
        index[name] = e
    with open(os.path.join(base, index_name), "w", encoding="utf-8") as fh:
        # one sprite a line, so changes read well in a diff
        lines = ['  "%s": %s' % (k, json.dumps(index[k], ensure_ascii=False)) for k in sorted(index)]
        fh.write("{\n" + ",\n".join(lines) + "\n}\n")
    return index
