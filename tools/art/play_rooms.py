#!/usr/bin/env python3
"""Room backgrounds (the room skins), their store thumbnails and the top strip.

spr_bg_play is 1536 x 2560 with its origin at the centre; the room is
1152 x 2048 with its centre at (576, 1024), so room point (x, y) lies at
picture point (x + 192, y + 256). The picture covers every view from
1152 x 2560 (tall phones) to 1536 x 2048 (tablets); what matters stays in the
central 1152 x 2048. The wall meets the floor at room y ~1994 (picture y
2250): a skirting board, then the floor, mostly seen on tall phones.

Calm and low contrast: big soft shapes, gentle gradients, thin pattern lines
a shade off the wall colour, so coins, props and interface read on top.

Frames (room skins): 0 standard warm room, 1 bathroom (tiles), 2 basement
(bricks, pipes), 3 Japanese (paper screens, wood), 4 living room (wallpaper,
window).

spr_room_skins: 300 x 400 thumbnails (the tablet crop of each background,
with the room's decoration sketched in), origin at the centre.
spr_top_bg: the soft white strip drawn by code over the top of the
background (stretched to the background's width, alpha 0.3).

Run: python3 tools/art/play_rooms.py
"""
import math

import play_kit as K
from play_kit import Svg, n

W, H = 1536.0, 2560.0
FLOOR = 2250.0            # top of the skirting board
SKIRT = 44.0
ROOM_X0, ROOM_Y0 = 192.0, 256.0   # the room's (0, 0) in the picture


# --------------------------------------------------------------------------
# shared pieces

def wall(s, top, bottom, y1=0.0, y2=FLOOR):
    s.rect(0, y1, W, y2 - y1, fill=s.vgrad(y1, y2, top, bottom))


def glow(s, cx, cy, r, col="#FFFFFF", op=0.35):
    s.circle(cx, cy, r, fill=s.rad(cx, cy, r, [(0, col, op), (1, col, 0.0)]))


def skirting(s, col_top, col_bot, line):
    s.rect(0, FLOOR, W, SKIRT, fill=s.vgrad(FLOOR, FLOOR + SKIRT, col_top, col_bot))
    s.line([(0, FLOOR + 1.5), (W, FLOOR + 1.5)], line, 4, op=0.6)
    s.line([(0, FLOOR + 9), (W, FLOOR + 9)], "#FFFFFF", 3, op=0.35)


def floor_boards(s, top, bottom, line, y0=FLOOR + SKIRT):
    s.rect(0, y0, W, H - y0, fill=s.vgrad(y0, H, top, bottom))
    rows = 5
    hgt = (H - y0) / rows
    for i in range(1, rows + 1):
        y = y0 + i * hgt
        s.line([(0, y), (W, y)], line, 3, op=0.45)
    for i in range(rows):
        off = (i * 290) % 520
        for x in range(int(off) - 520, int(W) + 520, 520):
            y = y0 + i * hgt
            s.line([(x, y + 4), (x, y + hgt - 4)], line, 3, op=0.35)


def frame_picture(s, x, y, w, h, frame, inside, accent):
    """A soft framed picture on the wall (a hill and a sun, no detail)."""
    s.rect(x, y, w, h, r=10, fill=s.vgrad(y, y + h, K.lighter(frame, 0.2), frame), stroke=K.darker(frame, 0.15),
           sw=4, op=0.55)
    ix, iy, iw, ih = x + 22, y + 22, w - 44, h - 44
    s.rect(ix, iy, iw, ih, r=4, fill=s.vgrad(iy, iy + ih, K.lighter(inside, 0.4), inside), op=0.6)
    s.circle(ix + iw * 0.7, iy + ih * 0.32, min(iw, ih) * 0.12, fill=accent, op=0.45)
    s.path("M%s %s Q%s %s %s %s L%s %s L%s %s Z" % (n(ix), n(iy + ih * 0.78), n(ix + iw * 0.35), n(iy + ih * 0.45),
                                                    n(ix + iw), n(iy + ih * 0.7), n(ix + iw), n(iy + ih), n(ix),
                                                    n(iy + ih)), fill=K.darker(inside, 0.15), op=0.45)


# --------------------------------------------------------------------------
# 0: the standard warm room

