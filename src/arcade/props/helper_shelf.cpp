/*
 * Spends shelf tokens and handles the shelf they buy. The token button trades one stored token for
 * a shelf at the room's centre and removes itself, or leads to the exchange or the store when none
 * is left. A press on the shelf frees it from overlaps and then tries to grab it; step turns or
 * drags it, testing poses with pose_free and committing them with set_pose; the first finger's
 * release drops it. The shelf's body is disabled from grab to release.
 */
#include "arcade/props/helper_shelf.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/physics_glue.h"
#include "meta/exchange_dialog.h"
#include "physics/body.h"
#include "physics/world.h"
#include "shell/analytics.h"
#include "shell/globals.h"
#include "shell/hands.h"
#include "shell/modal.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shell/sound.h"
#include "shell/statistics.h"
#include "shot/coin.h"
#include "shot/counter.h"
#include "shot/hand.h"
#include "shot/level_base.h"
#include "shot/lose_flow.h"
#include "shot/seams.h"
#include "shot/tuning.h"

namespace arcade {

REGISTER_OBJECT(obj_polka_token);
REGISTER_OBJECT(obj_polka_help);

using shell::G;
using shell::gameProgress;

namespace {

constexpr double kShelfW = 300, kShelfH = 40;   // the plank of its picture
constexpr int kFreeSteps = 40;
constexpr double kFreeStep = 60;

shelf_lesson_fields* lesson(engine::Room& r) { return shot::first_with<shelf_lesson_fields>(r, "obj_st_room_control"); }

// A tutorial drag hand still fading in.
bool drag_hand_fading_in(engine::Room& r) {
    for (shell::obj_hand_drag* h : r.all<shell::obj_hand_drag>())
        if (h->start == 0) return true;
    return false;
}

}  // namespace

// ---------------------------------------------------------------- token button

void obj_polka_token::on_create() {
    obj_btn::on_create();
    sprite_index = engine::sprites().get("spr_btn_polka_token");
    image_speed = 0;
    adaptive = 0;
    // The shelf comes once level 6 has been passed.
    if (gameProgress.num("Room_6") == 0) visible = false;
}

void obj_polka_token::step() {
    obj_btn::step();
    engine::Room& r = room();
    if (shot::obj_counter* c = r.first<shot::obj_counter>()) y = c->y - 50;
    if (engine::Instance* back = r.first_named("obj_btn_back")) depth = back->depth + 2;
}

void obj_polka_token::draw() {
    if (!visible) return;
    const int t = int(gameProgress.num("polka_token"));
    // With 3 tokens, icons are drawn at x + 40 and x + 20 and no number; with 7, four icons and
    // the label x7; with none, just the button and x0. Drawing from the far icon inward lets each
    // nearer one cover the last.
    const int f = std::clamp(t, 0, 5);
    // Up to four small tokens peek out to the right, the button in front.
    const engine::SpriteId icon = engine::sprites().get("spr_use_token_polka");
    for (int p = f - 1; p >= 1; --p)
        shell::draw_sprite_shadowed(icon, 0, x + 20.0 * p, y, 1, 1, 0, engine::colors::white, 1);
    obj_btn::draw();
    if (t > 5 || t == 0) {
        engine::text_set_halign(engine::HAlign::Center);
        count_text_.set("x" + std::to_string(t), 48, 6);
        const engine::Rect b = bbox();
        const double stack_end = b.right + 20.0 * std::max(0, f - 1);
        const double tx = stack_end + 12 + count_text_.width() / 2, ty = y + b.height() / 3;
        count_text_.draw(tx - 4, ty + 4, 1, 1, 0, engine::colors::black, 0.45);
        count_text_.draw(tx, ty, 1, 1, 0, engine::colors::white, 1);
    }
}

void obj_polka_token::user_event(int n) {
    if (n != 15) return;
    engine::Room& r = room();
    if (gameProgress.num("polka_token") > 0) {
        r.create<obj_polka_help>(r.width() / 2.0, r.height() / 2.0, depth);
        gameProgress.set("polka_token", gameProgress.num("polka_token") - 1);
        // With help_permision set the token is still taken, but it is not counted in the
        // statistics and no save is asked for here.
        if (!help_permision) {
            shell::stat_add("Spend_polka_token", "arcade", 1);
            shell::saveSettings();
        }
        destroy();
        return;
    }
    if (gameProgress.num("gold") <= 0) {
        // The level waits behind the store; Back there comes back into it.
        r.set_persistent(true);
        G()._arch_pers = 1;
        G().store_select = 1;
        game().goto_room("room_store");
        return;
    }
    shot::open_exchange_dialog(r, r.width() / 2.0, r.height() / 2.0, depth - 5, dialog_number);
}

// ---------------------------------------------------------------- the shelf

void obj_polka_help::on_create() {
    obj_btn::on_create();
    sprite_index = engine::sprites().get("spr_polka_help");
    image_speed = 0;
    frame = 0;
    adaptive = 0;
    draw_shadow = false;
    // Both pairs start at the spawn point, so a second finger or a lesson snap has a place to go
    // back to before the first drag.
    born_x = mouse_pre_x = x;
    born_y = mouse_pre_y = y;
    phys::BodyDef d;
    d.kind = phys::BodyKind::static_body;
    phys::FixtureDef f;
    f.shape = phys::Shape::box(kShelfW, kShelfH);
    f.friction = shot::tuning::kWoodFriction;
    d.fixtures = {f};
    engine::create_body(*this, d);
}

// Moves picture and body as one; the body takes the negated drawn angle. It tests nothing, so
// callers that need a free spot must ask pose_free first.
void obj_polka_help::set_pose(double px, double py, double drawn_angle) {
    x = px, y = py, image_angle = drawn_angle;
    if (phys::Body* b = body()) b->set_transform({px, py}, -drawn_angle);
}

// Asks the world about the body at the new pose without moving it. Living coins and part-edit
// objects block; the shelf's own body does not. Without a body or a world the pose counts as free.
bool obj_polka_help::pose_free(double px, double py, double drawn_angle) const {
    const phys::Body* b = body();
    phys::World* w = room().physics();
    if (!b || !w) return true;
    for (phys::Body* hit : w->overlap_body(*b, {px, py}, -drawn_angle)) {
        auto* inst = static_cast<engine::Instance*>(hit->owner());
        if (!inst || !inst->alive()) continue;
        if (dynamic_cast<shot::obj_n_coin*>(inst) || dynamic_cast<shot::obj_data_obj_part_edit*>(inst)) return false;
    }
    return true;
}

// Each round moves away from the first blocker found and queries again, since the jump may land on
// another one. A coin 30 px to the right and 40 px below gives the unit vector (-0.6, -0.8) and a
// move of (-36, -48). A return of 40 means the steps ran out, so the spot may still be taken.
int obj_polka_help::free_it() {
    const phys::Body* b = body();
    phys::World* w = room().physics();
    if (!b || !w) return 0;
    int steps = 0;
    for (; steps < kFreeSteps; ++steps) {
        engine::Instance* in_the_way = nullptr;
        for (phys::Body* hit : w->overlap_body(*b, {x, y}, -image_angle)) {
            auto* inst = static_cast<engine::Instance*>(hit->owner());
            if (inst && inst->alive() &&
                (dynamic_cast<shot::obj_n_coin*>(inst) || dynamic_cast<shot::obj_data_obj_part_edit*>(inst))) {
                in_the_way = inst;
                break;
            }
        }
        if (!in_the_way) break;
        // Away from the other's centre (straight up when they share one).
        double dx = x - in_the_way->x, dy = y - in_the_way->y;
        const double len = std::hypot(dx, dy);
        if (len < 1e-6) dx = 0, dy = -1;
        else dx /= len, dy /= len;
        set_pose(x + dx * kFreeStep, y + dy * kFreeStep, image_angle);
    }
    return steps;
}

// Keeps the grabbed point under the finger: with the shelf at 500 and the finger at 440 the offset
// is 60, and a finger at 470 then puts the shelf at 530.
void obj_polka_help::take_grab_offset() {
    x_minus_mx = x - game().finger_x(0);
    y_minus_my = y - game().finger_y(0);
}

void obj_polka_help::on_press(const engine::Touch& t) {
    if (t.finger != 0) return;
    engine::Room& r = room();
    if (shelf_lesson_fields* l = lesson(r); l && l->draw_polka_help == 1 && drag_hand_fading_in(r)) return;
    // Must come before the grab: step drags only from a free pose, so a shelf still overlapping a
    // coin would not follow the finger.
    free_it();
    user_event(10);
}

void obj_polka_help::user_event(int n) {
    if (n != 10) return;
    engine::Room& r = room();
    shot::obj_n_joystick* hand = r.first<shot::obj_n_joystick>();
    // Only while every coin rests; the other rules are a button's.
    if (hand && !hand->all_stop) return;
    for (shot::obj_n_coin* c : r.all<shot::obj_n_coin>())
        if (c->fly && !c->ghost_coin) return;
    if (G().help_hend && !help_permision) return;
    if (behind_modal_blocker(*this) || !visible || any_button_down()) return;
    if (down) return;
    take_grab_offset();
    if (phys::Body* b = body()) b->set_enabled(false);
    shell::playClick();
    down = 1;
    frame = 1;
}

void obj_polka_help::turn_by(double degrees) {
    // All or nothing: a blocked turn is dropped whole, and the next one starts from the old angle.
    const double a = image_angle + degrees;
    if (pose_free(x, y, a)) set_pose(x, y, a);
}

void obj_polka_help::step() {
    engine::Game& g = game();
    const engine::Input& in = g.input();
    const engine::RotateGesture& rg = in.rotate_gesture();
    // The two-finger turn, anywhere on the screen.
    if (rg.started) {
        rotating = 1;
        frame = 2;
    }
    if (rotating && rg.active) {
        if ((!G().help_hend || help_permision) && rg.delta != 0) turn_by(rg.delta);
        frame = 2;
    }
    if (rotating && (rg.ended || !rg.active)) {
        rotating = 0;
        frame = down ? 1 : 0;
        // The finger may have moved during the turn while the drag was paused; a fresh offset
        // keeps the shelf from jumping after it.
        take_grab_offset();
    }
    if (down && !rotating) {
        if (in.finger_down(1)) {
            if (!pr_second) pr_second = 1, frame = 2;
            // A second finger puts it back where it was last free.
            set_pose(mouse_pre_x, mouse_pre_y, image_angle);
        } else {
            if (pr_second) pr_second = 0, frame = 1;
            if (pose_free(x, y, image_angle)) {
                // Noted before this frame's move, so it names a place already tested as free.
                mouse_pre_x = x, mouse_pre_y = y;
                const double nx = g.finger_x(0) + x_minus_mx;
                // The axes are tried one after the other, so the shelf slides along an obstacle:
                // if a coin blocks only the sideways part of a finger move of (30, 20), the shelf
                // still goes 20 down.
                if (pose_free(nx, y, image_angle)) set_pose(nx, y, image_angle);
                const double ny = g.finger_y(0) + y_minus_my;
                if (pose_free(x, ny, image_angle)) set_pose(x, ny, image_angle);
            }
        }
    }
    // The arrow keys turn it 5 degrees a release.
    if (in.key_released(engine::Key::Right)) turn_by(5);
    if (in.key_released(engine::Key::Left)) turn_by(-5);
    if (!down && !rotating) frame = 0;
    image_index = frame;
    if (x == 0 && y == 0 && !bug_chek) {
        bug_chek = 1;
        shell::send_event("bug_log", "hlp_polka_teleport");
    }
}

void obj_polka_help::on_global_release(const engine::Touch& t) {
    if (t.finger != 0) return;
    engine::Room& r = room();
    double nx = x, ny = y;
    if (engine::Instance* back = r.first_named("obj_btn_back")) {
        // With the back button at y 100, a release at y 20 becomes 41. The next test takes a point
        // 180 px left of and 60 px above the centre, outside the plank's own half size of 150 by
        // 20.
        if (ny < back->y - 60) ny = back->y - 59;
        if (back->bbox().contains(nx - 180, ny - 60)) ny = back->bbox().bottom + 60;
    }
    if (down) {
        down = 0;
        pr_second = 0;
        frame = 0;
        if (shelf_lesson_fields* l = lesson(r); l && l->draw_polka_help == 1) {
            // With the target at (600, 400), x from 550 to just under 650 and y from just over 350
            // to 450 count as a hit.
            const bool on_target = nx >= l->help_x - 50 && nx < l->help_x + 50 && ny > l->help_y - 50 &&
                                   ny <= l->help_y + 50;
            if (!on_target) nx = born_x, ny = born_y;
        }
        if (phys::Body* b = body()) b->set_enabled(true);
    }
    // Runs on each release of the first finger, held or not, so the back button correction reaches
    // an idle shelf too.
    set_pose(nx, ny, image_angle);
}

void obj_polka_help::draw() {
    image_index = frame;
    engine::gfx::sprite_ext(sprite_index, frame, x, y, 1, 1, image_angle, image_blend, image_alpha);
}

void obj_polka_help::dump_fields(nlohmann::json& j) const {
    j["down"] = down;
    j["rotating"] = rotating;
    j["pr_second"] = pr_second;
    j["frame"] = frame;
    j["angle"] = image_angle;
}

}  // namespace arcade
