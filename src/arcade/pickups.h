#pragma once
// Pick-ups: small bobbing things a flicked coin collects by touching them
// (the coin's collision does the collecting; see shot/coin.cpp). Their body
// is a sensor that follows the drawn bob, so a coin flies on through.
//
//   obj_pick_up_item           the base: bob, body, rising "+n" label
//   obj_pick_up_arcade_coin    one gold, once for good (flag in the progress)
//   obj_pick_up_arcade_star    the base's behaviour only
//   obj_pick_up_well_try_coin  one more try in the well
//
// The bob is timeline 1 (data/sequences/1.json), whose "item" track is bound
// to the pick-up.
#include "engine/instance.h"
#include "engine/sequence.h"
#include "engine/text.h"
#include "shot/seams.h"

namespace arcade {

inline constexpr int kBobSequence = 1;

class obj_pick_up_item : public engine::Instance, public shot::pick_up_fields {
    OBJECT(obj_pick_up_item, engine::Instance)
    double st_x = 0, st_y = 0;
    engine::Ref<engine::Sequence> pick_up_st;
    double alpha_new = 1;
    int _drag = 0;
    double goal = 0;
    std::string hand_dir;
    engine::TextImage plus;
    void on_create() override;
    void step() override;
    void draw() override;
    void room_end() override;
    void on_clean_up() override;
    void dump_fields(nlohmann::json& j) const override;

protected:
    void bob();
    virtual double bob_scale() const { return 1; }
};

class obj_pick_up_arcade_coin : public obj_pick_up_item {
    OBJECT(obj_pick_up_arcade_coin, obj_pick_up_item)
    void on_create() override;
    void draw() override;

protected:
    double bob_scale() const override { return 0.7; }
};

class obj_pick_up_arcade_star : public obj_pick_up_item {
    OBJECT(obj_pick_up_arcade_star, obj_pick_up_item)
    void on_create() override;
};

class obj_pick_up_well_try_coin : public obj_pick_up_item {
    OBJECT(obj_pick_up_well_try_coin, obj_pick_up_item)
    void on_create() override;
};

}  // namespace arcade