def room_standard(s):
    wall(s, "#F8E3C4", "#EDC79C")
    glow(s, 768, 700, 900, op=0.45)
    # soft big rounded shapes, lighter than the wall
    for (x, y, r) in ((260, 420, 360), (1300, 1000, 420), (560, 1450, 320)):
        glow(s, x, y, r, op=0.18)
    # wainscot
    top = 1700.0
    s.rect(0, top, W, FLOOR - top, fill=s.vgrad(top, FLOOR, "#EDC093", "#DDA874"))
    s.rect(0, top - 18, W, 26, fill=s.vgrad(top - 18, top + 8, "#F7D7AE", "#D29C68"))
    s.line([(0, top + 8), (W, top + 8)], "#B9814E", 4, op=0.5)
    for i in range(6):
        x = 40 + i * 250
        s.rect(x, top + 70, 210, FLOOR - top - 130, r=16, stroke="#C48E5A", sw=5, op=0.45)
        s.rect(x + 4, top + 74, 202, 8, r=4, fill="#FFFFFF", op=0.18)
    frame_picture(s, 250, 640, 300, 380, "#D9A066", "#BFD8E8", "#FFE7A0")
    frame_picture(s, 1000, 560, 260, 200, "#D9A066", "#CFE5C8", "#FFD9A0")
    skirting(s, "#C48A52", "#8F5A2E", "#6E4322")
    floor_boards(s, "#C99464", "#98633A", "#7A4A26")


# --------------------------------------------------------------------------
# 1: bathroom

def tiles(s, x0, y0, x1, y1, size, face_top, face_bot, grout, hl=True):
    s.rect(x0, y0, x1 - x0, y1 - y0, fill=grout)
    g = None
    y = y0
    while y < y1 - 1:
        x = x0
        th = min(size, y1 - y)
        g = s.vgrad(y, y + th, face_top, face_bot)
        while x < x1 - 1:
            tw = min(size, x1 - x)
            s.rect(x + 3, y + 3, tw - 6, th - 6, r=6, fill=g)
            if hl and tw > 20 and th > 20:
                s.line([(x + 12, y + 10), (x + tw * 0.55, y + 10)], "#FFFFFF", 3, op=0.35)
            x += size
        y += size


def room_bathroom(s):
    wall(s, "#E4F6F5", "#C9E8EA")
    tiles(s, 0, 0, W, 1560, 128, "#E9F8F8", "#D3EEF0", "#B8DEE2")
    # a border strip of darker little tiles
    tiles(s, 0, 1560, W, 1624, 64, "#9ED6DB", "#7CC3CB", "#6AB2BB", hl=False)
    tiles(s, 0, 1624, W, FLOOR, 128, "#CFEDEF", "#B7E0E4", "#A2D2D7")
    glow(s, 768, 640, 900, op=0.4)
    # an oval mirror and a towel rail, soft
    s.ellipse(1160, 700, 190, 250, fill=s.vgrad(450, 950, "#C9D6DC", "#9FB3BD"), op=0.7)
    s.ellipse(1160, 700, 166, 226, fill=s.vgrad(474, 926, "#F4FBFF", "#CFE6F2"), op=0.9)
    s.line([(1080, 560), (1140, 500)], "#FFFFFF", 14, op=0.7)
    s.line([(1100, 620), (1190, 530)], "#FFFFFF", 7, op=0.55)
    s.rect(250, 1190, 340, 18, r=9, fill="#B9C8D2", op=0.8)
    for x in (262.0, 578.0):
        s.circle(x, 1199, 16, fill="#A7B8C4", op=0.8)
    s.path("M300 1208 L540 1208 L530 1480 Q420 1500 310 1480 Z", fill=s.vgrad(1208, 1490, "#FFC9C2", "#F2A49A"), op=0.75)
    for y in (1400.0, 1430.0):
        s.line([(314, y), (528, y)], "#FFFFFF", 8, op=0.5)
    skirting(s, "#8CCBD2", "#5FA7B2", "#4C8F9A")
    # checker floor
    y0 = FLOOR + SKIRT
    s.rect(0, y0, W, H - y0, fill=s.vgrad(y0, H, "#EAF2F4", "#C5D3D8"))
    size = 96.0
    for j in range(int((H - y0) / size) + 1):
        for i in range(int(W / size) + 1):
            if (i + j) % 2:
                s.rect(i * size, y0 + j * size, size, size, fill="#9FB6C0", op=0.45)


# --------------------------------------------------------------------------
# 2: basement

