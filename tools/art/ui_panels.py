"""Panels and plates: dialogs, tooltips, ribbons and title plates, dividers,
scroll bar and slider, lose panel parts, store rows and tabs, collection
cells, achievement rows, bars and banner.

Shared generators:
- `panel_body`: a dialog body (outer rim in the panel blue, darker inset);
- `bubble`: a speech bubble with a tail whose tip is the sprite's origin;
- `ribbon`: a banner with folded tails, for words the game writes on it;
- `divider`: a thin line that fades at both ends with a jewel in the middle;
- `row_plate`: the list rows of the store and the achievements.
"""

from ui_kit import (PAL, WHITE, circle, darker, f, lighter, line, mix, outline_of, outline_width, path, pill_body,
                    disc_body, poly, rect, register)
import ui_iconlib as icons
import ui_icons

PANEL = ("#4D70CC", "#2C438F")
PANEL_IN = ("#3450A2", "#1C2D68")
PANEL_RIM = "#7F9EEA"
DARK = ("#34498C", "#1B2A5A")
CREAM = ("#FFFFFF", "#E4ECF7")
CREAM_OUT = "#5A6C94"


# ---------------------------------------------------------------- generators


def panel_body(c, x, y, w, h, outer=PANEL, inner=PANEL_IN, rim=PANEL_RIM, inset=True, r=None):
    """A dialog body in the box (x, y, w, h); returns the inner area (x, y, w, h)."""
    sw = outline_width(w, h)
    r = r if r is not None else min(70, 0.09 * min(w, h))
    bx, by, bw, bh = pill_body(c, x, y, w, h, outer, sw=sw, r=r, highlight=False, outline=outline_of(outer))
    c.highlight("M%s %s H%s" % (f(bx + r), f(by + sw * 0.9), f(bx + bw - r)), max(3, sw * 0.55), 0.45)
    if not inset:
        return (bx, by, bw, bh)
    m = sw * 0.9 + 10
    ix, iy, iw, ih = bx + m, by + m, bw - 2 * m, bh - 2 * m
    ir = max(8, r - m)
    c.fill(rect(ix, iy, iw, ih, ir), c.vgrad(iy, iy + ih, inner[0], inner[1]))
    c.stroke(rect(ix, iy, iw, ih, ir), darker(inner[1], 0.25), max(2, sw * 0.35), 0.8)
    c.stroke(rect(ix - sw * 0.3, iy - sw * 0.3, iw + sw * 0.6, ih + sw * 0.6, ir + sw * 0.3), rim, max(1.5, sw * 0.2),
             0.45)
    return (ix, iy, iw, ih)


def badge(c, cx, cy, r, pair=("#FFFFFF", "#D5E1F2"), out=None):
    """A round medallion sitting on a panel's edge."""
    return disc_body(c, cx, cy, r, pair, sw=outline_width(2 * r, 2 * r), outline=out or outline_of(PANEL))


def bubble(c, w, h, tail_x, tail_h, pair=CREAM, out=CREAM_OUT, r=None):
    """A speech bubble filling the canvas; the tail tip is at (tail_x, h)."""
    sw = outline_width(w, h - tail_h)
    r = r if r is not None else min(60, (h - tail_h) * 0.3)
    bh = h - tail_h
    body_ = rect(sw, sw, w - 2 * sw, bh - 2 * sw, r)
    tw = min(46, w * 0.12)
    bx = max(sw + r, min(w - sw - r - 2 * tw, tail_x - tw))
    tail = poly([(bx, bh - 2 * sw - 4), (bx + 2 * tw, bh - 2 * sw - 4), (tail_x, h - sw)])
    c.body([body_, tail], c.vgrad(sw, h - sw, pair[0], pair[1]), out, sw)
    c.highlight("M%s %s H%s" % (f(sw + r), f(sw * 2.2), f(w - sw - r)), max(3, sw * 0.7), 0.8)


