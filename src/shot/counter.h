#pragma once
// Three small objects of the play rooms: the shots counter, the power bar
// and the coin-supply flight that carries the next coin from the counter to
// the launch table.
#include <string>

#include "engine/instance.h"
#include "engine/sequence.h"
#include "engine/text.h"

namespace shot {

// The shots counter. cnt is the shots left beyond the coin in the hand, so
// it is shown as cnt + 1; -1 means none. The hands charge it, scoring coins
// refund it, and the well and the battle change it by their own rules.
class obj_counter : public engine::Instance {
    OBJECT(obj_counter, engine::Instance)
    int cnt = 3;
    int enemy_cnt = 3;
    int startCnt = 3;
    int cntMax = 6;                // coin icons in the icon rooms
    int draw_blink = 0;            // a shine sweeps over the counter
    double blink_shift = -100;
    engine::Color count_color = engine::Color::rgb(52, 65, 133);
    int mant_init = 0;             // frames since creation or room start (edge anchoring)

    void on_create() override;
    void room_start() override;
    void step() override;
    void draw() override;
    void user_event(int) override {}
    void dump_fields(nlohmann::json& j) const override;

    // Rooms that show a number; every other room shows coin icons.
    static bool number_room(const std::string& room);

private:
    void reset();
    engine::TextImage av_sh_;
};

// The power bar: shows the hand's power while the player drags.
class obj_shkala : public engine::Instance {
    OBJECT(obj_shkala, engine::Instance)
    int enabled = 0;
    int frames = 0;

    void on_create() override;
    void room_start() override;
    void step() override;
    void draw() override;

private:
    engine::TextImage shot_p_;
};

// The coin flying in from the counter. It starts at the counter, follows
// its target (a launch table) and, once the flight's animation sends
// "fake_coin_end", the hand makes the real coin and sets destr.
// The curve position runs 0 to 1 over 60 frames, but the lob itself
// (data/curves/curve_fake_coin.json) is over at 0.6 and the animation
// (data/sequences/fake_coin.json) hands over two frames later, at frame 38:
// the flight is dead time in every turn that charges a coin, and at a full
// second it made a miss on a tall tower cost more than five seconds. The
// classic room flies its own, quicker and lower toss (curve_fake_coin_classic,
// over at 0.4; fake_coin_classic hands over at frame 26): a miss there gives
// the next coin 12 frames sooner.
class obj_fake_coin_controller : public engine::Instance {
    OBJECT(obj_fake_coin_controller, engine::Instance)
    engine::Ref<engine::Instance> target;
    int table_right = 1;           // the end point is 152 px right of the target (0: left)
    int destr = 0;
    double start_x = 0, start_y = 0;
    double end_x = 0, end_y = 0;   // the target's coin point as last seen
    double curve_pos = 0;
    engine::Ref<engine::Sequence> anim;

    void on_create() override;
    void step() override;
    void draw() override {}
    void on_clean_up() override;
    void room_end() override;
    void dump_fields(nlohmann::json& j) const override;
};

}  // namespace shot
