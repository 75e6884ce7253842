#pragma once
// The battle client obj_MP_srv: one instance for the whole run.
//
// It connects to the battle server from room_connect, sends the password,
// answers the greeting with the player's skins and nickname, carries the
// duel's lines in room_multiplayer_1 and keeps the battle's shared state (the
// opponent's skins and name, whose turn it is, the bet). Whenever the server
// cannot be had (no network, no cloud saving on a phone, a refused or lost
// connection, silence, no opponent within 480 frames) the computer plays in
// the same battle room instead, without any network traffic.
//
// Timers: 0 the connect step, 1 the watchdog, 6 the local player's turn.
// Everything received goes through battle_protocol, which refuses lines that
// do not hold sane values; a refused line is logged once and dropped.
#include <string>
#include <vector>

#include "battle_protocol/battle_protocol.h"
#include "engine/instance.h"
#include "engine/text.h"
#include "shell/back.h"
#include "shot/seams.h"

namespace battle {

// What the client sets on the result panels when it opens them (the panels
// are objects of their own; these are the fields it needs of them).
struct win_panel_fields {
    virtual ~win_panel_fields() = default;
    int win_cose = 0;              // 1: the opponent gave up
};
struct lose_panel_fields {
    virtual ~lose_panel_fields() = default;
    std::string lose_cause;        // why the game was lost ("" none)
};

// The computer's shot values (the battle hand throws them like a received shot).
struct bot_shot {
    double dx = 0, dy = 0, power = 0;
};

class obj_MP_srv : public engine::Instance, public shot::battle_client_fields, public shell::battle_line_sender {
    OBJECT(obj_MP_srv, engine::Instance)
    // my_move (0: the local player shoots next) and opp_room come from battle_client_fields.
    int server = -1;               // -1 idle, 0 stopped, 1 connected (password sent), 2 greeted
    int client_socket = -1;        // the current attempt's socket; -1 against the computer
    int conn_try = 0;              // retries made in this game
    std::string password;          // the first line of every connection
    std::string recive_shot;       // the last received "SH" payload not yet replayed
    int opp_coin = 0, opp_hand = 0;
    std::string opp_nick;
    int bet = 0;
    int cose_code = 0;             // sent with the local player's loss: 1 gave up
    std::string conn_text;         // the text key shown in room_connect
    int ch_prod = 0;               // conn_text changed and must be rendered again
    std::vector<std::string> bot_names;
    int draw_me = 0;               // 1 while the opponent is to play
    double banner_shift = 435, banner_step = 30, alpha_text = 1, alpha_step = 0.05;
    int dig_shift = -1;            // the countdown digit shown before (-1 none yet)
    int count_internet = 0, time_count = 0;   // the network check's frame counter and failures

    void on_create() override;
    void room_start() override;
    void step() override;
    void on_alarm(int n) override;
    void on_async(const engine::AsyncEvent& ev) override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;

    void scr_mp_string_send(const std::string& text) override;
    void clear_bet() override { bet = 0; }
    void scr_start_bot();
    void scr_MP_stop();
    // The computer's first shot of a game it starts, and every later one.
    static bot_shot bot_first_shot();
    static bot_shot bot_later_shot();
    static constexpr int kTurnFrames = 600;   // the local player's turn (timer 6)

    // Opens a result, leave or disconnect panel at the room's centre, in front of the hand.
    engine::Instance* open_panel(const std::string& type);
    // Replaces every shot coin by the listed ones and sets the opponent's counter.
    void apply_rebuild(const battle_protocol::Rebuild& rp);

    // The shown names: the local nickname and the opponent's.
    const std::string& my_name() const { return my_name_; }
    const std::string& opp_name() const { return opp_name_; }

private:
    void connect_step();
    void on_connect_result(bool ok);
    void on_data(const std::string& bytes);
    void on_lost();
    void handle_line(const std::string& line);
    void on_end_message(const battle_protocol::Message& m);
    void on_time_out();
    void rebuild(const battle_protocol::Rebuild& rp);
    void network_check();
    void set_conn_text(const std::string& key);
    void close_socket();
    void bot_setup();
    void draw_battle_room();
    battle_protocol::Limits limits() const;

    battle_protocol::LineReader reader_;
    std::string send_buffer_;      // reused for every line
    int port_ = 0;                 // the server's port of the current attempt
    bool socket_open_ = false;     // a connection of ours is open
    bool connecting_ = false;      // a connect of ours has not answered yet
    std::string my_name_, opp_name_;
    engine::TextImage conn_image_, my_name_image_, opp_name_image_;
};

// The client of the run, nullptr before it was made.
obj_MP_srv* battle_client();
// Writes "MULTIPLAYER MESSAGE: " and the text to the debug log.
void sdm(const std::string& text);

}  // namespace battle
