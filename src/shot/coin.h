#pragma once
// The coin the player flicks: a rigid body that decides by itself, frame by
// frame, when it has come to rest, whether it scored, whether it breaks and
// what it credits to the shots counter, the goals and the achievements.
//
// A coin is at rest when its speed is exactly 0 and its body is asleep.
//
// Life: in the hand (shot_done 0, _new 1, carried by the hand) → launched
// (shot_done 1, fly 1) → landed (fly 0, scored or not, _new 0) → moved
// again by a hit (fly 1, checked again when at rest) → … → removed. To break
// a coin is to destroy it with destr_efect set (shards, sound and the
// bookkeeping of the hand, counter and goals); destroying it with destr_efect
// 0 removes it silently.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/instance.h"
#include "engine/particles.h"

namespace phys {
class Body;
class World;
}

namespace shot {

class obj_n_joystick;
class obj_data_obj_full_edit;

class obj_n_coin : public engine::Instance {
    OBJECT(obj_n_coin, engine::Instance)
    int _new = 1;                 // the current shot's coin that has not landed yet
    int shot_done = 0;            // launched (or placed as part of a tower)
    int fly = 0;                  // moved since its last landing check
    int _score = 0;               // scored; the coin never clears it
    int score_inst_id = -4;       // index of the level object it scored on, -4 none
    double add_coin = 1;          // what its first scoring landing credited
    int destr_efect = 0;          // removal breaks it
    int ghost_coin = 0;           // the preview coin of hand skin 6
    double heat = 0;              // laser heat; above 10 it breaks
    int check_agen = 0;           // arcade: landed unscored and moved again
    int rst = -1;                 // rebuild pin: held at the start pose while >= 0
    double start_x = 0, start_y = 0, start_rot = 0;
    int draw_plus_coin = 0;
    double y_new = 0, alpha_new = 1;
    int slow_stop = 0;            // frames crawling below 0.05 px/frame
    int magnetition = 0;          // frames held still by a magnet
    double last_push_sign = 0;    // the preview coin's last horizontal direction
    engine::Color coin_blend = engine::colors::white;   // skin 15 tint
    int glass_effect_index = 0;   // skin 22 crack stage
    int coin_part_enable = 0;     // the skin has contact particles
    int last_col = 0, col_hold = 0;   // contact-sound guard
    int ghoste_cnt = 15;          // night trail counter
    engine::Ref<engine::Instance> targ;   // well: the new start table
    int shifting = 0;
    int well_take_coin = 1;       // well: its removal costs a try
    // Its landing was credited to its goal object (that goal dropped and
    // the counter rose): only then does its removal give them back.
    int credited = 0;
    engine::Ref<obj_data_obj_full_edit> goal_obj;

    engine::PlayingId last_sound;
    engine::Ref<engine::ParticleSystem> part_sys;
    engine::PartTypeRef part_type;

    void on_create() override;
    void step() override;
    void end_step() override;
    void draw() override;
    void on_collision(engine::Instance& other, const engine::Contact& c) override;
    void on_destroy() override;
    void on_clean_up() override;
    void room_end() override;
    void user_event(int n) override;
    void dump_fields(nlohmann::json& j) const override;
    engine::Rect bbox() const override;

    int skin() const { return int(image_index); }
    bool at_rest() const;
    // The coin of the room's hand (the one waiting or just shot).
    bool is_current_coin() const;
    double speed_now() const;     // px/frame; 0 without a body
    // Breaks the coin (shards, sound, bookkeeping) and removes it.
    void break_coin();
    // Removes it without the break.
    void remove_quietly();
    // Switches the body on or off (the waiting coin rides the hand with it off).
    void set_physics(bool on);
    // Moves body and instance together.
    void place(double px, double py, double physics_rotation);

    // Frames since creation; the coin is drawn from its second frame.
    int age = 0;

protected:
    virtual void landing_check();
    // Each frame of flight before the rest: the sideways nudge of a fast-spinning coin.
    virtual void spin_assist(phys::Body& body);
    // A spinning preview coin is nudged by 4 along its horizontal motion
    // (the previous way when it did not move sideways).
    void preview_spin_push(phys::Body& body);
    void credit_new_coin(obj_data_obj_full_edit* goal);
    void props_step();
    void collect(engine::Instance& pick_up);
    bool would_touch_table_below() const;
    bool touches(const std::string& type) const;
    void contact_damping();

    std::vector<engine::Ref<engine::Instance>> touching_;   // solid contacts of the last physics update
    double last_speed_ = 0, last_spin_ = 0;   // speed (px/frame) and |spin| (deg/s) after the last damping
    bool tip_rule_ = false;       // a coin tipping over its support is left to gravity (the classic room)
    struct Support {
        std::uint64_t span_pass = 0, loaded_pass = 0;   // the find_supports passes that saw them
        double lo = 0, hi = 0;                          // the span it rests on, world x
    };
    Support support_;
    static void find_supports(const phys::World& w);
    bool tipping_over();
    int pin_count_ = 0;           // frames held by the rebuild pin
    double prev_x_ = 0;
    struct Afterimage {
        double x, y, angle, alpha;
    };
    std::vector<Afterimage> trail_;
};

// The coins of the room that are shot and scored.
int scored_coins(engine::Room& room);

// The instances whose bodies the coin's body overlaps at a trial pose.
std::set<engine::Instance*> coin_overlapping(const engine::Instance& coin, engine::Vec2 at, double rotation,
                                             bool sensors = false);

}  // namespace shot
