/*
 * Runs the network side and shared state of a two-sided duel, and hands the duel to the computer
 * when no opponent can be reached. The state number server leads the connection: 1 after the
 * password is sent, 2 after the greeting, 0 once stopped. Network events are matched to the
 * current socket, cut into lines, parsed against limits and then handled according to room and
 * state, so a greeting has to come before the opponent's start. Timers 0, 1 and 6 drive the retry,
 * the wait for an answer and the local turn. The same object draws the connection text, the name
 * banners and the countdown, and replaces the shot coins when a rebuild arrives.
 */
#include "battle/mp_srv.h"

#include "battle/mp_hand.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/audio.h"
#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/storage.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/progress.h"
#include "shell/startup.h"
#include "shell/texts.h"
#include "shot/coin.h"
#include "shot/counter.h"
#include "shot/level_base.h"

namespace battle {

REGISTER_OBJECT(obj_MP_srv);

namespace {

namespace bp = battle_protocol;
using shell::G;
using shell::gameProgress;

constexpr const char* kConnectRoom = "room_connect";
constexpr const char* kBattleRoom = "room_multiplayer_1";
// The wait is started after the password and started anew after the greeting, so each stage gets
// its own 480 frames, 8 seconds at 60 frames a second.
constexpr int kWatchdogFrames = 480;
constexpr int kRetryFrames = 10;
constexpr double kConnectTimeoutSeconds = 6;
constexpr int kNetworkTestEvery = 60;   // the counter runs 0..60: one test every 61 frames
constexpr int kNetworkFailures = 3;

// The pointer is null when the game has no TCP service, so callers test it before use.
engine::Tcp* tcp() { return engine::game().services().tcp.get(); }

// Network events come before the timers count down in a frame: a timer set
// from one runs a frame longer, so that it fires `frames` frames later.
int from_event(int frames) { return frames + 1; }

int frames_of(const char* sprite) {
    const engine::Sprite* s = engine::sprites().at(engine::sprites().find(sprite));
    return s ? s->frame_count() : 0;
}

// The number of skins of a kind: the frames of its picture, counted from the
// art files (so a run without a renderer counts the same).
int skins_of(const char* sprite) {
    // The counts are kept for the whole run, because limits() asks for them again with each
    // received line and would otherwise read the directories each time.
    static std::map<std::string, int> counted;
    auto it = counted.find(sprite);
    if (it != counted.end()) return it->second;
    int n = 0;
    std::error_code ec;
    // With the error code passed in, a directory that cannot be opened gives an empty loop instead
    // of an exception, and the count stays 0.
    for (const auto& f : engine::fs::directory_iterator(engine::builtin_data_path("sprites") / sprite, ec))
        if (f.path().extension() == ".svg") ++n;
    if (n == 0) engine::log_line(std::string("battle: no frames of ") + sprite + "; any skin number goes");
    // A count of 0 is stored as well, so the log line above is written once per sprite.
    return counted[sprite] = n;
}

// Gives the scale that makes a text fit max_width without enlarging short ones. In a room 1152
// wide a name may take 526, so an 800 wide name is drawn at 526 / 800 = 0.6575 and a 300 wide one
// at 1.
double text_fit(const engine::TextImage& t, double max_width) {
    return t.width() > max_width && t.width() > 0 ? max_width / t.width() : 1;
}

void close_leave_panel(engine::Room& r) {
    for (engine::Instance* p : r.all_named("obj_MP_leave_panel")) p->destroy();
}

// Tells whether the game has already been decided here; on_lost() uses it so that a connection
// closing after the result does not bring up the disconnect panel.
bool result_panel_open(engine::Room& r) {
    return r.first_named("obj_MP_win_panel") || r.first_named("obj_MP_lose_panel");
}

}  // namespace

// Returns nullptr without a running game, without a current room or when the room holds no client,
// so the result has to be tested.
obj_MP_srv* battle_client() {
    engine::Game* g = engine::Game::current();
    return g && g->has_current_room() ? g->room().first<obj_MP_srv>() : nullptr;
}

void sdm(const std::string& text) { engine::log_line("MULTIPLAYER MESSAGE: " + text); }

// ---------------------------------------------------------------- life

void obj_MP_srv::on_create() {
    // The object has to outlive room changes: the socket, the opponent's values and my_move are
    // set in the connecting room and used in the battle room.
    persistent = true;
    depth = -90;
    password = engine::setting_text("battle_password");
    bot_names = {"Rose",   "Micro", "Mitzi",   "Tiger",     "Snake",  "Big Dog", "Chef",    "Special",     "Lock",  "Black Magic",
                 "Buddy",  "Jelly", "Genius",  "Dagger",    "Sandy",  "Sketch",  "Vanilla", "Landslide",   "Ruin",  "Honey",
                 "Blue",   "Beast", "Devil",   "Torch",     "Pops",   "Vanilla", "Twinkle Toes", "Dumdum"};
    send_buffer_.reserve(128);
}

void obj_MP_srv::room_start() {
    // Draws differ from run to run of a phone; a headless run keeps its --seed.
    const double ms = std::fmod(std::floor(shell::current_datetime() * 86400000.0), 4294967296.0);
    // Milliseconds since the date origin do not fit 32 bits, and converting a double that is out
    // of range to unsigned is undefined. The remainder by 2^32 above keeps the value in range.
    game().reseed(unsigned(ms));
    const std::string& here = room().name();
    if (here == "room_main_menu") scr_MP_stop();   // closes a connection a won game left open
    if (here != kBattleRoom) return;
    banner_shift = 435;
    banner_step = 30;
    alpha_text = 1;
    alpha_step = 0.05;
    // No digit equals -1, so the first countdown frame counts as a change and plays a click.
    dig_shift = -1;
    count_internet = time_count = 0;
    draw_me = 0;
    cose_code = 0;
    conn_text.clear();
    ch_prod = 1;
    // The opponent's name comes from the computer's list or from the start line, which was stored
    // in opp_nick before the room change. This has to happen before the name images are made
    // below.
    if (G().game_with_bot == 1) bot_setup();
    else opp_name_ = opp_nick;
    my_name_ = bp::nick_rip(gameProgress.text("PlayerName"));
    engine::text_set_halign(engine::HAlign::Center);
    my_name_image_.set(my_name_, 44, 1);
    opp_name_image_.set(opp_name_, 44, 1);
}

// Draws the computer's skins, name and the side that begins. It runs from room_start(), so its
// my_move replaces the 1 that scr_start_bot() set.
void obj_MP_srv::bot_setup() {
    // Skin 0, everybody's default, is never the computer's.
    opp_hand = engine::irandom_range(1, std::max(1, skins_of("spr_hand_skins") - 1));
    opp_coin = engine::irandom_range(1, std::max(1, skins_of("spr_coin") - 1));
    opp_room = int(gameProgress.num("current_room_skin"));
    // on_async() drops events while this is negative, so a late event of an earlier socket cannot
    // reach a game against the computer.
    client_socket = -1;
    my_move = engine::irandom(1);
    opp_name_ = bot_names.empty() ? "" : bot_names[std::size_t(engine::irandom(int(bot_names.size()) - 1))];
}

bot_shot obj_MP_srv::bot_first_shot() { return {0.68, 133.33, 0.7}; }

// Varies each value in even steps: dx is 0.48, 0.58 or 0.68, dy runs from 113.33 to 133.33 in
// whole steps, and power is 0.5, 0.6 or 0.7. Dividing by 10.0 matters, as an integer division
// would drop the fraction. The largest draw of all three equals the first shot.
bot_shot obj_MP_srv::bot_later_shot() {
    const int k = engine::irandom(2), m = engine::irandom(20), j = engine::irandom(2);
    return {0.48 + k / 10.0, 113.33 + m, 0.5 + j / 10.0};
}

void obj_MP_srv::on_alarm(int n) {
    if (n == 0) connect_step();
    else if (n == 1) {
        // Nobody answered in time: the computer plays; the server hears nothing more.
        sdm("no answer in time - game with bot");
        // Stopping first closes the socket, so scr_start_bot() finds none open and sends no "GG".
        scr_MP_stop();
        scr_start_bot();
    } else if (n == 6) {
        engine::Room& r = room();
        // Once the disconnect panel is up the game is already over, and a loss on time must not be
        // laid over it.
        if (r.first_named("obj_disconnect")) return;
        close_leave_panel(r);
        // The cast gives nullptr both when no panel was made and when the panel lacks these
        // fields; the cause is then left out.
        if (auto* p = dynamic_cast<lose_panel_fields*>(open_panel("obj_MP_lose_panel")))
            p->lose_cause = shell::txt("time_o");
    }
}

// ---------------------------------------------------------------- connecting

void obj_MP_srv::connect_step() {
    G().game_with_bot = 0;
    // A connection that is already authenticating or greeted is kept; a second connect would
    // overwrite its socket number.
    if (server == 1 || server == 2) return;
    const bool may_try = G().use_cloud_saving == 1 || game().services().device.os == "windows";
    if (may_try && shell::check_internet() && tcp()) {
        set_conn_text("srv_con");
        sdm("try connect");
        // Part of a line left from an earlier attempt would otherwise be joined to the first bytes
        // of this one.
        reader_.clear();
        port_ = int(engine::setting_number("battle_server_port", 60801));
        client_socket = tcp()->connect(engine::setting_text("battle_server_host"), port_, kConnectTimeoutSeconds);
        connecting_ = true;
        return;
    }
    // Reached when a connection may not be tried, there is no internet or there is no TCP service.
    scr_start_bot();
}

void obj_MP_srv::on_connect_result(bool ok) {
    connecting_ = false;
    if (ok) {
        server = 1;
        // Has to be set before the password goes out, because scr_mp_string_send() writes to an
        // open socket only.
        socket_open_ = true;
        scr_mp_string_send(password);
        sdm("send auth");
        set_conn_text("auth");
        alarm[1] = from_event(kWatchdogFrames);
        return;
    }
    socket_open_ = false;
    // Allows one retry: the first failure finds conn_try at 0 and sets timer 0, the second finds
    // it at 1 and starts the computer's game.
    if (conn_try < 1) {
        sdm("no connection. recconect in " + std::to_string(kRetryFrames) + " frames");
        alarm[0] = from_event(kRetryFrames);
        ++conn_try;
        return;
    }
    alarm[0] = -1;
    sdm("timeout - game with bot");
    scr_start_bot();
}

// Stores a text key, not the text itself. draw() looks it up and renders it once, when ch_prod is
// set.
void obj_MP_srv::set_conn_text(const std::string& key) {
    conn_text = key;
    ch_prod = 1;
}

// ---------------------------------------------------------------- sending and stopping

void obj_MP_srv::scr_mp_string_send(const std::string& text) {
    // Against the computer each send ends here, so callers need not ask which kind of game is
    // running.
    if (G().game_with_bot == 1) return;
    // The password is logged under a fixed label, so its text stays out of the debug log; other
    // lines are cut to 200.
    sdm(text == password ? "Send network pw" : "Send network " + bp::log_cut(text, 200));
    send_buffer_.assign(text);
    // Each line on the wire ends in a zero byte followed by a newline.
    send_buffer_.push_back('\0');
    send_buffer_.push_back('\n');
    // Send errors are not detected: a line for a closed socket is lost.
    if (socket_open_ && tcp()) tcp()->send(client_socket, send_buffer_);
}

void obj_MP_srv::close_socket() {
    // The platform sends what is queued before it lets the socket go; a
    // connect still under way is called off.
    if ((socket_open_ || connecting_) && tcp()) tcp()->close(client_socket);
    // With both flags down a second call does nothing, and data or disconnect events still under
    // way for this socket are ignored by on_async().
    socket_open_ = connecting_ = false;
}

// Ends the network game and clears its timers, but leaves game_with_bot and the room as they are;
// a caller that wants the computer to play calls scr_start_bot() afterwards.
void obj_MP_srv::scr_MP_stop() {
    server = 0;
    if (G().game_with_bot != 1) close_socket();
    alarm[6] = alarm[1] = alarm[0] = -1;
}

void obj_MP_srv::scr_start_bot() {
    if (socket_open_) {
        // The flag has to be 0 while "GG" is sent, since scr_mp_string_send() drops everything in
        // a game with the computer. It becomes 1 below, after the socket is closed.
        G().game_with_bot = 0;
        scr_mp_string_send("GG");
        close_socket();
    }
    server = 0;
    G().game_with_bot = 1;
    my_move = 1;
    sdm("no internet. play with bot");
    game().goto_room(kBattleRoom);
}

// ---------------------------------------------------------------- receiving

void obj_MP_srv::on_async(const engine::AsyncEvent& ev) {
    if (ev.kind != engine::AsyncKind::Networking) return;
    const std::string& here = room().name();
    if (here != kConnectRoom && here != kBattleRoom) return;
    const nlohmann::json& d = ev.data;
    // The defaults for missing fields differ, -1 for the port and -2 for the socket, so an event
    // without a socket number does not match a client_socket of -1.
    if (d.value("port", -1) != port_ || d.value("socket", -2) != client_socket || client_socket < 0) return;
    const std::string type = d.value("type", "");
    // Only these small fields are copied to the log; received bytes are logged separately, and
    // cut, in on_data().
    nlohmann::json shown = {{"type", type}, {"socket", client_socket}, {"port", port_}};
    if (d.contains("succeeded")) shown["succeeded"] = d["succeeded"];
    sdm("network map-" + shown.dump());
    if (type == "connect" && connecting_) on_connect_result(d.value("succeeded", false));
    else if (type == "data" && socket_open_) {
        const auto it = d.find("buffer");
        if (it != d.end() && it->is_string()) on_data(it->get<std::string>());
    } else if (type == "disconnect" && socket_open_) on_lost();
}

void obj_MP_srv::on_data(const std::string& bytes) {
    sdm("----" + bp::log_cut(bytes, 200));
    std::vector<std::string> lines;
    // One block of bytes may hold several lines or part of one. Lines completed before an overlong
    // one are still handled below, even when ok is false.
    const bool ok = reader_.feed(bytes, lines);
    for (const std::string& line : lines) {
        handle_line(line);
        if (!socket_open_ && G().game_with_bot == 1) return;   // the computer took over
    }
    if (!ok) {
        engine::log_line("battle: a line from the server outgrew " + std::to_string(bp::kMaxLineBytes) +
                         " bytes; the connection counts as lost");
        // The socket is closed here because on_lost() expects it to be gone already: it lowers the
        // flag without closing anything.
        close_socket();
        on_lost();
    }
}

// The connection went away under us.
void obj_MP_srv::on_lost() {
    socket_open_ = false;
    engine::Room& r = room();
    if (r.name() == kConnectRoom && (server == 1 || server == 2)) {
        sdm("the server closed the connection - game with bot");
        alarm[0] = alarm[1] = -1;
        scr_start_bot();
        return;
    }
    if (r.name() == kBattleRoom && G().game_with_bot == 0 && server == 2 && !result_panel_open(r)) {
        sdm("the server closed the connection during the game");
        if (!open_panel("obj_disconnect")) engine::log_line("battle: the disconnect panel is not in the game yet");
        scr_MP_stop();
        server = 0;
    }
}

bp::Limits obj_MP_srv::limits() const {
    bp::Limits l;
    // A count of 0 means the pictures were not found, and the limit that Limits starts with is
    // kept.
    if (int n = skins_of("spr_coin")) l.coin_skins = n;
    if (int n = skins_of("spr_hand_skins")) l.hand_skins = n;
    if (int n = skins_of("spr_room_skins")) l.room_skins = n;
    const engine::RoomDef* def = game().room_def(kBattleRoom);
    const double w = def ? def->width : 1152, h = def ? def->height : 2048;
    // Coins may lie up to one room size outside each edge. For 1152 by 2048 that is x from -1152
    // to 2304 and y from -2048 to 4096.
    l.min_x = -w, l.max_x = 2 * w, l.min_y = -h, l.max_y = 2 * h;
    return l;
}

void obj_MP_srv::handle_line(const std::string& line) {
    const bp::Parsed p = bp::parse_server_line(line, limits());
    if (!p.message) {
        engine::log_line("battle: dropped a line from the server: " + bp::log_cut(line.substr(0, 2), 2) + ": " +
                         p.reason + ": " + bp::log_cut(line.size() > 2 ? line.substr(2) : ""));
        return;
    }
    const bp::Message& m = *p.message;
    engine::Room& r = room();
    const bool connecting = r.name() == kConnectRoom;
    switch (m.code) {
        case bp::Code::Hello:
            // The greeting counts once, right after the password; a repeated one finds server at 2
            // and is dropped, so the start line is not sent twice.
            if (!connecting || server != 1) {
                engine::log_line("battle: a greeting outside connecting, dropped");
                return;
            }
            sdm("hand shake from server");
            set_conn_text("wait");
            // The server decides who begins; 0 means the local player shoots first.
            my_move = m.first;
            server = 2;
            scr_mp_string_send(bp::write(bp::start(int(gameProgress.num("current_coin_skin")),
                                                   int(gameProgress.num("current_hand_skin")),
                                                   int(gameProgress.num("current_room_skin")),
                                                   bp::nick_rip(gameProgress.text("PlayerName")))));
            alarm[1] = from_event(kWatchdogFrames);
            return;
        case bp::Code::Start:
            if (!connecting || server != 2) {
                engine::log_line("battle: an opponent's start outside connecting, dropped");
                return;
            }
            sdm("start value");
            // The opponent is there, so the wait ends before the room changes; left running, the
            // timer would start a computer game in the middle of the duel.
            alarm[1] = -1;
            opp_coin = m.start.coin;
            opp_hand = m.start.hand;
            opp_room = m.start.room;
            opp_nick = m.start.nick;
            G().game_with_bot = 0;
            game().goto_room(kBattleRoom);
            return;
        case bp::Code::Shot: {
            sdm("recive shoot");
            // The parsed shot is written out again and its two-letter code cut off, so recive_shot
            // holds the values as the parser understood them. A newer shot replaces one that is
            // still stored.
            const std::string text = bp::write(m);
            recive_shot = text.substr(2);
            return;
        }
        case bp::Code::Rebuild:
            if (r.name() != kBattleRoom) return;   // only the battle room has coins to rebuild
            rebuild(m.rebuild);
            return;
        case bp::Code::GoodGame: on_end_message(m); return;
        case bp::Code::TimeOut: on_time_out(); return;
        case bp::Code::Echo: scr_mp_string_send("PI"); return;
        case bp::Code::Tick: return;
        case bp::Code::Ping:
        case bp::Code::Unknown: sdm("packet not in case " + bp::log_cut(line, 200)); return;
    }
}

void obj_MP_srv::on_end_message(const bp::Message& m) {
    engine::Room& r = room();
    close_leave_panel(r);
    // While this object exists no result is shown and no computer game is started; the leave panel
    // has been closed by then.
    if (r.exists<shell::obj_scr_block>()) return;
    if (r.name() == kBattleRoom) {
        sdm("enemy lose. good game");
        if (auto* p = dynamic_cast<win_panel_fields*>(open_panel("obj_MP_win_panel"))) p->win_cose = m.gave_up() ? 1 : 0;
    } else if (r.name() == kConnectRoom) {
        sdm("the opponent left while connecting - game with bot");
        alarm[0] = -1;
        scr_start_bot();
    }
}

// The server's word that time is up counts as a loss here, with the same cause text as the local
// turn timer.
void obj_MP_srv::on_time_out() {
    engine::Room& r = room();
    close_leave_panel(r);
    if (r.name() != kBattleRoom || r.exists<shell::obj_scr_block>()) return;
    sdm("time out");
    if (auto* p = dynamic_cast<lose_panel_fields*>(open_panel("obj_MP_lose_panel")))
        p->lose_cause = shell::txt("time_o");
}

engine::Instance* obj_MP_srv::open_panel(const std::string& type) {
    engine::Room& r = room();
    engine::Instance* hand = r.first_named("obj_n_MP_joystick");
    // The panel's depth is 5 below the hand's, or -8 when the room has no hand. The result is
    // nullptr if the type cannot be created, which callers have to test.
    engine::Instance* made = r.create_named(type, r.width() / 2.0, r.height() / 2.0, (hand ? hand->depth : -3) - 5);
    if (!made) engine::log_line("battle: " + type + " is not in the game yet");
    return made;
}

// The opponent's coins after its shot replace every shot coin here; while
// the hand still has that shot to throw, the hand keeps them until it is out.
void obj_MP_srv::rebuild(const bp::Rebuild& rp) {
    if (auto* hand = room().first<obj_n_MP_joystick>(); hand && hand->replay_pending()) {
        sdm("rebuild held until the shot is thrown");
        hand->hold_rebuild(rp);
        return;
    }
    apply_rebuild(rp);
}

void obj_MP_srv::apply_rebuild(const bp::Rebuild& rp) {
    engine::Room& r = room();
    // The goals and the scores of the present coins are cleared first, so the listed coins and the
    // received counter start from a clean table.
    for (shot::obj_data_obj_full_edit* o : r.all<shot::obj_data_obj_full_edit>()) o->goal = 0;
    for (shot::obj_n_coin* c : r.all<shot::obj_n_coin>()) {
        c->_score = 0;
        c->destr_efect = 0;
        // Coins not yet shot stay. This loop has to finish before the new coins are made, as those
        // carry shot_done = 1 too and would be removed with the old ones.
        if (c->shot_done) c->destroy();
    }
    if (shot::obj_counter* counter = r.first<shot::obj_counter>()) counter->enemy_cnt = rp.counter;
    for (std::size_t i = 0; i < rp.coins.size(); ++i) {
        const bp::Pose& p = rp.coins[i];
        auto& c = r.create<shot::obj_n_coin>(p.x, p.y, -1);
        c.image_index = p.skin;
        c.place(p.x, p.y, p.rotation);
        // The new coin is marked as shot, scored and no longer flying, so it stands as the outcome
        // of a finished shot; the next rebuild will remove it again.
        c.shot_done = 1;
        c._score = 1;
        c.fly = 0;
        c._new = 0;
        c.score_inst_id = 0;
        c.rst = int(i);
        // The start pose is set to the resting pose, so both agree for a coin that was placed and
        // not thrown.
        c.start_x = p.x;
        c.start_y = p.y;
        c.start_rot = p.rotation;
    }
}

// ---------------------------------------------------------------- every frame

void obj_MP_srv::step() {
    if (room().name() != kBattleRoom) return;
    // Against the computer server is 0, so a missing network does not disturb that game.
    if (server == 2) network_check();

    // The nickname banners slide in, one pixel slower each frame.
    if (banner_shift > 0) {
        banner_shift -= banner_step;
        banner_step -= 1;
    }
    // The name of the side to play blinks.
    alpha_text -= alpha_step;
    if (alpha_text < 0.3 || alpha_text > 1) alpha_step = -alpha_step;

    // The countdown ticks once a second.
    if (alarm[6] > 0) {
        // At 60 frames a digit, 600 gives 10, 599 to 540 give 9 and the last 59 frames give 0.
        const int digit = alarm[6] / 60;
        if (digit != dig_shift) {
            if (gameProgress.num("sound") == 1) {
                engine::Audio& a = engine::audio();
                // The sound is chosen by the digit shown before, as dig_shift is updated
                // afterwards, so the two clicks alternate.
                a.play(a.sound(dig_shift % 2 == 0 ? "snd_click_even" : "snd_click_aeven"), 1, false);
            }
            dig_shift = digit;
        }
    }
}

void obj_MP_srv::network_check() {
    if (count_internet < kNetworkTestEvery) {
        ++count_internet;
        return;
    }
    count_internet = 0;
    if (game().services().device.network) {
        // One good test clears the failures, so the panel needs three bad tests in a row, which is
        // 3 * 61 = 183 frames without a network.
        time_count = 0;
        return;
    }
    if (++time_count < kNetworkFailures) return;
    sdm("no network - disconnect");
    if (!open_panel("obj_disconnect")) engine::log_line("battle: the disconnect panel is not in the game yet");
    // Stopping sets server to 0, which ends these checks in step() and keeps the panel from
    // opening again.
    scr_MP_stop();
    server = 0;
}

// ---------------------------------------------------------------- drawing

void obj_MP_srv::draw() {
    engine::Room& r = room();
    if (r.name() == kConnectRoom) {
        // The text is rendered when it has changed and not in every frame; it wraps 60 short of
        // each side of the room.
        if (ch_prod) {
            engine::text_set_halign(engine::HAlign::Center);
            conn_image_.set(conn_text.empty() ? "" : shell::txt(conn_text), 64, 1, r.width() - 120);
            ch_prod = 0;
        }
        if (conn_text.empty()) return;
        const double cx = r.width() / 2.0, cy = r.height() / 2.0;
        conn_image_.draw(cx - 5, cy + 5, 1, 1, 0, engine::colors::black, 0.45);
        conn_image_.draw(cx, cy);
        return;
    }
    if (r.name() == kBattleRoom) draw_battle_room();
}

void obj_MP_srv::draw_battle_room() {
    engine::Room& r = room();
    const shot::obj_counter* counter = r.first<shot::obj_counter>();
    if (!counter) return;
    // The opponent's side mirrors the counter's, as the counter draws its second count.
    const double lx = counter->x, rx = r.view.right() - counter->x, cy = counter->y;
    const engine::SpriteId banner = engine::sprites().find("spr_nick_banner");
    if (banner != engine::no_sprite) {
        engine::gfx::sprite(banner, 1, lx - banner_shift, cy + 150);
        engine::gfx::sprite(banner, 0, rx + banner_shift, cy + 150);
    }
    const double max_w = r.width() / 2.0 - 50;
    const engine::Color yellow = engine::Color::rgb(255, 213, 74), red = engine::Color::rgb(235, 64, 52);
    auto name = [&](const engine::TextImage& t, double x, bool to_play) {
        const double s = text_fit(t, max_w);
        // The blinking value can overshoot 1 by a step before it turns, so it is clamped before it
        // is used as an opacity.
        const double a = to_play ? std::clamp(alpha_text, 0.0, 1.0) : 1;
        t.draw(x - 4, cy + 140 + 4, s, s, 0, engine::colors::black, 0.45 * a);
        t.draw(x, cy + 140, s, s, 0, to_play ? red : yellow, a);
    };
    name(my_name_image_, lx, draw_me == 0);
    name(opp_name_image_, rx, draw_me == 1);

    if (alarm[6] > 0) {
        const engine::SpriteId numbers = engine::sprites().find("spr_numbers");
        const int frames = frames_of("spr_numbers");
        if (numbers == engine::no_sprite || frames <= 0) return;
        // The clamp keeps the digit within the picture's frames: with 10 frames, the 10 that 600
        // gives is drawn as frame 9.
        const int digit = std::clamp(alarm[6] / 60, 0, frames - 1);
        const double left = (alarm[6] % 60) / 60.0;   // of this second
        const double x = r.width() / 2.0;
        engine::gfx::sprite_ext(numbers, digit, x, cy, 1.075, 1.075, 0, engine::colors::black, 0.6);
        engine::gfx::sprite_ext(numbers, digit, x, cy, 1, 1, 0, red, 1);
        // The ghost grows and fades within each second. At alarm[6] = 90 the digit is 1, left is
        // 0.5, the scale 1.5 and the opacity 0.2; it vanishes at left = 0.3, when the scale has
        // reached 1.7.
        const double ghost = 1 + (1 - left);
        if (left - 0.3 > 0) engine::gfx::sprite_ext(numbers, digit, x, cy, ghost, ghost, 0, red, left - 0.3);
    }
}

// Writes the state for inspection, with the three timers under readable names; the password is
// left out.
void obj_MP_srv::dump_fields(nlohmann::json& j) const {
    j["server"] = server;
    j["client_socket"] = client_socket;
    j["conn_try"] = conn_try;
    j["my_move"] = my_move;
    j["recive_shot"] = recive_shot;
    j["opp_coin"] = opp_coin;
    j["opp_hand"] = opp_hand;
    j["opp_room"] = opp_room;
    j["opp_nick"] = opp_nick;
    j["opp_name"] = opp_name_;
    j["my_name"] = my_name_;
    j["bet"] = bet;
    j["cose_code"] = cose_code;
    j["conn_text"] = conn_text;
    j["draw_me"] = draw_me;
    j["banner_shift"] = banner_shift;
    j["count_internet"] = count_internet;
    j["time_count"] = time_count;
    j["game_with_bot"] = G().game_with_bot;
    j["turn_timer"] = alarm[6];
    j["watchdog"] = alarm[1];
    j["connect_timer"] = alarm[0];
}

}  // namespace battle