def ribbon(c, w, h, pair, stars=False):
    """A banner: a wide band with folded swallow tails behind both ends."""
    out = outline_of(pair)
    sw = outline_width(w, h)
    band_y0, band_y1 = h * 0.1, h * 0.78
    tail_y0, tail_y1 = h * 0.3, h * 0.96
    tail_pair = (darker(pair[0], 0.12), darker(pair[1], 0.15))
    tw = w * 0.17
    for side in (-1, 1):
        if side < 0:
            pts_ = [(sw, tail_y0), (sw + tw * 1.15, tail_y0), (sw + tw * 1.15, tail_y1), (sw, tail_y1),
                    (sw + tw * 0.35, (tail_y0 + tail_y1) / 2)]
            fold = [(sw + tw * 0.85, band_y1 - 2), (sw + tw * 1.15, band_y1 - 2), (sw + tw * 1.15, tail_y1 - 2)]
        else:
            pts_ = [(w - sw, tail_y0), (w - sw - tw * 1.15, tail_y0), (w - sw - tw * 1.15, tail_y1), (w - sw, tail_y1),
                    (w - sw - tw * 0.35, (tail_y0 + tail_y1) / 2)]
            fold = [(w - sw - tw * 0.85, band_y1 - 2), (w - sw - tw * 1.15, band_y1 - 2),
                    (w - sw - tw * 1.15, tail_y1 - 2)]
        c.body(poly(pts_), c.vgrad(tail_y0, tail_y1, tail_pair[0], tail_pair[1]), out, sw)
        c.body(poly(fold), darker(pair[1], 0.35), out, sw * 0.5)
    bx0, bx1 = sw + tw * 0.85, w - sw - tw * 0.85
    c.body(rect(bx0, band_y0, bx1 - bx0, band_y1 - band_y0, h * 0.1), c.vgrad(band_y0, band_y1, pair[0], pair[1]),
           out, sw)
    c.highlight("M%s %s H%s" % (f(bx0 + 24), f(band_y0 + sw * 1.3), f(bx1 - 24)), max(3, sw * 0.6), 0.5)
    c.stroke(line([(bx0 + 14, band_y1 - sw * 1.6), (bx1 - 14, band_y1 - sw * 1.6)]), darker(pair[1], 0.2),
             max(2, sw * 0.4), 0.5)
    if stars:
        for sx, sy, r in ((bx0 + 10, band_y0 - 2, h * 0.16), (bx1 - 10, band_y0 - 2, h * 0.16)):
            icons.star_shape(c, sx, sy + r * 0.4, r, fill="#FFE066")


def divider(c, w, h, colour="#FFD54A"):
    cy = h / 2
    g = c.lin(0, 0, w, 0, [(0, colour, 0), (0.2, colour, 0.9), (0.8, colour, 0.9), (1, colour, 0)])
    c.fill(rect(0, cy - h * 0.16, w, h * 0.32, h * 0.16), g)
    d = h * 0.48
    c.body(poly([(w / 2, cy - d), (w / 2 + d * 1.3, cy), (w / 2, cy + d), (w / 2 - d * 1.3, cy)]),
           c.vgrad(cy - d, cy + d, lighter(colour, 0.5), darker(colour, 0.2)), darker(colour, 0.5), max(1.5, h * 0.08))


def row_plate(c, w, h, pair=PANEL, inner=None, window=True):
    """A list row: a rounded plate and, at its left, a darker window for the item picture."""
    sw = outline_width(w, h)
    bx, by, bw, bh = pill_body(c, 0, 0, w, h, pair, sw=sw, r=44, highlight=False, outline=outline_of(pair))
    c.highlight("M%s %s H%s" % (f(bx + 40), f(by + sw * 1.1), f(bx + bw - 40)), max(3, sw * 0.6), 0.45)
    if window:
        inner = inner or (darker(pair[1], 0.2), darker(pair[1], 0.35))
        wx, wy, ws = bx + 16, by + 16, bh - 32
        c.fill(rect(wx, wy, ws, ws, 30), c.vgrad(wy, wy + ws, inner[0], inner[1]))
        c.stroke(rect(wx, wy, ws, ws, 30), darker(pair[1], 0.4), 3, 0.7)
    return (bx, by, bw, bh)


def in_group(c, transform, draw):
    c.add('<g transform="%s">' % transform)
    draw(c)
    c.add("</g>")


# ---------------------------------------------------------------- dialogs


