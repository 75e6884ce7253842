#include "meta/gold_counter.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "meta/chest.h"
#include "shell/globals.h"
#include "shell/obj_services.h"
#include "shell/progress.h"
#include "shell/screen.h"

namespace meta {

REGISTER_OBJECT(obj_global_tokens);

using engine::game;
using shell::G;

namespace {

constexpr int kPlacementFrames = 4;

// The run's counter is made with the services controller.
const bool kCounterWithServices = [] {
    shell::add_services_start_step([] { ensure_gold_counter(); });
    return true;
}();

}  // namespace

bool flying_gold_exists(const engine::Room& room) {
    return room.exists<obj_visual_coin_chest>() || room.first_named("obj_visual_coin") != nullptr;
}

obj_global_tokens* gold_counter() {
    engine::Game* g = engine::Game::current();
    return g && g->has_current_room() ? g->room().first<obj_global_tokens>() : nullptr;
}

obj_global_tokens& ensure_gold_counter() {
    if (obj_global_tokens* t = gold_counter()) return *t;
    engine::Room& r = game().room();
    auto& t = r.create<obj_global_tokens>(r.view.right() - 150, r.view.y + 110, -20);
    t.persistent = true;
    return t;
}

bool obj_global_tokens::shown_in(const std::string& room_name) {
    return room_name == "room_main_menu" || room_name == "room_multiplayer_bookmaker" ||
           room_name == "room_arkade_stage" || room_name == "room_store" || room_name == "room_achievements";
}

void obj_global_tokens::on_create() {
    sprite_index = engine::sprites().get("spr_gold_counter");
    image_speed = 0;
    adaptive = 0;
    obj_btn::on_create();
    own_coin = shell::gameProgress.num("gold");
    dir = 1;
    mant_init = 0;
}

void obj_global_tokens::room_start() {
    // A room that places its own counter keeps the run's one out of the way.
    if (!persistent)
        for (obj_global_tokens* t : room().all<obj_global_tokens>())
            if (t != this && t->persistent) {
                destroy();
                return;
            }
    mant_init = 0;
}

void obj_global_tokens::place() {
    engine::Room& r = room();
    const std::string& here = r.name();
    engine::Instance* ref = r.first_named(here == "room_main_menu" ? "obj_btn_settings" : "obj_btn_back");
    if (!ref) return;
    const bool near = here == "room_store" || here == "room_achievements" || here == "room_multiplayer_bookmaker";
    y = ref->y;
    x = ref->x + (near ? 850 : 954);
    // The button it goes by keeps to the left edge; on a display wider than
    // the room (a tablet) the plate keeps to the right one, so it is not
    // left in the middle of the screen.
    const engine::Rect seen = shell::visible_area();
    x += std::max(0.0, seen.width() - r.width());
    // The plate stays whole on narrow screens.
    if (const engine::Sprite* s = engine::sprites().at(sprite_index)) {
        const double right = seen.right - 10;
        x = std::min(x, right - (s->width - s->xorig));
    }
    if (here == "room_store") depth = ref->depth;
    else if (here == "room_achievements" || here == "room_multiplayer_bookmaker") depth = ref->depth - 1;
    else if (here != "room_main_menu") depth = ref->depth;
}

void obj_global_tokens::step() {
    engine::Room& r = room();
    const bool chest = chest_exists(r);
    visible = chest || shown_in(r.name());
    if (chest) mant_init = 0;
    if (mant_init < kPlacementFrames) {
        place();
        ++mant_init;
    }

    // The number holds while gold flies to it; each flight adds its gold on
    // arrival. With nothing in the air it follows the progress again, also
    // when a flight ended without saying so (its room went away).
    dir = flying_gold_exists(r) ? 0 : 1;
    if (dir == 1) own_coin = shell::gameProgress.num("gold");

    advance_squash();
}

void obj_global_tokens::on_press(const engine::Touch& t) {
    engine::Room& r = room();
    if (chest_exists(r) || r.name() == "room_arkade_stage") return;
    obj_btn::on_press(t);
}

void obj_global_tokens::user_event(int n) {
    if (n != 15) return;
    if (shell::gameProgress.num("Room_1") <= 0) return;   // the store opens with the first level
    if (room().name() == "room_multiplayer_bookmaker") G()._bookmaker_pers = 1;
    G().store_select = 2;
    if (game().has_room("room_store")) game().goto_room("room_store");
    else engine::log_line("gold counter: the store is not in the game yet");
}

void obj_global_tokens::draw() {
    obj_btn::draw();
    engine::text_set_halign(engine::HAlign::Right);
    number.set(std::to_string(std::lround(own_coin)), 64, 1);
    const double s = std::abs(_image_xscale);
    const double rx = x - 50 * s, w = number.width() * s;
    number.draw(rx - w / 2 - 4, y + 4, s, s, 0, engine::colors::black, 0.5);
    number.draw(rx - w / 2, y, s, s, 0, coins_color, 1);
}

void obj_global_tokens::dump_fields(nlohmann::json& j) const {
    j["own_coin"] = own_coin;
    j["dir"] = dir;
    j["mant_init"] = mant_init;
}

}  // namespace meta
