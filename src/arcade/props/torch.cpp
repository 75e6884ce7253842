/*
 * Runs the wall torch: its flames and cinders, flickering glow, looping sound and when it is
 * shown. The torches draw from one particle system held in torch_particles(), which init_particles
 * fills at start, or which a torch fills itself when it finds none for the current game. Each
 * torch has one emitter in that system and one sound handle, made in on_create, driven by step and
 * draw, and given up in on_clean_up. Because the system is shared, clearing it or changing its
 * depth affects the particles of the other torches too.
 */
#include "arcade/props/torch.h"

#include <algorithm>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/physics_glue.h"
#include "physics/body.h"
#include "shell/obj_services.h"
#include "shell/screen.h"
#include "shot/coin_effects.h"
#include "shot/level_base.h"
#include "shot/table.h"

namespace arcade {

REGISTER_OBJECT(obj_fire);

namespace {

// The bool exists so that static initialization runs the lambda, which only registers the step;
// init_particles itself runs later.
const bool kTorchParticlesAtStart = [] {
    shell::add_services_start_step([] { init_particles(); });
    return true;
}();

constexpr double kBand = 300;   // shown within this far above or below the view (well rooms)

}  // namespace

TorchParticles& torch_particles() {
    static TorchParticles p;
    return p;
}

void init_particles() {
    TorchParticles& t = torch_particles();
    // One system for the run of this game (a new game makes its own).
    if (!t.partsys_fire || t.game != engine::Game::current()) {
        t.partsys_fire = engine::part_system_create(0, true);
        t.game = engine::Game::current();
    }
    // Both kinds are made anew on each call, even when the system above is kept.
    t.part_fire = engine::part_type_create();
    t.part_fire->set_sprite(engine::sprites().get("spr_flame"), false, false, true)
        .set_size(0.5, 1, -0.005)
        .set_orientation(0, 360, 2)
        .set_color(engine::Color::rgb(132, 81, 19), engine::Color::rgb(255, 0, 0))
        .set_alpha(1, 1, 0)
        .set_additive(true)
        .set_direction(85, 95)
        .set_speed(2, 10, -0.05)
        .set_life(20, 40);
    t.part_cinder = engine::part_type_create();
    t.part_cinder->set_sprite(engine::sprites().get("spr_cinder"), false, false, true)
        .set_size(0.5, 0.75, -0.001)
        .set_orientation(0, 360, 0.05)
        .set_color(engine::Color::rgb(255, 160, 64), engine::Color::rgb(255, 0, 0))
        .set_alpha(1, 1, 0)
        .set_direction(85, 125, 0.01, 0.01)
        .set_speed(6, 8)
        .set_life(45, 75);
}

void obj_fire::on_create() {
    sprite_index = engine::sprites().get("torch_vert");
    obj_pick_up_item::on_create();
    // A decoration: its body follows it but meets nothing, so no coin collects it.
    if (body()) {
        destroy_body();
        phys::BodyDef d;
        d.kind = phys::BodyKind::kinematic;
        phys::FixtureDef f;
        f.shape = phys::Shape::circle(20);
        f.sensor = true;
        f.category = 0;
        f.mask = 0;
        d.fixtures = {f};
        engine::create_body(*this, d);
    }
    TorchParticles& t = torch_particles();
    // The emitter made below must belong to the system that draw will burst from, so a system left
    // from another game is replaced first.
    if (!t.partsys_fire || t.game != engine::Game::current()) init_particles();
    if (engine::ParticleSystem* ps = t.partsys_fire.get()) {
        my_emitter = ps->emitter_create();
        // At its place from the start (it settles, and may be moved, later).
        ps->emitter_region(my_emitter, x - 20, x + 20, y - 20, y + 20);
    }
    engine::Audio& a = engine::audio();
    snd = a.play(a.sound("snd_torch"), 3, true, 0.5);
    // Paused at once: the handle must exist for step, which resumes it only in a well room, near
    // the view and with sound on.
    if (snd) a.pause(snd);
}

void obj_fire::step() {
    engine::Room& r = room();
    engine::ParticleSystem* ps = torch_particles().partsys_fire.get();
    // Counts 3, 2, 1 and fires once, on the third step. The region is set again because the torch
    // may have been moved since on_create.
    if (stp > 0 && --stp == 0) {
        // Settled: just in front of the launch table, its flames with it.
        if (shot::obj_table* t = r.first<shot::obj_table>()) depth = t->depth - 1;
        if (ps) {
            ps->depth = depth;
            ps->emitter_region(my_emitter, x - 20, x + 20, y - 20, y + 20);
        }
    }
    st_x = x, st_y = y;
    if (phys::Body* b = body()) b->set_transform({x, y}, b->rotation());
    image_blend = shot::editing_mode_held() ? engine::Color::rgb(255, 0, 0) : engine::colors::white;
    engine::Audio& a = engine::audio();
    if (shell::is_well_room(r.name())) {
        const engine::View& v = r.view;
        // With a view from y 1000 to 2000, a torch is shown from 700 to 2300; outside that its
        // body is disabled and its sound paused as well.
        const bool shown = !(y < v.y - kBand || y > v.bottom() + kBand);
        visible = shown;
        if (phys::Body* b = body(); b && b->enabled() != shown) b->set_enabled(shown);
        if (snd && shot::sound_on()) shown ? a.resume(snd) : a.pause(snd);
    } else if (snd) {
        a.pause(snd);
    }
}

void obj_fire::draw() {
    TorchParticles& t = torch_particles();
    if (engine::ParticleSystem* ps = t.partsys_fire.get()) {
        // Bursting from draw ties the particles to drawing: a torch that is not drawn adds none.
        ps->emitter_burst(my_emitter, t.part_fire, 2);
        ps->emitter_burst(my_emitter, t.part_cinder, -50);
    }
    _s += (engine::irandom(1) ? 1 : -1) * engine::random_real(0.05);
    // The glow wanders by at most 0.05 a draw and is held in range: 0.98 + 0.04 gives 1.0, not
    // 1.02.
    _s = std::clamp(_s, 0.7, 1.0);
    engine::gfx::sprite_ext(engine::sprites().get("spr_fire_back"), 0, x, y - 40, _s, _s, 0,
                            engine::Color::rgb(240, 242, 189), image_alpha);
    engine::gfx::sprite_ext(sprite_index, 0, x, y + 10, 1, 1, 0, image_blend, image_alpha);
}

void obj_fire::room_end() {
    if (engine::ParticleSystem* ps = torch_particles().partsys_fire.get()) ps->clear();
    if (!snd) return;
    // A persistent room can be entered again, so the sound keeps its place there; elsewhere it
    // ends with the room.
    if (room().persistent()) engine::audio().pause(snd);
    else engine::audio().stop(snd);
}

void obj_fire::on_clean_up() {
    obj_pick_up_item::on_clean_up();
    // -1 means on_create found no system and made no emitter.
    if (my_emitter >= 0)
        if (engine::ParticleSystem* ps = torch_particles().partsys_fire.get()) ps->emitter_destroy(my_emitter);
    if (snd) engine::audio().stop(snd);
    snd = {};
}

}  // namespace arcade