def dialogs():
    def no_internet(c):
        w, h = 960, 800
        panel_body(c, 0, 80, w, h - 80)
        ri = badge(c, w / 2, 86, 84)
        icons.no_wifi(c, w / 2, 92, ri * 1.25, outline_of(PANEL), PANEL[1])

    register("spr_no_internet", 960, 800, [no_internet], origin=(480, 440),
             desc="No-network dialog (blue panel, a no-signal badge on its top edge). The game writes the message "
                  "in the middle and puts its two buttons (spr_btn_blue 'Try again', spr_btn_green 'Continue') "
                  "in the lower part, about 200 below the origin.")

    def restore(c):
        w, h = 1000, 700
        panel_body(c, 0, 80, w, h - 80)
        badge(c, w / 2, 86, 84)
        icons.token(c, w / 2, 88, 70, "rebuild")

    register("spr_restore_dialog", 1000, 700, [restore], origin=(500, 390),
             desc="Restore-last-shot dialog (drawn at 1.1): blue panel with a rebuild token badge on its top edge; "
                  "the question is written 100 above the origin, buttons stand 100 below it at +/-250 "
                  "(spr_btn_blue 'Not now', spr_btn_ok).")

    def exchange(c):
        w, h = 920, 800
        ix, iy, iw, ih = panel_body(c, 0, 0, w, h)
        # a lighter header band for the title
        c.fill(rect(ix, iy, iw, 150, 40), c.vgrad(iy, iy + 150, "#4664BA", "#34509E"), 0.9)

    register("spr_dialog_panel", 920, 800, [exchange],
             desc="Gold exchange dialog panel (origin centre; top edge at -400): a header band for the title "
                  "(top + 100); rate line at top + 260, slider track at the centre, token "
                  "pictures at +/-300, OK at bottom - 160; spr_cross at the top-right corner.")

    def mod_panel(c):
        w, h = 740, 1080
        panel_body(c, 0, 0, w, h)

    register("spr_mod_panel", 740, 1080, [mod_panel],
             desc="Mode dialog panel (drawn at 110 %): holds the four mode pictures (spr_buttons_*), stacked.")

    def whats_new(c):
        w, h = 960, 1400
        panel_body(c, 0, 0, w, h)

    register("spr_whats_new", 960, 1400, [whats_new],
             desc="What's-new panel (origin centre): title at the top, the scrolling change log in the middle, "
                  "the close button (spr_btn_ok) at bottom - h/11.")

    def fade(c):
        w, h = 960, 1400
        for grow, op in ((0, 0.5), (10, 0.22), (22, 0.1)):
            c.stroke(rect(14 - grow * 0.3, 14 - grow * 0.3, w - 28 + grow * 0.6, h - 28 + grow * 0.6, 60),
                     "#BFE6FF", 10 + grow, op)
        c.stroke(rect(18, 18, w - 36, h - 36, 56), WHITE, 4, 0.8)

    register("spr_fade", 960, 1400, [fade],
             desc="Glow over the what's-new panel (and other panels at rest): a soft light rim, alpha pulsed by "
                  "the game.")

    def mask(c):
        # The inset of spr_whats_new repeated at its top and bottom so the text scrolls under soft edges.
        w, h = 960, 1400
        sw = outline_width(w, h)
        m = sw * 0.9 + 10
        ix, iy, iw, ih = sw + m, sw + m, w - 2 * sw - 2 * m, h - 2 * sw - 2 * m
        grad = c.vgrad(iy, iy + ih, PANEL_IN[0], PANEL_IN[1])
        top, fade_h = 190, 60
        c.fill(rect(ix, iy, iw, top - iy, 40), grad)
        c.fill(rect(ix, top - 1, iw, fade_h),
               c.lin(0, top, 0, top + fade_h, [(0, mix(PANEL_IN[0], PANEL_IN[1], (top - iy) / ih)),
                                               (1, mix(PANEL_IN[0], PANEL_IN[1], (top - iy) / ih), 0)]))
        bot = h - 210   # above the close button (spr_btn_ok, 150 high, centred at h - h / 11)
        c.fill(rect(ix, bot - fade_h, iw, fade_h + 1),
               c.lin(0, bot - fade_h, 0, bot, [(0, mix(PANEL_IN[0], PANEL_IN[1], (bot - iy) / ih), 0),
                                               (1, mix(PANEL_IN[0], PANEL_IN[1], (bot - iy) / ih))]))
        c.fill(rect(ix, bot, iw, iy + ih - bot, 40), grad)
        c.stroke(rect(ix, iy, iw, ih, 40), darker(PANEL_IN[1], 0.25), max(2, sw * 0.35), 0.8)
        # the dividing lines under the title and over the close button
        divider_at(c, w / 2, top - 10, 620, 14)
        divider_at(c, w / 2, bot + 10, 620, 14)

    register("spr_mask_ev_fr", 960, 1400, [mask],
             desc="Frame mask drawn over the what's-new text window: the panel's inset colour at the top (title "
                  "zone) and bottom (button zone) with soft fades toward the text, and two dividers.")

    def window(c):
        c.fill(rect(0, 0, 16, 16), "#0E1738")

    register("spr_window", 16, 16, [window], origin=(8, 8),
             desc="Tiny dark-blue square, drawn 150 times its size at alpha 0.84 as the lose panel's backdrop.")

    def no_coins_panel(c):
        w, h = 1040, 1720
        panel_body(c, 0, 0, w, h, outer=DARK, inner=("#22336C", "#17224A"), rim="#5C74B8")

    register("spr_no_coins_panel", 1040, 1720, [no_coins_panel],
             desc="Classic no-coins panel's own image (drawn at alpha 0.05): its box covers every button of the "
                  "panel (buttons lie up to 700 below the centre), so taps inside do not close it.")

    def lose_burst(c):
        w = h = 1000
        cx, cy = w / 2, h / 2
        g = c.rad(cx, cy, 500, [(0, "#FF9A6B", 0.55), (0.45, "#E0503A", 0.3), (1, "#B83A2E", 0)])
        c.fill(circle(cx, cy, 498), g)
        for i in range(16):
            a = i * 22.5
            p0 = icons.polar(cx, cy, 60, a - 2)
            p1 = icons.polar(cx, cy, 490, a - 6)
            p2 = icons.polar(cx, cy, 490, a + 6)
            p3 = icons.polar(cx, cy, 60, a + 2)
            c.fill(poly([p0, p1, p2, p3]), c.rad(cx, cy, 490, [(0, "#FFD2A8", 0.5), (1, "#FFD2A8", 0)]))

    register("spr_lose_classic", 1000, 1000, [lose_burst],
             desc="Lose splash of classic (grows to 0.8): a soft red glow with rays; the game draws spr_lose and "
                  "the cause plate over it.")


