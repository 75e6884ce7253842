/*
 * Polls the keyboard and the wheel and changes the well's objects in place. Each of the three
 * polling functions returns at once when developer_controls() is false; dev_build_up has no such
 * check of its own. They write straight into counters, positions and flags that the owners use
 * later in the same step, so the changes bypass the normal paths, such as the saving done when a
 * shelf is reached.
 */
#include "well/dev_keys.h"

#include <algorithm>

#include "engine/game.h"
#include "engine/log.h"
#include "meta/achievements.h"
#include "physics/body.h"
#include "shell/obj_btn.h"
#include "shell/progress.h"
#include "shot/counter.h"
#include "shot/level_base.h"
#include "shot/table.h"
#include "well/bonus_entry.h"
#include "well/camera.h"
#include "well/controller.h"
#include "well/generator.h"

namespace well {

namespace {

const engine::Input& in() { return engine::game().input(); }

}  // namespace

// The side is checked before anything is built, so a refusal leaves both the room and st_obj as
// they were.
bool dev_build_up(obj_well_controller& ctl) {
    engine::Room& r = ctl.room();
    engine::Instance* end = ctl.st_obj.get();
    if (!end) end = r.first<shot::obj_table>();
    const std::string side = chain_side(end);
    if (side != "left" && side != "right") {
        engine::log_line("well: the chain end has no hand side; F2 builds nothing");
        return false;
    }
    // Each call builds on the end the previous one returned, so twenty rounds ask for 20 to 60
    // shelves besides the chunks. Chunk 11 is a preference: the generator draws another when its
    // anchor side differs from the chain end's.
    for (int i = 0; i < 20; ++i) {
        end = generate_well_objects(r, engine::irandom_range(1, 3), end, false);
        end = generate_well_objects_from_exsist(r, 11, end);
    }
    ctl.st_obj = end;
    return true;
}

void controller_dev_keys(obj_well_controller& ctl) {
    if (!shot::developer_controls()) return;
    engine::Room& r = ctl.room();
    shot::obj_counter* counter = r.first<shot::obj_counter>();
    if (in().key_down(engine::Key::KpPlus) && counter) counter->cnt += 1;
    // Raised without shelf_reached, so the stored best and the achievements do not change here.
    // The reward loop that follows in the controller's step still pays for the new records.
    if (in().key_down(engine::Key::KpMultiply)) ctl.curr_record += 1;
    if (in().key_pressed(engine::Key::KpMinus)) {
        if (counter) counter->cnt -= 1;
        ctl.curr_record -= 1;
    }
    if (in().key_pressed(engine::Key::F2)) dev_build_up(ctl);
    // Each button is flipped on its own, so one that was hidden appears as the others go.
    if (in().wheel_delta() < 0 && in().key_down(engine::Key::Ctrl))
        for (shell::obj_btn* b : r.all<shell::obj_btn>()) b->visible = !b->visible;
}

void camera_dev_keys(well_cam_mover& cam) {
    if (!shot::developer_controls()) return;
    engine::Room& r = cam.room();
    if (in().key_down(engine::Key::Shift)) {
        double dx = 0, dy = 0;
        if (in().key_down(engine::Key::Left)) dx -= 25;
        if (in().key_down(engine::Key::Right)) dx += 25;
        if (in().key_down(engine::Key::Up)) dy -= 25;
        if (in().key_down(engine::Key::Down)) dy += 25;
        if (dx != 0 || dy != 0) {
            if (obj_well_center* c = r.first<obj_well_center>()) {
                c->x += dx;
                c->y += dy;
                // Called directly because the centre's own step follows only during a glide, and
                // this move must also work with the camera stopped.
                c->centre_view();
            }
            for (shell::obj_btn* b : r.all<shell::obj_btn>()) b->mant_init = 0;
            for (shot::obj_counter* c : r.all<shot::obj_counter>()) c->mant_init = 0;
            for (shot::obj_shkala* s : r.all<shot::obj_shkala>()) s->frames = 0;
            if (dy != 0)
                for (obj_bg_well* bg : r.all<obj_bg_well>()) bg->dir_up = dy < 0 ? 1 : 0;
        }
    }
    if (in().key_pressed(engine::Key::Alt)) {
        // Clearing the flag this way skips arrive, so nothing is culled or built.
        cam.move = cam.move == 1 ? 0 : 1;
        for (shot::obj_table* t : r.all<shot::obj_table>())
            if (t->body()) t->body()->set_enabled(true);
        for (shot::obj_data_obj_full_edit* o : r.all<shot::obj_data_obj_full_edit>()) {
            if (o->body()) o->body()->set_enabled(true);
            // start_goal is cleared as it turns into goal, so another press finds nothing left to
            // convert.
            if (o->start_goal == 1) {
                o->goal = 1;
                o->start_goal = 0;
                o->source = 1;
            }
        }
    }
}

void bonus_timer_dev_keys(obj_well_bonus_timer& t) {
    if (!shot::developer_controls()) return;
    const int before = t.well_bonus_timer;
    // 0 is the ready state, so the wait stops there. A full period is 10800 * 60 = 648000 frames,
    // which 65 frames of holding the key run down.
    if (in().key_down(engine::Key::Left)) t.well_bonus_timer = std::max(0, t.well_bonus_timer - 10000);
    if (in().key_down(engine::Key::Right)) t.well_bonus_timer += 10000;
    if (t.well_bonus_timer != before) t.calculete_when_restore();
    if (in().key_pressed(engine::Key::Digit0)) shell::gameProgress.set("Tower20_5min_progress", 0);
    if (in().key_pressed(engine::Key::Digit9)) meta::ach_complete("Tower20_5min", 100);
}

}  // namespace well