def room_basement(s):
    wall(s, "#C7A58B", "#A5826A")
    bh, bw = 64.0, 168.0
    rng = K.Rng(2)
    for j in range(int(FLOOR / bh) + 1):
        y = j * bh
        off = (bw / 2) if j % 2 else 0.0
        x = -off
        while x < W:
            t = rng.uni(-1, 1)
            top = K.mix("#CFAE93", "#B99579", 0.5 + 0.22 * t)
            bot = K.darker(top, 0.12)
            s.rect(x + 4, y + 4, bw - 8, bh - 8, r=8, fill=s.vgrad(y, y + bh, top, bot))
            s.line([(x + 14, y + 12), (x + bw * 0.5, y + 12)], "#FFFFFF", 3, op=0.12)
            x += bw
    glow(s, 420, 380, 700, "#FFF6E0", op=0.35)
    glow(s, 768, 1200, 1000, "#FFF1DC", op=0.18)
    # a small high window with soft daylight
    wx, wy, ww, wh = 300, 250, 280, 170
    s.rect(wx - 14, wy - 14, ww + 28, wh + 28, r=10, fill="#6E5646", op=0.85)
    s.rect(wx, wy, ww, wh, r=4, fill=s.vgrad(wy, wy + wh, "#DDF1FF", "#A9D4F0"))
    for x in (wx + ww / 3, wx + 2 * ww / 3):
        s.line([(x, wy), (x, wy + wh)], "#5A463A", 8)
    # pipes: one across near the top, one down the right side, a valve wheel
    pipe_y = 560.0
    pc = ("#B7C2CC", "#7F8C99", "#4A5561")
    s.rect(0, pipe_y - 26, W, 52, fill=s.vgrad(pipe_y - 26, pipe_y + 26, *pc), op=0.95)
    s.line([(0, pipe_y - 14), (W, pipe_y - 14)], "#FFFFFF", 5, op=0.35)
    for x in (180.0, 760.0, 1330.0):
        s.rect(x - 22, pipe_y - 34, 44, 68, r=8, fill=s.vgrad(pipe_y - 34, pipe_y + 34, "#C9D2DA", "#5E6A76"), op=0.95)
    px = 1330.0
    s.rect(px - 24, pipe_y, 48, FLOOR - pipe_y, fill=s.lin(px - 24, 0, px + 24, 0, [(0, pc[0]), (0.6, pc[1]),
                                                                                  (1, pc[2])]), op=0.95)
    vy = 1250.0
    s.circle(px, vy, 70, stroke="#B23A2E", sw=16, op=0.9)
    for a in (0, 60, 120):
        s.line([K.polar((px, vy), 66, a), K.polar((px, vy), 66, a + 180)], "#B23A2E", 10, op=0.9)
    s.circle(px, vy, 16, fill="#8E2A20")
    # concrete floor
    skirting(s, "#8E8378", "#6C6258", "#564D45")
    y0 = FLOOR + SKIRT
    s.rect(0, y0, W, H - y0, fill=s.vgrad(y0, H, "#A39A8F", "#7C7369"))
    s.line([(380, y0 + 60), (440, y0 + 110), (420, y0 + 180)], "#6A625A", 4, op=0.5)
    s.line([(1100, y0 + 40), (1060, y0 + 120)], "#6A625A", 4, op=0.5)


# --------------------------------------------------------------------------
# 3: Japanese room

