/*
 * Shows the level's intro banner and then, on night levels, the moving moon and the darkness. The
 * banner steps through grow, settle and show, and its destruction is the hand-over: it either
 * clears drw_fade or sets start on the overlay. From then on the overlay raises drw_fade itself
 * while the moon runs and moves curAlpha gradually towards what that global asks for. Other code
 * that wants the darkness lifted therefore only sets drw_fade to 0.
 */
#include "arcade/night.h"

#include <algorithm>
#include <cmath>

#include "arcade/control.h"
#include "arcade/rules.h"
#include "engine/game.h"
#include "engine/gfx.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/texts.h"
#include "shot/level_base.h"

namespace arcade {

REGISTER_OBJECT(obj_ark_notification);
REGISTER_OBJECT(obj_night_vis);

namespace gfx = engine::gfx;
using shell::G;

bool is_night_level(int n) {
    const auto& list = G().ark_night;
    return std::find(list.begin(), list.end(), n) != list.end();
}

// ---------------------------------------------------------------- intro banner

void obj_ark_notification::on_create() {
    sprite_index = engine::sprites().get("spr_ark_notification");
    image_speed = 0;
    shell::obj_scr_block& b = shell::modal_block(engine::colors::black, 0.6);
    block = &b;
    depth = b.depth - 1;
    image_xscale = image_yscale = 0.06;
    const obj_st_room_control* c = room().first<obj_st_room_control>();
    const int n = G().select_edit_room;
    // The controller sets both numbers before it creates this banner, so they are current; the
    // calculation covers a room without a controller.
    const int stage = c ? c->_stage : level_stage(n), level = c ? c->_level : level_in_stage(n);
    engine::text_set_halign(engine::HAlign::Center);
    text_rnd.set(shell::txt("stg") + " " + std::to_string(stage) + " " + shell::txt("level") + " " +
                     std::to_string(level),
                 50, 6);
}

void obj_ark_notification::step() {
    switch (step_) {
        // The scale overshoots to about 1.2, then drops in steps of 0.06 to the first value not
        // above 1, near 0.96. The words appear only then.
        case 1:
            image_xscale += scale_step;
            if (image_xscale > 1.2) step_ = 2;
            break;
        case 2:
            if (image_xscale > 1) image_xscale -= scale_step;
            else step_ = 3, draw_txt = 1;
            break;
        default:
            if (del || whait >= 180) {
                // From about 0.96 the scale runs 0.70, 0.44, 0.18, -0.08, and the next step
                // destroys the banner. The last value is negative, which is why draw() clamps the
                // scales at 0.
                if (image_xscale > 0.05) image_xscale -= 0.26;
                else {
                    image_yscale = image_xscale;
                    destroy();
                    return;
                }
            } else {
                ++whait;
            }
            break;
    }
    image_yscale = image_xscale;
}

void obj_ark_notification::on_global_press(const engine::Touch&) {
    // Taps during the growing and settling are ignored, so the banner cannot close before its
    // words have come up.
    if (step_ == 3) del = 1;
}

void obj_ark_notification::draw() {
    gfx::sprite_ext(sprite_index, 0, x, y, std::max(0.0, image_xscale), std::max(0.0, image_yscale), 0,
                    engine::colors::white, 1);
    if (draw_txt && !del) {
        text_rnd.draw(x - 4, y - 16, 1, 1, 0, engine::colors::black, 0.45);
        text_rnd.draw(x, y - 20);
    }
}

void obj_ark_notification::on_destroy() {
    engine::Room& r = room();
    // This is the only start signal for the moon, so the banner has to be destroyed, not merely
    // hidden, for a night to begin.
    if (!is_night_level(G().select_edit_room)) G().drw_fade = 0;
    else
        for (obj_night_vis* n : r.all<obj_night_vis>()) n->start = 1;
    if (shell::obj_scr_block* b = block.get()) b->destroy();
    text_rnd.clear();
}

void obj_ark_notification::dump_fields(nlohmann::json& j) const {
    j["step"] = step_;
    j["whait"] = whait;
    j["del"] = del;
}

// ---------------------------------------------------------------- night overlay

void obj_night_vis::on_create() {
    sprite_index = engine::sprites().get("spr_night_vis");
    image_speed = 0;
    depth = 2;
}

void obj_night_vis::step() {
    engine::Room& r = room();
    if (r.name() == "room_bg_editor") return;
    shell::Globals& v = G();
    auto fade_objects = [&] {
        for (shot::obj_data_obj_full_edit* o : r.all<shot::obj_data_obj_full_edit>()) o->image_alpha = 1 - curAlpha;
    };
    // A full change takes 200 steps of 0.005. The objects' alpha is written only while the
    // darkness moves, so an alpha set elsewhere stays once curAlpha has reached 0 or 1.
    if (v.drw_fade == 1 && curAlpha < 1) {
        curAlpha = std::min(1.0, curAlpha + 0.005);
        fade_objects();
    } else if (v.drw_fade == 0 && curAlpha > 0) {
        curAlpha = std::max(0.0, curAlpha - 0.005);
        fade_objects();
    }
    if (start != 1) return;
    // Once the level is won the night stays lifted, moon or not.
    const obj_st_room_control* c = r.first<obj_st_room_control>();
    if (!(c && c->win)) v.drw_fade = 1;
    // The moon circles the middle of the bottom edge. In a room 2048 high the radius is about
    // 1365, so at 180 degrees it is far left of the screen and at 90 degrees it stands near y 683.
    const double radius = r.height() / 1.5;
    if (state == 0) {
        start_ang -= 1;
        moon_x = radius * std::cos(start_ang * M_PI / 180);
        moon_y = -radius * std::sin(start_ang * M_PI / 180);
        // moon_whait also tells the two halves apart: below 120 the moon is rising and stops at 90
        // degrees, and after the rest it is setting and runs on to 0. Both it and the angle are
        // reset at the end, ready for another start.
        if (moon_whait < 120) {
            if (start_ang <= 90) state = 1;
        } else if (start_ang <= 0) {
            start = 0;
            moon_whait = 0;
            start_ang = 180;
        }
    } else {
        ++moon_whait;
        if (moon_whait >= 120) state = 0;
    }
}

void obj_night_vis::draw() {
    engine::Room& r = room();
    if (r.name() == "room_bg_editor") {
        draw_self();
        return;
    }
    const double cx = r.width() / 2.0, cy = r.height() / 2.0;
    // Nine triangles of 40 degrees close the circle around the room's centre. With a reach of 2000
    // their outer edges stay about 1879 away, beyond the corners of a 1152 by 2048 room, which lie
    // about 1175 from the centre.
    for (int a = 0; a <= 320; a += 40) {
        const double a1 = a * M_PI / 180, a2 = (a + 40) * M_PI / 180;
        gfx::triangle_colors(cx, cy, cx + prim_dist * std::cos(a1), cy - prim_dist * std::sin(a1),
                             cx + prim_dist * std::cos(a2), cy - prim_dist * std::sin(a2), engine::colors::black,
                             engine::colors::black, engine::colors::black, std::min(1.0, curAlpha + 0.3), curAlpha,
                             curAlpha);
    }
    if (start == 1) {
        const engine::SpriteId moon = engine::sprites().get("spr_moon");
        for (int f = 0; f < 2; ++f)
            gfx::sprite_ext(moon, f, cx + moon_x, r.height() + moon_y, 1, 1, start_ang, engine::colors::white, 1);
    }
}

void obj_night_vis::dump_fields(nlohmann::json& j) const {
    j["curAlpha"] = curAlpha;
    j["start"] = start;
    j["state"] = state;
    j["start_ang"] = start_ang;
    j["moon_whait"] = moon_whait;
}

}  // namespace arcade
