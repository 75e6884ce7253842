/*
 * Moves the view over a well that stays put. Each frame the mover measures how far the hand stands
 * from its wanted place on the screen and shifts the centre object by at most spd, and the centre
 * sets the view's corner from its own position. Once the gap is under a pixel on both axes the
 * mover stops itself, clears what lies below the cull line and, if little is left, extends the
 * chain held by the run controller. The move flag is the switch, which the builders also set
 * through set_camera_move.
 */
#include "well/camera.h"

#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/obj_btn.h"
#include "shell/screen.h"
#include "shot/counter.h"
#include "shot/hand.h"
#include "shot/level_base.h"
#include "well/controller.h"
#include "well/dev_keys.h"
#include "well/generator.h"

namespace well {

REGISTER_OBJECT(well_cam_mover);
REGISTER_OBJECT(obj_well_center);
REGISTER_OBJECT(obj_bg_well);

bool camera_moving(engine::Room& r) {
    auto* cam = r.first<well_cam_mover>();
    return cam && cam->move == 1;
}

void set_camera_move(engine::Room& r, int m) {
    for (well_cam_mover* cam : r.all<well_cam_mover>()) cam->move = m;
}

// y grows downward, so the line lies half of well_shift under the view's centre. With the shift of
// 3000 that the run controller sets, a centre at y 1000 gives a line at 2500.
double cull_line(const engine::Room& r) { return r.view.y + r.view.h / 2 + shell::G().well_shift / 2.0; }

// ---------------------------------------------------------------- the camera

void well_cam_mover::on_create() {
    move = 1;
    spd = def_spd;
    // Provisional places from the room's size; step replaces them with places in the current view.
    left_pos_x = room().width() * 0.2;
    right_pos_x = room().width() * 0.8;
    pos_y = room().height() * 0.7;
}

// Reads the members that step refreshes, so the answer holds for the view of the latest step.
engine::Vec2 well_cam_mover::hand_place(bool right_hand) const {
    return {right_hand ? right_pos_x : left_pos_x, pos_y};
}

void well_cam_mover::step() {
    engine::Room& r = room();
    const engine::View& v = r.view;
    left_pos_x = v.x + 0.2 * v.w;
    right_pos_x = v.x + 0.8 * v.w;
    pos_y = v.y + 0.7 * v.h;
    // Runs before the dialog and hand checks, so the keys still act while the glide is frozen.
    camera_dev_keys(*this);
    // Any dialog freezes the glide where it stands.
    if (r.exists<shell::obj_scr_block>()) return;
    shot::obj_n_joystick* hand = r.first<shot::obj_n_joystick>();
    if (move != 1 || !hand) return;
    // spd_save is 5000 px a frame by default, enough to close a gap of that length in one step;
    // arrive puts def_spd back.
    if (fast == 1) spd = spd_save;
    const bool right = hand->object_name() == "obj_n_joystick_right";
    const engine::Vec2 place = hand_place(right);
    const double dx = place.x - hand->x, dy = place.y - hand->y;
    // Truncation goes toward zero, so a gap of 0.9 or -0.9 counts as arrived and one of 1.0 does
    // not.
    if (std::trunc(dx) == 0 && std::trunc(dy) == 0) {
        arrive();
        return;
    }
    // The HUD keeps to the screen's edges while the view moves.
    for (shell::obj_btn* b : r.all<shell::obj_btn>()) b->mant_init = 0;
    for (shot::obj_counter* c : r.all<shot::obj_counter>()) c->mant_init = 0;
    for (shot::obj_shkala* s : r.all<shot::obj_shkala>()) s->frames = 0;
    // The centre goes straight toward the point that brings the hand to its place.
    if (obj_well_center* c = r.first<obj_well_center>()) {
        // A gap of (30, 40) is 50 long, so at spd 20 k is 0.4 and the centre moves by (12, 16) in
        // size. A gap no longer than spd gets k = 1 and closes in one frame without overshoot.
        const double len = std::hypot(dx, dy), k = len > spd ? spd / len : 1.0;
        // Subtracted because the hand stays still while its wanted place travels with the view:
        // moving the view by -dx brings that place onto the hand.
        c->x -= dx * k;
        c->y -= dy * k;
        c->centre_view();
    }
    // A positive dy means the view climbs this frame, so strips left below must jump upward.
    for (obj_bg_well* bg : r.all<obj_bg_well>()) bg->dir_up = dy > 0 ? 1 : 0;
}

// Resets the speed, then culls and counts in one pass, then refills. Removal and refill happen
// only in room_well; in other rooms the count is still taken.
void well_cam_mover::arrive() {
    engine::Room& r = room();
    fast = 0;
    spd = def_spd;
    move = 0;
    const bool play = r.name() == "room_well";
    const double line = cull_line(r);
    int counted = 0;
    for (shot::obj_data_obj_full_edit* o : r.all<shot::obj_data_obj_full_edit>()) {
        if (play && o->y > line) {
            o->destroy();
            continue;
        }
        o->cull_in_well();
        // Counted against the view's height taken as a y, as the well has always done.
        if (o->y < r.view.h) ++counted;
    }
    for (shot::obj_data_obj_part_edit* o : r.all<shot::obj_data_obj_part_edit>()) o->cull_in_well();
    for (engine::Instance* p : r.all_named("obj_pick_up_item"))
        if (play && p->y > line) p->destroy();
    last_counted = counted;
    // The shelves come first and the chunk is attached to the last of them. st_obj must keep what
    // the second call returns, or the next refill would start from an old end.
    if (play && counted < 15)
        if (obj_well_controller* ctl = controller(r)) {
            ctl->st_obj = generate_well_objects(r, engine::irandom_range(1, 3), ctl->st_obj.get(), false);
            ctl->st_obj = generate_well_objects_from_exsist(r, 0, ctl->st_obj.get());
        }
}

void well_cam_mover::dump_fields(nlohmann::json& j) const {
    j["move"] = move;
    j["spd"] = spd;
    j["last_counted"] = last_counted;
}

// ---------------------------------------------------------------- the centre

void obj_well_center::centre_view() {
    engine::View& v = room().view;
    v.x = x - v.w / 2;
    v.y = y - v.h / 2;
}

// Follows the centre while the camera moves. my_move asks for a single centring that works without
// a glide; room_start uses it.
void obj_well_center::step() {
    if (camera_moving(room())) centre_view();
    if (my_move == 1) {
        centre_view();
        my_move = 0;
    }
}

void obj_well_center::room_start() { my_move = 1; }

// ---------------------------------------------------------------- the background

void obj_bg_well::on_create() {
    x = room().width() / 2.0;
    depth = 100;
    dir_up = 1;
    for (engine::Instance* bg : room().all_named("obj_bg_play")) bg->visible = false;
}

void obj_bg_well::room_start() {
    if (shell::is_well_room(room().name())) shell::fitToScreen();
}

// y is the strip's top edge. A strip is 5760 px tall and a jump is two strips, 11520, so one that
// has wholly left the view lands right beyond its partner and the pair keeps no gap. dir_up picks
// which edge is watched.
void obj_bg_well::step() {
    const engine::View& v = room().view;
    x = v.centre_x();
    if (dir_up == 1 && y > v.bottom()) {
        y -= kPair;
        ++moves;
    } else if (dir_up == 0 && y + kStrip < v.y) {
        y += kPair;
        ++moves;
    }
}

void obj_bg_well::draw() {
    const engine::SpriteId tiles = engine::sprites().get("spr_bg_well");
    const engine::View& v = room().view;
    for (int i = 0; i < 4; ++i) {
        const double top = y + kTile * i;
        if (top > v.bottom() || top + kTile < v.y) continue;
        engine::gfx::sprite_ext(tiles, i, x, top, 1, 1, 0, engine::colors::white, 1);
    }
}

void obj_bg_well::dump_fields(nlohmann::json& j) const {
    j["dir_up"] = dir_up;
    j["moves"] = moves;
}

}  // namespace well
