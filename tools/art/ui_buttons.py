"""Buttons: the wide pill family, round icon buttons, settings toggles,
the Play and mode buttons, the mode pictures and mode tiles.

Every button body comes from `button_body` (a pill or a disc in one of the
palette colours), so a colour or size change happens in one place. Frame 1 of
a two-frame button is its pressed look: the body sits a little lower and a
shade darker. Words are never drawn here: the game writes captions over the
empty middle of the wide buttons.
"""

from ui_kit import (PAL, WHITE, darker, f, lighter, outline_of, outline_width, pill_body, disc_body, rect, register)
import ui_iconlib as icons
from ui_iconlib import U


def pressed_pair(pair):
    return (darker(pair[0], 0.08), darker(pair[1], 0.08))


def pill(c, w, h, colour, pressed=False, r=None):
    """A full-size pill body in canvas c; returns the inner box."""
    pair = PAL[colour] if isinstance(colour, str) else colour
    drop = h * 0.035 if pressed else 0
    if pressed:
        pair = pressed_pair(pair)
    sw = outline_width(w, h)
    box = pill_body(c, 0, drop, w, h - h * 0.035, pair, sw=sw, r=r, highlight=True,
                    outline=outline_of(PAL[colour] if isinstance(colour, str) else colour))
    return box, pair, sw


def disc(c, d, colour, pressed=False):
    pair = PAL[colour] if isinstance(colour, str) else colour
    out = outline_of(pair)
    if pressed:
        pair = pressed_pair(pair)
    cy = d / 2 + (d * 0.02 if pressed else 0)
    r = d / 2 - d * 0.02
    ri = disc_body(c, d / 2, cy, r, pair, sw=outline_width(d, d), outline=out)
    return cy, ri, pair, out


# ---------------------------------------------------------------- wide buttons


def wide_button(name, w, h, colour, desc, frames=2, icon=None, icon_at=None, grey=True, extra_frames=()):
    """A pill button with an optional white symbol (icon_at = x of its centre)."""

    def frame(pressed, col):
        def draw(c):
            (bx, by, bw, bh), pair, sw = pill(c, w, h, col, pressed)
            if icon:
                s = bh * 0.62
                cx = icon_at if icon_at is not None else w / 2
                icons.WHITE_ICONS[icon](c, cx, by + bh / 2, s, outline_of(PAL[col]), pair[1])
        return draw

    fr = [frame(False, colour)]
    if frames > 1:
        fr.append(frame(True, colour))
    for col in extra_frames:
        fr.append(frame(False, col))
    register(name, w, h, fr, grey=grey, desc=desc)


def round_button(name, d, colour, icon, desc, grey=False, pressed_frame=False):
    def frame(pressed):
        def draw(c):
            cy, ri, pair, out = disc(c, d, colour, pressed)
            icons.WHITE_ICONS[icon](c, d / 2, cy, ri * 1.18, out, pair[1])
        return draw

    fr = [frame(False)] + ([frame(True)] if pressed_frame else [])
    register(name, d, d, fr, grey=grey, desc=desc)


def toggle(name, d, icon, desc):
    """Settings toggle: frame 0 on (blue), frame 1 off (slate, struck through)."""

    def on(c):
        cy, ri, pair, out = disc(c, d, "blue")
        icons.WHITE_ICONS[icon](c, d / 2, cy, ri * 1.18, out, pair[1])

    def off(c):
        cy, ri, pair, out = disc(c, d, "slate")
        if icon == "speaker":
            icons.speaker(c, d / 2, cy, ri * 1.18, out, pair[1], waves=False)
        else:
            icons.WHITE_ICONS[icon](c, d / 2, cy, ri * 1.18, out, pair[1])
        icons.slash(c, d / 2, cy, ri * 1.3)

    register(name, d, d, [on, off], desc=desc)


# ---------------------------------------------------------------- mode pictures


