/*
 * Fires a laser through two linked objects. Each step the gun hands its impact object the beam's
 * origin and direction; the impact marches the beam, heats a coin or destroys a bubble at its end,
 * and writes the distance back to the gun, which draws the beam at that length. While the gun is
 * gone, hidden or off, the impact returns before marching. The gun also holds the handle of the
 * hum.
 */
#include "arcade/props/laser.h"

#include "arcade/props/beam.h"
#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/room.h"
#include "physics/body.h"
#include "shot/coin.h"
#include "shot/coin_effects.h"

namespace arcade {

REGISTER_OBJECT(obj_lazer_impact);
REGISTER_OBJECT(obj_lazer_gun);

namespace {

const engine::Color kBeamRed = engine::Color::rgb(255, 0, 0);

}  // namespace

// ---------------------------------------------------------------- the beam's end

void obj_lazer_impact::on_create() {
    sprite_index = engine::sprites().get("spr_lazer_impact");
    image_speed = 0;
    image_blend = kBeamRed;
    // Sparks thrown back toward the gun, red going dark (10 to 16 px across:
    // smaller, they read as dust at a phone's size).
    spark_ = engine::part_type_create();
    spark_->set_shape(engine::PartShape::Spark)
        .set_size(0.3, 0.5)
        .set_color(engine::Color::rgb(255, 60, 30), engine::Color::rgb(120, 0, 0))
        .set_alpha(1, 0.3)
        .set_speed(5, 8)
        .set_gravity(0.5, 270)
        .set_life(10, 20);
    sys_ = engine::part_system_create(depth);
    if (engine::ParticleSystem* ps = sys_.get()) emitter_ = ps->emitter_create();
}

void obj_lazer_impact::step() {
    obj_lazer_gun* gun = father.get();
    if (!gun) return;
    visible = gun->visible;
    if (!gun->visible) return;
    if (!gun->turn_on) {
        visible = false;
        return;
    }
    engine::Room& r = room();
    const BeamHit h = march_beam(r, *gun, {start_beam_x, start_beam_y}, dir, 28, r.width());
    dist_to_coll = gun->dist_to_coll = h.dist;
    points_tested = h.points;
    coll = h.kind != BeamHit::nothing;
    coin = h.kind == BeamHit::coin;
    x = h.point.x, y = h.point.y;
    // The casts here are unchecked and rely on march_beam pairing each hit kind with the matching
    // type.
    if (h.kind == BeamHit::coin && h.what) static_cast<shot::obj_n_coin*>(h.what)->heat += 1;
    if (h.kind == BeamHit::object && h.what && static_cast<shot::obj_data_obj_full_edit*>(h.what)->obj_ind == "bub")
        h.what->destroy();
    image_xscale = image_yscale = gun->tremor;
    if (coll)
        if (engine::ParticleSystem* ps = sys_.get()) {
            // Half a circle centred on dir + 180: for a beam going right, dir 0, the sparks fly
            // between 90 and 270, back to the left.
            spark_->set_direction(dir + 90, dir + 270);
            ps->emitter_region(emitter_, x, x, y, y);
            ps->emitter_burst(emitter_, spark_, 1);
        }
}

void obj_lazer_impact::draw() {
    if (!visible) return;
    engine::gfx::sprite_ext(sprite_index, 0, x, y, image_xscale, image_yscale, 0, kBeamRed, 1);
}

void obj_lazer_impact::room_end() {
    engine::ParticleSystem* ps = sys_.get();
    // The particle system stays for the room's return and is destroyed in on_clean_up, so here
    // just the sparks in flight go.
    if (ps && room().persistent()) ps->clear();
}

void obj_lazer_impact::on_clean_up() {
    if (engine::ParticleSystem* ps = sys_.get()) engine::part_system_destroy(ps);
    sys_.reset();
}

void obj_lazer_impact::dump_fields(nlohmann::json& j) const {
    j["dist_to_coll"] = dist_to_coll;
    j["coll"] = coll;
    j["coin"] = coin;
    j["points"] = points_tested;
}

// ---------------------------------------------------------------- the gun

void obj_lazer_gun::on_create() {
    obj_data_obj_full_edit::on_create();
    interactive = 1;
    switcible = 1;
    sprite_index = engine::sprites().get("spr_lazer_gun");
    image_speed = 0;
    make_static_body(130, 60);
    auto& beam = room().create<obj_lazer_impact>(x, y, depth - 1);
    beam.father = this;
    lazer_impact = &beam;
    engine::Audio& a = engine::audio();
    snd = a.play(a.sound("snd_lazer"), 3, true, 0.065);
    // Paused at once, since step decides when the hum may be heard.
    if (snd) a.pause(snd);
}

void obj_lazer_gun::step() {
    full_edit_step();
    // The beam follows the gun wherever it is moved.
    if (obj_lazer_impact* b = lazer_impact.get()) {
        const double rot = body() ? body()->rotation() : -image_angle;
        b->start_beam_x = x;
        b->start_beam_y = y;
        // Physics rotation runs opposite to the drawn angle, so a body at rot 30 fires along -30.
        b->dir = -rot;
    }
    // Tenths from 0.5 to 1.5, picked anew each step; the impact's size and the beam's thickness
    // both take it, so both flicker.
    tremor = engine::irandom_range(5, 15) / 10.0;
    engine::Audio& a = engine::audio();
    // The hum is set once a frame: a gun culled in the well stays paused rather than resumed
    // and paused again in the same frame (a change the mixer hears each time).
    const bool culled = well_room(room()) && !visible;
    if (snd && culled) a.pause(snd);
    else if (snd && shot::sound_on()) turn_on ? a.resume(snd) : a.pause(snd);
    if (culled) {
        if (phys::Body* b = body()) b->set_enabled(false);
    }
    image_index = turn_on ? 1 : 0;
}

void obj_lazer_gun::draw() {
    if (turn_on && visible) {
        const double rot = body() ? body()->rotation() : -image_angle;
        // The distance serves as the horizontal scale and tremor as the vertical one. The beam is
        // drawn before the gun, so the gun covers its start.
        engine::gfx::sprite_ext(engine::sprites().get("spr_lazer_beam"), 0, x, y, dist_to_coll, tremor, -rot,
                                kBeamRed, 1);
    }
    draw_with_shadow();
    draw_goal_marks();
}

void obj_lazer_gun::room_end() {
    obj_data_obj_full_edit::room_end();
    if (!snd) return;
    // A persistent room brings the gun back and step can resume the paused hum; otherwise the
    // sound is ended.
    if (room().persistent()) engine::audio().pause(snd);
    else engine::audio().stop(snd);
}

void obj_lazer_gun::on_destroy() {
    // The impact is an instance of its own and would stay in the room without this.
    if (obj_lazer_impact* b = lazer_impact.get()) b->destroy();
    if (snd) engine::audio().stop(snd);
}

}  // namespace arcade