def divider_at(c, cx, cy, w, h, colour="#FFD54A"):
    c.add('<g transform="translate(%s %s)">' % (f(cx - w / 2), f(cy - h / 2)))
    divider(c, w, h, colour)
    c.add("</g>")


# ---------------------------------------------------------------- tooltips


def tooltips():
    w, h = 460, 320
    register("spr_tooltip_big", w, h,
             [lambda c: bubble(c, w, h, w / 2, 40), lambda c: bubble(c, w, h, w / 2 - 170, 40)],
             origin=(w / 2, h),
             desc="Tooltip speech bubble (light, for crimson text; grows to 1.4): frame 0 tail at the bottom "
                  "middle, frame 1 tail at the bottom left (170 left of the origin, for the achievements tooltip "
                  "placed right of its button). Origin: the tail's tip. The GO button (spr_btn_green at 0.8) fits "
                  "its lower half.")
    sw_, sh = 320, 250
    register("spr_tooltip_small", sw_, sh, [lambda c: bubble(c, sw_, sh, sw_ / 2, 34)], origin=(sw_ / 2, sh),
             desc="Small tooltip bubble (store, rating, restore token messages); origin the tail's tip.")

    def info(c):
        w_, h_ = 860, 1000
        sw = outline_width(w_, h_)
        panel_body(c, 0, 0, w_, h_, outer=("#3E5BB0", "#22357A"), inner=DARK, rim="#8FA9F0")
        # the picture's stage: a soft light disc where the skin is shown at 1.5
        g = c.rad(w_ / 2, h_ / 4 + 10, 190, [(0, "#6F8FE8", 0.55), (1, "#6F8FE8", 0)])
        c.fill(circle(w_ / 2, h_ / 4 + 10, 190), g)

    register("spr_tooltip_info", 860, 1000, [info],
             desc="Description bubble of store and collection items (dark panel for gold text; origin centre): "
                  "the item picture stands at top + h/4, the divider spr_info_line at the middle, the text below.")
    register("spr_info_line", 700, 24, [lambda c: divider(c, 700, 24)],
             desc="Divider of the description bubble.")


# ---------------------------------------------------------------- plates and ribbons