MODE_COLOURS = {
    "arcade": ("#FFB14E", "#E0641F"),
    "well": ("#58D7E8", "#1F8FB0"),
    "classic": ("#5BD16B", "#2E9A45"),
    "battle": ("#B58CF5", "#6E3FC6"),
}


def bezier(p0, p1, p2, p3, t):
    a = (1 - t) ** 3
    b = 3 * (1 - t) ** 2 * t
    cc = 3 * (1 - t) * t * t
    d = t ** 3
    return (a * p0[0] + b * p1[0] + cc * p2[0] + d * p3[0], a * p0[1] + b * p1[1] + cc * p2[1] + d * p3[1])


def mode_emblem(c, kind, cx, cy, s):
    """The picture of a way to play, kept inside a circle of diameter s
    (so it also fits the round medallions)."""
    u = U(cx, cy, s)
    lw = max(1.5, s * 0.03)
    if kind == "arcade":
        # a stage map: a dotted trail joining level buttons, up to a flag
        c.body([u.ellipse(-0.12, 0.36, 0.34, 0.1), u.ellipse(0.2, 0.32, 0.2, 0.09)],
               c.vgrad(u.y(0.22), u.y(0.46), "#9BE07A", "#4FA83A"), "#2F6E22", lw * 0.8)
        trail = ((-0.3, 0.28), (0.1, 0.34), (-0.32, -0.02), (0.02, -0.06))
        trail2 = ((0.02, -0.06), (0.3, -0.1), (0.12, -0.3), (0.27, -0.3))
        for seg in (trail, trail2):
            for i in range(1, 9):
                x, y = bezier(*seg, t=i / 9)
                c.fill(u.circle(x, y, 0.03), "#9A4F1C")
        for (x, y, col) in ((-0.3, 0.28, "#FFD54A"), (0.02, -0.06, "#FFD54A")):
            c.body(u.circle(x, y, 0.12), c.vgrad(u.y(y - 0.12), u.y(y + 0.12), "#FFE98A", "#E09A12"), "#7A3A0E", lw)
            icons.star_shape(c, u.x(x), u.y(y), u.len(0.085), fill="#FFFFFF", sw=max(1, lw * 0.5))
        c.body(u.circle(0.27, -0.3, 0.1), c.vgrad(u.y(-0.39), u.y(-0.21), "#FFFFFF", "#D5E1F2"), "#7A3A0E", lw)
        c.stroke(u.line([(0.27, -0.3), (0.27, -0.47)]), "#7A3A0E", lw * 1.2)
        c.body(u.poly([(0.28, -0.47), (0.44, -0.41), (0.28, -0.35)]), "#F26B5B", "#7A3A0E", lw * 0.7)
    elif kind == "well":
        # the well seen from the side: a shaft going dark, shelves left and right
        shaft = u.rect(-0.26, -0.4, 0.52, 0.8, 0.06)
        c.fill(shaft, c.vgrad(u.y(-0.4), u.y(0.4), "#9BE7F2", "#0C2747"))
        for sx in (-1, 1):
            wall = u.rect(-0.4 if sx < 0 else 0.26, -0.44, 0.14, 0.84, 0.04)
            c.body(wall, c.vgrad(u.y(-0.44), u.y(0.4), "#B9C6DE", "#5B6A8C"), "#2E3A56", lw)
            for yy in (-0.24, -0.02, 0.2):
                c.stroke(u.line([(-0.4 if sx < 0 else 0.26, yy), (-0.26 if sx < 0 else 0.4, yy)]), "#2E3A56", lw * 0.6,
                         0.7)
        for (x, y, w) in ((-0.26, 0.22, 0.3), (-0.04, -0.02, 0.3), (-0.26, -0.26, 0.3)):
            c.body(u.rect(x, y, w, 0.06, 0.02), c.vgrad(u.y(y), u.y(y + 0.06), "#E3AE72", "#8F5A2E"), "#5A3519",
                   lw * 0.8)
        for (x, y) in ((-0.11, 0.22), (0.11, -0.02), (-0.11, -0.26)):
            icons.coin_edge(c, u.x(x), u.y(y - 0.035), u.len(0.16), u.len(0.07), sw=max(1, lw * 0.6))
        c.stroke(shaft, "#2E3A56", lw)
    elif kind == "classic":
        # a coin tower on a shelf
        c.body(u.rect(-0.4, 0.26, 0.8, 0.1, 0.03), c.vgrad(u.y(0.26), u.y(0.36), "#E3AE72", "#8F5A2E"),
               "#5A3519", lw)
        icons.coin_tower(c, u.x(0.0), u.y(0.28), u.len(0.5), u.len(0.085), 6,
                         offsets=[0, u.len(0.02), -u.len(0.015), u.len(0.025), 0, -u.len(0.02)])
        icons.sparkle(c, u.x(0.24), u.y(-0.34), u.len(0.1), WHITE, 0.95)
    elif kind == "battle":
        # two hands facing each other over a coin, a spark between them
        icons.pointing_hand(c, u.x(-0.04), u.y(0.12), u.len(0.5), angle=90, pair=icons.SKIN, out=icons.SKIN_OUT,
                            cuff=("#7FC0FF", "#2467C8"), stitches=False)
        icons.pointing_hand(c, u.x(0.04), u.y(0.12), u.len(0.5), angle=-90, mirror=True, pair=icons.SKIN,
                            out=icons.SKIN_OUT, cuff=("#FF9A8A", "#B83A2E"), stitches=False)
        icons.coin_face(c, u.x(0), u.y(-0.2), u.len(0.12), star=False)
        icons.sparkle(c, u.x(0), u.y(-0.2), u.len(0.24), "#FFF6C8", 0.95)


