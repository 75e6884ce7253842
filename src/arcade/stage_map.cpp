/*
 * Shows the arcade levels as pages of nine buttons, one page per stage, and turns between them. At
 * room start the controller rebuilds the buttons from saved progress. An arrow or a swipe changes
 * currentStage and sets all buttons moving together; the controller's step then slows them and
 * stops them once the new page is in place, and its move flag keeps levels from starting
 * meanwhile. A newly opened stage first blocks presses, then an alarm turns the page and the open
 * level's button plays its lock animation, whose end lifts the block. arcade_complite carries the
 * pending unlock between the rules and this map.
 */
#include "arcade/stage_map.h"

#include <algorithm>
#include <cmath>

#include "arcade/panels.h"
#include "arcade/rules.h"
#include "engine/game.h"
#include "engine/gfx.h"
#include "meta/achievements.h"
#include "shell/globals.h"
#include "shell/main_menu.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shell/texts.h"
#include "shot/coin_effects.h"

namespace arcade {

REGISTER_OBJECT(obj_arcade_control);
REGISTER_OBJECT(obj_arcade_level_btn);
REGISTER_OBJECT(obj_btn_right_stage);
REGISTER_OBJECT(obj_btn_left_stage);

namespace gfx = engine::gfx;
using engine::game;
using shell::G;
using shell::gameProgress;

namespace {

engine::SpriteId spr(const char* name) { return engine::sprites().get(name); }

std::vector<obj_arcade_level_btn*> buttons(engine::Room& r) { return r.all<obj_arcade_level_btn>(); }

void set_arrow_blocks(engine::Room& r, int on) {
    for (obj_btn_right_stage* a : r.all<obj_btn_right_stage>()) a->block = on;
    for (obj_btn_left_stage* a : r.all<obj_btn_left_stage>()) a->block = on;
}

// The caller changes currentStage first, because the controller's step picks the page to stop on
// from it. Direction 180 slides the buttons left, 0 slides them right.
void start_turn(engine::Room& r, double direction) {
    if (obj_arcade_control* c = r.first<obj_arcade_control>()) c->move = 1;
    shell::close_tooltips();
    for (obj_arcade_level_btn* b : buttons(r)) b->motion_set(direction, kTurnSpeed);
}

}  // namespace

// stage counts from 1 but shown from 0. In a room 1080 wide the columns fall at 180, 540 and 900,
// and the page of stage shown + 1 lands exactly there when kPagePitch equals the room width.
double level_button_x(double room_width, int stage, int number, int shown) {
    const int c = (number - 1) % 3;
    return kPagePitch * (stage - 1) + room_width / 9 * (3 * c + 1.5) - room_width * shown;
}

// The height is not used. Numbers 1, 4 and 7 start rows 0, 1 and 2, with factors 2.31, 3.41 and
// 4.51, so rows lie 1.1 * kvo(300) apart.
double level_button_y(double, int number) {
    const int r = (number - 1) / 3;
    return 100 + shell::kvo(300) * (1.1 * (r + 2) + 0.11);
}

// ---------------------------------------------------------------- map controller

void obj_arcade_control::on_create() {
    shell::Globals& v = G();
    const int passed = levels_passed(), wins = battle_wins();
    // Stages 4 and 6 depend on battle wins, which can arrive after the ninth level was won, so the
    // condition is checked again here: 27 is three stages of nine, 45 is five. The test for 0 or
    // more skips a stage that is already open.
    if (passed >= 27 && wins >= 3 && gameProgress.num(stage_key(4)) >= 0) {
        meta::ach_complete("openStage4", 100);
        v.arcade_complite = 3;
    }
    if (passed >= 45 && wins >= 10 && gameProgress.num(stage_key(6)) >= 0) {
        meta::ach_complete("openStage6", 100);
        v.arcade_complite = 5;
    }
}

void obj_arcade_control::room_start() {
    engine::Room& r = room();
    shell::Globals& v = G();
    // currentStage counts from 0 and the keys from 1, so the stage after the shown one is
    // currentStage + 2.
    const std::string next_key = stage_key(v.currentStage + 2);
    // Moving -1 to -2 makes this a one-time trigger: the stage stays open, but later visits do not
    // announce it again from here.
    if (gameProgress.has(next_key) && gameProgress.num(next_key) == -1) {
        gameProgress.set(next_key, -2);
        v.arcade_complite = v.currentStage + 1;
    }
    // Old buttons go first, or a second room start would leave two sets and upset the count and
    // the index that step uses.
    for (obj_arcade_level_btn* b : buttons(r)) b->remove_silently();
    compl_stages = 0;
    strX = 0;
    move = 0;
    const engine::Instance* back = r.first_named("obj_btn_back");
    const int d = back ? back->depth : 0;
    for (int s = 1; s <= v.stage_count; ++s)
        for (int k = 1; k <= kLevelsPerStage; ++k) {
            auto& b = r.create<obj_arcade_level_btn>(level_button_x(r.width(), s, k, v.currentStage),
                                                     level_button_y(r.height(), k), d);
            b.image_speed = 0;
            b.stage_number = s;
            b.number = k;
            // Needs stage_number and number already set, as it derives the level from them; it
            // also fills in complete, which is counted next.
            b.user_event(10);
            if (b.complete) ++compl_stages;
            b.set_speed(0);
        }
    const bool next_open = gameProgress.num(next_key) < 0 && gameProgress.has(next_key);
    // Both are needed: an unlock is pending and the next stage is really open. Clearing the flag
    // keeps a second room start from replaying it.
    if (v.arcade_complite > 0 && next_open) {
        v.arcade_complite = 0;
        // Presses on levels and arrows stay blocked through the delay, the page turn and the lock
        // animation; the animated button releases them in its step.
        for (obj_arcade_level_btn* b : buttons(r)) b->help_block = 1;
        set_arrow_blocks(r, 1);
        alarm[0] = 30;
    }
    if (v.allArkadeComplited == 1) {
        v.allArkadeComplited = 0;
        r.create<obj_arkade_comlited>(0, r.height() / 2.0, d - 1);
    }
    // Comes after the loop because the pass text needs the finished compl_stages.
    scr_arc_sprite();
}

void obj_arcade_control::scr_arc_sprite() {
    // The count covers every stage, so the earlier pages are taken off. With 13 passed, the first
    // page shows 9, the second 4, and the third clamps -5 to 0. This relies on levels being passed
    // in order.
    const int p = std::clamp(compl_stages - 9 * G().currentStage, 0, 9);
    engine::text_set_halign(engine::HAlign::Center);
    stage.set(shell::txt("stage") + " " + std::to_string(G().currentStage + 1), 90, 6);
    pass.set(shell::txt("pass") + " " + std::to_string(p) + "/9", 60, 6);
}

void obj_arcade_control::on_alarm(int n) {
    if (n != 0) return;
    engine::Room& r = room();
    // Sends the arrow's action directly: block is tested only in on_press, so the turn works while
    // presses are held off.
    for (obj_btn_right_stage* a : r.all<obj_btn_right_stage>()) a->user_event(15);
    // Look 2 marks an open level not yet passed. Frame -1 makes its animation wait until the page
    // has stopped.
    for (obj_arcade_level_btn* b : buttons(r))
        if (b->look == 2) {
            b->anim = 1;
            b->anim_frame = -1;
        }
}

void obj_arcade_control::step() {
    engine::Room& r = room();
    x = r.view.x + 500;
    if (swipe_dely > 0) --swipe_dely;
    if (move != 1) return;
    std::vector<obj_arcade_level_btn*> all = buttons(r);
    // Index of the first button of the page being turned to. It holds only while all() lists the
    // buttons in the order room_start made them, by stage and then by number.
    const std::size_t anchor = std::size_t(9 * G().currentStage);
    if (anchor >= all.size()) return;
    const double ax = all[anchor]->x;
    // The slower speed starts near the rest position so that the exact comparison below can be
    // met. If the speeds, the pitch or the room width change, the steps must still land on
    // kPageRest, or the page slides past and move stays 1.
    if (ax > 100 && ax < 300)
        for (obj_arcade_level_btn* b : all) b->set_speed(kLandSpeed);
    if (ax == kPageRest) {
        for (obj_arcade_level_btn* b : all) b->set_speed(0);
        move = 0;
        scr_arc_sprite();
    }
}

void obj_arcade_control::on_global_press(const engine::Touch& t) {
    if (swipe_dely == 0) strX = t.x;
}

void obj_arcade_control::on_global_release(const engine::Touch& t) {
    if (swipe_dely != 0) return;
    engine::Room& r = room();
    const double d = t.x - strX;
    // A drag to the right brings back the previous page and one to the left the next. Shorter
    // movements do nothing, which leaves taps to the buttons. The arrows' own event is used, so
    // its stage checks and hints apply to swipes too.
    if (d > kSwipeLength)
        for (obj_btn_left_stage* a : r.all<obj_btn_left_stage>()) a->user_event(15);
    else if (d < -kSwipeLength)
        for (obj_btn_right_stage* a : r.all<obj_btn_right_stage>()) a->user_event(15);
}

void obj_arcade_control::draw() {
    engine::Room& r = room();
    const double cx = x + 100;
    stage.draw(cx - 5, 415, 1, 1, 0, engine::colors::black, 0.45);
    stage.draw(cx, 410);
    gfx::sprite(spr("spr_line"), 0, cx, 470);
    pass.draw(cx - 4, 534, 1, 1, 0, engine::colors::black, 0.45);
    pass.draw(cx, 530, 1, 1, 0, engine::Color::hex(0xFFD54A));
    const engine::Instance* left = r.first_named("obj_btn_left_stage");
    if (!left) return;
    const engine::SpriteId dot = spr("spr_cur_stage_circle");
    for (int s = 0; s < G().stage_count; ++s)
        gfx::sprite(dot, s == G().currentStage ? 0 : 1, left->x + 100 + 110 * s, left->y);
}

void obj_arcade_control::room_end() {
    // An unlock still pending is dropped when the map is left.
    G().arcade_complite = 0;
    stage.clear();
    pass.clear();
}

void obj_arcade_control::dump_fields(nlohmann::json& j) const {
    j["move"] = move;
    j["compl_stages"] = compl_stages;
    j["swipe_dely"] = swipe_dely;
    j["currentStage"] = G().currentStage;
    j["arcade_complite"] = G().arcade_complite;
}

// ---------------------------------------------------------------- level buttons

void obj_arcade_level_btn::on_create() {
    sprite_index = spr("spr_button");
    image_speed = 0;
    adaptive = 0;
    obj_btn::on_create();
}

// Event 10 refreshes the button from saved progress; event 15 is the press action, which refreshes
// first and then starts the level.
void obj_arcade_level_btn::user_event(int n) {
    if (n == 10) {
        // Stage 2, number 1 gives (2 - 1) * 9 + 1 = 10.
        _room = (stage_number - 1) * 9 + number;
        stars = int(gameProgress.num(stars_key(_room)));
        if (stars > 0) {
            locked = 0;
            complete = 1;
            look = 1;
        } else {
            complete = 0;
            const std::string prev = stars_key(_room - 1);
            // A level is locked only when the one before it has a stored 0. A missing key leaves
            // it open, so level 1 depends on whether "Room_0" exists.
            if (gameProgress.has(prev) && gameProgress.num(prev) == 0) {
                locked = 1;
                look = 0;
            } else {
                locked = 0;
                look = 2;
            }
        }
        return;
    }
    if (n != 15) return;
    user_event(10);
    const obj_arcade_control* c = room().first<obj_arcade_control>();
    // During a page turn a press is ignored, as the buttons are still sliding under the finger.
    if (c && c->move != 0) return;
    // Set before the room change so that the chosen level is already in the globals when the next
    // room starts.
    G().select_edit_room = _room;
    game().goto_room("room_arkade_stage");
}

void obj_arcade_level_btn::on_press(const engine::Touch& t) {
    if (help_block == 1) return;
    if (locked == 1) {
        // One bubble at a time: repeated taps on locked levels do not stack tooltips.
        if (!room().exists<shell::obj_tooltip_big>())
            shell::open_tooltip(x - 130, bbox_top(), shell::txt("compl_l"), 3, true).go_shift = -50;
        return;
    }
    obj_btn::on_press(t);
}

void obj_arcade_level_btn::step() {
    if (anim == 1) {
        // Holds at -1 while the page is sliding; the sound and frame 0 start together once the
        // button is at rest.
        if (anim_frame < 0 && speed() == 0 && anim_frame == -1) {
            anim_frame = 0;
            shot::play_sound("snd_btn_broke");
        } else if (anim_frame >= 0 && ++anim_frame >= kUnlockFrames) {
            anim = 0;
            anim_frame = -1;
            look = 2;
            G().arcade_complite = 0;
            engine::Room& r = room();
            // Ends the block that room_start set, on the whole map and not just on this button.
            for (obj_arcade_level_btn* b : buttons(r)) b->help_block = 0;
            set_arrow_blocks(r, 0);
        }
    }
    obj_btn::step();
}

void obj_arcade_level_btn::draw() {
    // Only the shown page and its neighbours while turning are worth drawing.
    const engine::View& v = room().view;
    if (x < v.x - 300 || x > v.right() + 300) return;
    const double sx = _image_xscale, sy = _image_yscale;
    shell::draw_sprite_shadowed(sprite_index, look, x, y, sx, sy, 0, engine::colors::white, 1);
    if (locked == 1) {
        gfx::sprite_ext(spr("spr_locked"), 0, x, y, 0.5 * 2, 0.5 * 2, 0, engine::colors::white, 1);
    } else {
        label.set(std::to_string(number), 80, 6);
        label.draw(x - 4, y - 36, sx, sy, 0, engine::colors::black, 0.4);
        label.draw(x, y - 40, sx, sy);
    }
    if (complete == 1) {
        const engine::SpriteId star = spr("spr_stage_star");
        for (int i = 0; i < 3; ++i) {
            // The first star needs no test, since complete is set only with at least one. Two
            // stars give filled, filled, empty.
            const bool filled = i == 0 || (i == 1 && stars >= 2) || (i == 2 && stars >= 3);
            gfx::sprite_ext(star, filled ? 0 : 1, x + (i - 1) * 60, y + 60, sx, sy, 0, engine::colors::white, 1);
        }
    }
    if (anim == 1 && anim_frame >= 0) {
        // The lock bursts: shards fly out and fade over the button's frames.
        const double t = anim_frame / double(kUnlockFrames);
        const engine::SpriteId lock = spr("spr_locked");
        for (int k = 0; k < 6; ++k) {
            // Six shards at 30, 90 and on to 330 degrees; the sine is subtracted because y grows
            // downwards. Halfway, at t = 0.5, they are 170 px out, at scale 0.275 and half faded.
            const double a = k * 60 + 30;
            const double dist = 40 + 260 * t;
            gfx::sprite_ext(lock, 0, x + dist * std::cos(a * M_PI / 180), y - dist * std::sin(a * M_PI / 180),
                            0.35 * (1 - t) + 0.1, 0.35 * (1 - t) + 0.1, a + 400 * t, engine::colors::white, 1 - t);
        }
        // The lock itself swells towards double size but is gone by the halfway point, leaving
        // only the shards.
        gfx::sprite_ext(lock, 0, x, y, 1 + t, 1 + t, 0, engine::colors::white, std::max(0.0, 1 - 2 * t));
    } else if (anim == 1) {
        // Until the page stops, the button is already drawn as open, so a whole lock is laid over
        // it.
        gfx::sprite_ext(spr("spr_locked"), 0, x, y, 1, 1, 0, engine::colors::white, 1);
    }
}

void obj_arcade_level_btn::dump_fields(nlohmann::json& j) const {
    j["_room"] = _room;
    j["locked"] = locked;
    j["complete"] = complete;
    j["stars"] = stars;
    j["anim"] = anim;
    j["look"] = look;
}

// ---------------------------------------------------------------- arrows

void obj_btn_right_stage::on_create() {
    sprite_index = spr("spr_arrow_stage");
    image_speed = 0;
    adaptive = 0;
    obj_btn::on_create();
}

void obj_btn_right_stage::room_start() {
    // Drops input left from the room before, so that it does not act on the arrow here.
    game().input().clear();
    obj_btn::room_start();
}

void obj_btn_right_stage::step() {
    const std::string key = stage_key(G().currentStage + 2);
    // Checked every step so that the grey look and the cross follow the progress without a room
    // restart.
    next_lock = !(gameProgress.has(key) && gameProgress.num(key) < 0);
    obj_btn::step();
}

void obj_btn_right_stage::on_press(const engine::Touch& t) {
    if (block == 1) return;
    obj_btn::on_press(t);
}

void obj_btn_right_stage::user_event(int n) {
    if (n != 15) return;
    engine::Room& r = room();
    shell::Globals& v = G();
    const std::string key = stage_key(v.currentStage + 2);
    // Worked out again because an alarm or a swipe can send this event without waiting for the
    // arrow's step.
    next_lock = !(gameProgress.has(key) && gameProgress.num(key) < 0);
    if (next_lock) {
        shell::close_tooltips();
        const int k = v.currentStage + 2;
        const int passed = levels_passed();
        std::string text;
        // Later lines override earlier ones: the stage's own condition, then "pass all levels" if
        // the other mode's share is met or no further stage exists, then the wait for new levels
        // once everything is passed.
        if (k <= v.stage_count) text = shell::txt("achOpenSt" + std::to_string(k));
        if (k > v.stage_count || other_mode_met(k)) text = shell::txt("compl_all_lvl");
        if (passed >= kLastLevel) text = shell::txt("wait_new_levels");
        int action = 3;
        // On the second page this is 18 passes, the levels up to and including that page; the
        // tooltip then gets action 4 and the push flags are set.
        if (passed == 9 * (v.currentStage + 1)) {
            action = 4;
            // Indexes 2 and 4 lead to stages 4 and 6, which ask for battle wins; the others take
            // the classic flag, matching other_mode_met.
            if (v.currentStage == 2 || v.currentStage == 4) v.multi_push = 1;
            else v.classick_push = 1;
            v.mod_push = 1;
        }
        auto& tip = shell::open_tooltip(x - 130, bbox_top(), text, action, true);
        tip.image_xscale = 0.6;
        tip.font = 30;
        tip.go_shift = -50;   // the small bubble is short: GO goes under the words
        return;
    }
    // The last page has index stage_count - 1; there the arrow does nothing even when it is not
    // locked.
    if (v.currentStage < v.stage_count - 1) {
        v.currentStage += 1;
        start_turn(r, 180);
    }
}

void obj_btn_right_stage::draw() {
    const engine::gfx::Variant variant = next_lock ? engine::gfx::Variant::Grey : engine::gfx::Variant::Normal;
    engine::gfx::sprite_ext(sprite_index, 0, x, y, _image_xscale, _image_yscale, 0, engine::colors::white, 1, variant);
    if (next_lock) gfx::sprite(spr("spr_cross"), 0, x, y);
}

void obj_btn_right_stage::dump_fields(nlohmann::json& j) const {
    j["next_lock"] = next_lock;
    j["block"] = block;
}

void obj_btn_left_stage::on_create() {
    sprite_index = spr("spr_arrow_stage");
    image_speed = 0;
    adaptive = 0;
    obj_btn::on_create();
}

void obj_btn_left_stage::room_start() {
    game().input().clear();
    obj_btn::room_start();
}

void obj_btn_left_stage::on_press(const engine::Touch& t) {
    if (block == 1) return;
    obj_btn::on_press(t);
}

void obj_btn_left_stage::user_event(int n) {
    if (n != 15) return;
    shell::Globals& v = G();
    // The first page has nothing before it. Going back needs no stage check, unlike the right
    // arrow.
    if (v.currentStage <= 0) return;
    v.currentStage -= 1;
    start_turn(room(), 0);
}

void obj_btn_left_stage::draw() {
    // The negative horizontal scale mirrors the right arrow's picture, so both share one sprite.
    engine::gfx::sprite_ext(sprite_index, 0, x, y, -_image_xscale, _image_yscale, 0, engine::colors::white, 1);
}

}  // namespace arcade
