/*
 * Turns one level prop into three pushing air beams. The fan creates the beam objects, aims them
 * and settles each step whether it blows. Each beam reads that through its father reference, asks
 * march_beam where it ends, throws a puff along the way and applies a force to a coin or bubble
 * met there. Until its first aim a beam has a zero range vector, so the fan aims in its first
 * step. One sound handle serves the fan for its whole life.
 */
#include "arcade/props/fan.h"

#include "arcade/props/beam.h"
#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/room.h"
#include "physics/body.h"
#include "shot/coin.h"
#include "shot/coin_effects.h"
#include "shot/obstacles.h"
#include "shot/tuning.h"

namespace arcade {

REGISTER_OBJECT(obj_fan_impact);
REGISTER_OBJECT(obj_fan);

namespace {

bool editor_room(const engine::Room& r) { return r.name() == "room_level_editor" || r.name() == "room_well_editor"; }

}  // namespace

// In the well only the range left beyond the hit counts, with the vertical part weighted more: a
// beam aimed straight down that meets a coin after 150 of its 550 px leaves (0, 400) and gives (0,
// 5200). Elsewhere the end point's room coordinates are added, so the result also depends on where
// the fan stands.
engine::Vec2 fan_coin_force(bool well, engine::Vec2 e, engine::Vec2 r) {
    if (well) return {9 * r.x, 13 * r.y};
    return {e.x + 9 * r.x, e.y + 9 * r.y};
}

engine::Vec2 fan_bubble_force(engine::Vec2 e, engine::Vec2 r) { return {e.x + 60 * r.x, e.y + 60 * r.y}; }

// ---------------------------------------------------------------- one beam

void obj_fan_impact::on_create() {
    sprite_index = engine::sprites().get("spr_fan_impact");
    image_speed = 0;
    // The air: small light-blue puffs thrown about along the beam.
    air_ = engine::part_type_create();
    air_->set_shape(engine::PartShape::Disk)
        .set_size(0.08, 0.16)
        .set_color(engine::Color::rgb(200, 235, 255), engine::Color::rgb(150, 210, 255))
        .set_alpha(0.7, 0)
        .set_speed(10, 15, -0.5)
        .set_direction(0, 359)
        .set_gravity(0.2, 270)
        .set_life(10, 20);
    sys_ = engine::part_system_create(depth);
    if (engine::ParticleSystem* ps = sys_.get()) emitter_ = ps->emitter_create();
}

void obj_fan_impact::aim(double ox, double oy, double direction) {
    start_beam_x = ox, start_beam_y = oy;
    dir = direction;
    x_max = engine::lengthdir_x(max_dis, dir);
    y_max = engine::lengthdir_y(max_dis, dir);
}

void obj_fan_impact::step() {
    obj_fan* fan = father.get();
    if (!fan) return;
    visible = fan->visible;
    if (!fan->visible) return;
    if (!fan->blowing()) {
        visible = false;
        return;
    }
    engine::Room& r = room();
    const engine::Vec2 origin{start_beam_x, start_beam_y};
    const BeamHit h = march_beam(r, *fan, origin, dir, 30, max_dis);
    dist_to_coll = h.dist;
    points_tested = h.points;
    coll = h.kind != BeamHit::nothing;
    coin = h.kind == BeamHit::coin;
    x = h.point.x, y = h.point.y;

    if (engine::ParticleSystem* ps = sys_.get()) {
        ps->emitter_region(emitter_, origin.x, h.point.x, origin.y, h.point.y, engine::EmitterShape::Line,
                           engine::EmitterDistribution::Gaussian);
        ps->emitter_burst(emitter_, air_, 1);
    }

    const engine::Vec2 end{origin.x + x_max, origin.y + y_max};
    // What is left of the range past the hit: the full vector at the beam's origin, zero at 550
    // px, so this share of the push is strongest close up.
    const engine::Vec2 rem{x_max - (h.point.x - origin.x), y_max - (h.point.y - origin.y)};
    if (h.kind == BeamHit::coin && h.what) {
        const bool well = well_room(r);
        const engine::Vec2 F = fan_coin_force(well, end, rem);
        if (well) f = F.x, ff = F.y;
        else sf = F.x, sff = F.y;
        if (phys::Body* b = h.what->body())
            b->apply_force(h.point, {F.x * shot::tuning::kFanCoinForce, F.y * shot::tuning::kFanCoinForce});
    } else if (h.kind == BeamHit::object && h.what) {
        // The cast is unchecked and relies on march_beam reporting only full-edit props as
        // BeamHit::object.
        auto* o = static_cast<shot::obj_data_obj_full_edit*>(h.what);
        if (o->obj_ind == "bub") {
            const engine::Vec2 F = fan_bubble_force(end, rem);
            force_pointx = F.x, force_pointy = F.y;
            if (phys::Body* b = o->body())
                b->apply_force(h.point, {F.x * shot::tuning::kFanBubbleForce, F.y * shot::tuning::kFanBubbleForce});
        }
    }
    image_xscale = image_yscale = fan->tremor;
}

void obj_fan_impact::draw() {
    // The markers show the editors where the beam ends and how a bubble is pushed.
    if (!editor_room(room()) || !visible) return;
    engine::gfx::sprite_ext(sprite_index, 0, x, y, 1, 1, 0, engine::colors::white, 1);
    engine::gfx::sprite_ext(sprite_index, 1, force_pointx, force_pointy, 1, 1, 0, engine::colors::white, 1);
}

void obj_fan_impact::room_end() {
    engine::ParticleSystem* ps = sys_.get();
    if (!ps) return;
    // A persistent room keeps the beam and its particle system, so only the puffs in flight are
    // dropped; the system itself goes in on_clean_up.
    if (room().persistent()) ps->clear();
}

void obj_fan_impact::on_clean_up() {
    if (engine::ParticleSystem* ps = sys_.get()) engine::part_system_destroy(ps);
    sys_.reset();
}

void obj_fan_impact::dump_fields(nlohmann::json& j) const {
    j["dist_to_coll"] = dist_to_coll;
    j["coll"] = coll;
    j["coin"] = coin;
    j["points"] = points_tested;
}

// ---------------------------------------------------------------- the fan

void obj_fan::on_create() {
    obj_data_obj_full_edit::on_create();
    interactive = 1;
    switcible = 0;
    sprite_index = engine::sprites().get("spr_fan");
    image_speed = 0;
    make_static_body(170, 170);
    engine::Room& r = room();
    for (engine::Ref<obj_fan_impact>* slot : {&fan_field, &fan_field2, &fan_field3}) {
        auto& beam = r.create<obj_fan_impact>(x, y, depth - 1);
        beam.father = this;
        *slot = &beam;
    }
    engine::Audio& a = engine::audio();
    // Started once and paused at once, so step only has to resume or pause this handle.
    snd = a.play(a.sound("snd_fan"), 3, true, 0.075);
    if (snd) a.pause(snd);
}

// The body's rotation is the negated drawn angle, so both sources give the same facing. With the
// fan at x 400 and rot 0 the origins are at 400, 485 and 305, and the 5 degree lean carries each
// side beam about 48 px further out over its 550 px.
void obj_fan::aim_beams() {
    const double rot = body() ? body()->rotation() : -image_angle;
    const double face = -rot;
    if (obj_fan_impact* b = fan_field.get()) b->aim(x, y, face - 90);
    if (obj_fan_impact* b = fan_field2.get())
        b->aim(x + engine::lengthdir_x(85, face), y + engine::lengthdir_y(85, face), face - 85);
    if (obj_fan_impact* b = fan_field3.get())
        b->aim(x - engine::lengthdir_x(95, face), y - engine::lengthdir_y(95, face), face - 95);
}

void obj_fan::step() {
    full_edit_step();
    engine::Room& r = room();
    // Between these cases the beams keep their last aim, so code that moves a fan at another time
    // must call aim_beams itself.
    if (start || shot::editing_held() || (well_room(r) && shot::scene_moving(r))) aim_beams();
    start = 0;
    // A fan culled in the well counts as off for the frame.
    blowing_ = turn_on && visible;
    engine::Audio& a = engine::audio();
    if (blowing_) {
        if (snd && shot::sound_on()) a.resume(snd);
        image_speed = 1;
    } else {
        // Hiding the fan pauses the hum even with sound turned off.
        if (snd && (shot::sound_on() || !visible)) a.pause(snd);
        image_speed = 0;
    }
}

void obj_fan::draw() {
    draw_with_shadow();
    draw_goal_marks();
}

void obj_fan::room_end() {
    obj_data_obj_full_edit::room_end();
    if (!snd) return;
    // In a persistent room the handle is kept, so that step can resume the hum on return.
    if (room().persistent()) engine::audio().pause(snd);
    else engine::audio().stop(snd);
}

void obj_fan::on_destroy() {
    for (engine::Ref<obj_fan_impact>* slot : {&fan_field, &fan_field2, &fan_field3})
        if (obj_fan_impact* b = slot->get()) b->destroy();
    if (snd) engine::audio().stop(snd);
}

}  // namespace arcade
