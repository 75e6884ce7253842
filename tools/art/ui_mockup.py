#!/usr/bin/env python3
"""Compose written sprites into one 1152 x 2048 room picture, to judge the
interface art together (no words: the game writes those).

    python3 tools/art/ui_mockup.py menu /tmp/menu.svg
    build-artu/tools/svg_sheet /tmp/menu.png 0.4 /tmp/menu.svg

Each layout is a list of (sprite, frame, x, y, scale[, opacity]); x, y is where
the sprite's origin goes, as in the game.
"""

import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
SPR = os.path.join(ROOT, "data", "sprites")

LAYOUTS = {
    "menu": [
        ("spr_menu_back", 0, 576, 1024, 1),
        ("spr_btn_settings", 0, 110, 120, 1),
        ("spr_gold_counter", 0, 1000, 120, 1),
        ("spr_logo", 1, 576, 560, 1.3),
        ("spr_btn_mode", 0, 576, 1240, 1.4),
        ("spr_buttons_btn_2", 0, 576, 1480, 1.4),
        ("spr_btn_achievements", 0, 216, 1880, 1),
        ("spr_btn_store", 0, 456, 1880, 1),
        ("spr_btn_collection", 0, 696, 1880, 1),
        ("spr_btn_rating", 0, 936, 1880, 1),
        ("spr_red_circle", 0, 760, 1820, 1),
        ("spr_locked", 0, 1000, 1930, 0.6),
    ],
    "modes": [
        ("spr_menu_back", 0, 576, 1024, 1),
        ("spr_window", 0, 576, 1024, 150, 0.6),
        ("spr_mod_panel", 0, 576, 1024, 1.1),
        ("spr_buttons_btn_2", 0, 576, 650, 1.1),
        ("spr_buttons_btn_1", 0, 576, 900, 1.1),
        ("spr_buttons_classic", 0, 576, 1150, 1.1),
        ("spr_buttons_btn_3", 0, 576, 1400, 1.1),
        ("spr_locked", 0, 860, 1400, 0.7),
        ("spr_tooltip_big", 0, 576, 1300, 1.4),
        ("spr_btn_green", 0, 576, 1257, 0.8),
        ("spr_btn_back", 0, 110, 120, 1),
    ],
    "store": [
        ("spr_menu_back", 0, 576, 1024, 1),
        ("spr_btn_back", 0, 110, 120, 1),
        ("spr_gold_counter", 0, 960, 120, 1),
        ("spr_store_text", 0, 576, 320, 1),
        ("spr_store_tab", 0, 226, 512, 1),
        ("spr_store_tab", 1, 576, 512, 1),
        ("spr_store_tab", 2, 926, 512, 1),
        ("spr_store_row", 0, 576, 850, 1),
        ("spr_store_coins", 0, 201, 850, 0.9),
        ("spr_info_btn", 0, 290, 770, 1),
        ("spr_price_skin", 0, 876, 850, 1),
        ("spr_skidka", 0, 900, 760, 1),
        ("spr_store_row", 0, 576, 1130, 1),
        ("spr_store_piramidki", 0, 201, 1130, 1),
        ("spr_ads_label", 1, 150, 1035, 1),
        ("spr_purch_en", 0, 876, 1130, 1),
        ("spr_store_free_for_ads", 0, 581, 1410, 1),
        ("spr_ad_availible", 0, 586, 1460, 1),
        ("spr_store_free_for_ads", 0, 581, 1690, 1),
        ("spr_timer_ad_back", 0, 541, 1740, 1),
        ("spr_bar", 0, 1110, 1250, 0.9),
        ("spr_slider", 0, 1110, 900, 0.9),
    ],
    "lose": [
        ("spr_menu_back", 0, 576, 1024, 1),
        ("spr_window", 0, 576, 1024, 150, 0.84),
        ("spr_btn_back", 0, 110, 120, 1),
        ("spr_tower_fell_text", 0, 576, 420, 1),
        ("spr_store_piramidki", 0, 676, 560, 0.45),
        ("spr_get_more_coins", 0, 576, 824, 1),
        ("spr_get_more_coins_ads", 1, 576, 1224, 1),
        ("spr_btn_retry", 0, 576, 1724, 1),
        ("spr_dialog_panel", 0, 576, 1024, 1),
        ("spr_cross", 0, 1020, 650, 1),
        ("spr_exchange_line", 0, 576, 794, 1),
        ("spr_gold_icon", 0, 496, 884, 1),
        ("spr_ravno", 0, 576, 884, 1),
        ("spr_store_piramidki_icon", 0, 776, 884, 1),
        ("spr_dialog_lose_line", 0, 576, 1024, 1),
        ("spr_polzunok", 0, 450, 1024, 1),
        ("spr_store_piramidki", 0, 276, 1024, 1),
        ("spr_3icon", 1, 876, 1024, 1),
        ("spr_btn_ok", 0, 576, 1264, 1),
    ],
    "chest": [
        ("spr_menu_back", 0, 576, 1024, 1),
        ("spr_window", 0, 576, 1024, 150, 0.6),
        ("spr_chest", 4, 576, 974, 1.4),
        ("spr_collection_instance", 0, 309, 1393, 0.9),
        ("spr_tokens", 0, 309, 1393, 1),
        ("spr_collection_instance", 0, 576, 1393, 0.9),
        ("spr_tokens", 1, 576, 1393, 1),
        ("spr_collection_instance", 0, 843, 1393, 0.9),
        ("spr_tokens", 2, 843, 1393, 1),
        ("spr_gold_counter", 0, 1000, 120, 1),
        ("spr_help_hand", 1, 640, 1000, 2),
        ("spr_ach_notification", 0, 917, 250, 1),
        ("spr_ach_notification_kubok", 0, 1067, 232, 1),
    ],
    "lists": [
        ("spr_menu_back", 0, 576, 1024, 1),
        ("spr_btn_back", 0, 110, 120, 1),
        ("spr_ach_title", 0, 576, 330, 1),
        ("spr_ach_line", 0, 576, 420, 1),
        ("spr_ach_notification_kubok", 0, 176, 520, 0.8),
        ("spr_show_achievements", 0, 900, 520, 1),
        ("spr_ach_instance_fade", 0, 576, 865, 1.05),
        ("spr_ach_instance", 0, 576, 865, 1),
        ("spr_chest", 5, 176, 890, 0.25),
        ("spr_ach_little_kubok", 0, 936, 862, 1),
        ("spr_ach_instance", 0, 576, 1145, 1),
        ("spr_ach_bar_fon", 0, 576, 1225, 1),
        ("spr_ach_bar", 0, 276, 1220, 1),
        ("spr_ach_little_kubok", 1, 936, 1142, 1),
        ("spr_ach_instance", 1, 576, 1425, 1),
        ("spr_ach_little_kubok", 0, 936, 1422, 1),
        ("spr_ach_instance", 2, 576, 1705, 1),
        ("spr_locked", 0, 1006, 1765, 0.6),
    ],
    "collection": [
        ("spr_menu_back", 0, 576, 1024, 1),
        ("spr_btn_back", 0, 110, 120, 1),
        ("spr_collection_text", 0, 576, 320, 1),
        ("spr_collection_line", 0, 576, 860, 1),
        ("spr_collection_instance", 1, 240, 1070, 1),
        ("spr_collection_instance", 0, 576, 1070, 1),
        ("spr_red_circle", 0, 451, 945, 1),
        ("spr_info_btn", 0, 691, 970, 1),
        ("spr_collection_instance", 0, 912, 1070, 1),
        ("spr_gold_icon", 0, 1012, 1155, 0.7),
        ("spr_collection_instance", 0, 240, 1406, 1),
        ("spr_collection_instance", 0, 576, 1406, 1),
        ("spr_collection_instance", 0, 912, 1406, 1),
        ("spr_tooltip_info", 0, 576, 1400, 1),
        ("spr_info_line", 0, 576, 1400, 1),
    ],
    "settings": [
        ("spr_menu_back", 0, 576, 1024, 1),
        ("spr_btn_back", 0, 110, 120, 1),
        ("spr_settings_text", 0, 576, 330, 1),
        ("spr_settings_line", 0, 576, 420, 1),
        ("spr_set_sound", 0, 300, 700, 1),
        ("spr_set_music", 1, 576, 700, 1),
        ("spr_set_vibration", 0, 852, 700, 1),
        ("spr_btn_other_games", 0, 420, 1000, 1),
        ("spr_btn_link", 0, 732, 1000, 1),
        ("spr_no_internet", 0, 576, 1400, 1),
        ("spr_btn_blue", 0, 356, 1600, 0.95),
        ("spr_btn_green", 0, 796, 1600, 0.95),
        ("spr_load_anim", 0, 576, 1850, 1),
    ],
    # positions as the game places them (tooltip at scale 1.4 with GO, restore dialog at 1.1)
    "dialogs": [
        ("spr_menu_back", 0, 576, 1024, 1),
        ("spr_btn_back", 0, 110, 120, 1),
        ("spr_buttons_btn_1", 0, 576, 700, 1.0),
        ("spr_tooltip_big", 0, 576, 600, 1.4),
        ("spr_btn_green", 0, 576, 600 - 180, 0.8),
        ("spr_btn_store", 0, 456, 1880, 1),
        ("spr_tooltip_small", 0, 456, 1800, 1.4),
        ("spr_btn_green", 0, 456, 1800 - 180, 0.8),
        ("spr_restore_dialog", 0, 576, 1200, 1.1),
        ("spr_btn_blue", 0, 326, 1300, 1),
        ("spr_btn_ok", 0, 826, 1300, 1),
    ],
}


