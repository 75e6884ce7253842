#pragma once
// The laser gun: a level prop that fires one straight red beam the way it
// faces (rot 0 points right). The beam heats the coin it ends on by 1 a
// frame (a coin breaks past 10 heat, so one resting in the beam goes in
// about 11 frames) and pops a bubble it meets. The gun cycles by itself,
// 299 frames on and 151 off, from an off first frame; a tap while it fires
// starts an off period at once.
#include "engine/audio.h"
#include "engine/particles.h"
#include "shot/level_base.h"

namespace arcade {

class obj_lazer_gun;

class obj_lazer_impact : public engine::Instance {
    OBJECT(obj_lazer_impact, engine::Instance)
    engine::Ref<obj_lazer_gun> father;
    double start_beam_x = 0, start_beam_y = 0;
    double dir = 0;
    double dist_to_coll = 0;
    int coll = 0, coin = 0;
    int points_tested = 0;

    void on_create() override;
    void step() override;
    void draw() override;
    void room_end() override;
    void on_clean_up() override;
    void dump_fields(nlohmann::json& j) const override;

private:
    engine::Ref<engine::ParticleSystem> sys_;
    engine::PartTypeRef spark_;
    int emitter_ = -1;
};

class obj_lazer_gun : public shot::obj_data_obj_full_edit {
    OBJECT(obj_lazer_gun, shot::obj_data_obj_full_edit)
    engine::Ref<obj_lazer_impact> lazer_impact;
    double dist_to_coll = 0;
    double tremor = 1;
    engine::PlayingId snd;

    void on_create() override;
    void step() override;
    void draw() override;
    void room_end() override;
    void on_destroy() override;
};

}  // namespace arcade