def mode_picture(name, kind, desc):
    """The mode buttons' and Play's picture: a pill in the mode colour with the
    mode emblem in a medallion at its left end; the middle stays free for the caption."""
    w, h = 520, 200

    def draw(c):
        pair = MODE_COLOURS[kind]
        out = outline_of(pair)
        sw = outline_width(w, 170)
        pill_body(c, 20, 15, w - 20, 170, pair, sw=sw, outline=out)
        cx, cy, r = 76, 100, 74
        disc_body(c, cx, cy, r, ("#FFFFFF", "#D9E4F4"), sw=sw, outline=out, highlight=False)
        mode_emblem(c, kind, cx, cy + 2, 118)

    register(name, w, h, [draw], grey=True, desc=desc)


def mode_tile(name, kind, desc):
    """A square mode tile of 300 x 300 with a big picture of the way to play."""
    n = 300

    def draw(c):
        pair = MODE_COLOURS[kind]
        out = outline_of(pair)
        sw = outline_width(n, n)
        bx, by, bw, bh = pill_body(c, 0, 0, n, n, pair, sw=sw, r=58, outline=out, highlight=False)
        # an inner window, lighter, where the picture stands
        m = 26
        c.fill(rect(bx + m, by + m, bw - 2 * m, bh - 2 * m, 38),
               c.vgrad(by + m, by + bh - m, lighter(pair[0], 0.55), lighter(pair[0], 0.2)))
        c.stroke(rect(bx + m, by + m, bw - 2 * m, bh - 2 * m, 38), out, sw * 0.6, 0.6)
        mode_emblem(c, kind, n / 2, n / 2 + 2, 236)
        c.highlight("M%s %s H%s" % (f(bx + 48), f(by + 13), f(bx + bw - 48)), 8, 0.55)

    register(name, n, n, [draw], grey=True, desc=desc)


