/*
 * Runs the aiming hand of a battle for both sides in turn, and the banner that announces each
 * turn. my_move in obj_MP_srv picks the side: at 0 the local finger aims and a release shoots, at
 * 1 the shot comes from a received line or the computer's numbers and is thrown by alarm 1. Either
 * way tell_shot() clears ex_coin, and once the coins rest step() calls set_up_turn() for the next
 * coin. After the first turn the hand then slides out to the right, changes skin out of sight and
 * slides back, and begin_turn() starts the side to play.
 */
#include "battle/mp_hand.h"

#include <algorithm>

#include "battle/mp_srv.h"
#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "physics/body.h"
#include "shell/analytics.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/obj_btn.h"
#include "shell/progress.h"
#include "shell/texts.h"
#include "shot/coin.h"
#include "shot/coin_effects.h"
#include "shot/counter.h"
#include "shot/seams.h"
#include "shot/shot_calc.h"
#include "shot/table.h"

namespace battle {

REGISTER_OBJECT(obj_n_MP_joystick);
REGISTER_OBJECT(obj_turn_banner);

namespace bp = battle_protocol;
using shell::G;
using shell::gameProgress;
using shot::obj_counter;
using shot::obj_n_coin;

namespace {

bool bot_game() { return G().game_with_bot == 1; }

// The turn timer runs only while a game is on (not after the server went away).
void start_turn_timer(obj_MP_srv& mp) {
    // A game against the computer needs no server, so only an online game is held to server state
    // 2.
    if (!bot_game() && mp.server != 2) return;
    mp.alarm[6] = obj_MP_srv::kTurnFrames;
    engine::game().mark_turn();
}

// Called just before a result panel opens, so that a leave panel is not left standing beside it.
void close_leave_panel(engine::Room& r) {
    for (engine::Instance* p : r.all_named("obj_MP_leave_panel")) p->destroy();
}

}  // namespace

// ---------------------------------------------------------------- creation and room start

void obj_n_MP_joystick::on_create() {
    obj_n_joystick::on_create();
    sectorAngle1 = 175;
    sectorAngle2 = 313;
}

void obj_n_MP_joystick::room_start() {
    // Marks the first turn: set_up_turn() then takes the hand's present place as its home and
    // skips the slide.
    start = 1;
    swipe = 0;
    put_on_skin(true);
    const engine::Vec2 sp = shot::obj_table::spawn_point();
    sx = sp.x;
    sy = sp.y;
    // With no online win or loss on record, the entry is reported as a first step.
    if (gameProgress.num("online_win") + gameProgress.num("online_lose") == 0)
        shell::send_event("first_step", "online", "enter");
    else
        shell::send_event("online", "enter");
}

void obj_n_MP_joystick::put_on_skin(bool local) {
    // The local skin is the default, so it is also what the opponent's hand wears when there is no
    // battle client.
    int n = int(gameProgress.num("current_hand_skin"));
    if (!local)
        if (obj_MP_srv* mp = battle_client()) n = mp->opp_hand;
    skeleton.set_skin("skin_" + std::to_string(n));
}

// ---------------------------------------------------------------- the frame

bool obj_n_MP_joystick::replay_pending() const {
    // Covers both halves of a replay: the line still waiting to be taken, and the delay on alarm 1
    // after take_received_shot() has emptied it.
    const obj_MP_srv* mp = battle_client();
    return alarm[1] > 0 || (mp && !mp->recive_shot.empty());
}

void obj_n_MP_joystick::step() {
    engine::Room& r = room();
    obj_MP_srv* mp = battle_client();
    // Worked out afresh each frame; one flying coin clears it, but ghost coins do not count.
    all_stop = 1;
    for (obj_n_coin* c : r.all<obj_n_coin>()) {
        if (c->fly && !c->ghost_coin) all_stop = 0;
        // The waiting coin lies on the table where it was put until it is shot.
        if (!c->shot_done) c->place(sx, sy, 0);
    }
    const bool blocked = r.exists<shell::obj_scr_block>();
    // An aim in progress is dropped when a modal covers the hand, so the later release fires
    // nothing.
    if (shell::obj_btn::behind_modal_blocker(*this)) drag = 0;

    // The order matters here. A held result is applied first, so the next turn is set up after it,
    // and a received shot is taken only once a coin for it exists.
    if (swipe == 0 && all_stop && !blocked) {
        if (drag) calc_shot(*this, game().finger_x(0), game().finger_y(0));
        // A held result of the opponent's shot lands once that shot is out and everything rests.
        if (held_rp_ && thrown_pending_rest_ && alarm[1] < 0 && !(mp && !mp->recive_shot.empty())) {
            // Copied out and cleared before it is applied, so one result cannot be applied twice.
            const bp::Rebuild rp = *held_rp_;
            held_rp_.reset();
            thrown_pending_rest_ = false;
            if (mp) mp->apply_rebuild(rp);
        }
        if (ex_coin == 0) set_up_turn();
        // swipe is tested again because set_up_turn() may just have started the slide; the
        // received line then waits until the hand is back.
        if (mp && mp->my_move == 1 && !mp->recive_shot.empty() && swipe == 0) take_received_shot();
    }
    if (swipe == 1) {
        x += kSlideSpeed;
        // The skin changes only when the hand is 200 units beyond the right edge.
        if (x > r.width() + 200) {
            image_angle = 0;
            const bool local = !mp || mp->my_move == 0;
            put_on_skin(local);
            if (mp) mp->draw_me = local ? 0 : 1;
            swipe = 2;
        }
    } else if (swipe == 2) {
        x -= kSlideSpeed;
        // Snapped when reached or passed, so the slide always ends.
        if (x <= startxx) {
            x = startxx;
            swipe = 0;
            begin_turn();
        }
    }
    skeleton.update();
}

// The hand is back: the side to play begins.
void obj_n_MP_joystick::begin_turn() {
    obj_MP_srv* mp = battle_client();
    if (!mp) return;
    if (mp->my_move == 0) {
        start_turn_timer(*mp);
        return;
    }
    // An online opponent needs nothing here, as step() picks up the shot when its line arrives.
    // The computer shoots only while its count is above -1.
    obj_counter* counter = room().first<obj_counter>();
    if (bot_game() && counter && counter->enemy_cnt > -1) {
        const bot_shot s = obj_MP_srv::bot_later_shot();
        dx = s.dx, dy = s.dy, power_percent = s.power;
        alarm[1] = kBotLaterDelay;
    }
}

void obj_n_MP_joystick::set_up_turn() {
    engine::Room& r = room();
    obj_MP_srv* mp = battle_client();
    obj_counter* counter = r.first<obj_counter>();
    const int move = mp ? mp->my_move : 0;
    // Set at once, so step() does not set up the same turn again on the next frame.
    ex_coin = 1;
    r.create<obj_turn_banner>(r.width() / 2.0, r.height() / 3.0, depth - 10);
    // A release has already passed my_move to 1, so this branch judges the local side's finished
    // shot. With cnt at 0 the release brings it to -1, and unless it has risen since, the game is
    // lost here. This test comes first, so the local side loses even if both counts are -1.
    if (move == 1) {
        if (counter && counter->cnt == -1) {
            close_leave_panel(r);
            if (auto* p = dynamic_cast<lose_panel_fields*>(mp ? mp->open_panel("obj_MP_lose_panel") : nullptr))
                p->lose_cause = shell::txt("out_coin");
        } else if (bot_game() && counter && counter->enemy_cnt == -1) {
            // The computer lost its last coin during the local turn: it cannot shoot, so it has lost.
            close_leave_panel(r);
            if (mp) mp->open_panel("obj_MP_win_panel");
        } else if (!start && mp && !bot_game()) {
            // After a local shot the opponent is sent the local count and the resting table,
            // limited to coins that were shot and have _score set. A coin without a body gives its
            // negated image_angle as rotation.
            std::vector<bp::Pose> coins;
            for (obj_n_coin* c : r.all<obj_n_coin>())
                if (c->shot_done && c->_score)
                    coins.push_back({c->skin(), c->x, c->y, c->body() ? c->body()->rotation() : -c->image_angle});
            mp->scr_mp_string_send(bp::write(bp::rebuild(counter ? counter->cnt : 0, coins)));
        }
    } else if (counter && counter->enemy_cnt == -1) {
        // Here the opponent's shot has come to rest, so a count of -1 means the last coin is spent
        // and the local side wins.
        close_leave_panel(r);
        if (mp) mp->open_panel("obj_MP_win_panel");
    }
    auto& c = r.create<obj_n_coin>(sx, sy, -1);
    // A negative stored skin is raised to frame 0.
    c.image_index = move == 0 ? std::max(0.0, gameProgress.num("current_coin_skin")) : (mp ? mp->opp_coin : 0);
    c.place(sx, sy, 0);
    c.set_physics(true);
    c._new = 1;
    // Release and replay both shoot through this reference, so it must point at the new waiting
    // coin.
    coin = &c;
    // On the first turn the hand already stands in place, so the timer or the computer's first
    // shot starts from here. Later turns leave that to begin_turn(), after the slide.
    if (start) {
        start = 0;
        startxx = x;
        if (move == 0) {
            if (mp) start_turn_timer(*mp);
            if (mp) mp->draw_me = 0;
            put_on_skin(true);
        } else {
            if (mp) mp->draw_me = 1;
            put_on_skin(false);
            if (bot_game()) {
                const bot_shot s = obj_MP_srv::bot_first_shot();
                dx = s.dx, dy = s.dy, power_percent = s.power;
                alarm[1] = kBotFirstDelay;
            }
        }
    } else {
        swipe = 1;
    }
}

void obj_n_MP_joystick::take_received_shot() {
    obj_MP_srv* mp = battle_client();
    const bp::Parsed p = bp::parse_server_line("SH" + mp->recive_shot);
    // Cleared before the result is checked, so a line that does not read is dropped once instead
    // of being tried again each frame.
    mp->recive_shot.clear();
    if (!p.message || p.message->code != bp::Code::Shot) {
        engine::log_line("battle hand: a received shot that does not read, dropped");
        return;
    }
    // The hand only takes its aiming pose now; the throw itself follows when alarm 1 runs out
    // after kReplayDelay.
    skeleton.set_animation("action_0", true);
    dx = p.message->shot.dx;
    dy = p.message->shot.dy;
    power_percent = p.message->shot.power;
    _direction_drw = kReplayAngle;
    for (shot::obj_shkala* s : room().all<shot::obj_shkala>()) s->enabled = 1;
    alarm[1] = kReplayDelay;
}

void obj_n_MP_joystick::tell_shot() {
    for (shot::decoration_fields* d : shot::all_with<shot::decoration_fields>(room(), "obj_anim")) d->active_shote = 1;
    // Asks step() for the next turn. The shot coin has fly set, which keeps all_stop at 0 and
    // holds that turn back until it lands.
    ex_coin = 0;
    drag = 0;
}

void obj_n_MP_joystick::throw_opponent_shot() {
    engine::Room& r = room();
    obj_MP_srv* mp = battle_client();
    for (shot::obj_shkala* s : r.all<shot::obj_shkala>()) s->enabled = 0;
    skeleton.set_animation("action_1", true);
    shot::vibrate(70);
    // The turn passes at the throw, so set_up_turn() already sees the local side to play once the
    // coin rests.
    if (mp) mp->my_move = 0;
    obj_n_coin* c = coin.get();
    if (c && !c->shot_done) {
        shot::play_sound(shot::choose_coin_sound(c->skin(), shot::kLaunch), 0.5);
        c->set_physics(true);
        shot::joystick_n_power(*c, this);
        c->shot_done = 1;
        c->fly = 1;
    } else {
        // The count below still drops and tell_shot() still runs, so a missing coin does not stall
        // the game.
        engine::log_line("battle hand: no coin waits for the opponent's shot");
    }
    if (obj_counter* counter = r.first<obj_counter>()) counter->enemy_cnt -= 1;
    // A result that came ahead of its shot may be applied from now on, but step() still waits for
    // the table to rest.
    if (held_rp_) thrown_pending_rest_ = true;
    tell_shot();
}

void obj_n_MP_joystick::on_alarm(int n) {
    if (n == 1) throw_opponent_shot();
    else obj_n_joystick::on_alarm(n);
}

// ---------------------------------------------------------------- press and release

void obj_n_MP_joystick::on_global_press(const engine::Touch& t) {
    // Presses are ignored on the opponent's turn, while a coin flies and during the slide. Without
    // a battle client only the last two apply.
    const obj_MP_srv* mp = battle_client();
    if (mp && mp->my_move != 0) return;
    if (!all_stop || swipe != 0) return;
    obj_n_joystick::on_global_press(t);
}

void obj_n_MP_joystick::on_global_release(const engine::Touch&) {
    engine::Room& r = room();
    obj_MP_srv* mp = battle_client();
    for (shot::obj_shkala* s : r.all<shot::obj_shkala>()) s->enabled = 0;
    if (drag != 1) return;
    obj_n_coin* c = coin.get();
    // No power or no waiting coin cancels the aim: the turn stays with the player and the timer
    // keeps running.
    if (power_percent <= 0 || !c || c->shot_done) {
        if (skeleton.animation() != "idle_0") skeleton.set_animation("idle_0");
        drag = 0;
        return;
    }
    skeleton.set_animation("action_1", true);
    if (mp) {
        // The turn timer is stopped as the turn is handed over, so it cannot run out on a shot
        // already made.
        if (mp->my_move == 0) mp->alarm[6] = -1;
        mp->my_move = 1;
    }
    shot::vibrate(70);
    shot::play_sound(shot::choose_coin_sound(c->skin(), shot::kLaunch), 0.5);
    c->set_physics(true);
    shot::joystick_n_power(*c, this);
    c->shot_done = 1;
    c->fly = 1;
    if (obj_counter* counter = r.first<obj_counter>()) counter->cnt -= 1;
    // The computer needs no message; an online opponent gets the same dx, dy and power that
    // launched the coin here.
    if (mp && !bot_game()) {
        const std::string line = bp::write(bp::shot(dx, dy, power_percent));
        sdm("sh--" + line.substr(2));
        mp->scr_mp_string_send(line);
    }
    tell_shot();
}

void obj_n_MP_joystick::dump_fields(nlohmann::json& j) const {
    obj_n_joystick::dump_fields(j);
    j["start"] = start;
    j["startxx"] = startxx;
    j["swipe"] = swipe;
    j["x"] = x;
    j["held_rp"] = held_rp_.has_value();
    j["replay_timer"] = alarm[1];
    j["skin"] = skeleton.skin();
}

// ---------------------------------------------------------------- the turn banner

void obj_turn_banner::on_create() {
    sprite_index = engine::sprites().get("spr_turn_banner");
    const engine::Sprite* s = engine::sprites().at(sprite_index);
    // Leaves 130 units of the banner free of text. A 760 wide banner gives 630, so a 700 wide text
    // is drawn at 0.9.
    const double room_for_text = (s ? s->width : 760) - 130;
    engine::text_set_halign(engine::HAlign::Center);
    our_.set(shell::txt("our_t"), 56, 1);
    enemy_.set(shell::txt("enem_turn"), 56, 1);
    our_fit_ = our_.width() > room_for_text ? room_for_text / our_.width() : 1;
    enemy_fit_ = enemy_.width() > room_for_text ? room_for_text / enemy_.width() : 1;
    image_xscale = sc_x;
    image_yscale = sc_y;
}

void obj_turn_banner::step() {
    // Grows past 1.3, shrinks to 1.1 or less, holds for show_frames, then shrinks away. From 1.32,
    // for example, it takes four steps of 0.06 to reach 1.08, and the step after that starts the
    // hold.
    switch (phase) {
        case 0:
            sc_x += 0.06, sc_y += 0.06;
            if (sc_x > 1.3) phase = 1;
            break;
        case 1:
            if (sc_x > 1.1) sc_x -= 0.06, sc_y -= 0.06;
            else phase = 2;
            break;
        case 2:
            if (--show_frames <= 0) phase = 3;
            break;
        default:
            sc_x -= 0.06, sc_y -= 0.06;
            if (sc_x <= 0.05) {
                destroy();
                return;
            }
    }
    image_xscale = sc_x;
    // Only sc_x decides when the banner ends, so sc_y is kept from going below zero and flipping
    // the picture.
    image_yscale = std::max(0.0, sc_y);
}

void obj_turn_banner::draw() {
    engine::gfx::sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, 0, engine::colors::white, 1);
    // The text appears only during the hold, when the scale stands still, as it is not scaled with
    // the banner. The side is read at each draw, so the words follow my_move if it changes.
    if (phase != 2) return;
    const obj_MP_srv* mp = battle_client();
    const bool ours = !mp || mp->my_move == 0;
    const engine::TextImage& t = ours ? our_ : enemy_;
    const double f = ours ? our_fit_ : enemy_fit_;
    t.draw(x - 4, y - 20 + 4, f, f, 0, engine::colors::black, 0.45);
    t.draw(x, y - 20, f, f, 0, engine::colors::white, 1);
}

void obj_turn_banner::dump_fields(nlohmann::json& j) const {
    j["sc_x"] = sc_x;
    j["phase"] = phase;
    const obj_MP_srv* mp = battle_client();
    // Gives the text's key in every phase, even while draw() shows no text.
    j["text"] = !mp || mp->my_move == 0 ? "our_t" : "enem_turn";
}

}  // namespace battle
