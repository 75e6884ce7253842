/*
 * Creates a bar together with its knob, moves the knob to the finger while the bar is held, and
 * turns the knob's height into a percentage each step.
 */
#include "shell/scroll_bar.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "shell/modal.h"

namespace shell {

REGISTER_OBJECT(obj_bar);
REGISTER_OBJECT(obj_slider);

void obj_bar::on_create() {
    sprite_index = engine::sprites().get("spr_bar");
    const double h = sprite_height();
    topLimit = y - h / 2 + 75 * image_xscale - 30;
    bottomLimit = y + h / 2 - 75 * image_xscale + 35;
    auto& k = room().create<obj_slider>(x, y, depth - 1);
    k.sprite_index = engine::sprites().get("spr_slider");
    k.image_xscale = image_xscale;
    k.image_yscale = image_yscale;
    k.topLimit = topLimit;
    k.bottomLimit = bottomLimit;
    k.barLength = h;
    k.y = topLimit;
    knob = &k;
}

void obj_bar::on_press(const engine::Touch&) {
    if (room().exists<obj_scr_block>()) return;
    tap = 1;
}

void obj_bar::on_global_release(const engine::Touch&) {
    if (room().exists<obj_scr_block>()) return;
    tap = 0;
}

void obj_bar::step() {
    if (!tap) return;
    obj_slider* k = knob.get();
    const double ty = engine::game().finger_y(0);
    // A finger at or beyond a limit leaves the knob where it last was.
    if (k && ty > topLimit && ty < bottomLimit) k->y = ty;
}

void obj_slider::step() {
    y = std::clamp(y, topLimit, bottomLimit);
    // With limits 100 and 500, y = 200 gives (200 - 500) / (100 - 500) * 100 = 75. Equal limits
    // would divide by zero, so the percentage then keeps its value.
    if (topLimit != bottomLimit)
        percentage = int(std::lround((y - bottomLimit) / (topLimit - bottomLimit) * 100));
}

}  // namespace shell
