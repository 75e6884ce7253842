"""Pictures of the arcade props that the level objects draw beside their own:

  spr_fan_impact     40 x 40    editors only: 0 where a fan beam ends, 1 its last push on a bubble
  spr_porshen_field  180 x 30   the piston's sensor strip (level editor only)
  torch_vert         80 x 160   wall torch: a wooden handle in a brass cup; origin at the cup's top
  spr_fire_back      160 x 160  the torch's warm glow (white, tinted by code)
  spr_flame          48 x 48    4 frames of flame puffs (white-hot core, tinted by the particles)
  spr_cinder         16 x 16    3 frames of glowing cinders
  spr_use_token_polka 90 x 90   the small shelf-token icon stacked behind the token button
  spr_btn_polka_token 130 x 130 the shelf-token button: a blue badge with the helper shelf on it

Run: python3 tools/art/play_arcade_props.py
"""
import math

import play_kit as K
from play_kit import Svg, n

BRASS = ("#FFE7A3", "#E0B24A", "#9A6A12", "#5E3E08")
WOOD = ("#D9A066", "#8F5A2E", "#5A3519")


def fan_impact_frames():
    out = []
    for col, ring in (("#9FE3FF", "#2B83C8"), ("#FFD27A", "#C07A12")):
        s = Svg(40, 40)
        s.circle(20, 20, 15, fill=col, stroke=ring, sw=3, op=0.9)
        s.line([(20, 8), (20, 32)], stroke=ring, sw=3)
        s.line([(8, 20), (32, 20)], stroke=ring, sw=3)
        out.append(s)
    return out


def porshen_field_frame():
    s = Svg(180, 30)
    s.rect(3, 3, 174, 24, r=10, fill=s.vgrad(3, 27, "#B6F7C4", "#3FBF66"), stroke="#23803E", sw=3, op=0.75)
    for x in range(20, 170, 30):
        s.line([(x, 9), (x + 12, 21)], stroke="#FFFFFF", sw=3, op=0.6)
    return s


def torch_frame():
    s = Svg(80, 160)
    # the handle, wider at the top
    s.path("M30 30 L50 30 L45 150 Q40 156 35 150 Z", fill=s.vgrad(30, 155, WOOD[0], WOOD[1]), stroke=WOOD[2], sw=3)
    s.line([(36, 40), (39, 140)], stroke="#F2C894", sw=2.5, op=0.7)
    # the brass cup and its band
    s.path("M12 8 L68 8 L58 38 L22 38 Z", fill=s.vgrad(8, 38, BRASS[0], BRASS[1], BRASS[2]), stroke=BRASS[3], sw=3)
    s.rect(20, 36, 40, 10, r=4, fill=s.vgrad(36, 46, BRASS[1], BRASS[2]), stroke=BRASS[3], sw=2.5)
    s.line([(18, 13), (62, 13)], stroke="#FFF6D6", sw=2.5, op=0.8)
    # embers in the cup
    s.ellipse(40, 9, 24, 5, fill="#FF7A1A", stroke="#A8330A", sw=2)
    s.ellipse(40, 8, 14, 3, fill="#FFE08A")
    return s


def fire_back_frame():
    s = Svg(160, 160)
    g = s.rad(80, 80, 78, [(0, "#FFFFFF", 0.85), (0.45, "#FFFFFF", 0.35), (1, "#FFFFFF", 0)])
    s.circle(80, 80, 78, fill=g)
    return s


def flame_frames():
    out = []
    for k in range(4):
        s = Svg(48, 48)
        a = k * 23.0
        pts = []
        for i in range(10):
            ang = a + i * 36
            r = 20 if i % 2 == 0 else 13 + (k % 2) * 2
            pts.append(K.polar((24, 24), r, ang))
        g = s.rad(24, 26, 22, [(0, "#FFFFFF", 1), (0.5, "#FFF1C2", 0.9), (1, "#FFC66B", 0)])
        s.blob(pts, fill=g, t=0.6)
        s.circle(24, 26, 6 + k % 2, fill="#FFFFFF", op=0.9)
        out.append(s)
    return out


