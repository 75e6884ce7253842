#pragma once
// Bubbles: a flying coin that comes within 170 px of one is caught and rides
// at its centre (the coin's own rule) until the bubble pops. Coins and
// bubbles never collide: the bubble is a weightless sensor that stays where
// it is put until fan beams drive it; one carrying a coin drifts up through
// the level pieces. It pops in the room's 100 px margin, on a spear, on the
// green element, in a laser beam, and after carrying a coin for a while, so
// a carried coin is always let go. The emitter keeps one bubble of its own
// alive at its spot.
#include "engine/particles.h"
#include "shot/level_base.h"

namespace arcade {

class obj_bubble : public shot::obj_data_obj_full_edit {
    OBJECT(obj_bubble, shot::obj_data_obj_full_edit)
    double sc_imp_start = 0.003;
    double sc_imp = 0.003;
    double sc_step = 0.00005;
    int sc_x = 1, sc_y = 0;            // the axis stretching now
    int carry = 0;                     // frames it has carried a coin

    void on_create() override;
    void step() override;
    void draw() override;
    void on_destroy() override;
    void on_collision(engine::Instance& other, const engine::Contact& c) override;
    void dump_fields(nlohmann::json& j) const override;

    // Pops it (the burst of droplets) and removes it.
    void pop();
};

// What a popped bubble leaves: its droplets, until they have died out.
class obj_bubble_pop : public engine::Instance {
    OBJECT(obj_bubble_pop, engine::Instance)
    void on_create() override;
    void step() override;
    void draw() override {}
    void room_end() override;
    void on_clean_up() override;

private:
    engine::Ref<engine::ParticleSystem> sys_;
    int age_ = 0;
};

class obj_bubble_emit : public shot::obj_data_obj_full_edit {
    OBJECT(obj_bubble_emit, shot::obj_data_obj_full_edit)
    engine::Ref<obj_bubble> bub;
    int made = 0;                      // bubbles it has made

    void on_create() override;
    void step() override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;
};

class obj_flip_polka : public shot::obj_data_obj_full_edit {
    OBJECT(obj_flip_polka, shot::obj_data_obj_full_edit)
    void on_create() override;
    void draw() override;
};

}  // namespace arcade
