/*
 * Shows the panels that pause or end a battle and gives their buttons their actions. A panel does
 * its bookkeeping in on_create: it lays a screen block, puts itself and its buttons in front, and
 * for a win or loss counts the game and settles the bet. Later a button's event 15, or on some
 * panels a timer or an outside release, leads to destroy(), and on_destroy removes block and
 * buttons. The panels share the battle client, which may be null, and G().game_with_bot, which a
 * result panel reads before resetting it.
 */
#include "battle/panels.h"

#include <algorithm>

#include "battle/mp_hand.h"
#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "meta/achievements.h"
#include "shell/analytics.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shell/texts.h"

namespace battle {

REGISTER_OBJECT(obj_btn_MP);
REGISTER_OBJECT(obj_btn_MP_ok_win);
REGISTER_OBJECT(obj_btn_MP_ok_lose);
REGISTER_OBJECT(obj_btn_MP_continue);
REGISTER_OBJECT(obj_btn_MP_leave);
REGISTER_OBJECT(obj_btn_MP_discEx);
REGISTER_OBJECT(obj_MP_win_panel);
REGISTER_OBJECT(obj_MP_lose_panel);
REGISTER_OBJECT(obj_MP_leave_panel);
REGISTER_OBJECT(obj_disconnect);

namespace gfx = engine::gfx;
using shell::G;
using shell::gameProgress;

namespace {

constexpr int kResultFrames = 210, kDisconnectFrames = 180;
const engine::Color kBetColor = engine::Color::rgb(254, 184, 75);

engine::SpriteId spr(const char* name) { return engine::sprites().get(name); }

// Gives a scale that shrinks a text to the width but never enlarges it: 800 wide in 560 gives 0.7,
// 300 wide gives 1. The second test keeps an empty text from being a divisor.
double fit(const engine::TextImage& t, double width) {
    return t.width() > width && t.width() > 0 ? width / t.width() : 1;
}

// The shadow's offset grows with the scale, so at s = 0.5 it lies 2 pixels left and down instead
// of 4. It is drawn first so that the text covers it.
void shadowed(const engine::TextImage& t, double x, double y, double s = 1, engine::Color c = engine::colors::white) {
    t.draw(x - 4 * s, y + 4 * s, s, s, 0, engine::colors::black, 0.45);
    t.draw(x, y, s, s, 0, c, 1);
}

// Changes the value in gameProgress without saving it; the bet branches call saveSettings()
// themselves after changing the gold.
void add_key(const std::string& key, double by) { gameProgress.set(key, gameProgress.num(key) + by); }

// A negative stored progress skips the achievement altogether.
void advance(const std::string& id, double step) {
    if (gameProgress.num(id + "_progress") >= 0) meta::ach_complete(id, step);
}

// A larger depth lies farther back. With the block at -500 the Back buttons go to -499, behind it,
// while the panel takes -501, in front.
void back_behind(engine::Room& r, const engine::Instance& block) {
    for (engine::Instance* back : r.all_named("obj_btn_back")) back->depth = block.depth + 1;
}

// The stage unlocks that battle wins count toward.
void stage_tests() {
    int levels = 0;
    for (int n = 1; n <= 54; ++n)
        if (gameProgress.num("Room_" + std::to_string(n)) > 0) ++levels;
    // Wins against people and against the bot count together, so 2 and 1 reach the 3 that
    // openStage4 asks for.
    const double wins = gameProgress.num("online_win") + gameProgress.num("online_win_bot");
    if (gameProgress.num("openStage4_progress") >= 0 && levels >= 27 && wins >= 3) {
        meta::ach_complete("openStage4", 100);
        G().arcade_complite = 3;
        if (gameProgress.num("openStage6_progress") >= 0 && levels >= 45 && wins >= 10) {
            meta::ach_complete("openStage6", 100);
            G().arcade_complite = 5;
        }
    }
}

// The text is centred on x, so the coin stands 50 pixels past its right edge: for a text 300 wide,
// at x + 200.
void draw_bet(const engine::TextImage& t, double x, double y) {
    shadowed(t, x, y, 1, kBetColor);
    shell::draw_sprite_shadowed(spr("spr_gold_icon"), 0, x + t.width() / 2 + 50, y - 5, 1, 1, 0,
                                engine::colors::white, 1);
}

}  // namespace

// The fraction is cut off, not rounded: 2 wins and 1 loss give 66. The sum is tested first because
// 0 games would divide by zero.
int win_share(double wins, double losses) {
    return wins + losses > 0 ? int(100 * wins / (wins + losses)) : 0;
}

// ---------------------------------------------------------------- buttons

void obj_btn_MP::set_label(const std::string& text, bool white) {
    // The alignment is a setting shared by all texts, so it is set again before each text is made;
    // draw() relies on the label being centred on x.
    engine::text_set_halign(engine::HAlign::Center);
    label_.set(text, 56, 1);
    label_color_ = white ? engine::colors::white : engine::Color::rgb(255, 236, 170);
}

void obj_btn_MP::dress(const char* sprite, const std::string& label_key, bool back_key) {
    // The base runs first so that the picture, speed and adaptive values set below are the ones
    // that remain.
    obj_btn::on_create();
    sprite_index = spr(sprite);
    image_speed = 0;
    adaptive = 0;
    back_presses = back_key;
    set_label(shell::txt(label_key));
}

void obj_btn_MP::step() {
    // The held back key presses the button once; its release is then spent.
    if (back_presses && game().input().key_down(engine::Key::Back) && press()) G().back_key_consumed = 1;
    obj_btn::step();
}

void obj_btn_MP::draw() {
    obj_btn::draw();
    // The label keeps 50 pixels free on each side and follows the button's own scale: on a picture
    // 400 wide, a 600 wide label is halved.
    const double s = fit(label_, sprite_width() - 100) * _image_xscale;
    shadowed(label_, x, y - 4, s, label_color_);
}

void obj_btn_MP_ok_win::on_create() { dress("spr_btn_green", "pic_ok", true); }
void obj_btn_MP_ok_win::user_event(int n) {
    if (n != 15) return;
    // Destroying the panel also takes this button away, through the panel's on_destroy.
    for (obj_MP_win_panel* p : room().all<obj_MP_win_panel>()) p->destroy();
    game().goto_room("room_main_menu");
}

void obj_btn_MP_ok_lose::on_create() { dress("spr_btn_green", "pic_ok", true); }
void obj_btn_MP_ok_lose::user_event(int n) {
    if (n != 15) return;
    for (obj_MP_lose_panel* p : room().all<obj_MP_lose_panel>()) p->destroy();
    game().goto_room("room_main_menu");
}

void obj_btn_MP_continue::on_create() { dress("spr_btn_green", "cont", true); }
// The battle goes on as it was: the client and the bet are not touched, and closing the panel
// removes the block with it.
void obj_btn_MP_continue::user_event(int n) {
    if (n != 15) return;
    for (obj_MP_leave_panel* p : room().all<obj_MP_leave_panel>()) p->destroy();
}

void obj_btn_MP_leave::on_create() { dress("spr_btn_red", "laev", false); }
// Gives the battle up by way of the lose panel, which does the counting, the bet and the return to
// the menu. Without a client no lose panel opens.
void obj_btn_MP_leave::user_event(int n) {
    if (n != 15) return;
    engine::Room& r = room();
    obj_MP_srv* mp = battle_client();
    if (mp) {
        mp->alarm[6] = -1;
        // Must be set before the lose panel is opened, because that panel's on_create sends it to
        // the server: the message becomes "GG1".
        mp->cose_code = 1;
    }
    // The lose panel stands in front of the leave panel's layer, which goes right after.
    for (obj_MP_leave_panel* p : r.all<obj_MP_leave_panel>()) p->destroy();
    auto* lose = mp ? dynamic_cast<lose_panel_fields*>(mp->open_panel("obj_MP_lose_panel")) : nullptr;
    // The panel exists only once open_panel() has returned, so its on_create cannot see the cause;
    // its draw() picks the text up later.
    if (lose) lose->lose_cause = shell::txt("gv_up");
}

void obj_btn_MP_discEx::on_create() { dress("spr_btn_red", "laev", false); }
void obj_btn_MP_discEx::user_event(int n) {
    if (n != 15) return;
    // Goes through close(), not destroy(), because close() also stops the client and changes the
    // room.
    for (obj_disconnect* p : room().all<obj_disconnect>()) p->close();
}

// ---------------------------------------------------------------- win panel

void obj_MP_win_panel::on_create() {
    engine::Room& r = room();
    sprite_index = spr("spr_MP_win_panel");
    image_speed = 0;
    shell::obj_scr_block& b = shell::modal_block(engine::colors::black, 0.6);
    block = &b;
    depth = b.depth - 1;
    back_behind(r, b);
    obj_MP_srv* mp = battle_client();
    const bool person = G().game_with_bot != 1;
    if (person) {
        engine::log_line("MP win - ");
        add_key("online_win", 1);
        const double w = gameProgress.num("online_win"), l = gameProgress.num("online_lose");
        shell::send_event("online", "progress", "win", win_share(w, l));
        // The counter has already been raised, so a sum of 1 means that this was the first game
        // against a person.
        if (w + l == 1) shell::send_event("first_step", "online", "games_win_online");
        else shell::send_event("online", "custom_metrics", "games_win_online");
        if (mp) {
            // The message is sent first; after that the client gives up its server and its alarms
            // are turned off with -1.
            mp->scr_mp_string_send("GG");
            mp->server = -1;
            mp->alarm[6] = mp->alarm[1] = mp->alarm[0] = -1;
        }
        // The steps are 100 divided by the wins needed: five wins of 20 or ten of 10 make 100.
        advance("Victory_1", 100);
        advance("Victory_5", 20);
        advance("Victory_10", 10);
    } else {
        add_key("online_win_bot", 1);
        const double w = gameProgress.num("online_win_bot"), l = gameProgress.num("online_lose_bot");
        shell::send_event("online", "progress", "win_bot", win_share(w, l));
        if (w + l == 1) shell::send_event("first_step", "online", "games_win_bot");
        shell::send_event("online", "custom_metrics", "games_win_bot");
        if (mp) mp->alarm[6] = -1;
    }
    // Has to follow the counters above so that this win counts: with two earlier wins, the third
    // meets the stage 4 limit now.
    stage_tests();
    // Reset only after the branch above has used it, so that the mark does not carry over to the
    // next game.
    G().game_with_bot = 0;
    // Placed from the panel's lower edge, which depends on the sprite chosen above, and one depth
    // nearer than the panel.
    auto& button = r.create<obj_btn_MP_ok_win>(r.width() / 2.0, bbox_bottom() - 200, depth - 1);
    ok = &button;
    alarm[0] = kResultFrames;
    engine::text_set_halign(engine::HAlign::Center);
    gave_up_.set(shell::txt("en_gv_up"), 52, 1);
    words_.set(shell::txt("pic_victory"), 72, 6);
    if (mp && mp->bet == 1) {
        // The panel keeps its own mark, because the client's bet is cleared below while draw()
        // needs to know about it in every frame.
        with_bet = 1;
        bet_text_.set(shell::txt("bet_reward") + " : 5", 56, 1);
        add_key("gold", 2);
        shell::saveSettings();
    }
    if (mp) mp->bet = 0;
}

// The ribbon jumps in from 0.1 by tenths until it passes 1.1, then sinks by 0.005 a step to 1.
// From there it swings between about 1 and 1.1, some 20 steps each way.
void obj_MP_win_panel::step() {
    if (pulse == 0) {
        wscale += 0.1;
        if (wscale > 1.1) pulse = 1;
    } else if (pulse == 1) {
        wscale -= 0.005;
        if (wscale <= 1) pulse = 2;
    } else {
        wscale += 0.005;
        if (wscale > 1.1) pulse = 1;
    }
}

void obj_MP_win_panel::on_alarm(int n) {
    if (n == 0) game().goto_room("room_main_menu");
}

// A panel still present when a room starts removes itself, and its block and button go with it.
void obj_MP_win_panel::room_start() { destroy(); }

void obj_MP_win_panel::draw() {
    engine::Room& r = room();
    draw_self();
    const double cx = r.width() / 2.0, cy = r.height() / 2.0;
    shell::draw_sprite_shadowed(spr("spr_victory"), G().spr_loc_index, cx, cy - 200, wscale, wscale, 0,
                                engine::colors::white, 1);
    // Multiplying by wscale lets the words pulse with the ribbon, while fit() keeps them within
    // 560 at scale 1.
    shadowed(words_, cx, cy - 208, fit(words_, 560) * wscale);
    if (with_bet) draw_bet(bet_text_, cx, cy - 50);
    // win_cose is read in every frame, so it may be set after creation; the text was prepared in
    // on_create either way.
    if (win_cose == 1) shadowed(gave_up_, cx, cy + 10, fit(gave_up_, sprite_width() - 100));
}

// Either object may already be gone, so each reference is checked before use.
void obj_MP_win_panel::on_destroy() {
    if (shell::obj_scr_block* b = block.get()) b->destroy();
    if (obj_btn_MP_ok_win* b = ok.get()) b->destroy();
}

void obj_MP_win_panel::dump_fields(nlohmann::json& j) const {
    j["win_cose"] = win_cose;
    j["note"] = win_cose == 1 ? gave_up_.text() : "";
    j["with_bet"] = with_bet;
    j["timer"] = alarm[0];
}

// ---------------------------------------------------------------- lose panel

void obj_MP_lose_panel::on_create() {
    engine::Room& r = room();
    sprite_index = spr("spr_MP_lose_panel");
    image_speed = 0;
    shell::obj_scr_block& b = shell::modal_block(engine::colors::black, 0.6);
    block = &b;
    depth = b.depth - 1;
    back_behind(r, b);
    auto& button = r.create<obj_btn_MP_ok_lose>(r.width() / 2.0, bbox_bottom() - 200, depth - 1);
    ok = &button;
    alarm[0] = kResultFrames;
    obj_MP_srv* mp = battle_client();
    if (G().game_with_bot != 1) {
        add_key("online_lose", 1);
        const double w = gameProgress.num("online_win"), l = gameProgress.num("online_lose");
        shell::send_event("online", "progress", "lose", win_share(w, l));
        if (w + l == 1) shell::send_event("first_step", "online", "game_lost");
        shell::send_event("online", "custom_metrics", "game_lost");
        engine::log_line("MP loose - ");
        if (mp) {
            mp->scr_mp_string_send("GG" + std::to_string(mp->cose_code));
            // The client is stopped after the message, which would otherwise have to go out
            // through a stopped client.
            mp->scr_MP_stop();
        }
    } else {
        add_key("online_lose_bot", 1);
        const double w = gameProgress.num("online_win_bot"), l = gameProgress.num("online_lose_bot");
        if (w + l == 1) shell::send_event("first_step", "online", "games_lose_bot");
        else shell::send_event("online", "custom_metrics", "games_lose_bot");
        if (mp) mp->alarm[6] = -1;
    }
    G().game_with_bot = 0;
    engine::text_set_halign(engine::HAlign::Center);
    words_.set(shell::txt("pic_game_over"), 64, 6);
    // The stake is taken here and the client's bet cleared below, so the same stake cannot be
    // taken again.
    if (mp && mp->bet == 1) {
        with_bet = 1;
        bet_text_.set(shell::txt("bet_lose") + " : 3", 56, 1);
        add_key("gold", -3);
        shell::saveSettings();
    }
    if (mp) mp->bet = 0;
}

void obj_MP_lose_panel::on_alarm(int n) {
    if (n == 0) game().goto_room("room_main_menu");
}

void obj_MP_lose_panel::draw() {
    engine::Room& r = room();
    draw_self();
    // The middle of the panel without its lowest 200 pixels: a panel 1000 high puts the ribbon 400
    // below the top.
    const double ty = bbox_top() + (sprite_height() - 200) / 2;
    shell::draw_sprite_shadowed(spr("spr_lose"), G().spr_loc_index, x, ty, 1, 1, 0, engine::colors::white, 1);
    shadowed(words_, x, ty - 8, fit(words_, 620));
    if (!lose_cause.empty()) {
        // The cause arrives after on_create, so its text is made at the first draw that finds one.
        // A cause changed after that is not shown.
        if (!cause_rendered_) {
            engine::text_set_halign(engine::HAlign::Center);
            cause_.set(lose_cause, 60, 1);
            cause_rendered_ = true;
        }
        // Just under the ribbon, which covers the panel down to its centre.
        shadowed(cause_, x, y + 60, fit(cause_, sprite_width() - 100));
    }
    if (with_bet) draw_bet(bet_text_, r.width() / 2.0, r.height() / 2.0 - 250);
}

void obj_MP_lose_panel::on_destroy() {
    if (shell::obj_scr_block* b = block.get()) b->destroy();
    if (obj_btn_MP_ok_lose* b = ok.get()) b->destroy();
}

void obj_MP_lose_panel::dump_fields(nlohmann::json& j) const {
    j["lose_cause"] = lose_cause;
    j["with_bet"] = with_bet;
    j["timer"] = alarm[0];
}

// ---------------------------------------------------------------- leave panel

void obj_MP_leave_panel::on_create() {
    engine::Room& r = room();
    sprite_index = spr("spr_MP_leave_panel");
    image_speed = 0;
    image_xscale = image_yscale = 1.1;
    shell::obj_scr_block& b = shell::modal_block(engine::colors::black, 0.6);
    block = &b;
    depth = b.depth - 1;
    back_behind(r, b);
    const double cx = r.width() / 2.0;
    cont = &r.create<obj_btn_MP_continue>(cx - 250, y + 100, depth - 1);
    leave = &r.create<obj_btn_MP_leave>(cx + 250, y + 100, depth - 1);
    engine::text_set_halign(engine::HAlign::Center);
    question_.set(shell::txt("leav_l"), 64, 1);
    fit_ = fit(question_, sprite_width() - 50);
}

void obj_MP_leave_panel::on_global_release(const engine::Touch& t) {
    // A release outside the panel has the same effect as Continue.
    if (!bbox().contains(t.x, t.y)) destroy();
}

void obj_MP_leave_panel::draw() {
    draw_self();
    shadowed(question_, x, y - 100, fit_);
}

void obj_MP_leave_panel::on_destroy() {
    if (shell::obj_scr_block* b = block.get()) b->destroy();
    if (obj_btn_MP_continue* b = cont.get()) b->destroy();
    if (obj_btn_MP_leave* b = leave.get()) b->destroy();
}

// ---------------------------------------------------------------- disconnect panel

void obj_disconnect::on_create() {
    engine::Room& r = room();
    sprite_index = spr("spr_MP_disconnect");
    image_speed = 0;
    image_xscale = image_yscale = 1.1;
    // When another panel's block is showing, it is reused. Depth -5 then clears that panel at -1
    // and its buttons at -2, and `block` stays empty, so on_destroy leaves the other panel's block
    // alone.
    if (shell::obj_scr_block* showing = r.first<shell::obj_scr_block>()) {
        depth = showing->depth - 5;
    } else {
        shell::obj_scr_block& b = shell::modal_block(engine::colors::black, 0.6);
        block = &b;
        back_behind(r, b);
        depth = b.depth - 1;
    }
    button = &r.create<obj_btn_MP_discEx>(r.width() / 2.0, y + 100, depth - 1);
    engine::text_set_halign(engine::HAlign::Center);
    message_.set(shell::txt("mp_disck"), 64, 1);
    fit_ = fit(message_, sprite_width() - 100);
    alarm[0] = kDisconnectFrames;
    // No result is counted, and no stake stays behind for a later game.
    if (obj_MP_srv* mp = battle_client()) mp->bet = 0;
}

void obj_disconnect::on_global_release(const engine::Touch& t) {
    if (!bbox().contains(t.x, t.y)) close();
}

void obj_disconnect::on_alarm(int n) {
    if (n == 0) close();
}

void obj_disconnect::close() {
    // The button, an outside release and the alarm can all call this; the mark makes sure that the
    // client is stopped and the room changed once.
    if (closing_) return;
    closing_ = true;
    G().help_hend = 0;
    if (obj_MP_srv* mp = battle_client()) {
        mp->scr_MP_stop();
        mp->bet = 0;
    }
    destroy();
    game().goto_room("room_main_menu");
}

void obj_disconnect::draw() {
    draw_self();
    shadowed(message_, x, y - 100, fit_);
}

void obj_disconnect::dump_fields(nlohmann::json& j) const {
    j["message"] = message_.text();
    j["timer"] = alarm[0];
}

void obj_disconnect::on_destroy() {
    if (shell::obj_scr_block* b = block.get()) b->destroy();
    if (obj_btn_MP_discEx* b = button.get()) b->destroy();
}

}  // namespace battle