def plates():
    register("spr_lose", 800, 200, [lambda c: ribbon(c, 800, 200, PAL["red"])],
             desc="Red banner of the lose splash / lose panels; the words (e.g. 'You lose') are written by the "
                  "game on its band. One frame for both languages.")
    register("spr_prom", 640, 180, [lambda c: ribbon(c, 640, 180, ("#FFD865", "#E0961C"), stars=True)],
             desc="Gold praise banner of classic with two stars (the promotion popup, grows to 1.6); words by "
                  "the game.")
    register("spr_store_text", 700, 170, [lambda c: ribbon(c, 700, 170, PAL["green"])],
             desc="Store title banner (green); the title is written by the game.")
    register("spr_collection_text", 700, 170, [lambda c: ribbon(c, 700, 170, ("#C39BFA", "#7448C8"))],
             desc="Collection title banner (purple); the title is written by the game.")
    register("spr_settings_text", 700, 170, [lambda c: ribbon(c, 700, 170, PAL["blue"])],
             desc="Settings title banner (blue), the header of obj_settings_control; title by the game.")
    register("spr_ach_title", 700, 170, [lambda c: ribbon(c, 700, 170, ("#FFD865", "#E0961C"))],
             desc="Achievements title banner (gold), the header image of the achievements screen controller.")

    def exit_plate(c):
        w, h = 440, 180
        pill_body(c, 0, 34, w, h - 34, DARK, sw=outline_width(w, h - 34), r=50)
        ri = badge(c, w / 2, 40, 38, pair=PAL["red"], out=outline_of(PAL["red"]))
        icons.exit_door(c, w / 2, 41, ri * 1.2, outline_of(PAL["red"]), PAL["red"][1])

    register("spr_exit", 440, 180, [exit_plate], origin=(220, 107),
             desc="Exit-screen plate (drawn at double size): a dark plate with a red exit badge on its top edge; "
                  "the words ('press again to quit') are written by the game on the plate (origin = plate centre).")

    def cause_plate(kind):
        def draw(c):
            w, h = 640, 150
            pill_body(c, 60, 18, w - 60, h - 30, DARK, sw=5, r=50)
            disc_body(c, 75, 75, 73, ("#FFFFFF", "#D5E1F2"), sw=6, outline=outline_of(DARK), highlight=False)
            frame = 0 if kind == "coins" else 1
            in_group(c, "translate(11 11) scale(0.64)", ui_lose_icon(frame))
        return draw

    register("spr_out_of_coins_text", 640, 150, [cause_plate("coins")], origin=(370, 75),
             desc="Lose cause plate 'out of coins': dark plate with the empty-coin picture in a medallion at its "
                  "left; the words are written by the game right of the medallion (origin = the free middle).")
    register("spr_tower_fell_text", 640, 150, [cause_plate("tower")], origin=(370, 75),
             desc="Lose cause plate 'the tower fell': as spr_out_of_coins_text with the falling-coins picture.")

    def top_bg(c):
        w, h = 1152, 220
        c.fill(path("M0 0 H%s V%s Q%s %s 0 %s Z" % (w, h - 40, w / 2, h + 10, h - 40)), c.vgrad(0, h, "#3B5BB0", "#1C2D66"))
        for (x, y, r, op) in ((150, 40, 120, 0.12), (980, 70, 160, 0.1), (560, -40, 180, 0.08)):
            c.fill(circle(x, y, r), "#9DB8FF", op)
        c.stroke(path("M0 %s Q%s %s %s %s" % (h - 50, w / 2, h - 2, w, h - 50)), "#FFD54A", 8, 0.95)
        c.stroke(path("M0 %s Q%s %s %s %s" % (h - 36, w / 2, h + 12, w, h - 36)), "#101A3E", 8, 0.9)

    register("spr_title_band", 1152, 220, [top_bg], origin=(576, 0),
             desc="Title band for the top of an interface screen (deep blue with a curved gold trim at its lower "
                  "edge), behind the Back button and the screen's title banner. Origin: top middle.")


def ui_lose_icon(frame):
    """The drawing of frame `frame` of spr_lose_icons (200 x 200), for reuse inside other sprites."""
    return ui_icons.LOSE_ICON_DRAW[frame]


# ---------------------------------------------------------------- bars and lines


