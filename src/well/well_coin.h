#pragma once
// The coin of the well rooms and the fly-over of coins to a new launch shelf.
//
// A well coin that comes to rest on a goal shelf other than its hand's own
// makes that shelf the launch shelf (every coin in the room then flies over
// to it as an obj_fake_coin), starts the camera and raises the run's record.
// Resting on anything else that is no goal breaks it; leaving the view
// sideways or below removes it. Every coin lost without scoring costs a try.
#include "engine/geometry.h"
#include "shot/coin.h"

namespace well {

class obj_n_coin_well : public shot::obj_n_coin {
    OBJECT(obj_n_coin_well, shot::obj_n_coin)
    int outside = 0;   // has left the view

    void on_create() override;
    void step() override;
    void on_destroy() override;
    void dump_fields(nlohmann::json& j) const override;

protected:
    void landing_check() override;
    // Either way of fast spin, by the hand's side and its table's angle.
    void spin_assist(phys::Body& body) override;
    // The coin scored on a shelf that is not its hand's: the shelf takes the hand.
    void new_launch_shelf(shot::obj_data_obj_full_edit& shelf);
};

class obj_fake_coin : public engine::Instance {
    OBJECT(obj_fake_coin, engine::Instance)
    engine::Ref<engine::Instance> target;
    int table_right = 1;
    double start_x = 0, start_y = 0;
    double curve_pos = 0;
    static constexpr double curve_speed = 0.1;

    void on_create() override;
    void step() override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;
};

// The fly-over's goal point beside a shelf.
engine::Vec2 fly_over_goal(const engine::Instance& target, int table_right);

}  // namespace well
