#pragma once
// The fan: a level prop that blows three air beams the way it faces. A coin
// or a bubble a beam meets is pushed along it; a tap switches the fan off
// for 301 frames (the level object's switch).
//
// Beams (rot = the fan's physics rotation; the fan is drawn at -rot):
//   fan_field   from the centre,                          toward -rot - 90
//   fan_field2  from 85 px along -rot,                    toward -rot - 85
//   fan_field3  from 95 px against -rot,                  toward -rot - 95
// so at rot 0 it blows down, the side beams leaning 5 degrees outward.
#include "engine/audio.h"
#include "engine/particles.h"
#include "shot/level_base.h"

namespace arcade {

class obj_fan;

class obj_fan_impact : public engine::Instance {
    OBJECT(obj_fan_impact, engine::Instance)
    engine::Ref<obj_fan> father;
    double start_beam_x = 0, start_beam_y = 0;
    double dir = 0;
    double max_dis = 550;
    double x_max = 0, y_max = 0;       // the full-range vector
    double dist_to_coll = 0;
    int coll = 0, coin = 0;
    double force_pointx = 0, force_pointy = 0;   // last force on a bubble
    double f = 0, ff = 0;              // last force on a coin in the well rooms
    double sf = 0, sff = 0;            // last force on a coin elsewhere
    int points_tested = 0;

    void on_create() override;
    void step() override;
    void draw() override;
    void room_end() override;
    void on_clean_up() override;
    void dump_fields(nlohmann::json& j) const override;

    // Origin, direction and full range.
    void aim(double ox, double oy, double direction);

private:
    engine::Ref<engine::ParticleSystem> sys_;
    engine::PartTypeRef air_;
    int emitter_ = -1;
};

class obj_fan : public shot::obj_data_obj_full_edit {
    OBJECT(obj_fan, shot::obj_data_obj_full_edit)
    engine::Ref<obj_fan_impact> fan_field, fan_field2, fan_field3;
    int start = 1;
    double tremor = 1;
    int help_permision = 0;            // the tutorial points at it
    engine::PlayingId snd;

    void on_create() override;
    void step() override;
    void draw() override;
    void room_end() override;
    void on_destroy() override;

    // Aims the three beams from the fan's current pose.
    void aim_beams();
    // The fan blows this frame (on, and not culled in the well).
    bool blowing() const { return blowing_; }

private:
    bool blowing_ = false;
};

// The force of a beam ending on a coin, in the props' units: the remaining
// vector r (the full-range vector less the way to the hit point) and the
// beam's end point E (room coordinates).
engine::Vec2 fan_coin_force(bool well, engine::Vec2 end_point, engine::Vec2 remaining);
engine::Vec2 fan_bubble_force(engine::Vec2 end_point, engine::Vec2 remaining);

}  // namespace arcade
