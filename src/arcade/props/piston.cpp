#include "arcade/props/piston.h"

#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "engine/physics_glue.h"
#include "physics/body.h"
#include "shot/coin.h"
#include "shot/obstacles.h"
#include "shot/level_base.h"
#include "shot/tuning.h"

namespace arcade {

REGISTER_OBJECT(obj_porshen_field);
REGISTER_OBJECT(obj_porshen);

namespace {

// The plate's body: the picture's box (200 x 120 about its centre).
constexpr double kPlateW = 190, kPlateH = 116;
// Heavy, about nine coins: a coin shot into its underside barely lifts
// it, and a kick with nothing on it throws it only a little higher than
// one with a coin on it (at a coin's mass it flew out of the room's top).
constexpr double kPlateDensity = 1000;
// The plate's top is slippery and falls 20 px from its left end to its
// right (6 degrees): a coin cannot rest on it, and each kick sends a coin
// some 25 px to the right, so it falls off within about eight kicks (12 s).
// Flat and rough, a coin that landed on it was kicked straight up for ever
// and its turn never ended.
constexpr double kTilt = 20;

}  // namespace

// ---------------------------------------------------------------- sensor

void obj_porshen_field::on_create() {
    sprite_index = engine::sprites().get("spr_porshen_field");
    image_speed = 0;
    phys::BodyDef d;
    d.kind = phys::BodyKind::static_body;
    // The sensor strip over the plate's top, where a coin lands.
    phys::FixtureDef s;
    s.shape = phys::Shape::box(kPlateW - 20, 24, {0, -kPlateH / 2 - 8});
    s.sensor = true;
    // The stop under the plate: only the plate meets it.
    phys::FixtureDef stop;
    // 1.5 px lower: the solver keeps that gap between resting shapes.
    stop.shape = phys::Shape::box(kPlateW, 20, {0, kPlateH / 2 + 10 + 1.5});
    stop.category = kPistonStopBit;
    stop.mask = kPistonPlateBit;
    stop.friction = 0;
    d.fixtures = {s, stop};
    engine::create_body(*this, d);
}

void obj_porshen_field::place(double hx, double hy) {
    x = hx, y = hy;
    image_angle = 0;
    if (phys::Body* b = body()) b->set_transform({hx, hy}, 0);
}

void obj_porshen_field::on_collision(engine::Instance& other, const engine::Contact&) {
    if (dynamic_cast<shot::obj_n_coin*>(&other)) sensor = 1;
}

void obj_porshen_field::draw() {
    if (room().name() == "room_level_editor") draw_self();
}

// ---------------------------------------------------------------- piston

void obj_porshen::on_create() {
    obj_data_obj_full_edit::on_create();
    sprite_index = engine::sprites().get("spr_porshen");
    image_speed = 0;
    phys::BodyDef d;
    d.kind = phys::BodyKind::dynamic;
    d.fixed_rotation = true;
    d.bullet = true;   // the kick is fast: it must not pass through the coin on it
    phys::FixtureDef f;
    f.shape = phys::Shape::polygon({{-kPlateW / 2, kPlateH / 2}, {kPlateW / 2, kPlateH / 2}, {kPlateW / 2, -kPlateH / 2},
                                    {-kPlateW / 2, -kPlateH / 2 - kTilt}});
    f.density = kPlateDensity;
    f.friction = 0;
    f.category = kPistonPlateBit;
    d.fixtures = {f};
    engine::create_body(*this, d);
    auto& s = room().create<obj_porshen_field>(x, y, -5);
    porshen_field = &s;
}

void obj_porshen::step() {
    full_edit_step();
    phys::Body* b = body();
    if (!b || !b->enabled()) return;
    const engine::Input& in = game().input();
    obj_porshen_field* s = porshen_field.get();
    if (s && (start || shot::editing_held())) s->place(st_ob_editX, st_ob_editY);
    start = 0;
    // Upright, on its home line.
    const engine::Vec2 p = b->position();
    if (std::fabs(p.x - st_ob_editX) > 0.01 || std::fabs(b->rotation()) > 0.01) b->set_transform({st_ob_editX, p.y}, 0);
    const engine::Vec2 v = b->linear_velocity();
    if (v.x != 0) b->set_linear_velocity({0, v.y});
    x = st_ob_editX;
    image_angle = 0;
    // At home (within 5 px above it, or lower): a coin on the sensor is kicked.
    if (s && p.y >= st_ob_editY - 5 && !shot::editing_mode_held()) {
        if (s->sensor && !in.key_down(engine::Key::Space)) {
            s->sensor = 0;
            engine::log_line("sens");
            ++kicks;
            b->apply_impulse(b->center(), {0, -18000 * shot::tuning::kPistonKick});
        } else {
            s->sensor = 0;
        }
    }
}

// Lifted off its home, the piston is drawn in three bands of its picture:
// the base stays on the home, the plate rides the body, and the coil
// between them stretches (the body itself is the plate's box).
void obj_porshen::draw() {
    const engine::Sprite* spr = engine::sprites().at(sprite_index);
    const double lift = st_ob_editY - y;
    if (!spr || lift <= 0.5) {
        draw_with_shadow();
        draw_goal_marks();
        return;
    }
    namespace gfx = engine::gfx;
    // Bands of the 200 x 120 picture, in its own units: plate, coil, base.
    constexpr double kPlateBottom = 40, kCoilTop = 38, kCoilBottom = 98, kBaseTop = 94;
    const double left = x - spr->xorig, top = y - spr->yorig, home_top = st_ob_editY - spr->yorig;
    const double coil_scale = (home_top + kCoilBottom - (top + kCoilTop)) / (kCoilBottom - kCoilTop);
    auto bands = [&](double dx, double dy, engine::Color tint, double a, gfx::Variant v) {
        gfx::sprite_part_ext(sprite_index, 0, 0, kBaseTop, spr->width, spr->height - kBaseTop, left + dx,
                             home_top + kBaseTop + dy, 1, 1, tint, a, v);
        gfx::sprite_part_ext(sprite_index, 0, 0, kCoilTop, spr->width, kCoilBottom - kCoilTop, left + dx,
                             top + kCoilTop + dy, 1, coil_scale, tint, a, v);
        gfx::sprite_part_ext(sprite_index, 0, 0, 0, spr->width, kPlateBottom, left + dx, top + dy, 1, 1, tint, a, v);
    };
    bands(-10, 5, engine::colors::black, 0.35 * image_alpha, gfx::Variant::Silhouette);
    bands(0, 0, image_blend, image_alpha, gfx::Variant::Normal);
    draw_goal_marks();
}

void obj_porshen::on_destroy() {
    if (obj_porshen_field* s = porshen_field.get()) s->destroy();
}

void obj_porshen::dump_fields(nlohmann::json& j) const {
    obj_data_obj_full_edit::dump_fields(j);
    j["kicks"] = kicks;
    j["height"] = st_ob_editY - y;
}

}  // namespace arcade