def room_japanese(s):
    wall(s, "#F2E6CF", "#E6D3B1")
    beam_y = 520.0
    low_y = 2060.0
    # plaster above the beam, a round window
    s.rect(0, 0, W, beam_y, fill=s.vgrad(0, beam_y, "#EFE2C8", "#E4D2B0"))
    s.circle(300, 270, 170, fill="#C9A97E", op=0.7)
    s.circle(300, 270, 150, fill=s.vgrad(120, 420, "#FFF7EA", "#F6E4C8"))
    for dx in (-75, 0, 75):
        s.line([(300 + dx, 120), (300 + dx, 420)], "#C9A97E", 5, op=0.6)
    s.line([(150, 270), (450, 270)], "#C9A97E", 5, op=0.6)
    # paper screens between posts
    posts = [0.0, 384.0, 768.0, 1152.0, 1536.0]
    for a, b in zip(posts[:-1], posts[1:]):
        x0, x1 = a + 30, b - 30
        s.rect(x0, beam_y + 40, x1 - x0, low_y - beam_y - 40, fill=s.vgrad(beam_y, low_y, "#FFFBF1", "#F6EAD3"))
        cols, rows = 4, 8
        for i in range(1, cols):
            x = x0 + (x1 - x0) * i / cols
            s.line([(x, beam_y + 40), (x, low_y)], "#D9C09A", 5, op=0.8)
        for j in range(1, rows):
            y = beam_y + 40 + (low_y - beam_y - 40) * j / rows
            s.line([(x0, y), (x1, y)], "#D9C09A", 5, op=0.8)
        s.rect(x0, beam_y + 40, x1 - x0, low_y - beam_y - 40, stroke="#B8915E", sw=12, op=0.9)
    for x in posts:
        s.rect(x - 30, beam_y, 60, FLOOR - beam_y, fill=s.lin(x - 30, 0, x + 30, 0, [(0, "#B07A46"), (0.5, "#9A6536"),
                                                                                     (1, "#7E4E28")]))
    s.rect(0, beam_y - 10, W, 56, fill=s.vgrad(beam_y - 10, beam_y + 46, "#B8844F", "#83532B"))
    s.line([(0, beam_y), (W, beam_y)], "#D9A870", 4, op=0.6)
    s.rect(0, low_y, W, FLOOR - low_y, fill=s.vgrad(low_y, FLOOR, "#E2C89F", "#C9A678"))
    s.line([(0, low_y + 4), (W, low_y + 4)], "#B8915E", 8, op=0.8)
    glow(s, 1000, 900, 800, "#FFE8EE", op=0.35)
    skirting(s, "#8F5A2E", "#6E4322", "#4E2E16")
    # tatami
    y0 = FLOOR + SKIRT
    s.rect(0, y0, W, H - y0, fill=s.vgrad(y0, H, "#D6CD96", "#B3A86C"))
    for x in (0.0, 512.0, 1024.0, 1536.0):
        s.rect(x - 10, y0, 20, H - y0, fill="#4E5A3A", op=0.6)
    for j in range(1, 14):
        y = y0 + j * 20
        s.line([(0, y), (W, y)], "#A89C5E", 2, op=0.35)


# --------------------------------------------------------------------------
# 4: living room

def room_living(s):
    wall(s, "#D9EADF", "#BCD6C6")
    stripe = 96.0
    x = 0.0
    i = 0
    while x < W:
        if i % 2 == 0:
            s.rect(x, 0, stripe, FLOOR, fill="#FFFFFF", op=0.16)
            for y in range(60, int(FLOOR), 180):
                s.path(K.poly_path([(x + stripe / 2, y - 14), (x + stripe / 2 + 10, y), (x + stripe / 2, y + 14),
                                    (x + stripe / 2 - 10, y)]), fill="#9FC4AE", op=0.45)
        x += stripe
        i += 1
    glow(s, 440, 760, 700, "#FFFBEA", op=0.5)
    # window with curtains
    wx, wy, ww, wh = 250.0, 430.0, 400.0, 640.0
    s.rect(wx - 24, wy - 24, ww + 48, wh + 48, r=12, fill="#F4F1EA", op=0.95)
    s.rect(wx, wy, ww, wh, r=6, fill=s.vgrad(wy, wy + wh, "#BFE3FA", "#E8F6FF"))
    s.ellipse(wx + 130, wy + 170, 90, 36, fill="#FFFFFF", op=0.8)
    s.ellipse(wx + 200, wy + 150, 70, 40, fill="#FFFFFF", op=0.8)
    s.line([(wx + ww / 2, wy), (wx + ww / 2, wy + wh)], "#F4F1EA", 18)
    s.line([(wx, wy + wh * 0.45), (wx + ww, wy + wh * 0.45)], "#F4F1EA", 18)
    s.rect(wx - 60, wy + wh + 12, ww + 120, 26, r=8, fill="#E7E1D6")
    mid = wx + ww / 2
    left = [(wx - 80, wy - 50), (wx + 60, wy - 50), (wx + 10, wy + wh * 0.55), (wx + 30, wy + wh + 60),
            (wx - 80, wy + wh + 60), (wx - 60, wy + wh * 0.55)]
    for pts in (left, [(2 * mid - x, y) for x, y in left]):
        s.blob(pts, fill=s.vgrad(wy - 50, wy + wh + 60, "#E49A8C", "#C46E63"), t=0.3, op=0.9)
    s.rect(wx - 110, wy - 66, ww + 220, 22, r=11, fill="#8F5A2E", op=0.9)
    frame_picture(s, 960, 600, 330, 250, "#C48A52", "#F3D9B1", "#F2A54A")
    # wainscot
    top = 1760.0
    s.rect(0, top, W, FLOOR - top, fill=s.vgrad(top, FLOOR, "#F8F5EE", "#E4DDCF"))
    s.rect(0, top - 16, W, 22, fill="#EAE3D6")
    for i in range(7):
        x = 30 + i * 216
        s.rect(x, top + 60, 176, FLOOR - top - 110, r=10, stroke="#CFC5B2", sw=5, op=0.8)
    skirting(s, "#E4DDCF", "#BDB3A0", "#9C927F")
    floor_boards(s, "#C48A52", "#8F5A2E", "#704420")
    # the edge of a rug
    y0 = FLOOR + SKIRT + 110
    s.rect(150, y0, 1236, H - y0 + 40, r=30, fill=s.vgrad(y0, H, "#B85C5C", "#8E3E44"), op=0.9)
    s.rect(190, y0 + 36, 1156, H - y0, r=20, stroke="#F2C2A0", sw=8, op=0.7)