def cinder_frames():
    out = []
    for k in range(3):
        s = Svg(16, 16)
        r = 4 + k
        s.circle(8, 8, r + 2, fill="#FFB347", op=0.45)
        s.circle(8, 8, r, fill="#FFE6A8", stroke="#E2701C", sw=1.5)
        out.append(s)
    return out


def token_plank(s, cx, cy, w, h):
    """The helper shelf seen small: a light-blue plank with glowing caps."""
    x = cx - w / 2
    s.rect(x, cy - h / 2, w, h, r=h / 2.5, fill=s.vgrad(cy - h / 2, cy + h / 2, "#D6F1FF", "#6CC3F2", "#2B83C8"),
           stroke="#1B5A93", sw=max(2, h * 0.14))
    s.line([(x + h * 0.6, cy - h * 0.18), (x + w - h * 0.6, cy - h * 0.18)], stroke="#FFFFFF", sw=max(1.5, h * 0.12),
           op=0.8)


def use_token_frame():
    s = Svg(90, 90)
    s.circle(45, 45, 40, fill=s.vgrad(5, 85, "#8FD0FF", "#2467C8"), stroke="#173F80", sw=4)
    s.circle(45, 45, 31, fill=s.vgrad(14, 76, "#2E6FD0", "#1A4A9A"), stroke="#7FC4FF", sw=2.5)
    token_plank(s, 45, 47, 50, 13)
    s.path("M20 30 A28 28 0 0 1 45 14", stroke="#FFFFFF", sw=3.5, op=0.7)
    return s


def token_button_frame():
    s = Svg(130, 130)
    s.circle(65, 65, 60, fill=s.vgrad(5, 125, "#8FD0FF", "#4FA3F7", "#2467C8"), stroke="#173F80", sw=5)
    s.circle(65, 65, 47, fill=s.vgrad(18, 112, "#2E6FD0", "#173F80"), stroke="#A9DAFF", sw=3)
    token_plank(s, 65, 70, 76, 18)
    # a plus: a shelf to place
    s.rect(56, 30, 18, 30, r=5, fill="#5BD16B", stroke="#237A35", sw=3)
    s.rect(50, 36, 30, 18, r=5, fill="#5BD16B", stroke="#237A35", sw=3)
    s.rect(57.5, 37.5, 15, 15, r=3, fill="#5BD16B")
    s.path("M22 44 A46 46 0 0 1 62 15", stroke="#FFFFFF", sw=4, op=0.65)
    return s


def main():
    K.write_sprite("spr_fan_impact", fan_impact_frames())
    K.write_sprite("spr_porshen_field", [porshen_field_frame()])
    K.write_sprite("torch_vert", [torch_frame()])
    K.write_sprite("spr_fire_back", [fire_back_frame()])
    K.write_sprite("spr_flame", flame_frames())
    K.write_sprite("spr_cinder", cinder_frames())
    K.write_sprite("spr_use_token_polka", [use_token_frame()])
    K.write_sprite("spr_btn_polka_token", [token_button_frame()])
    K.update_index({
        "spr_fan_impact": K.entry([20, 20], "Fan beam markers (obj_fan_impact, editors only): 0 where the beam "
                                  "ends, 1 its last push on a bubble."),
        "spr_porshen_field": K.entry([90, 15], "Piston sensor strip (obj_porshen_field), shown in the level "
                                     "editor only; the sensor's area is the piston body's top."),
        "torch_vert": K.entry([40, 8], "Wall torch (obj_fire): a wooden handle in a brass cup with embers; "
                              "origin at the cup's mouth, where the flames rise."),
        "spr_fire_back": K.entry([80, 80], "Soft white glow behind a torch's flame, tinted warm by code."),
        "spr_flame": K.entry([24, 24], "Flame puffs of the torch particles (part_fire), 4 frames, white-hot; "
                             "the particles tint them from amber to red."),
        "spr_cinder": K.entry([8, 8], "Glowing cinders of the torch particles (part_cinder), 3 frames."),
        "spr_use_token_polka": K.entry([45, 45], "Small shelf-token icon, stacked behind the token button to show "
                                       "how many tokens the player holds."),
        "spr_btn_polka_token": K.entry([65, 65], "Shelf-token button (obj_polka_token): blue badge with the helper "
                                       "shelf and a green plus."),
    })


if __name__ == "__main__":
    main()
