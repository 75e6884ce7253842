/*
 * Runs the Back button and the go-back action that the button and the device key share. A click
 * arrives as user event 15 and goes straight to back_action, while the key passes through
 * back_key, which may spend it on a tooltip or leave it to an open dialog. back_action then works
 * in a fixed order: the well's own steps, the classic report, the save, and last choose_room,
 * which reads the keep-alive flags in the globals. An early return from one of the well's steps
 * ends the action before the save.
 */
#include "shell/back.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "meta/achievements.h"
#include "shell/analytics.h"
#include "shell/globals.h"
#include "shell/hands.h"
#include "shell/modal.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shell/texts.h"
#include "shell/tooltip.h"
#include "shot/hand.h"

namespace shell {

REGISTER_OBJECT(obj_btn_back);

namespace {

std::vector<std::string>& key_dialogs() {
    static std::vector<std::string> list = {"obj_dialog_panel", "obj_restore_dialog", "obj_no_internet"};
    return list;
}

// Looks objects up by type name and keeps the first that also carries the mixin F. An object
// registered under that name without the mixin is passed over, and null means the caller skips its
// step.
template <class F>
F* first_with(engine::Room& r, const std::string& type) {
    for (engine::Instance* i : r.all_named(type))
        if (F* f = dynamic_cast<F*>(i)) return f;
    return nullptr;
}

// Info tooltips do not count, so with only those open the key still goes on to the back action.
bool any_tooltip_open() {
    for (obj_tooltip_big* t : engine::game().room().all<obj_tooltip_big>())
        if (!dynamic_cast<obj_tooltip_big_info*>(t)) return true;
    return false;
}

}  // namespace

// A name already in the list is not added again, so a mode may call this each time it starts.
void add_back_key_dialog(const std::string& type) {
    auto& list = key_dialogs();
    if (std::find(list.begin(), list.end(), type) == list.end()) list.push_back(type);
}

const std::vector<std::string>& back_key_dialogs() { return key_dialogs(); }

// Finds the pair of keys around pos and eases between them with smoothstep. At 0.375 the pair is
// 0.25 and 0.5, t and s are both 0.5, and the result is 1 - 0.7 * 0.5 = 0.65. The clamp lets
// callers pass a position that keeps growing.
double back_hint_curve(double pos) {
    // 0 → 1 → 0.3 → 1, then it holds.
    static const double keys[][2] = {{0, 0}, {0.25, 1}, {0.5, 0.3}, {0.75, 1}, {1, 1}};
    pos = std::clamp(pos, 0.0, 1.0);
    for (int i = 0; i < 4; ++i) {
        if (pos <= keys[i + 1][0]) {
            const double t = (pos - keys[i][0]) / (keys[i + 1][0] - keys[i][0]);
            const double s = t * t * (3 - 2 * t);
            return keys[i][1] + (keys[i + 1][1] - keys[i][1]) * s;
        }
    }
    return 1;
}

// ---------------------------------------------------------------- the button

void obj_btn_back::on_create() {
    obj_btn::on_create();
    sprite_index = engine::sprites().get("spr_btn_back");
    image_speed = 0;
    // It anchors itself to the top-left corner instead of the base re-placing.
    adaptive = 0;
    relative = 0;
    engine::text_set_halign(engine::HAlign::Center);
    caption.set(txt("back_to"), 45, 6);
}

void obj_btn_back::room_start() {
    // No base re-placing; a kept room resuming starts over here as well.
    mant_init = 0;
    shots = 0;
    rst_used = 0;
    coinx5_used = 0;
    G().help_hend = 0;
    image_index = G().spr_loc_index;
}

void obj_btn_back::step() {
    engine::Room& r = room();
    // The anchoring is repeated on the first three steps after each room start, then stops;
    // room_start sets the counter back to 0. The depth follows the hand's only during these steps.
    if (mant_init < 3) {
        ++mant_init;
        mantain(*this, "top");
        mantain(*this, "left");
        if (engine::Instance* hand = r.first_named("obj_n_joystick")) depth = hand->depth - 1;
    }
    if (game().input().key_released(engine::Key::Back)) {
        back_key();
        // The back action may have destroyed this button or asked for another room, so the base
        // step must not run after it.
        if (!alive() || game().pending_room()) return;
    }
    obj_btn::step();
}

void obj_btn_back::back_key() {
    Globals& g = G();
    if (g.back_key_consumed) {
        // The held key already closed the exchange dialog through its cross.
        g.back_key_consumed = 0;
        return;
    }
    if (blur || g.help_hend) return;
    if (any_tooltip_open()) {
        close_tooltips();
        return;
    }
    engine::Room& r = room();
    for (const std::string& d : back_key_dialogs())
        if (r.first_named(d)) return;
    // The key acts at once: no press rules, no squash, no click. A blocker
    // does not stop it, so it also leaves rooms whose dialog covers the button.
    back_action();
}

void obj_btn_back::user_event(int n) {
    if (n == 15) back_action();
}

// ---------------------------------------------------------------- the back action

void obj_btn_back::back_action() {
    engine::Room& r = room();
    const std::string& here = r.name();

    // While the well's entry panel is open, Back only closes it: nothing is saved and the room
    // stays. A further Back gets past this point.
    if (here == "room_well")
        if (engine::Instance* intro = r.first_named("obj_well_enter_panel")) {
            intro->destroy();
            return;
        }

    meta::ach_check_active();

    if (here == "room_well" && well_steps()) return;

    G().store_select = 0;

    if (here == "room_connect") {
        // Giving up while the battle connects: the server hears "GG", the client stops, the menu follows.
        engine::Instance* srv = r.first_named("obj_MP_srv");
        if (auto* client = dynamic_cast<battle_line_sender*>(srv)) {
            client->scr_mp_string_send("GG");
            client->scr_MP_stop();
            client->clear_bet();
        } else engine::log_line("back: no battle client to tell in room_connect");
    }

    // Leaving the arcade's room drops its keep-alive flag before choose_room reads it; otherwise
    // Back would lead into room_arkade_stage again.
    if (here == "room_arcade") G()._arch_pers = 0;

    // The report reads this room's counters and lose panel, so it has to come before the room is
    // left.
    if (here == "room_play") classic_report();

    saveSettings();
    // The rest of this tap belongs to this room, not to the next one.
    game().input().clear();

    choose_room();
}

// False hands control back to back_action, which goes on to save and choose a room. True means the
// well has dealt with this Back itself, by opening a reward, showing the warning or asking for the
// main menu.
bool obj_btn_back::well_steps() {
    engine::Room& r = room();
    auto* ctl = first_with<well_controller_fields>(r, "obj_well_controller");
    if (!ctl) return false;
    if (ctl->well_type == 1 && ctl->rew_record != 0) {
        if (ctl->chest_exist != 0) {
            game().goto_room("room_main_menu");
            return true;
        }
        // Offer the reward first; once every reward button has been offered, leave.
        for (engine::Instance* i : r.all_named("obj_well_reward"))
            if (auto* btn = dynamic_cast<well_reward_fields*>(i); btn && btn->to_back == 0) {
                // One press opens one reward, and to_back keeps the next press from opening it
                // again. With two reward buttons the first two presses open them, and the third
                // finds none left and returns false.
                i->user_event(15);
                btn->to_back = 1;
                return true;
            }
        return false;
    }
    // Reached in the ordinary well, or in the reward well with no gold. The first Back starts the
    // warning below; a second one while it still runs, or any Back with the lose panel open,
    // leaves for the main menu.
    if (r.first_named("obj_well_lose_panel") || engine::sequence_exists(att_seq.get())) {
        engine::sequence_destroy(att_seq.get());
        att_seq.reset();
        game().goto_room("room_main_menu");
        return true;
    }
    const engine::View& v = r.view;
    att_seq = engine::sequence_create("stamina_dlg", v.centre_x(), v.centre_y(), kWellLeaveSequence);
    return true;
}

void obj_btn_back::classic_report() {
    engine::Room& r = room();
    const shot::obj_n_joystick* hand = r.first<shot::obj_n_joystick>();
    const int tower = hand ? hand->points : 0;
    send_event("classic", "progress", "shots_", number_text(shots));
    send_event("classic", "progress", "tower", number_text(tower));
    send_event("classic", "progress", "tocken_spend", number_text(rst_used));
    send_event("classic", "progress", "tocken_left", number_text(gameProgress.num("restore_position_tokens")));
    send_event("classic", "progress", "coinx5_used_", number_text(coinx5_used));
    send_event("classic", "progress", "coinx5_left_", number_text(gameProgress.num("give_5_coins_tokens")));
    send_event("classic", "progress", "game_session", number_text(G().Playsession));
    if (engine::Instance* panel = r.first_named("obj_no_coins_panel")) {
        auto* p = dynamic_cast<no_coins_panel_fields*>(panel);
        const std::string reason = p && p->create_restore == 1 ? "out_of_tower" : "out_of_coins";
        // A coin record of 5 or less files the event under first_step, with classic one level
        // deeper: {"classic":{"no_coins_home":"out_of_coins"}}.
        if (gameProgress.num("coinsRecord") > 5) send_event("classic", "no_coins_home", reason);
        else send_event("first_step", "classic", "no_coins_home", reason);
    }
}

void obj_btn_back::choose_room() {
    engine::Room& r = room();
    engine::Game& g = game();
    const std::string& here = r.name();
    Globals& v = G();

    if (here == "room_arkade_stage") {
        g.goto_room("room_arcade");
        return;
    }
    if (here == "room_multiplayer_1") {
        // Back again while the leave panel shows closes it.
        if (engine::Instance* open = r.first_named("obj_MP_leave_panel")) {
            open->destroy();
            return;
        }
        // This comes after the check for an open panel, so a blocker stops a new leave panel but
        // not the closing of one already there.
        if (r.exists<obj_scr_block>()) return;
        engine::Instance* hand = r.first_named("obj_n_MP_joystick");
        // The panel's depth is taken from the battle's hand, or from this button when there is no
        // hand.
        const int d = (hand ? hand->depth : depth) - 3;
        if (!r.create_named("obj_MP_leave_panel", r.width() / 2.0, r.height() / 2.0, d))
            engine::log_line("back: the battle's leave panel is not in the game yet");
        return;
    }
    if (here == "room_play") {
        // Leaving classic ends the store trip's keep-alive: otherwise Back
        // would restart this room, and the next Play would resume an old run.
        v._play_pers = 0;
        r.set_persistent(false);
    }
    // The last request wins: the well beats classic, arcade and the menu, the bet room beats all.
    if (v._play_pers == 1) g.goto_room("room_play");
    else if (v._arch_pers == 1) g.goto_room("room_arkade_stage");
    else g.goto_room("room_main_menu");
    if (v._well_pers == 1) g.goto_room("room_well");
    if (v._bookmaker_pers == 1) g.goto_room("room_multiplayer_bookmaker");
}

// ---------------------------------------------------------------- drawing

void obj_btn_back::draw() {
    obj_btn::draw();
    const engine::Rect b = bbox();
    if (G().ach_btn_start_blink == 1 && gameProgress.num("Room_1") != 0) {
        const double a = back_hint_curve(pulse);
        // The position moves 0.01 per draw, so the hint runs through its curve in about 100 draws
        // and then stays at full opacity.
        pulse += 0.01;
        engine::gfx::sprite_ext(engine::sprites().get("spr_kubok279"), 0, b.right + 15, y - 2.5, 1, 1, 0,
                                engine::colors::white, a);
        engine::gfx::sprite_ext(engine::sprites().get("spr_red_circle"), 0, b.right + 75, y - 27.5, 1, 1, 0,
                                engine::colors::white, a);
    }
    if (G().draw_help == 1) {
        double cof = 1;
        // A factor below 1 is raised to 1, so the highlight can shrink but never grow: a scale_cof
        // of 2 draws it at 0.75 by 0.25.
        if (obj_btn_help* help = room().first<obj_btn_help>()) cof = std::max(1.0, help->scale_cof);
        engine::gfx::sprite_ext(engine::sprites().get("spr_hlp_blue"), 0, x, y, 1.5 / cof, 0.5 / cof, 0,
                                engine::colors::white, 0.5);
        // The dark copy, 4 to the left and 3 lower, is the shadow and must be drawn before the
        // coloured text that covers it.
        caption.draw(x - 4, b.bottom + 33, 1, 1, 0, engine::colors::black, 0.4);
        caption.draw(x, b.bottom + 30, 1, 1, 0, engine::Color::rgb(0, 255, 255), 1);
    }
}

void obj_btn_back::dump_fields(nlohmann::json& j) const {
    j["shots"] = shots;
    j["rst_used"] = rst_used;
    j["coinx5_used"] = coinx5_used;
    j["att_seq"] = att_seq.get() != nullptr;
}

}  // namespace shell
