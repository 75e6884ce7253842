/*
 * Turns a touch into a delayed click: the press is checked, the drawn scale shrinks and grows
 * back, and user event 15 then runs the control's action. Only the underscored scales move, so
 * image_xscale stays the resting size to return to. The down flag works as a lock across the
 * room's buttons, so one squash ends before another starts.
 */
#include "shell/obj_btn.h"

#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/screen.h"
#include "shell/sound.h"

namespace shell {

REGISTER_OBJECT(obj_btn);
REGISTER_OBJECT(obj_btn_in_scroll);

void obj_btn::on_create() {
    _image_xscale = image_xscale;
    _image_yscale = image_yscale;
}

bool obj_btn::behind_modal_blocker(const engine::Instance& inst) {
    // Any blocker in front counts, not only the oldest: nothing behind a
    // newer dimming (a chest over a dialog) may be pressed.
    for (obj_scr_block* b : engine::game().room().all<obj_scr_block>())
        if (b->depth < inst.depth) return true;
    return false;
}

bool obj_btn::any_button_down() {
    for (obj_btn* b : engine::game().room().all<obj_btn>())
        if (b->down) return true;
    return false;
}

// Every refusal comes before the sound and the squash, so a refused press changes nothing.
bool obj_btn::press() {
    if (blur) return false;
    if (G().help_hend && !help_permision) return false;
    if (behind_modal_blocker(*this)) return false;
    if (!visible) return false;
    if (any_button_down()) return false;
    playClick();
    start_squash();
    return true;
}

void obj_btn::on_press(const engine::Touch&) { press(); }

void obj_btn::start_squash() {
    down = 1;
    s0_ = image_xscale;
    const double w = std::abs(sprite_width()), h = std::abs(sprite_height());
    const double sw = (w + h) / 2;
    // With a mean side of 200 and scale 1, s1_ is 192 / 200 = 0.96 and d_ about 0.0133. A mean
    // side of 8 or less would give a zero or negative scale, hence the 0.9.
    s1_ = sw > 8 ? s0_ * (sw - 8) / sw : s0_ * 0.9;
    d_ = (s0_ - s1_) / 3;
    dir_ = -1;
    _image_xscale = s0_;
}

void obj_btn::advance_squash() {
    if (!down) {
        _image_xscale = image_xscale;
        _image_yscale = image_yscale;
        return;
    }
    _image_xscale += dir_ * d_;
    _image_yscale = std::abs(_image_xscale);
    // The third step only reaches s1_, so the turn comes after the fourth; four steps back make
    // eight frames.
    if (dir_ < 0 && std::abs(_image_xscale) < std::abs(s1_) - 0.00001) dir_ = 1;
    if (dir_ > 0 && std::abs(_image_xscale - s0_) < 0.00001) {
        _image_xscale = s0_;
        _image_yscale = std::abs(s0_);
        // Cleared before event 15, so the action no longer finds this button down.
        down = 0;
        on_squash_end();
        user_event(15);
    }
}

void obj_btn::step() { advance_squash(); }

void obj_btn::replace_for_screen() {
    engine::Room& r = room();
    if (r.resumed()) return;   // buttons of a kept room were placed when it was first entered
    const double hh = r.height() / 2.0, dH = G().deltaH;
    if (adaptive) {
        // With hh 960 and dH 96, y 480 becomes 960 - 480 * 0.9 = 528.
        y = hh + (y - hh) * (hh - dH) / hh;
        ystart = y;
    } else if (relative) {
        if (y < hh) y += dH;
        else if (y > hh) y -= dH;
        ystart = y;
    }
}

void obj_btn::room_start() { replace_for_screen(); }

void obj_btn::draw() {
    if (sprite_index == engine::no_sprite) return;
    if (draw_shadow)
        draw_sprite_shadowed(sprite_index, image_index, x, y, _image_xscale, _image_yscale, image_angle, image_blend,
                             image_alpha, 0.5 * image_alpha);
    else
        engine::gfx::sprite_ext(sprite_index, image_index, x, y, _image_xscale, _image_yscale, image_angle,
                                image_blend, image_alpha);
}

void obj_btn_in_scroll::on_press(const engine::Touch&) { popDown = 1; }

void obj_btn_in_scroll::on_release(const engine::Touch&) {
    if (!popDown) return;
    if (behind_modal_blocker(*this) || !visible || any_button_down()) return;
    playClick();
    start_squash();
}

}  // namespace shell