def bars():
    register("spr_settings_line", 900, 24, [lambda c: divider(c, 900, 24)], desc="Divider under the settings header.")
    register("spr_exchange_line", 700, 20, [lambda c: divider(c, 700, 20)],
             desc="Divider under the exchange dialog's title.")
    register("spr_ach_line", 900, 24, [lambda c: divider(c, 900, 24)], desc="Divider of the achievements header.")
    register("spr_collection_line", 900, 24, [lambda c: divider(c, 900, 24, "#BFD2FF")],
             desc="Section line of the collection and store lists (the title is written 50 above it).")

    def track(c):
        w, h = 480, 48
        pill_body(c, 0, 0, w, h, ("#14214A", "#22346E"), sw=4, outline="#0C1430", highlight=False)
        for i in range(10):
            x = 50 + i * (380 / 9)
            c.fill(circle(x, h / 2, 4), "#5E76B8", 0.9)

    register("spr_dialog_lose_line", 480, 48, [track],
             desc="Track of the exchange dialog's slider (the knob travels +/-190 from the centre); ten step dots.")

    def bar(c):
        w, h = 48, 1100
        pill_body(c, 0, 0, w, h, ("#14214A", "#22346E"), sw=4, outline="#0C1430", highlight=False)
        c.stroke(line([(w / 2, 40), (w / 2, h - 40)]), "#3B4F8C", 6, 0.8)

    register("spr_bar", 48, 1100, [bar], desc="Scroll bar track (obj_bar) at the right of list screens.")

    def slider(c):
        w, h = 64, 130
        pill_body(c, 0, 0, w, h, ("#FFFFFF", "#BFD0EA"), sw=4, outline="#2B3F7A", highlight=False, r=30)
        for y in (50, 65, 80):
            c.stroke(line([(20, y), (44, y)]), "#8797B8", 4)
        c.highlight("M16 14 V40", 4, 0.8)

    register("spr_slider", 64, 130, [slider], desc="Scroll bar knob (obj_slider): a white grip.")

    def ach_bar_fon(c):
        pill_body(c, 0, 0, 620, 30, ("#101A3E", "#1E2D60"), sw=3, outline="#0A1230", highlight=False)

    register("spr_ach_bar_fon", 620, 30, [ach_bar_fon], desc="Achievement progress bar background (origin centre).")

    def ach_bar(c):
        pill_body(c, 0, 0, 600, 12, ("#9BF59A", "#38B24A"), sw=2, outline="#1F7A30", highlight=False)
        c.stroke(line([(8, 4), (592, 4)]), WHITE, 2, 0.6)

    register("spr_ach_bar", 600, 12, [ach_bar], origin=(0, 0),
             desc="Achievement progress bar fill, drawn as its left part (origin top-left, at x - 300, y + 75).")


# ---------------------------------------------------------------- lose panel buttons


def lose_buttons():
    def more(kind, free):
        def draw(c):
            w, h = 600, 170
            pair = ("#FFC86B", "#E07B1C") if free else PAL["green"]
            out = outline_of(pair)
            pill_body(c, 0, 0, w, h, pair, sw=outline_width(w, h))
            icons.token(c, 92, 85, 66, kind)
            if free:
                disc_body(c, w - 70, 85, 50, ("#FFFFFF", "#DCE6F5"), sw=5, outline=out, highlight=False)
                icons.gift(c, w - 70, 87, 64)
        return draw

    register("spr_get_more_coins", 600, 170, [more("five", False), more("rebuild", False)], grey=True,
             desc="Lose panel token button (green): frame 0 five more shots (five-shots token at the left), frame 1 "
                  "rebuild the tower (rebuild token); the words are written by the game. Frame = mode only.")
    register("spr_get_more_coins_ads", 600, 170, [more("five", True), more("rebuild", True)], grey=True,
             desc="Lose panel free-offer button (orange, token at the left, a gift badge at the right): frame 0 "
                  "five more shots, frame 1 rebuild the tower; words by the game.")


# ---------------------------------------------------------------- store


