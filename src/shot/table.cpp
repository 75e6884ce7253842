/*
 * Builds the wooden launch table, the goal shelf and the lever that tilts either of them. A new
 * table makes its static body, then its hand and lever; in the well rooms the handover does that
 * instead, and can be run again to move play to another table. A dragged lever turns the finger's
 * direction into an angle and hands it to its father, and the table's step then carries hand and
 * lever along. The table's place at room start is kept in the shell's globals, from which
 * spawn_point works out where coins appear.
 */
#include "shot/table.h"

#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "engine/physics_glue.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shot/coin.h"
#include "shot/coin_effects.h"
#include "shot/hand.h"
#include "shot/tuning.h"

namespace shot {

REGISTER_OBJECT(obj_table);
REGISTER_OBJECT(obj_shelf);
REGISTER_OBJECT(obj_lever);

using engine::lengthdir_x;
using engine::lengthdir_y;

namespace {

// The table top is the body: 420 × 40 px from the origin (its top centre) down.
constexpr double kTableWidth = 420, kTableHeight = 40;
// The shelf's plank: 356 × 36 px around the origin.
constexpr double kShelfWidth = 356, kShelfHeight = 36;
// The classic room's table ends this much sooner on the left (see tuning.h);
// its own sprites (spr_table_classic, its board and its sideboard) match, and
// the origin stays where it was, so the hand and the launch point do too.
constexpr double kClassicTableCut = 50;

bool classic_room(const std::string& r) { return r == "room_play"; }

bool well_room(const std::string& r) { return shell::is_well_room(r); }

// Elsewhere, as in the tutorial, the table's step leaves the hand at the place and angle it was
// created with.
bool hand_rides(const std::string& r) {
    return r == "room_play" || r == "room_arkade_stage" || r == "room_level_editor" || well_room(r);
}

void draw_gears(const engine::Instance& o) {
    namespace gfx = engine::gfx;
    const engine::SpriteId g2 = engine::sprites().get("spr_gear2"), g1 = engine::sprites().get("spr_gear1");
    const double a = o.image_angle;
    gfx::sprite_ext(g2, 1, o.x - 5, o.y + 5, 1, 1, 2 * a, engine::colors::white, 1);
    gfx::sprite_ext(g2, 0, o.x, o.y, 1, 1, 2 * a, engine::colors::white, 1);
    // The second gear sits 105 px along the tilted plank and turns against the first, as meshing
    // wheels do: a 5° tilt turns them by 10° and -10°.
    const double gx = o.x + lengthdir_x(105, a), gy = o.y + lengthdir_y(105, a);
    gfx::sprite_ext(g1, 1, gx - 5, gy + 7, 1, 1, -2 * a, engine::colors::white, 1);
    gfx::sprite_ext(g1, 0, gx, gy + 2, 1, 1, -2 * a, engine::colors::white, 1);
}

}  // namespace

// father and mirror are filled in after create returns, so code that runs during creation cannot
// read them. The caller keeps the returned lever if it has to move it later.
obj_lever& make_lever(engine::Instance& father, double mirror) {
    auto& lever = father.room().create<obj_lever>(father.x, father.y - 35, father.depth - 1);
    lever.father = &father;
    lever.mirror = mirror;
    return lever;
}

// ---------------------------------------------------------------- launch table

void obj_table::on_create() {
    obj_data_obj_part_edit::on_create();
    // Set before the handover below, which picks the hand's type, side and mirroring from it.
    hand_dir = "right";
    const bool classic = classic_room(room().name());
    sprite_index = engine::sprites().get(classic ? "spr_table_classic" : "spr_table");
    image_speed = 0;
    click_angle = image_angle;
    phys::BodyDef d;
    d.kind = phys::BodyKind::static_body;
    phys::FixtureDef f;
    const double cut = classic ? kClassicTableCut : 0;
    // Moving the box's centre by half the cut takes the whole cut off the left: in classic it
    // spans -160 to 210 px from the origin instead of -210 to 210.
    f.shape = phys::Shape::box(kTableWidth - cut, kTableHeight, {cut / 2, kTableHeight / 2});
    f.friction = tuning::kWoodFriction;
    d.fixtures = {f};
    engine::create_body(*this, d);

    // The handover makes both hand and lever itself; going on from here would add a second pair.
    if (well_room(room().name())) {
        start_table_handover();
        return;
    }
    make_hand();
    lever = &make_lever(*this, 1);
}

void obj_table::make_hand() {
    engine::Room& r = room();
    const double hx = x + shell::G().handoffsetx, hy = y + shell::G().handoffsety;
    obj_n_joystick* hand = nullptr;
    if (r.name() == "room_multiplayer_1") {
        hand = dynamic_cast<obj_n_joystick*>(r.create_named("obj_n_MP_joystick", hx, hy, -3));
        if (!hand) engine::log_line("launch table: no battle hand to make; using the plain hand");
    }
    if (!hand) hand = &r.create<obj_n_joystick>(hx, hy, -3);
    hand->image_angle = image_angle;
    joystick = hand;
    // The hand's offset is kept as distance and direction for a level table. The hand is placed
    // without regard to tilt, because step adds image_angle to the direction; measuring a tilted
    // offset would count the tilt twice.
    joy_dis = engine::point_distance(x, y, hand->x, hand->y);
    joy_dir = engine::point_direction(x, y, hand->x, hand->y);
    if (r.name() == "room_bg_editor") r.deactivate(*hand);
}

// Makes this the table that play starts from, replacing the coins, hands and levers in the room
// with its own hand and lever. Outside the well rooms it does nothing. If the hand cannot be made,
// that is logged and the lever is still built.
void obj_table::start_table_handover() {
    engine::Room& r = room();
    if (!well_room(r.name())) return;
    // Clearing comes first, so that this sweep cannot undo the mark set just after it.
    for (obj_data_obj_full_edit* o : r.all<obj_data_obj_full_edit>()) o->is_start_table = 0;
    is_start_table = 1;
    for (obj_n_coin* c : r.all<obj_n_coin>()) {
        // These fields are set before destroy(), so that whatever runs on the coin's destruction
        // already sees a move to this table.
        c->targ = this;
        c->shifting = 1;
        c->destr_efect = 0;
        c->well_take_coin = 0;
        c->destroy();
    }
    for (obj_n_joystick* h : r.all<obj_n_joystick>()) h->destroy();
    const bool left = hand_dir == "left";
    const std::string type = left ? "obj_n_joystick_left" : "obj_n_joystick_right";
    auto* hand = dynamic_cast<obj_n_joystick*>(r.create_named(type, x + 260, y - 80, -3));
    if (!hand) {
        engine::log_line("start-table handover: no well hand '" + type + "' to make");
    } else {
        // The hand is made 260 px right of the origin; a left one moves back 364 px, to 104 px
        // left of it. xstart has to follow, and the distance and direction below are measured only
        // after the move.
        if (left) hand->x -= 260 * 1.4;
        hand->xstart = hand->x;
        hand->image_xscale = left ? -1 : 1;
        hand->image_angle = image_angle;
        hand->my_table = this;
        hand->skeleton.set_skin("skin_" + std::to_string(int(shell::gameProgress.num("current_hand_skin"))));
        joystick = hand;
        joy_dis = engine::point_distance(x, y, hand->x, hand->y);
        joy_dir = engine::point_direction(x, y, hand->x, hand->y);
    }
    // Every lever goes, those of shelves included, so the new one is the only lever left.
    for (obj_lever* l : r.all<obj_lever>()) l->destroy();
    lever = &make_lever(*this, left ? -1 : 1);
}

void obj_table::user_event(int n) {
    if (n == 15) start_table_handover();
}

void obj_table::room_start() {
    shell::G()._tablex = x;
    shell::G()._tabley = y;
}

// Reads the place stored by room_start, so it is only valid after that and does not follow a table
// moved later. In the classic room, with the table at (690, 1640), it gives (842, 1563).
engine::Vec2 obj_table::spawn_point() { return {shell::G()._tablex + 152, shell::G()._tabley - 77}; }

// Turns picture and body together; setting image_angle alone would leave coins resting on the old
// slope. The sign flips because drawn angles run counterclockwise on screen while the body turns
// the other way.
void obj_table::set_tilt(double drawn_angle) {
    image_angle = drawn_angle;
    if (body()) body()->set_rotation(-drawn_angle);
}

void obj_table::step() {
    obj_data_obj_part_edit::step();
    if (obj_lever* l = lever.get()) l->x = x, l->y = y - 35;
    obj_n_joystick* hand = joystick.get();
    if (hand && hand_rides(room().name())) {
        hand->image_angle = image_angle;
        hand->x = x + lengthdir_x(joy_dis, joy_dir + image_angle);
        hand->y = y + lengthdir_y(joy_dis, joy_dir + image_angle);
    }
    // A click for every 5° of tilt; a jump of 10° or more (the wrap) is silent.
    const double d = std::fabs(image_angle - click_angle);
    if (d > 4) {
        // Taken over even when the jump is silent, so the next click counts from the new angle.
        click_angle = image_angle;
        if (d < 10) play_sound("snd_doppolka");
    }
}

void obj_table::draw() {
    namespace gfx = engine::gfx;
    const std::string& r = room().name();
    // In classic and its tutorial the table stands on a sideboard that reaches the floor.
    const bool classic = classic_room(r);
    if (classic || r == "room_study") {
        const engine::SpriteId stand = engine::sprites().get(classic ? "spr_table_stand_classic" : "spr_table_stand");
        // The stand and its shadow are drawn at angle 0 and before the board, so only the board
        // tilts, in front of them.
        gfx::sprite_ext(stand, 0, x - 10, y + 124, 1, 1, 0, engine::colors::black, 0.35, gfx::Variant::Silhouette);
        gfx::sprite_ext(stand, 0, x, y + 119, 1, 1, 0, engine::colors::white, 1);
    }
    shell::drawShadowViaShader(*this);
    gfx::sprite_ext(engine::sprites().get(classic ? "spr_doska_classic" : "spr_doska"), 1, x, y, 1, 1, image_angle,
                    image_blend, image_alpha);
    if (r == "room_arkade_stage" || well_room(r)) draw_gears(*this);
    draw_self();
}

// ---------------------------------------------------------------- goal shelf

void obj_shelf::on_create() {
    obj_data_obj_full_edit::on_create();
    sprite_index = engine::sprites().get("spr_shelf");
    image_speed = 0;
    make_static_body(kShelfWidth, kShelfHeight);
    const std::string& r = room().name();
    if (r == "room_play" || r == "room_study" || r == "room_multiplayer_1" || well_room(r)) goal = 1;
}

void obj_shelf::step() {
    full_edit_step();
    if (!well_room(room().name())) return;
    if (obj_lever* l = lever.get()) l->x = x, l->y = y - 35;
}

void obj_shelf::draw() {
    shell::drawShadowViaShader(*this);
    if (well_room(room().name())) draw_gears(*this);
    draw_self();
    draw_goal_marks();
}

// ---------------------------------------------------------------- tilt lever

void obj_lever::on_create() {
    sprite_index = engine::sprites().get("spr_lever");
    image_speed = 0;
    const std::string& r = room().name();
    if (r == "room_play" || r == "room_study" || r == "room_multiplayer_1") visible = false;
    else if (well_room(r) || r == "room_level_editor") visible = true;
    else visible = shell::gameProgress.num("Room_6") != 0;
}

void obj_lever::room_start() {
    if (engine::Instance* f = father.get()) depth = f->depth - 1;
}

void obj_lever::on_press(const engine::Touch& t) {
    // A hidden lever takes no drag, so in rooms where on_create hides it the player cannot tilt
    // the table with it.
    if (!visible) return;
    if (shell::G().help_hend && !help_permision) return;
    if (engine::Instance* shelf = room().first_named("obj_polka_help"))
        if (shelf->bbox().contains(t.x, t.y)) return;
    if (room().exists<shell::obj_scr_block>()) return;
    drag = 1;
}

// Listens to releases anywhere, since the finger may have left the lever by then.
void obj_lever::on_global_release(const engine::Touch&) { drag = 0; }

void obj_lever::step() {
    ++frames;
    engine::Instance* f = father.get();
    if (!drag || !f) return;
    engine::Game& g = game();
    const double fx = g.finger_x(0), fy = g.finger_y(0);
    double table_angle;
    // The handle lies left of the pivot, so the direction is taken from finger to pivot and is
    // near 0 at rest: a finger 250 px left and 22 px below gives about 5°. Beyond 10° either way
    // it stops at 10 or 350. From 180 to 200 the last angle stays, which keeps a finger on the far
    // side from flipping between the two stops.
    if (mirror > 0) {
        const double d = engine::point_direction(fx, fy, x, y);
        if (d <= 10 || d >= 350) lever_angle = d;
        else if (d < 180) lever_angle = 10;
        else if (d > 200) lever_angle = 350;
        table_angle = lever_angle;
    } else {
        // The mirrored lever keeps its angle negated because draw reflects the handle; the table
        // gets the plain one. A finger direction of 5 gives lever -5 and table 5, and 90 stops at
        // -10 and 10.
        double a = -engine::point_direction(x, y, fx, fy);   // (-360, 0]
        if (a > -180 && a <= -10) a = -10;
        else if (a >= -350 && a <= -180) a = -350;
        lever_angle = a;
        table_angle = -a;
    }
    if (auto* t = dynamic_cast<obj_table*>(f)) t->set_tilt(table_angle);
    else if (auto* o = dynamic_cast<obj_data_obj_full_edit*>(f)) o->set_pose(o->x, o->y, table_angle);
}

void obj_lever::draw() {
    // The handle grows by 0.05 a draw while dragged and shrinks back after, taking 12 draws
    // between 0.4 and 1.
    handle_scale = drag ? std::min(1.0, handle_scale + 0.05) : std::max(0.4, handle_scale - 0.05);
    engine::Instance* f = father.get();
    if (frames < 4 || !f) return;
    const double len = mirror < 0 ? 295 : 250;
    const double hx = f->x + lengthdir_x(len, lever_angle - 189) * mirror;
    const double hy = f->y + lengthdir_y(250, lever_angle - 189);
    engine::gfx::sprite_ext(engine::sprites().get("spr_rotate_btn"), 0, hx, hy, handle_scale, handle_scale,
                            lever_angle, engine::colors::white, 1);
}

}  // namespace shot
