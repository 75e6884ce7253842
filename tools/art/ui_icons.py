"""Stand-alone icon sprites: tokens and gold, trophies, the lock and red dot,
small marks, the loading coin, shines and highlights, store badges."""

import math

from ui_kit import (COIN, COIN_OUT, PAL, WHITE, arc_d, circle, darker, ellipse, f, line, outline_of, outline_width,
                    path, pill_body, disc_body, poly, rect, register, star_points)
import ui_iconlib as icons


def token_sprites():
    kinds = ["gold", "rebuild", "five", "shelf"]

    def frame(k):
        return lambda c: icons.token(c, 80, 80, 78, k)

    register("spr_tokens", 160, 160, [frame(k) for k in kinds],
             desc="Reward item icons (chest icons, store header): frame 0 gold coin, 1 rebuild-the-tower token "
                  "(teal, coin pyramid and a turning arrow), 2 five-shots token (orange, five fanned coins), "
                  "3 shelf token (green, a coin on a wooden shelf).")
    register("spr_gold_icon", 90, 90, [lambda c: icons.coin_face(c, 45, 45, 44)],
             desc="Small gold coin icon (exchange dialog, collection cells, store header, burst coins).")
    register("spr_store_piramidki", 170, 170, [lambda c: icons.token(c, 85, 85, 83, "rebuild")], grey=True,
             desc="Rebuild-the-tower token, large: the restore token button of the play screen (stacked up to "
                  "five), the exchange dialog's big picture, the lose panel's token icon.")
    register("spr_store_piramidki_icon", 90, 90, [lambda c: icons.token(c, 45, 45, 44, "rebuild")],
             desc="Rebuild-the-tower token, small icon (exchange dialog rate line).")
    register("spr_store_ruka", 170, 170, [lambda c: icons.token(c, 85, 85, 83, "five")], grey=True,
             desc="Five-shots token, large (lose panel, exchange dialog).")
    register("spr_store_ruka_icon", 90, 90, [lambda c: icons.token(c, 45, 45, 44, "five")],
             desc="Five-shots token, small icon (exchange dialog rate line).")
    register("spr_3icon", 240, 210, [lambda c: icons.token_pile(c, 120, 112, 88, "five"),
                                     lambda c: icons.token_pile(c, 120, 112, 88, "rebuild")],
             desc="A pile of three tokens, 'the largest purchase' of the exchange dialog: frame 0 five-shots, "
                  "frame 1 rebuild-the-tower.")
    register("spr_polka_x3", 240, 210, [lambda c: icons.token(c, 120, 112, 80, "shelf"),
                                        lambda c: icons.token_pile(c, 120, 112, 88, "shelf")],
             desc="Shelf tokens for the exchange dialog: frame 0 one token, frame 1 a pile of three.")

    def attempt(c):
        icons.heart(c, 80, 84, 150)
        # a small plus badge
        disc_body(c, 124, 40, 32, PAL["green"], sw=4)
        icons.plus(c, 124, 40, 40, outline_of(PAL["green"]), PAL["green"][1])

    register("spr_additional_attempt", 160, 160, [attempt],
             desc="Extra-attempt item icon: a red heart with a green plus badge.")

    def coins_pile(c):
        # a heap of gold: edge-on stacks and a face-on coin in front
        icons.coin_tower(c, 58, 172, 80, 18, 5)
        icons.coin_tower(c, 142, 172, 80, 18, 7)
        icons.coin_tower(c, 96, 186, 80, 18, 3)
        icons.coin_face(c, 112, 132, 46)
        icons.sparkle(c, 160, 40, 18, WHITE, 0.95)

    register("spr_store_coins", 200, 200, [coins_pile],
             desc="Picture of the store's coins rows: a heap of gold stacks and a coin.")


def trophy_sprites():
    register("spr_ach_notification_kubok", 130, 140, [lambda c: icons.trophy(c, 65, 70, 128)],
             desc="Gold trophy of the achievement banner and the achievements header.")
    register("spr_kubok279", 64, 70, [lambda c: icons.trophy(c, 32, 35, 64)],
             desc="Small trophy drawn right of the Back button while an achievement reward waits (pulsing).")
    register("spr_ach_little_kubok", 90, 100,
             [lambda c: icons.trophy(c, 45, 50, 90),
              lambda c: icons.trophy(c, 45, 50, 90, pair=("#E8EEF8", "#8F9DB8"), out="#46526E", star=False)],
             desc="Achievement row trophy: frame 0 gold (reached), frame 1 silver-grey (in progress).")