def store():
    tab_icons = {0: "album", 1: "token", 2: "coin"}

    def tab(i):
        def draw(c):
            w, h = 340, 150
            pair = PAL["blue"]
            bx, by, bw, bh = pill_body(c, 0, 0, w, h, pair, sw=outline_width(w, h), r=50)
            cx, cy = 70, h / 2
            if i == 0:
                icons.album(c, cx, cy, 80, outline_of(pair), pair[1])
            elif i == 1:
                icons.token(c, cx, cy, 46, "rebuild")
            else:
                icons.coin_face(c, cx, cy, 46)
        return draw

    register("spr_store_tab", 340, 150, [tab(0), tab(1), tab(2)], grey=True,
             desc="Store tabs (blue plates, drawn grey when not chosen): frame 0 skins (album icon), 1 tokens "
                  "(token), 2 coins (gold coin); the label is written by the game right of the icon (about x + 30).")

    def row(c):
        w, h = 1000, 250
        row_plate(c, w, h)

    register("spr_store_row", 1000, 250, [row],
             desc="Store item row: blue plate with a dark picture window at its left (picture centre at left + "
                  "125); price plate spr_price_skin at about left + 800.")

    def free_row(mask):
        def draw(c):
            w, h = 1000, 250
            if mask:
                c.fill(rect(0, 0, w, h, 44), WHITE)
                return
            pair = ("#FFD865", "#E58E1C")
            row_plate(c, w, h, pair=pair, inner=("#B8620F", "#8E4508"))
            icons.gift(c, 125, 130, 150)
        return draw

    register("spr_store_free_for_ads", 1000, 250, [free_row(False), free_row(True)],
             desc="Store free row: frame 0 the orange-gold row with a gift in its window; frame 1 the row's white "
                  "silhouette (the mask of the light sweep).")


# ---------------------------------------------------------------- collection and achievements


def collection():
    def cell(selected):
        def draw(c):
            n = 280
            pair = ("#FFE27A", "#E39A18") if selected else PANEL
            sw = outline_width(n, n)
            bx, by, bw, bh = pill_body(c, 0, 0, n, n, pair, sw=sw, r=46, highlight=False, outline=outline_of(pair))
            m = 14
            c.fill(rect(bx + m, by + m, bw - 2 * m, bh - 2 * m, 34),
                   c.vgrad(by + m, by + bh - m, "#22367A", "#17245A"))
            c.stroke(rect(bx + m, by + m, bw - 2 * m, bh - 2 * m, 34), darker(pair[1], 0.3), 3, 0.8)
            c.highlight("M%s %s H%s" % (f(bx + 40), f(by + 7), f(bx + bw - 40)), 5, 0.55)
            if selected:
                disc_body(c, n - 46, n - 46, 30, PAL["green"], sw=4)
                icons.check(c, n - 46, n - 44, 40, outline_of(PAL["green"]), PAL["green"][1])
        return draw

    register("spr_collection_instance", 280, 280, [cell(False), cell(True)], grey=True,
             desc="Collection cell (also the chest's item cell at 0.9): frame 0 blue tile with a dark window, "
                  "frame 1 the equipped skin's gold tile with a green check at its lower right.")


def achievements():
    def inst(state):
        def draw(c):
            w, h = 1000, 250
            pairs = {0: PANEL, 1: ("#4FC38A", "#1F8A5A"), 2: ("#6E7DA6", "#414D72")}
            row_plate(c, w, h, pair=pairs[state], window=False)
        return draw

    register("spr_ach_instance", 1000, 250, [inst(0), inst(1), inst(2)],
             desc="Achievement row: frame 0 blue (in progress / reward waiting), frame 1 green (done), frame 2 "
                  "slate (not started). Chest icon at left + 100, trophy at right - 140, texts in the middle.")

    def fade(c):
        w, h = 1000, 250
        for grow, op in ((0, 0.3), (8, 0.16), (16, 0.08)):
            c.fill(rect(16 - grow, 16 - grow, w - 32 + 2 * grow, h - 32 + 2 * grow, 44 + grow), WHITE, op)
        c.stroke(rect(18, 18, w - 36, h - 36, 44), WHITE, 8, 0.85)

    register("spr_ach_instance_fade", 1000, 250, [fade],
             desc="White halo in the shape of an achievement row (tinted cyan and pulsed by the game).")

    def banner(c):
        w, h = 900, 180
        pill_body(c, 0, 10, w + 60, h - 20, DARK, sw=outline_width(w, h), r=70, outline=outline_of(DARK))
        c.stroke(line([(90, h - 30), (w, h - 30)]), "#FFD54A", 5, 0.9)
        disc_body(c, 600, 90, 84, ("#FFE98A", "#E09A12"), sw=6, outline="#7A4B06", highlight=False)
        c.fill(circle(600, 90, 64), c.vgrad(26, 154, "#2B3F7A", "#172554"))

    register("spr_ach_notification", 900, 180, [banner],
             desc="Achievement banner sliding in from the right: a dark plate with a gold-rimmed medallion at "
                  "origin + 150 for the trophy; the reached text is written at origin - 200 (its right end runs "
                  "off the screen's edge).")


def build():
    dialogs()
    tooltips()
    plates()
    bars()
    lose_buttons()
    store()
    collection()
    achievements()
