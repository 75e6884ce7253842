/*
 * Runs one arcade level from entry to exit through a single controller. Its room start clears the
 * visit's state and notes the gold and the goals; user event 0 then weighs the goals still open
 * against the counter and takes the win or lose steps, which store the result and open a panel.
 * The room end reads win, lose, reward and chest_made back, so these fields carry the result from
 * one event to the next. The room's persistent flag tells a real exit from a stay in a kept room.
 */
#include "arcade/control.h"

#include "arcade/panels.h"
#include "arcade/rules.h"
#include "engine/game.h"
#include "engine/log.h"
#include "meta/granting.h"
#include "shell/analytics.h"
#include "shell/back.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/progress.h"
#include "shot/coin_effects.h"
#include "shot/counter.h"
#include "shot/hand.h"
#include "shot/level_base.h"

namespace arcade {

REGISTER_OBJECT(obj_st_room_control);

using shell::G;
using shell::gameProgress;
using shell::number_text;

// Read at room start for the total and again at each decision, so the sum has to fall as the
// objects lower their own goal. A room with no such object gives 0.
double open_goals(engine::Room& room) {
    double g = 0;
    for (shot::obj_data_obj_full_edit* o : room.all<shot::obj_data_obj_full_edit>()) g += o->goal;
    return g;
}

namespace {

std::string level_tag(int n) { return "lvl_" + std::to_string(n); }
bool first_steps() { return gameProgress.num("ark_hlp_stage") < 2; }

// Five below the hand's depth, or -5 when the room has no hand. Both panels then set their own
// depth from their blocker in on_create.
int panel_depth(engine::Room& r) {
    shot::obj_n_joystick* hand = r.first<shot::obj_n_joystick>();
    return (hand ? hand->depth : 0) - 5;
}

}  // namespace

void obj_st_room_control::on_create() { visible = true; }

void obj_st_room_control::room_start() {
    engine::Room& r = room();
    shell::Globals& v = G();
    r.set_persistent(false);
    v.Playsession += 1;
    win = lose = wait = reward = 0;
    chest_made = 0;
    gold_pre = gameProgress.num("gold");
    const int n = v.select_edit_room;
    _stage = level_stage(n);
    _level = level_in_stage(n);
    // No banner when a blocker already covers the room or _arch_pers is set. The flag is cleared a
    // few lines down, so it suppresses the banner for one room start.
    if (!r.exists<shell::obj_scr_block>() && v._arch_pers == 0)
        r.create_named("obj_ark_notification", r.width() / 2.0, r.height() / 4.0, 0);
    goal = open_goals(r);
    v._arch_pers = 0;
    if (first_steps()) shell::send_event("first_step", "arcade", level_tag(n), "enter");
    shell::send_event("arcade", level_tag(n), "enter");
}

void obj_st_room_control::user_event(int n) {
    if (n == 0) decide();
}

void obj_st_room_control::decide() {
    engine::Room& r = room();
    shot::obj_counter* counter = r.first<shot::obj_counter>();
    const int cnt = counter ? counter->cnt : 0;
    // The arcade:: prefix is needed: inside the class the plain name finds this member function
    // instead of the rule.
    const Outcome o = arcade::decide(open_goals(r), cnt);
    if (o.win) {
        if (win) return;   // a flown-in coin runs the decision again
        win = 1;
        win_steps(o.stars);
    } else if (o.lose) {
        lose = 1;
        lose_steps();
    }
}

void obj_st_room_control::win_steps(int s) {
    engine::Room& r = room();
    const int n = G().select_edit_room;
    stars = s;
    // Stored before the panel is made, because the panel needs banner_stage from the result. Both
    // panel fields are filled after create() returns, so the panel must not use them in its
    // on_create.
    const WinResult w = record_win(n, s);
    reward = w.reward;
    auto& panel = r.create<obj_win_panel_ark>(r.width() / 2.0, r.height() / 2.0, panel_depth(r));
    panel.stars = s;
    panel.banner_stage = w.banner_stage;
    shot::vibrate(300);
    G().drw_fade = 0;
    shell::saveSettings();
}

void obj_st_room_control::lose_steps() {
    engine::Room& r = room();
    record_loss();
    if (!r.exists<obj_lose_panel>()) r.create<obj_lose_panel>(r.width() / 2.0, r.height() / 2.0, panel_depth(r));
}

void obj_st_room_control::room_end() {
    engine::Room& r = room();
    shell::Globals& v = G();
    // A room kept for a store trip keeps its night; it ends with the level.
    if (!r.persistent()) v.drw_fade = 0;
    const int n = v.select_edit_room;
    const std::string tag = level_tag(n);
    auto* back = shot::first_with<shot::back_button_fields>(r, "obj_btn_back");
    const std::string shots = number_text(back ? back->shots : 0);
    if (win) {
        // Taken before the fallback grant further down, so that grant is not in the reported gain.
        // With 120 gold at room start and 150 now, it sends 30.
        const std::string gained = number_text(gameProgress.num("gold") - gold_pre);
        if (first_steps()) {
            shell::send_event("first_step", "arcade", tag, "win", "shots_", shots);
            shell::send_event("first_step", "arcade", tag, "win", "goal_", number_text(goal));
            shell::send_event("first_step", "arcade", tag, "progress", gained);
        }
        shell::send_event("arcade", tag, "win", "shots_", shots);
        shell::send_event("arcade", tag, "win", "goal_", number_text(goal));
        shell::send_event("arcade", tag, "progress", gained);
    } else if (lose) {
        if (first_steps()) {
            shell::send_event("first_step", "arcade", tag, "lose", "shots_", shots);
            shell::send_event("first_step", "arcade", tag, "lose", "goal_", number_text(goal));
        } else {
            shell::send_event("arcade", tag, "lose", "shots_", shots);
            shell::send_event("arcade", tag, "lose", "goal_", number_text(goal));
        }
    }
    // A first pass left before its reward box was tapped (the back key
    // passes the panel's blocker): the level's reward is granted here, once.
    if (win && reward && !chest_made && !r.persistent()) {
        // Set before granting, so that a second room end in the same visit finds the reward
        // already given.
        chest_made = 1;
        meta::chest_fields c;
        c.multi = 1;
        // The same sum that obj_btn_ok_ark gives its chest, so both ways out pay the same list:
        // level 1 asks for "9". Change the two together.
        c.revward_numb = std::to_string(n + 8);
        c.grant.source = "arcade_lvl";
        meta::grant_chest(c, nullptr);
        if (n == v.stage_count * 9) v.allArkadeComplited = 1;
        engine::log_line("arcade: level " + std::to_string(n) + " left before its chest; reward granted");
        shell::saveSettings();
    }
    if (v._arch_pers == 0) r.set_persistent(false);
}

void obj_st_room_control::dump_fields(nlohmann::json& j) const {
    j["win"] = win;
    j["lose"] = lose;
    j["reward"] = reward;
    j["stars"] = stars;
    j["_stage"] = _stage;
    j["_level"] = _level;
    j["goal"] = goal;
    j["chest_made"] = chest_made;
    j["coin_pick_up_cnt"] = coin_pick_up_cnt;
}

}  // namespace arcade