def small_marks():
    register("spr_locked", 90, 100, [lambda c: icons.lock(c, 45, 52, 94)],
             desc="Padlock (gold body, steel shackle) drawn over or beside locked buttons and rows.")

    def dot(c):
        disc_body(c, 22, 22, 21, ("#FF6F61", "#D42A2A"), sw=3.5, outline="#8E1B1B")

    register("spr_red_circle", 44, 44, [dot], desc="Red notification dot (new skins, waiting rewards).")

    def ravno(c):
        for y in (10, 30):
            pill_body(c, 4, y, 62, 20, ("#FFFFFF", "#D5E1F2"), sw=3.5, outline="#2B3F7A", highlight=False)

    register("spr_ravno", 70, 60, [ravno], desc="White equals sign of the exchange dialog's rate line.")

    def info_btn(c):
        ri = disc_body(c, 40, 40, 38, PAL["blue"], sw=4)
        icons.info(c, 40, 41, ri * 1.2, outline_of(PAL["blue"]), PAL["blue"][1])

    register("spr_info_btn", 80, 80, [info_btn],
             desc="Small round info button ('i') on store rows and collection cells; opens the description bubble.")

    def spark(c):
        icons.sparkle(c, 20, 20, 19, "#FFF3B0")
        c.fill(circle(20, 20, 5), WHITE)

    register("spr_sparkle", 40, 40, [spark], desc="Small four-pointed glint: the particle of chest item icons.")

    def check_badge(c):
        pill_body(c, 0, 0, 300, 120, PAL["teal"], sw=outline_width(300, 120), outline=outline_of(PAL["teal"]))
        disc_body(c, 150, 60, 44, PAL["green"], sw=4)
        icons.check(c, 150, 62, 56, outline_of(PAL["green"]), PAL["green"][1])

    register("spr_purch_en", 300, 120, [check_badge],
             desc="'Owned' mark that replaces a store row's price plate: a teal plate with a green check badge "
                  "(no words; one frame for both languages).")

    def polzunok(c):
        pill_body(c, 0, 0, 70, 100, ("#FFFFFF", "#C9D6EA"), sw=4, r=26, outline="#2B3F7A", highlight=False)
        for x in (24, 35, 46):
            c.stroke(line([(x, 30), (x, 70)]), "#8797B8", 4)
        c.highlight("M20 12 H50", 4, 0.8)

    register("spr_polzunok", 70, 100, [polzunok],
             desc="Knob of the exchange dialog's slider: a white grip with three ridges.")


def out_of_coins(c):
    """Frame 0 of spr_lose_icons (200 x 200): an empty place where a coin should be, a red cross badge."""
    c.stroke(circle(92, 104, 70), "#FFF3A8", 10, 0.55)
    for i in range(16):
        a0 = i * 22.5
        c.stroke(path(arc_d(92, 104, 70, a0, a0 + 11)), "#A86D0C", 12, 0.9, cap="round")
    c.fill(circle(92, 104, 48), "#FFF3A8", 0.25)
    disc_body(c, 150, 52, 40, PAL["red"], sw=4)
    icons.cross(c, 150, 52, 48, outline_of(PAL["red"]), PAL["red"][1])


def tower_fell(c):
    """Frame 1 of spr_lose_icons (200 x 200): coins tumbling off a shelf."""
    c.body(rect(20, 150, 120, 24, 8), c.vgrad(150, 174, "#E3AE72", "#8F5A2E"), "#5A3519", 4)
    icons.coin_stack(c, 62, 152, 80, 24, 2)
    for (cx, cy, a) in ((112, 98, 24), (148, 70, 58), (168, 124, 82)):
        c.add('<g transform="rotate(%s %s %s)">' % (a, cx, cy))
        icons.coin_edge(c, cx, cy, 80, 24)
        c.add("</g>")
    for (x0, y0, x1, y1) in ((84, 58, 100, 40), (118, 36, 140, 28), (184, 90, 192, 70)):
        c.stroke(line([(x0, y0), (x1, y1)]), WHITE, 6, 0.8)