def glow_shape(name, w, h, r, desc):
    """A white glowing copy of a button's silhouette, for pulses (tinted by the game)."""

    def draw(c):
        for i, (grow, op) in enumerate(((0, 0.18), (6, 0.16), (12, 0.12), (18, 0.08))):
            c.fill(rect(18 - grow, 18 - grow, w - 36 + 2 * grow, h - 36 + 2 * grow, r + grow), WHITE, op)
        c.stroke(rect(20, 20, w - 40, h - 40, r), WHITE, 8, 0.8)

    register(name, w, h, [draw], desc=desc)


# ---------------------------------------------------------------- registration


def build():
    wide_button("spr_btn_green", 420, 150, "green",
                "Wide green pill button (go, confirm), frame 0 normal, 1 pressed; the caption is written by the game. "
                "Also the tooltip's GO button at scale 0.8.")
    wide_button("spr_btn_blue", 420, 150, "blue",
                "Wide blue pill button (neutral choices such as 'Not now', 'Try again'); frame 0 normal, 1 pressed; "
                "caption by the game.")
    wide_button("spr_btn_red", 420, 150, "red",
                "Wide red pill button (leave, danger); frame 0 normal, 1 pressed; caption by the game.")
    wide_button("spr_btn_blank_blue", 420, 150, "blue",
                "Blank blue button for captions: frame 0 normal, 1 pressed, 2 the bright variant the lose panel's "
                "OK is drawn with; caption by the game.", extra_frames=(("#63C8FF", "#1F86D8"),))
    wide_button("spr_btn_ok", 340, 150, "green",
                "Green OK button (exchange dialog, restore dialog, what's-new close): a check mark at the left, "
                "room for the caption 'OK' right of the middle; frame 1 pressed.", icon="check", icon_at=78)
    wide_button("spr_btn_go", 300, 140, "green",
                "Green GO button with an arrow at its right end; caption 'GO' by the game; frame 1 pressed.",
                icon="arrow_right", icon_at=236)

    round_button("spr_btn_back", 160, "red", "arrow_left",
                 "Round red Back button (top-left of every screen but the menu). One frame: where the game asks "
                 "for the language frame, both languages use frame 0.")
    round_button("spr_btn_settings", 160, "blue", "gear", "Round settings button (gear), main menu top-left.")
    round_button("spr_btn_achievements", 160, "blue", "cup",
                 "Round achievements button (cup), main menu bottom row; locks (grey + spr_locked).", grey=True)
    round_button("spr_btn_store", 160, "green", "bag",
                 "Round store button (shopping bag with a coin), main menu bottom row; locks.", grey=True)
    round_button("spr_btn_collection", 160, "blue", "album",
                 "Round collection button (album of skin tiles), main menu bottom row.")
    round_button("spr_btn_rating", 160, "blue", "podium",
                 "Round rating button (podium with a star), main menu bottom row; looks locked before level 2.",
                 grey=True)
    round_button("spr_btn_home", 160, "blue", "house", "Round home button (house): to the main menu.")
    round_button("spr_btn_retry", 180, "green", "retry",
                 "Round retry button (circular arrow), classic lose panel; drawn grey while it counts down.",
                 grey=True)
    round_button("spr_btn_buy", 160, "green", "plus",
                 "Round buy button (plus), opens the gold exchange from the lose panel (drawn at 0.7).", grey=True)
    round_button("spr_btn_help", 140, "blue", "question", "Round help button (question mark) of the play screens.")
    round_button("spr_btn_other_games", 160, "blue", "gamepad", "Round other-games button (game pad), settings.")
    round_button("spr_btn_link", 160, "blue", "exit_door", "Round link button of the settings screen (door with "
                 "an arrow: opens an outside page).")
    round_button("spr_show_achievements", 140, "green", "list",
                 "Round button of the achievements header that opens the games service's own list.")
    round_button("spr_cross", 100, "red", "cross",
                 "Small round red close button (X) at a dialog's top-right corner (exchange dialog).")
    round_button("spr_btn_close", 140, "red", "cross", "Round red close button (X), bigger, for panels.")

    toggle("spr_set_sound", 180, "speaker", "Settings toggle for sound effects: frame 0 on, frame 1 off.")
    toggle("spr_set_music", 180, "note", "Settings toggle for music: frame 0 on, frame 1 off.")
    toggle("spr_set_vibration", 180, "vibration", "Settings toggle for vibration: frame 0 on, frame 1 off.")

    # Play and the mode plate of the main menu.
    def play_btn(pressed):
        def draw(c):
            w, h = 520, 200
            pair = PAL["green"]
            out = outline_of(pair)
            if pressed:
                pair = pressed_pair(pair)
            dy = 6 if pressed else 0
            sw = outline_width(w, 180)
            bx, by, bw, bh = pill_body(c, 0, 10 + dy, w - 20, 180, pair, sw=sw, outline=out)
            # a play medallion on the right end
            disc_body(c, 440, 100 + dy, 76, ("#FFFFFF", "#DDF5E2"), sw=sw, outline=out, highlight=False)
            u = U(446, 100 + dy, 86)
            c.body(u.poly([(-0.26, -0.36), (0.4, 0), (-0.26, 0.36)]), c.vgrad(u.y(-0.4), u.y(0.4), pair[0], pair[1]),
                   out, 5)
        return draw

    register("spr_btn_play", 520, 200, [play_btn(False)], grey=True,
             desc="Big green Play button of the main menu with a play medallion at its right end; the word PLAY is "
                  "written by the game left of the medallion.")

    def mode_btn(pressed):
        def draw(c):
            w, h = 520, 150
            pair = PAL["blue"]
            out = outline_of(pair)
            if pressed:
                pair = pressed_pair(pair)
            dy = 5 if pressed else 0
            sw = outline_width(w, h)
            bx, by, bw, bh = pill_body(c, 0, dy, w, h - 5, pair, sw=sw, outline=out)
            disc_body(c, w - 62, dy + (h - 5) / 2, 44, ("#FFFFFF", "#DCE6F5"), sw=4, outline=out, highlight=False)
            icons.chevron_down(c, w - 62, dy + (h - 5) / 2 + 3, 52, out, pair[1])
        return draw

    register("spr_btn_mode", 520, 150, [mode_btn(False)], grey=True,
             desc="Mode plate of the main menu (blue pill with a small 'choose' chevron at the right); the chosen "
                  "mode's name is written by the game at its centre.")

    glow_shape("spr_plashka_fade", 520, 150, 56, "White glow in the shape of spr_btn_mode, drawn pulsing over it.")
    glow_shape("spr_play_instance_fade", 520, 200, 80,
               "White glow in the shape of the mode pictures / Play, drawn pulsing over them.")

    mode_picture("spr_buttons_btn_2", "arcade",
                 "Arcade mode picture (orange pill, medallion with a winding stage path and a flag); the mode "
                 "button in the mode dialog and Play's picture in arcade mode; caption by the game.")
    mode_picture("spr_buttons_btn_1", "well",
                 "Endless well mode picture (cyan pill, medallion looking down a deep well with shelves).")
    mode_picture("spr_buttons_classic", "classic",
                 "Classic mode picture (green pill, medallion with a coin tower on a shelf).")
    mode_picture("spr_buttons_btn_3", "battle",
                 "Online battle mode picture (purple pill, medallion with two hands facing over a coin).")

    mode_tile("spr_mode_arcade", "arcade", "Arcade mode tile 300x300: winding stage map with level dots and a flag.")
    mode_tile("spr_mode_well", "well", "Endless well mode tile 300x300: a deep well seen from above with shelves.")
    mode_tile("spr_mode_classic", "classic", "Classic mode tile 300x300: a coin tower on a wooden shelf.")
    mode_tile("spr_mode_battle", "battle", "Battle mode tile 300x300: two hands facing each other over a coin.")
