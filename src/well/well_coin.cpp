/*
 * Carries a well coin from its making to its landing, loss or fly-over. In flight, step drops it
 * once it is far enough outside the view; at rest, landing_check finds what lies under it and
 * settles score, credit and launch shelf. The look a skin has gathered (tint or cracks) outlives
 * the coin in the controller's coin_kos_0 and coin_kos_1: a coin landing on a new shelf writes
 * them, the fly-over draws them and the next coin reads them when created. A lost try is charged
 * in on_destroy, so _score, ghost_coin and well_take_coin must be right by then.
 */
#include "well/well_coin.h"

#include <cmath>

#include "engine/anim_curve.h"
#include "engine/game.h"
#include "engine/gfx.h"
#include "physics/body.h"
#include "shell/progress.h"
#include "shot/counter.h"
#include "shot/hand.h"
#include "shot/level_base.h"
#include "shot/seams.h"
#include "shot/table.h"
#include "well/camera.h"
#include "well/controller.h"

namespace well {

REGISTER_OBJECT(obj_n_coin_well);
REGISTER_OBJECT(obj_fake_coin);

using shell::gameProgress;

namespace {

bool in_well(const engine::Instance& i) { return i.room().name() == "room_well"; }

// Skin 15 redraws its sprite over itself in the tint at half opacity; skin 22 lays the glass frame
// numbered by cracks on top, and 0 cracks draw nothing.
void draw_carried_effects(const engine::Instance& c, engine::Color tint, int cracks) {
    const int skin = int(c.image_index);
    if (skin == 15)
        engine::gfx::sprite_ext(c.sprite_index, c.image_index, c.x, c.y, c.image_xscale, c.image_yscale,
                                c.image_angle, tint, 0.5);
    if (skin == 22 && cracks > 0)
        engine::gfx::sprite_ext(engine::sprites().get("spr_glass_effect"), cracks, c.x, c.y, c.image_xscale,
                                c.image_yscale, c.image_angle, engine::colors::white, 1);
}

}  // namespace

// ---------------------------------------------------------------- the coin

void obj_n_coin_well::on_create() {
    obj_n_coin::on_create();
    image_index = std::max(0.0, gameProgress.num("current_coin_skin"));
    if (obj_well_controller* ctl = controller(room())) {
        coin_blend = ctl->coin_kos_0;
        glass_effect_index = ctl->coin_kos_1;
    }
}

void obj_n_coin_well::step() {
    obj_n_coin::step();
    // The base step may have destroyed the coin, and the loss test below must not run on it then.
    if (!alive()) return;
    engine::Room& r = room();
    if (shot::obj_table* t = r.first<shot::obj_table>()) depth = t->depth - 2;
    const engine::View& v = r.view;
    const engine::Rect b = bbox();
    // Tests the whole bounding box, so a coin still partly in view does not count as outside.
    if (b.right < v.x || b.left > v.right() || b.bottom < v.y || b.top > v.bottom()) outside = 1;
    if (!outside) return;
    // A resting coin, or one the moving camera has scrolled past, is not lost: the flag drops and
    // is tested afresh next step.
    if (!fly || camera_moving(r)) {
        outside = 0;
        return;
    }
    // Out sideways by more than 100 px or below the view: lost, without shards.
    if (x < v.x - 100 || x > v.right() + 100 || y > v.bottom()) remove_quietly();
}

void obj_n_coin_well::landing_check() {
    engine::Room& r = room();
    phys::Body* b = body();
    if (!b) return;
    if (would_touch_table_below()) {
        break_coin();
        return;
    }
    // Both loops below ask this one set, taken at the body's own position and rotation.
    const std::set<engine::Instance*> under = shot::coin_overlapping(*this, b->position(), b->rotation());
    const std::vector<shot::obj_data_obj_full_edit*> objects = r.all<shot::obj_data_obj_full_edit>();
    shot::obj_n_joystick* hand = r.first<shot::obj_n_joystick>();
    shot::obj_data_obj_full_edit* shelf = nullptr;
    // The first level object under it decides; a rest on one that is no goal breaks it.
    for (std::size_t i = 0; i < objects.size() && !_score; ++i) {
        if (!under.count(objects[i])) continue;
        if (!objects[i]->source) {
            break_coin();
            return;
        }
        _score = 1;
        score_inst_id = int(i);
        if (!hand || hand->my_table.get() != objects[i]) shelf = objects[i];
    }
    // A coin resting on a scored, motionless coin scores too and takes over its shelf index. No
    // launch shelf is set here, so stacking does not move the hand.
    for (obj_n_coin* o : r.all<obj_n_coin>())
        if (!_score && o != this && o->speed_now() == 0 && o->_score && under.count(o)) {
            _score = 1;
            score_inst_id = o->score_inst_id;
        }
    fly = 0;
    y_new = y - 120;
    // The index may have been copied from another coin's landing, so it is checked against the
    // present list; out of range means no goal.
    shot::obj_data_obj_full_edit* goal =
        score_inst_id >= 0 && score_inst_id < int(objects.size()) ? objects[score_inst_id] : nullptr;
    // _new is cleared right after, so a later landing check of the same coin gives no second
    // credit.
    if (_new && _score) {
        credit_new_coin(goal);
        draw_plus_coin = 0;
    }
    _new = 0;
    if (shelf) new_launch_shelf(*shelf);
}

// The well's spin assist: a fast spin either way nudges the shot coin by 4
// toward the side its hand shoots to on a level table (a right hand shoots
// left, a left hand right); a table tilted up to 10 nudges it left, one
// tilted to 350 or more right. The angle is the table's own (a negative one
// counts as up to 10).
void obj_n_coin_well::spin_assist(phys::Body& b) {
    // At exactly 150 nothing happens yet. Tilt outranks the hand: a left hand's coin gets 4 on a
    // table at 0, but -4 at 5, and nothing at 45.
    if (std::fabs(b.angular_velocity()) <= 150) return;
    if (ghost_coin) {
        preview_spin_push(b);
        return;
    }
    if (!_new) return;
    engine::Room& r = room();
    shot::obj_n_joystick* hand = r.first<shot::obj_n_joystick>();
    engine::Instance* table = hand ? hand->my_table.get() : nullptr;
    if (!table) table = r.first<shot::obj_table>();
    const double a = table ? table->image_angle : 0;
    const bool right = !hand || hand->image_xscale > 0;
    double push = 0;
    if (a == 0) push = right ? -4 : 4;
    else if (a <= 10) push = -4;
    else if (a >= 350) push = 4;
    if (push != 0) b.apply_impulse({x, y}, {push, 0});
}

void obj_n_coin_well::new_launch_shelf(shot::obj_data_obj_full_edit& shelf) {
    engine::Room& r = room();
    obj_well_controller* ctl = controller(r);
    if (ctl) {
        // Stored before event 15, so a coin made from then on reads the present look.
        if (skin() == 15) ctl->coin_kos_0 = coin_blend;
        if (skin() == 22) ctl->coin_kos_1 = glass_effect_index;
    }
    shelf.user_event(15);
    set_camera_move(r, 1);
    if (ctl) ctl->shelf_reached();
}

void obj_n_coin_well::on_destroy() {
    engine::Room& r = room();
    // With the flag set, the next coin starts with a white tint and no cracks. With it at 0, as on
    // a preview, the carried look, the tries and the base on_destroy are left alone.
    if (well_take_coin) {
        if (obj_well_controller* ctl = controller(r)) {
            ctl->coin_kos_0 = engine::colors::white;
            ctl->coin_kos_1 = 0;
        }
        obj_n_coin::on_destroy();
        if (in_well(*this) && !_score && !ghost_coin) {
            shot::obj_counter* counter = r.first<shot::obj_counter>();
            if (counter) {
                counter->cnt -= 1;
                // With cnt at 1 a miss leaves 0 and nothing more happens; the next leaves -1 and
                // fires the controller's event 0.
                if (counter->cnt <= -1)
                    if (obj_well_controller* ctl = controller(r)) ctl->user_event(0);
            }
        }
        return;
    }
    if (ghost_coin)
        if (shot::obj_n_joystick* h = r.first<shot::obj_n_joystick>()) h->ghost_counter = 0;
    // The new object takes this coin's position as the start of its flight. A target that is no
    // level object, or has an empty hand_dir, counts as right.
    if (shifting) {
        engine::Instance* t = targ.get();
        auto& f = r.create<obj_fake_coin>(x, y, depth - 1);
        f.target = t;
        const auto* lo = dynamic_cast<const shot::obj_data_obj_full_edit*>(t);
        const std::string side = lo ? lo->hand_dir : "";
        f.table_right = side.empty() || side == "right" ? 1 : 0;
        f.image_angle = image_angle;
    }
}

void obj_n_coin_well::dump_fields(nlohmann::json& j) const {
    obj_n_coin::dump_fields(j);
    j["well_take_coin"] = well_take_coin;
    j["outside"] = outside;
}

// ---------------------------------------------------------------- the fly-over

engine::Vec2 fly_over_goal(const engine::Instance& t, int table_right) {
    // For a shelf at (376.5, 1513.6) the right side gives (518.5, 1436.6) and the left (244.5,
    // 1436.6); the two offsets are not mirror images.
    return table_right ? engine::Vec2{t.x + 142, t.y - 77} : engine::Vec2{t.x - 132, t.y - 77};
}

void obj_fake_coin::on_create() {
    sprite_index = engine::sprites().get("spr_coin");
    image_speed = 0;
    start_x = x;
    start_y = y;
}

void obj_fake_coin::step() {
    engine::Instance* t = target.get();
    if (!t) return;
    image_index = std::max(0.0, gameProgress.num("current_coin_skin"));
    // Worked out anew each step, so the flight still ends beside a shelf that moves meanwhile.
    const engine::Vec2 g = fly_over_goal(*t, table_right);
    engine::Room& r = room();
    // curve_pos climbs from 0 by 0.1, so eleven steps move the coin and the twelfth ends the
    // flight. Holding can_create_coin at 2 keeps turn_end_pass from making a coin or starting a
    // supply flight meanwhile.
    if (curve_pos <= 1) {
        for (shot::obj_n_joystick* h : r.all<shot::obj_n_joystick>()) h->can_create_coin = 2;
        const double k = engine::anim_curve(0).channel(0).value(curve_pos);
        x = start_x + (g.x - start_x) * k;
        y = start_y + (g.y - start_y) * k;
        curve_pos += curve_speed;
        return;
    }
    destroy();
    // The value 1 lets a hand's next turn_end_pass make its coin.
    for (shot::obj_n_joystick* h : r.all<shot::obj_n_joystick>()) {
        h->can_create_coin = 1;
        h->ex_coin = 0;
    }
}

void obj_fake_coin::draw() {
    draw_self();
    if (obj_well_controller* ctl = controller(room())) draw_carried_effects(*this, ctl->coin_kos_0, ctl->coin_kos_1);
}

void obj_fake_coin::dump_fields(nlohmann::json& j) const {
    j["curve_pos"] = curve_pos;
    j["table_right"] = table_right;
}

}  // namespace well
