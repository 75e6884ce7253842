/*
 * Gives the pick-ups their bob, a sensor body that follows it, and the rising label shown after
 * collection. Each step runs the bob first and then moves the body to the drawn position, so
 * touches match what is seen. Once draw_plus_coin is 1, the step raises and fades the label, then
 * either destroys the pick-up or makes it collectable again, depending on the room. The derived
 * kinds choose their sprite before calling the base on_create.
 */
#include "arcade/pickups.h"

#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/physics_glue.h"
#include "physics/body.h"
#include "shell/screen.h"

namespace arcade {

REGISTER_OBJECT(obj_pick_up_item);
REGISTER_OBJECT(obj_pick_up_arcade_coin);
REGISTER_OBJECT(obj_pick_up_arcade_star);
REGISTER_OBJECT(obj_pick_up_well_try_coin);

namespace gfx = engine::gfx;

namespace {

constexpr double kSensorRadius = 42;   // px at scale 1

bool well_room(const std::string& r) { return shell::is_well_room(r); }

bool destroys_when_risen(const std::string& r) { return r == "room_arkade_stage" || well_room(r); }

}  // namespace

void obj_pick_up_item::on_create() {
    if (sprite_index == engine::no_sprite) sprite_index = engine::sprites().get("spr_pick_up_star");
    image_speed = 0;
    st_x = x, st_y = y;
    nmb = 0;
    // Counts the others of exactly this type, derived kinds excluded: with two already in the
    // room, the new one gets nmb 2.
    for (engine::Instance* i : room().instances())
        if (&i->type() == &type() && i != this) ++nmb;
    if (room().physics()) {
        phys::BodyDef d;
        d.kind = phys::BodyKind::kinematic;
        phys::FixtureDef f;
        // The radius shrinks with the bob scale: 42 * 0.7 = 29.4 px for the arcade coin.
        f.shape = phys::Shape::circle(kSensorRadius * bob_scale());
        f.sensor = true;
        d.fixtures = {f};
        engine::create_body(*this, d);
    }
}

void obj_pick_up_item::bob() {
    engine::Sequence* s = pick_up_st.get();
    // At playhead 0 the current position becomes the base, so a sequence created later starts
    // there and not at a displaced point of the bob.
    if (s && s->playhead() == 0) st_x = x, st_y = y;
    if (!s) {
        const std::string layer = room().has_layer("Instances") ? "Instances" : "";
        s = engine::sequence_create(layer, st_x, st_y, kBobSequence);
        if (s) {
            s->set_scale(bob_scale(), bob_scale());
            s->bind("item", *this);
            pick_up_st = s;
        }
    }
}

void obj_pick_up_item::step() {
    engine::Room& r = room();
    bob();
    if (body()) body()->set_transform({x, y}, 0);
    if (well_room(r.name())) {
        const engine::View& v = r.view;
        // In the well, a pick-up more than 300 px above or below the view is hidden and its body
        // disabled.
        const bool near = y > v.y - 300 && y < v.bottom() + 300;
        visible = near;
        if (body()) body()->set_enabled(near);
    }
    if (draw_plus_coin == 1) {
        y_new -= 3;
        // The fade from 1 takes about 100 steps, in which the label climbs about 300 px.
        alpha_new -= 0.01;
        if (alpha_new <= 0) {
            draw_plus_coin = 0;
            if (destroys_when_risen(r.name())) {
                destroy();
                return;
            }
            // The editors: visible and collectable again.
            alpha_new = 1;
            image_alpha = 1;
            col = 0;
        }
    }
}

void obj_pick_up_item::draw() {
    draw_self();
    if (draw_plus_coin != 1) return;
    plus.set("+" + std::to_string(int(pick_up_count)), 48, 6);
    plus.draw(x, y_new - sprite_height() + 10, 1, 1, 0, engine::colors::white, alpha_new);
    gfx::sprite_ext(sprite_index, 0, x, y_new, image_xscale, image_yscale, 0, engine::colors::white, alpha_new);
}

void obj_pick_up_item::room_end() {
    // A persistent room keeps its sequence for the return; on_clean_up ends it with the pick-up.
    if (!room().persistent()) engine::sequence_destroy(pick_up_st.get());
}

void obj_pick_up_item::on_clean_up() { engine::sequence_destroy(pick_up_st.get()); }

void obj_pick_up_item::dump_fields(nlohmann::json& j) const {
    j["nmb"] = nmb;
    j["col"] = col;
}

void obj_pick_up_arcade_coin::on_create() {
    sprite_index = engine::sprites().get("spr_pick_up_coin");
    image_xscale = image_yscale = 0.7;
    obj_pick_up_item::on_create();
}

// Leaves out the "+n" label, though the inherited step still runs its countdown.
void obj_pick_up_arcade_coin::draw() { draw_self(); }

void obj_pick_up_arcade_star::on_create() {
    sprite_index = engine::sprites().get("spr_pick_up_star");
    obj_pick_up_item::on_create();
}

void obj_pick_up_well_try_coin::on_create() {
    sprite_index = engine::sprites().get("spr_pick_up_try_coin");
    obj_pick_up_item::on_create();
}

}  // namespace arcade
