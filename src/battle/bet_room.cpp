/*
 * Draws the question of the bet room, runs its two buttons and sends the connect request with the
 * device's battle id. Both buttons end in to_connect(), which leaves 1 or 0 in the battle client's
 * bet and moves on to room_connect. When a store trip is needed, the bet button marks the room
 * persistent and sets _bookmaker_pers; the controller's room_start() clears both again.
 * obj_MP_server settles its id in on_create(), so that has to run before event 0 builds a request
 * from it.
 */
#include "battle/bet_room.h"

#include <cctype>
#include <random>

#include "battle/mp_srv.h"
#include "battle_protocol/battle_protocol.h"
#include "engine/game.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/storage.h"
#include "meta/exchange_dialog.h"
#include "shell/globals.h"
#include "shell/main_menu.h"
#include "shell/progress.h"
#include "shell/texts.h"
#include "shell/tooltip.h"

namespace battle {

REGISTER_OBJECT(obj_bookmaker_controller);
REGISTER_OBJECT(obj_btn_bookmaker);
REGISTER_OBJECT(obj_btn_bookmaker_fight_with_bet);
REGISTER_OBJECT(obj_btn_bookmaker_just_fight);
REGISTER_OBJECT(obj_MP_server);

using shell::G;
using shell::gameProgress;

namespace {

constexpr const char* kWindIdFile = "wind_id.bin";
constexpr int kWindIdDigits = 21;
constexpr int kBetGold = 3;

// Only shrinks: text 1000 wide in a space of 850 gets 0.85, text 500 wide keeps 1. Empty text also
// gives 1, so nothing is divided by zero.
double fit(const engine::TextImage& t, double width) {
    return t.width() > width && t.width() > 0 ? width / t.width() : 1;
}

// The shadow's offset grows with the scale, and the black copy goes first so that the white one
// covers it.
void shadowed(const engine::TextImage& t, double x, double y, double s) {
    t.draw(x - 4 * s, y + 4 * s, s, s, 0, engine::colors::black, 0.45);
    t.draw(x, y, s, s, 0, engine::colors::white, 1);
}

// The bet is written before the room changes. Without a battle client the room still changes, and
// only the log tells that no bet was recorded.
void to_connect(int bet) {
    if (obj_MP_srv* mp = battle_client()) mp->bet = bet;
    else engine::log_line("bet room: no battle client in this run");
    engine::game().goto_room("room_connect");
}

// Works byte by byte, so a space becomes %20 and a two-byte UTF-8 letter becomes two escapes. The
// bytes must be unsigned: a negative char would be invalid for isalnum() and would index before
// the start of hex.
std::string percent_encoded(const std::string& value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : value) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out.push_back(char(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------- the question

void obj_bookmaker_controller::on_create() {
    sprite_index = engine::sprites().get("spr_dialog_panel");
    image_speed = 0;
    engine::text_set_halign(engine::HAlign::Center);
    question_.set(shell::txt("want_bet"), 60, 1);
    // Measured once here, after the sprite and the text are set, since it needs the widths of
    // both.
    fit_ = fit(question_, sprite_width() * 0.85);
}

void obj_bookmaker_controller::room_start() {
    // A room held for a store trip is held for that one trip.
    room().set_persistent(false);
    G()._bookmaker_pers = 0;
}

void obj_bookmaker_controller::draw() {
    draw_self();
    shadowed(question_, x, y, fit_);
}

// ---------------------------------------------------------------- the buttons

void obj_btn_bookmaker::label(const std::string& key) {
    engine::text_set_halign(engine::HAlign::Center);
    label_.set(shell::txt(key), 56, 1);
}

void obj_btn_bookmaker::on_press(const engine::Touch& t) {
    for (engine::Instance* d : room().all_named("obj_dialog_panel"))
        if (d->bbox().contains(t.x, t.y)) return;
    obj_btn::on_press(t);
}

void obj_btn_bookmaker::draw() {
    obj_btn::draw();
    // Two-line labels are kept inside the pill too.
    double s = fit(label_, sprite_width() * 0.85);
    // The height limit replaces the width's scale only when the label is still too tall. A 400 by
    // 200 label on a 500 by 150 pill passes the width test with 1, then gets 120 / 200 = 0.6.
    if (label_.height() * s > sprite_height() * 0.8 && label_.height() > 0) s = sprite_height() * 0.8 / label_.height();
    shadowed(label_, x, y - 4, s * _image_xscale);
}

void obj_btn_bookmaker_fight_with_bet::on_create() {
    obj_btn_bookmaker::on_create();
    sprite_index = engine::sprites().get("spr_btn_green");
    image_speed = 0;
    label("with_bet");
}

void obj_btn_bookmaker_fight_with_bet::user_event(int n) {
    if (n != 15 || !visible) return;
    engine::Room& r = room();
    if (gameProgress.num("gold") >= kBetGold) {
        to_connect(1);   // nothing is taken yet: the result settles the stake
        return;
    }
    if (gameProgress.num("Room_1") != 0) {
        // To the store's coins; Back there returns into this very room.
        G()._bookmaker_pers = 1;
        G().store_select = 2;
        // Must be set before goto_room(), while this room is still the one being left.
        r.set_persistent(true);
        game().goto_room("room_store");
        return;
    }
    // With a tooltip already open, another press adds no second one.
    if (shell::tooltip_open()) return;
    shell::obj_tooltip_big& t = shell::open_tooltip(x, bbox_top(), shell::txt("no_mon"), 0, true);
    // A smaller depth lies in front, so the tooltip covers the button.
    t.depth = depth - 1;
}

void obj_btn_bookmaker_just_fight::on_create() {
    obj_btn_bookmaker::on_create();
    sprite_index = engine::sprites().get("spr_btn_blue");
    image_speed = 0;
    label("without_bet");
}

void obj_btn_bookmaker_just_fight::user_event(int n) {
    if (n != 15 || !visible) return;
    to_connect(0);
}

// ---------------------------------------------------------------- the connect request

bool is_wind_id(const std::string& text) {
    // The length is compared exactly, so an empty file or 21 digits followed by a newline is
    // refused.
    if (text.size() != std::size_t(kWindIdDigits)) return false;
    for (unsigned char c : text)
        if (!std::isdigit(c)) return false;
    return true;
}

// Encoding keeps a nick from breaking the query apart: "a&b" is sent as a%26b and stays inside
// name.
std::string connect_query(const std::string& wind_id, int coin, int hand, int room, const std::string& nick) {
    return "command=con&id=" + percent_encoded(wind_id) + "&skin=" + percent_encoded(std::to_string(coin)) +
           "&hand=" + percent_encoded(std::to_string(hand)) + "&room=" + percent_encoded(std::to_string(room)) +
           "&name=" + percent_encoded(nick);
}

void obj_MP_server::on_create() {
    persistent = true;
    if (auto stored = engine::read_text(kWindIdFile)) {
        if (is_wind_id(*stored)) {
            wind_id = *stored;
            return;
        }
        engine::log_line("battle id: wind_id.bin does not hold 21 digits; a new id replaces it");
    }
    // The id is drawn digit by digit and kept as text: 21 digits overflow a 64-bit integer, and a
    // leading zero has to survive.
    std::random_device device;
    std::uniform_int_distribution<int> digit(0, 9);
    wind_id.clear();
    for (int i = 0; i < kWindIdDigits; ++i) wind_id.push_back(char('0' + digit(device)));
    // If the write fails, the new id still serves this run, but the next start finds no stored
    // copy of it.
    if (!engine::write_text(kWindIdFile, wind_id)) engine::log_line("battle id: could not write wind_id.bin");
}

void obj_MP_server::user_event(int n) {
    if (n != 0) return;
    engine::Http* http = game().services().http.get();
    const std::string address = engine::setting_text("battle_connect_url");
    // An empty battle_connect_url setting switches the request off.
    if (!http || address.empty()) return;
    const std::string query =
        connect_query(wind_id, int(gameProgress.num("current_coin_skin")), int(gameProgress.num("current_hand_skin")),
                      int(gameProgress.num("current_room_skin")), battle_protocol::nick_rip(gameProgress.text("PlayerName")));
    // The answer is not used; nothing waits for it.
    http->get(address + "?" + query);
}

void obj_MP_server::dump_fields(nlohmann::json& j) const { j["wind_id"] = wind_id; }

}  // namespace battle