def sprite_svg(name, frame):
    with open(os.path.join(SPR, name, "%d.svg" % frame), encoding="utf-8") as fh:
        return fh.read()


def compose(layout):
    index = {}
    for fn in os.listdir(SPR):
        if fn.startswith("index") and fn.endswith(".json"):
            with open(os.path.join(SPR, fn), encoding="utf-8") as fh:
                index.update(json.load(fh))
    parts = []
    for k, item in enumerate(layout):
        name, frame, x, y, s = item[:5]
        op = item[5] if len(item) > 5 else 1
        text = sprite_svg(name, frame)
        inner = re.sub(r"^.*?<svg[^>]*>", "", text, flags=re.S)
        inner = inner.replace("</svg>", "")
        inner = re.sub(r'id="(g\d+)"', r'id="m%d\1"' % k, inner)
        inner = re.sub(r"url\(#(g\d+)\)", r"url(#m%d\1)" % k, inner)
        ox, oy = index.get(name, {}).get("origin", [0, 0])
        opacity = ' opacity="%s"' % op if op < 1 else ""
        parts.append('<g transform="translate(%s %s) scale(%s)"%s>%s</g>' % (x - ox * s, y - oy * s, s, opacity, inner))
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="1152" height="2048" viewBox="0 0 1152 2048">%s</svg>\n'
            % "".join(parts))


if __name__ == "__main__":
    with open(sys.argv[2], "w", encoding="utf-8") as fh:
        fh.write(compose(LAYOUTS[sys.argv[1]]))
