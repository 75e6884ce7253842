/*
 * Runs the bubbles, their burst, the emitter that supplies them and a solid flip shelf. An emitter
 * holds a reference to its bubble and makes another once that reference is empty. The bubble
 * drifts without gravity, rises while it carries a coin, and pops at the room's margin, after
 * carrying too long or on certain contacts. Its destruction creates a separate burst object, which
 * lives on until its particles are gone.
 */
#include "arcade/props/bubble.h"

#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/physics_glue.h"
#include "physics/body.h"
#include "shot/coin.h"
#include "shot/coin_effects.h"
#include "shot/tuning.h"

namespace arcade {

REGISTER_OBJECT(obj_bubble);
REGISTER_OBJECT(obj_bubble_pop);
REGISTER_OBJECT(obj_bubble_emit);
REGISTER_OBJECT(obj_flip_polka);

namespace {

constexpr double kBubbleRadius = 60;
constexpr double kMargin = 100;

// The coin this bubble carries: a flying coin at its centre.
bool carrying(const engine::Room& r, const engine::Instance& bubble) {
    bool yes = false;
    r.each_of<shot::obj_n_coin>([&](shot::obj_n_coin& c) {
        // The coin must be less than 20 px from the centre, well inside the 60 px radius, so one
        // that only touches the rim is not carried. Ghost coins do not count.
        if (!yes && c.shot_done && !c.ghost_coin && engine::point_distance(c.x, c.y, bubble.x, bubble.y) < 20)
            yes = true;
    });
    return yes;
}

}  // namespace

// ---------------------------------------------------------------- bubble

void obj_bubble::on_create() {
    obj_data_obj_full_edit::on_create();
    obj_ind = "bub";
    sprite_index = engine::sprites().get("spr_bubble");
    image_speed = 0;
    image_index = 0;
    phys::BodyDef d;
    d.kind = phys::BodyKind::dynamic;
    d.gravity_scale = 0;
    d.linear_damping = 1.5;
    phys::FixtureDef f;
    f.shape = phys::Shape::circle(kBubbleRadius);
    f.sensor = true;
    f.density = 100;   // about 110 kg: the fans' push is tuned on it
    d.fixtures = {f};
    engine::create_body(*this, d);
}

void obj_bubble::step() {
    full_edit_step();
    if (!alive()) return;
    engine::Room& r = room();
    phys::Body* b = body();
    const engine::Vec2 p = b ? b->position() : engine::Vec2{x, y};
    // Both coordinates must lie strictly inside the margin: in a room 1000 wide, x = 100 pops the
    // bubble and x = 101 does not.
    if (!(p.x > kMargin && p.x < r.width() - kMargin && p.y > kMargin && p.y < r.height() - kMargin)) {
        pop();
        return;
    }
    // Carrying a coin it rises, and lets the coin go in the end.
    if (carrying(r, *this)) {
        // Counts consecutive carrying steps, since losing the coin resets it. The increment comes
        // before the test, so a limit of 60 would pop on the 61st step.
        if (++carry > shot::tuning::kBubbleCarryFrames) {
            pop();
            return;
        }
        // Only the vertical speed is replaced, so a sideways push still acts; setting it every
        // step keeps damping from slowing the rise.
        if (b) b->set_linear_velocity({b->linear_velocity().x, -shot::tuning::kBubbleRise});
    } else {
        carry = 0;
    }
    // It turns slowly clockwise.
    if (b) {
        // The angle stays below 360: 359.95 becomes 360.05 and wraps to 0.05. A full turn takes
        // 3600 steps.
        double rot = b->rotation() + 0.1;
        if (rot >= 360) rot -= 360;
        b->set_transform(b->position(), rot);
    }
}

void obj_bubble::on_collision(engine::Instance& other, const engine::Contact&) {
    // A bubble already popped can still be handed another contact, which must not pop it again.
    if (!alive()) return;
    if (other.is("obj_spear") || other.is("obj_green_element")) pop();
}

void obj_bubble::pop() {
    if (!alive()) return;
    destroy();
}

void obj_bubble::on_destroy() {
    // The burst and sound sit here and not in pop(), so they also follow a destruction that did
    // not go through it.
    room().create<obj_bubble_pop>(x, y, depth - 1);
    shot::play_sound("snd_bubble_pop", 0.4);
}

void obj_bubble::draw() {
    // The wobble: one axis stretches and comes back over 120 frames, then the other.
    sc_imp -= sc_step;
    if (sc_x) image_xscale += sc_imp;
    else image_yscale += sc_imp;
    // The increments fall from just under +sc_imp_start to -sc_imp_start. Measured in sc_step, a
    // start of 3 adds 2, 1, 0, -1, -2, -3, which leaves the axis slightly below 1; the reset to 1
    // removes that remainder before the axes swap.
    if (sc_imp <= -sc_imp_start) {
        sc_imp = sc_imp_start;
        image_xscale = image_yscale = 1;
        sc_x = 1 - sc_x;
        sc_y = 1 - sc_y;
    }
    obj_data_obj_full_edit::draw();
    // Frame 1 goes over the base drawing at angle 0, so it stays upright while the body turns, yet
    // follows the wobble.
    engine::gfx::sprite_ext(sprite_index, 1, x, y, image_xscale, image_yscale, 0, image_blend, image_alpha);
}

void obj_bubble::dump_fields(nlohmann::json& j) const {
    obj_data_obj_full_edit::dump_fields(j);
    j["carry"] = carry;
}

// ---------------------------------------------------------------- its pop

void obj_bubble_pop::on_create() {
    // Droplets burst out; each leaves a small ring that rises and fades.
    auto ring = engine::part_type_create();
    ring->set_shape(engine::PartShape::Ring)
        .set_size(0.08, 0.14)
        .set_color(engine::Color::rgb(220, 250, 255), engine::Color::rgb(80, 220, 255), engine::Color::rgb(40, 110, 255))
        .set_alpha(0.9, 0.6, 0)
        .set_speed(1, 1)
        .set_direction(90, 90, 0, 8)
        .set_life(60, 60);
    auto drop = engine::part_type_create();
    // The ring type has to exist first, because each droplet names it as what it leaves on death.
    // The longest chain is 50 + 60 = 110 steps.
    drop->set_shape(engine::PartShape::Disk)
        .set_size(0.08, 0.16)
        .set_color(engine::Color::rgb(210, 250, 255), engine::Color::rgb(40, 120, 255))
        .set_alpha(0, 0.9, 0)
        .set_speed(5, 8)
        .set_direction(0, 359)
        .set_life(20, 50)
        .set_death(1, ring);
    sys_ = engine::part_system_create(depth);
    if (engine::ParticleSystem* ps = sys_.get()) ps->burst(x, y, drop, 50);
}

void obj_bubble_pop::step() {
    // Gone once its droplets and rings have died out.
    if (++age_ > 2 && engine::particle_count(sys_.get()) == 0) destroy();
}

void obj_bubble_pop::room_end() {
    // In a persistent room the object outlasts the room's end, so its particles are cleared here;
    // the empty system then lets step() destroy it. Otherwise on_clean_up releases the system.
    if (!room().persistent()) return;
    if (engine::ParticleSystem* ps = sys_.get()) ps->clear();
}

void obj_bubble_pop::on_clean_up() {
    if (engine::ParticleSystem* ps = sys_.get()) engine::part_system_destroy(ps);
    sys_.reset();
}

// ---------------------------------------------------------------- emitter

void obj_bubble_emit::on_create() {
    obj_data_obj_full_edit::on_create();
    sprite_index = engine::sprites().get("spr_bubble_emit");
    image_speed = 0;
    // The stand under the ring is solid; the ring is where the bubble sits.
    make_static_body(72, 16, {0, 50});
}

void obj_bubble_emit::step() {
    full_edit_step();
    // The reference starts empty, so the first bubble comes on the first step, and later ones only
    // after the previous bubble is gone. An emitter thus has one bubble at a time, and made counts
    // the first one too.
    if (!bub) {
        auto& b = room().create<obj_bubble>(x, y, depth);
        if (phys::Body* body = b.body()) body->set_transform({x, y}, 0);
        bub = &b;
        ++made;
    }
}

void obj_bubble_emit::draw() {
    draw_with_shadow();
    draw_goal_marks();
}

void obj_bubble_emit::dump_fields(nlohmann::json& j) const {
    obj_data_obj_full_edit::dump_fields(j);
    j["made"] = made;
}

// ---------------------------------------------------------------- flip shelf

void obj_flip_polka::on_create() {
    obj_data_obj_full_edit::on_create();
    sprite_index = engine::sprites().get("spr_flip_polka");
    image_speed = 0;
    make_static_body(296, 36);
}

void obj_flip_polka::draw() {
    // The goal marks are drawn second so that they lie over the shelf and its shadow.
    draw_with_shadow();
    draw_goal_marks();
}

}  // namespace arcade