ROOMS = [
    ("standard", room_standard),
    ("bathroom", room_bathroom),
    ("basement", room_basement),
    ("japanese", room_japanese),
    ("living room", room_living),
]


# --------------------------------------------------------------------------
# thumbnails: the tablet crop (x 0..1536, y 256..2304) of each background

TW, TH = 300.0, 400.0


def thumb_decoration(s, k):
    """A sketch of each room's decoration in picture coordinates, so the thumbnail reads at a glance."""
    if k == 3:       # a blossoming branch
        s.curve([(1536, 700), (1300, 760), (1120, 720), (980, 790)], "#6E4322", 22)
        for (x, y, r) in ((1200, 700, 90), (1040, 760, 80), (1350, 780, 70), (1120, 820, 60)):
            s.circle(x, y, r, fill="#F7B7CC", op=0.95)
            s.circle(x - r * 0.25, y - r * 0.25, r * 0.5, fill="#FFDCE7", op=0.9)
    elif k == 4:     # a hanging lamp
        s.line([(768, 0), (768, 560)], "#5A3519", 8)
        s.path("M668 660 Q768 520 868 660 Z", fill="#F2C230")
        s.path("M668 660 Q768 520 868 660", stroke="#8A5A06", sw=10)
        s.circle(768, 672, 24, fill="#FFF6C4")
    elif k == 2:     # a drip from the pipe
        s.path("M700 600 Q720 640 720 660 A20 20 0 0 1 680 660 Q680 640 700 600 Z", fill="#8FD0FF")
    elif k == 1:     # a rubber duck on the rail of tiles
        s.ellipse(1120, 1540, 80, 54, fill="#FFD54A")
        s.circle(1170, 1470, 42, fill="#FFD54A")
        s.path("M1205 1470 L1245 1480 L1205 1490 Z", fill="#F58A3A")
        s.circle(1180, 1460, 7, fill="#3A2A12")


def thumb_frame(k, draw):
    s = Svg(TW, TH)
    sc = TW / W
    with s.group("scale(%s) translate(0 %s)" % (n(sc), n(-ROOM_Y0))):
        draw(s)
        thumb_decoration(s, k)
    s.rect(3, 3, TW - 6, TH - 6, stroke="#2B3F7A", sw=6, op=0.9)
    return s


def top_strip():
    s = Svg(64, 128)
    s.rect(0, 0, 64, 128, fill=s.lin(0, 0, 0, 128, [(0, "#FFFFFF", 1.0), (0.4, "#FFFFFF", 0.5), (1, "#FFFFFF", 0.0)]))
    return s


def main():
    frames, thumbs = [], []
    for k, (name, draw) in enumerate(ROOMS):
        s = Svg(W, H)
        draw(s)
        frames.append(s)
        thumbs.append(thumb_frame(k, draw))
    K.write_sprite("spr_bg_play", frames)
    K.write_sprite("spr_room_skins", thumbs)
    K.write_sprite("spr_top_bg", [top_strip()])
    names = ", ".join("%d %s" % (i, r[0]) for i, r in enumerate(ROOMS))
    K.update_index({
        "spr_bg_play": K.entry([W / 2, H / 2], "Play room background (obj_bg_play), one frame per room skin: " + names +
                               ". 1536 x 2560, origin at the centre (room centre 576, 1024); keep the room's "
                               "1152 x 2048 in the middle; wall meets floor at room y ~1994.", silhouette=False),
        "spr_room_skins": K.entry([TW / 2, TH / 2], "Room skin thumbnails for the store and the collection "
                                  "(300 x 400, the background with its decoration), one frame per room skin: " +
                                  names + "."),
        "spr_top_bg": K.entry([0, 0], "Soft white top strip of the play background (white fading down), stretched "
                              "by code over the background's width and drawn at alpha 0.3.", silhouette=False),
    })


if __name__ == "__main__":
    main()