LOSE_ICON_DRAW = [out_of_coins, tower_fell]


def lose_icons():
    register("spr_lose_icons", 200, 200, LOSE_ICON_DRAW,
             desc="Pictures of the two classic lose causes: frame 0 out of coins (an empty coin place with a red "
                  "cross), frame 1 the tower fell (coins tumbling off a shelf).")


def loading():
    """A gold coin turning about its vertical axis, 8 frames."""
    n = 8

    def frame(i):
        def draw(c):
            a = math.pi * i / n
            k = abs(math.cos(a))
            r = 62
            # the rim shows on the side the coin turns away from; it changes side once edge-on
            thick = 14 * math.sin(a) * (1 if math.cos(a) >= 0 else -1)
            cx, cy = 80, 80
            if abs(thick) > 1:
                # the rim seen as the coin turns
                c.body(ellipse(cx + thick / 2, cy, max(6, r * k), r - 4),
                       c.lin(cx - r, 0, cx + r, 0, [(0, COIN[2]), (1, COIN[1])]), COIN_OUT, 6)
            if k > 0.15:
                rx = r * k
                c.body(ellipse(cx - thick / 2, cy, rx - 4, r - 4),
                       c.lin(0, cy - r, 0, cy + r, [(0, COIN[0]), (0.45, COIN[1]), (1, COIN[2])]), COIN_OUT, 6)
                c.stroke(ellipse(cx - thick / 2, cy, max(1, (rx - 4) * 0.72), (r - 4) * 0.72), darker(COIN[2], 0.1),
                         4, 0.7)
                if k > 0.6:
                    sp = [(cx - thick / 2 + (x - cx) * k, y) for x, y in star_points(cx, cy, 24, 10)]
                    c.fill(poly(sp), COIN[2], 0.85)
                c.stroke(path("M%s %s Q%s %s %s %s" % (f(cx - thick / 2 - rx * 0.55), f(cy - 20),
                                                      f(cx - thick / 2 - rx * 0.45), f(cy - 44),
                                                      f(cx - thick / 2 - rx * 0.1), f(cy - 50))), WHITE, 6, 0.7)
            else:
                c.body(rect(cx - 8, cy - r + 4, 16, 2 * r - 8, 8), c.lin(0, cy - r, 0, cy + r,
                       [(0, COIN[0]), (0.5, COIN[1]), (1, COIN[2])]), COIN_OUT, 6)
        return draw

    register("spr_load_anim", 160, 160, [frame(i) for i in range(n)],
             desc="Loading icon of the start-up screen: a gold coin turning (8 frames, loop); the loading caption "
                  "is written by the game 100 below it.")


def shines():
    def blink(c, w, h, slant):
        g = c.lin(0, 0, w, 0, [(0, WHITE, 0), (0.5, WHITE, 0.85), (1, WHITE, 0)])
        c.fill(poly([(w * 0.35 + slant, 0), (w * 0.65 + slant, 0), (w * 0.65 - slant, h), (w * 0.35 - slant, h)]), g)
        g2 = c.lin(0, 0, w, 0, [(0, WHITE, 0), (0.5, WHITE, 0.35), (1, WHITE, 0)])
        c.fill(poly([(w * 0.05 + slant, 0), (w * 0.95 + slant, 0), (w * 0.95 - slant, h), (w * 0.05 - slant, h)]), g2)

    register("spr_blink", 160, 320, [lambda c: blink(c, 160, 320, 30)],
             desc="Light sweep (a slanted white band fading at its sides), drawn moving across free rows and panels.")

    def hlp(c):
        w, h = 240, 160
        for grow, op in ((0, 0.22), (8, 0.12), (16, 0.07)):
            c.fill(rect(20 - grow, 20 - grow, w - 40 + 2 * grow, h - 40 + 2 * grow, 30 + grow), "#7FD3FF", op)
        c.stroke(rect(22, 22, w - 44, h - 44, 30), "#9BE1FF", 8, 0.95)
        c.stroke(rect(22, 22, w - 44, h - 44, 30), WHITE, 3, 0.9)

    register("spr_hlp_blue", 240, 160, [hlp],
             desc="Help-overlay highlight: a glowing light-blue rounded frame, stretched over the explained item.")

    def target(c):
        g = c.rad(180, 180, 178, [(0, WHITE, 1), (0.55, WHITE, 1), (0.8, WHITE, 0.6), (1, WHITE, 0)])
        c.fill(circle(180, 180, 178), g)

    register("spr_target", 360, 360, [target],
             desc="Soft white disc that cuts the hole of the tutorial veil (its opacity is erased from the veil).")

    def btn_glow(c):
        g = c.rad(110, 110, 108, [(0, WHITE, 0), (0.62, WHITE, 0.0), (0.74, WHITE, 0.9), (0.86, WHITE, 0.35),
                                  (1, WHITE, 0)])
        c.fill(circle(110, 110, 108), g)

    register("spr_btn_glow", 220, 220, [btn_glow],
             desc="Glowing ring around a round 160 button (the achievements button while a reward waits).")


