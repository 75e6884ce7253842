/*
 * Makes the well hands' coins and paces the supply of new ones. In turn_end_pass, can_create_coin
 * at 0 starts a supply flight and becomes 2, 2 waits, and 1 makes the coin.
 */
#include "well/well_hands.h"

#include "engine/game.h"
#include "shell/progress.h"
#include "shot/classic_rules.h"
#include "shot/coin.h"
#include "shot/counter.h"
#include "well/well_coin.h"

namespace well {

REGISTER_OBJECT(obj_n_joystick_right);
REGISTER_OBJECT(obj_n_joystick_left);

shot::obj_n_coin& well_hand::create_coin_instance() {
    const engine::Vec2 sp = coin_creation_point();
    return room().create<obj_n_coin_well>(sp.x, sp.y, -1);
}

shot::obj_n_coin& well_hand::create_preview_instance() {
    shot::obj_n_coin& c = create_coin_instance();
    // At 0 the coin's on_destroy also leaves the controller's carried tint and cracks as they are.
    c.well_take_coin = 0;
    return c;
}

void well_hand::start_supply_flight() {
    auto& f = room().create<shot::obj_fake_coin_controller>(x, y, -100);
    f.target = my_table.get();
    f.table_right = table_right();
}

// No post-shot wait and no charge: a lost coin costs its try by itself.
void well_hand::turn_end_pass() {
    engine::Room& r = room();
    shot::obj_counter* counter = r.first<shot::obj_counter>();
    if (counter) counter->draw_blink = 1;
    ex_coin = 1;
    if (can_create_coin == 0) {
        start_supply_flight();
        can_create_coin = 2;
    }
    if (can_create_coin == 1) make_coin();
    points_pre = tower_count(r);
    lost_score = 0;
    // The rules run only when the tower count has changed, so the save is not repeated on every
    // pass.
    if (points != points_pre) {
        if (counter) counter->visible = true;
        points = points_pre;
        shot::tower_rules(*this);   // saves
    }
}

void obj_n_joystick_left::on_create() {
    well_hand::on_create();
    coin_dir = 359.99;
    coin_dis = 80;
    image_xscale = -1;
    // xstart follows the shift so that both agree: a left hand placed at 500 stands at 400 and
    // makes its coins at 700.
    x -= 100;
    xstart = x;
}

}  // namespace well
