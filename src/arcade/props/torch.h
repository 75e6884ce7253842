#pragma once
// The wall torch of the well (obj_fire): a decoration on the pick-ups' base
// (their fields and editing), which neither bobs nor is collected. Its
// flames and cinders come from the run-long torch particles that the
// services controller makes at start (init_particles).
#include "arcade/pickups.h"
#include "engine/audio.h"
#include "engine/game.h"
#include "engine/particles.h"

namespace arcade {

// The torch particles: one run-long system and its two kinds.
struct TorchParticles {
    engine::Ref<engine::ParticleSystem> partsys_fire;
    engine::PartTypeRef part_fire, part_cinder;
    const engine::Game* game = nullptr;   // the game the system belongs to
};
TorchParticles& torch_particles();
// Makes the system (depth 0) and the two kinds; run once at start.
void init_particles();

class obj_fire : public obj_pick_up_item {
    OBJECT(obj_fire, obj_pick_up_item)
    int my_emitter = -1;
    double _s = 0.7;                   // glow scale, 0.7 to 1
    int plus = 1;
    int stp = 3;                       // frames until it settles
    engine::PlayingId snd;

    void on_create() override;
    void step() override;
    void draw() override;
    void room_end() override;
    void on_clean_up() override;
};

}  // namespace arcade
