#pragma once
// The piston: a spring plate that kicks upward whenever a coin has touched
// its sensor while it stood at home. It is upright and moves only up and
// down its home line; it rests on a stop at home and falls back onto it
// after a kick. The stop sits in the sensor's body and meets only the plate.
#include "shot/level_base.h"

namespace arcade {

class obj_porshen_field : public engine::Instance {
    OBJECT(obj_porshen_field, engine::Instance)
    int sensor = 0;                    // a coin touched it since the piston last looked

    void on_create() override;
    void draw() override;
    void on_collision(engine::Instance& other, const engine::Contact& c) override;
    void dump_fields(nlohmann::json& j) const override { j["sensor"] = sensor; }

    // Puts the sensor (and the stop) at a home pose.
    void place(double hx, double hy);
};

class obj_porshen : public shot::obj_data_obj_full_edit {
    OBJECT(obj_porshen, shot::obj_data_obj_full_edit)
    engine::Ref<obj_porshen_field> porshen_field;
    int start = 1;
    int kicks = 0;                     // kicks since creation (for the dumps)

    void on_create() override;
    void step() override;
    void draw() override;
    void on_destroy() override;
    void dump_fields(nlohmann::json& j) const override;
};

// Collision bits of the piston's plate and its stop.
inline constexpr unsigned kPistonPlateBit = 0x0200;
inline constexpr unsigned kPistonStopBit = 0x0100;

}  // namespace arcade
