#include "shell/modal.h"

#include <algorithm>

#include "engine/game.h"
#include "engine/gfx.h"
#include "shell/globals.h"

namespace shell {

REGISTER_OBJECT(obj_scr_block);
REGISTER_OBJECT(obj_btn_cross);

obj_scr_block& modal_block(engine::Color color, double alpha, engine::Instance* owner, int event) {
    engine::Room& r = engine::game().room();
    auto& b = r.create<obj_scr_block>(r.view.x, r.view.y, 1);
    int d = 14000;
    for (engine::Instance* i : r.instances())
        if (i->visible) d = std::min(d, i->depth);
    b.depth = d - 4;
    b.color = color;
    b.alpha = alpha;
    if (owner) {
        b.cb_obj = owner;
        b.cb_ind = event;
    }
    return b;
}

void obj_scr_block::on_global_press(const engine::Touch& t) {
    engine::Room& r = room();
    // The arcade's result panels take every tap for themselves.
    if (r.first_named("obj_win_panel_ark") || r.first_named("obj_lose_panel")) return;
    engine::Instance* owner = cb_obj.get();
    if (!owner || cb_ind < 0) return;
    if (owner->bbox().contains(t.x, t.y)) return;
    owner->user_event(cb_ind);
}

void obj_scr_block::draw() {
    const engine::View& v = room().view;
    engine::gfx::set_color(color);
    engine::gfx::set_alpha(alpha);
    engine::gfx::rect(v.x, v.y - 500, v.right() + 650, v.bottom() + 932);
    engine::gfx::set_alpha(1);
    engine::gfx::set_color(engine::colors::white);
}

void obj_btn_cross::on_create() {
    obj_btn::on_create();
    sprite_index = engine::sprites().get("spr_cross");
    adaptive = 0;
}

void obj_btn_cross::step() {
    // Holding the back key presses the cross; the squash of the first
    // accepted press refuses the following ones, so it closes once. The
    // release of that same key must not then run the back action too.
    if (engine::game().input().key_down(engine::Key::Back) && press()) G().back_key_consumed = 1;
    obj_btn::step();
}

void obj_btn_cross::user_event(int n) {
    if (n != 15) return;
    engine::Room& r = room();
    const bool notice = r.first_named("obj_no_internet") != nullptr;
    if (!notice)
        for (engine::Instance* d : r.all_named("obj_dialog_panel")) d->destroy();
    for (engine::Instance* d : r.all_named("obj_no_internet")) d->destroy();
}

}  // namespace shell
