#pragma once
// The battle's hand obj_n_MP_joystick and the turn banner.
//
// One hand plays both sides of the duel from the same launch table. It keeps
// the aiming hand's creation, drawing and press (the press only counts on the
// local turn, with every coin at rest and the hand standing still) and
// replaces the frame, the release and the room start:
//
//   set-up (all coins rest) → banner, out-of-coins tests, "RP" after a local
//   shot, the next coin on the table in the side's skin → the hand slides out
//   to the right, takes the skin of the side to play and slides back to
//   startxx → local turn: the turn timer runs until the release sends "SH";
//   opponent's turn: a received "SH" (or the computer's values) is thrown by
//   hand timer 1, 50 frames after it was taken (the computer: 60 frames after
//   the first set-up, 120 after the hand is back).
//
// An "RP" that arrives while a received shot waits or is being thrown is held
// and applied once that shot has been thrown and everything rests, so the
// shot can never land on top of its own result.
#include <optional>
#include <string>

#include "battle_protocol/battle_protocol.h"
#include "engine/instance.h"
#include "engine/text.h"
#include "shot/hand.h"

namespace battle {

class obj_n_MP_joystick : public shot::obj_n_joystick {
    OBJECT(obj_n_MP_joystick, shot::obj_n_joystick)
    int start = 1;                 // 1 until the first turn is set up
    double startxx = 0;            // where the hand stands between slides
    int swipe = 0;                 // 0 at rest, 1 sliding out, 2 sliding back
    double sx = 0, sy = 0;         // the coin spawn point on the table
    static constexpr double kSlideSpeed = 15;
    static constexpr int kReplayDelay = 50, kBotFirstDelay = 60, kBotLaterDelay = 120;
    static constexpr double kReplayAngle = -30;

    void on_create() override;
    void room_start() override;
    void step() override;
    void on_global_press(const engine::Touch& t) override;
    void on_global_release(const engine::Touch& t) override;
    void on_alarm(int n) override;
    void dump_fields(nlohmann::json& j) const override;

    // A received shot waits to be taken or has been taken and not thrown yet.
    bool replay_pending() const;
    // Keeps an "RP" until the pending replay has been thrown (a newer one replaces it).
    void hold_rebuild(const battle_protocol::Rebuild& rp) { held_rp_ = rp; }
    bool holds_rebuild() const { return held_rp_.has_value(); }

private:
    void set_up_turn();
    void begin_turn();
    void take_received_shot();
    void throw_opponent_shot();
    void put_on_skin(bool local);
    void tell_shot();
    std::optional<battle_protocol::Rebuild> held_rp_;
    bool thrown_pending_rest_ = false;   // the opponent's shot is out; a held "RP" waits for the rest
};

class obj_turn_banner : public engine::Instance {
    OBJECT(obj_turn_banner, engine::Instance)
    double sc_x = 0.06, sc_y = 0.2;
    int phase = 0;                 // 0 grow, 1 settle, 2 show, 3 shrink
    int show_frames = 61;
    void on_create() override;
    void step() override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;

private:
    engine::TextImage our_, enemy_;
    double our_fit_ = 1, enemy_fit_ = 1;
};

}  // namespace battle