def store_marks():
    def price(c):
        w, h = 300, 130
        bx, by, bw, bh = pill_body(c, 0, 0, w, h, PAL["green"], sw=outline_width(w, h))
        icons.coin_face(c, 58, h / 2, 40)

    register("spr_price_skin", 300, 130, [price],
             desc="Price plate of a store row: green pill with a gold coin at its left; the price (or the struck "
                  "price above the discounted one) is written by the game right of the coin, centred near x 170.")

    def skidka(c):
        w, h = 180, 96
        pair = ("#FF7A6B", "#D2392B")
        out = darker(pair[1], 0.25)
        shape = poly([(8, h / 2), (44, 6), (w - 8, 6), (w - 8, h - 6), (44, h - 6)])
        c.body(shape, c.vgrad(6, h - 6, pair[0], pair[1]), out, 5)
        c.fill(circle(38, h / 2, 9), darker(pair[1], 0.3))
        c.fill(circle(38, h / 2, 5), "#FFD9D3")
        c.highlight("M56 20 H158", 5, 0.5)

    register("spr_skidka", 180, 96, [skidka], origin=(105, 48),
             desc="Discount tag (red price tag with a punched hole at its left point); the game writes '-N %' "
                  "centred on its body (the origin).")

    def ad_ready(c):
        w, h = 240, 84
        pill_body(c, 0, 0, w, h, ("#FFE27A", "#F0A81C"), sw=4, outline="#8A5A0A")
        disc_body(c, 44, 42, 30, PAL["green"], sw=4)
        icons.play(c, 47, 42, 34, outline_of(PAL["green"]), PAL["green"][1])

    register("spr_ad_availible", 240, 84, [ad_ready],
             desc="Ready mark of a store free row: a gold pill with a green play badge at its left; the game may "
                  "write 'free' right of the badge. One frame for both languages.")

    def timer_back(c):
        w, h = 300, 84
        pill_body(c, 0, 0, w, h, ("#3A4E86", "#202F5E"), sw=4, outline="#131C3A")
        icons.clock(c, 44, 42, 52, "#131C3A", "#2B3F7A")

    register("spr_timer_ad_back", 300, 84, [timer_back],
             desc="Dark timer plate with a clock at its left: the free row's cool-down; the game writes "
                  "'00:mm:ss' on its middle/right part.")

    def ads_label(col):
        def draw(c):
            w, h = 120, 70
            pair = PAL[col]
            pill_body(c, 0, 0, w, h, pair, sw=4)
            disc_body(c, 30, 35, 24, ("#FFFFFF", "#DCE6F5"), sw=3.5, outline=outline_of(pair), highlight=False)
            icons.play(c, 32, 35, 26, outline_of(pair), pair[1])
        return draw

    register("spr_ads_label", 120, 70, [ads_label("blue"), ads_label("orange")],
             desc="Count badge of store rows that free takes can unlock (drawn with frame 1, orange); the game "
                  "writes 'xN' at origin + 35.")


def gold_counter():
    def draw(c):
        w, h = 360, 116
        pill_body(c, 0, 14, 300, 88, ("#3A4E86", "#202F5E"), sw=4, outline="#131C3A")
        icons.coin_face(c, 300, 58, 56)

    register("spr_gold_counter", 360, 116, [draw], origin=(250, 58),
             desc="Gold counter plate: a dark pill with a big gold coin at its right end; the game writes the "
                  "amount right-aligned at origin x - 50.")


def build():
    token_sprites()
    trophy_sprites()
    small_marks()
    lose_icons()
    loading()
    shines()
    store_marks()
    gold_counter()
