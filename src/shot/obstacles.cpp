/*
 * Sets up fixed level pieces as static bodies with sprites and keeps their companion instances in
 * step with them. A spear table, a glass and a magnet each create helper instances in on_create,
 * hold them by reference and place them in step, after full_edit_step has run. Placement happens
 * on the first step and then only while editing or, for spears and magnet field, while a well
 * scene moves. Spears and field look back through father to copy whether the owner's body is
 * enabled. Owners destroy their helpers in on_destroy. What a coin does on contact is not decided
 * here.
 */
#include "shot/obstacles.h"

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/physics_glue.h"
#include "physics/body.h"
#include "shell/screen.h"
#include "shot/coin_effects.h"
#include "shot/seams.h"

namespace shot {

REGISTER_OBJECT(obj_spear);
REGISTER_OBJECT(obj_spear_table);
REGISTER_OBJECT(obj_green_element);
REGISTER_OBJECT(obj_glass_parts);
REGISTER_OBJECT(obj_glass_water);
REGISTER_OBJECT(obj_glass_start);
REGISTER_OBJECT(obj_magnet_field);
REGISTER_OBJECT(obj_magnet);
REGISTER_OBJECT(obj_walls);
REGISTER_OBJECT(obj_walls_2);
REGISTER_OBJECT(obj_walls_3);

namespace {

bool well_room(const engine::Instance& i) { return shell::is_well_room(i.room().name()); }

// Gives an instance a one-fixture static body. The offset is in the body's own frame, so it turns
// with the body. A sensor fixture reports overlaps but pushes nothing back.
phys::Body* static_box(engine::Instance& inst, double w, double h, engine::Vec2 offset, bool sensor) {
    phys::BodyDef d;
    d.kind = phys::BodyKind::static_body;
    phys::FixtureDef f;
    f.shape = phys::Shape::box(w, h, offset);
    f.sensor = sensor;
    d.fixtures = {f};
    return engine::create_body(inst, d);
}

}  // namespace

// Holding Space as well makes this false, so helper parts then stay where they are even though the
// editing mode is held.
bool editing_held() { return editing_mode_held() && !engine::game().input().key_down(engine::Key::Space); }

// True as soon as one camera mover or one well editor reports motion; a room with neither gives
// false.
bool scene_moving(engine::Room& r) {
    for (auto* cam : all_with<scene_mover_fields>(r, "well_cam_mover"))
        if (cam->move == 1) return true;
    for (auto* ed : all_with<scene_mover_fields>(r, "obj_well_editor_controller"))
        if (ed->slide_on == 1) return true;
    return false;
}

// ---------------------------------------------------------------- spears

void obj_spear::on_create() {
    sprite_index = engine::sprites().get("spr_spear");
    image_speed = 0;
    // The spear heads: the sprite's box above the table's origin.
    static_box(*this, 244, 90, {0, -83}, false);
}

void obj_spear::step() {
    // The spears take their table's place in the physics world.
    engine::Instance* f = father.get();
    if (!f) return;
    if (phys::Body* b = body()) {
        // A table without a body counts as enabled, so the spears stay solid in that case.
        const bool on = f->body() ? f->body()->enabled() : true;
        if (b->enabled() != on) b->set_enabled(on);
    }
}

void obj_spear::draw() {
    engine::Instance* f = father.get();
    // Spears hide together with their table; one whose table reference is empty still draws.
    if (f && !f->visible) return;
    shell::drawShadowViaShader(*this);
    draw_self();
}

void obj_spear_table::on_create() {
    obj_data_obj_full_edit::on_create();
    sprite_index = engine::sprites().get("spr_spear_table");
    image_speed = 0;
    make_static_body(300, 80);
    // One depth step further back than the table, so the table is drawn over the spears.
    auto& s = room().create<obj_spear>(x, y, depth + 1);
    s.father = this;
    s.image_angle = image_angle;
    spear = &s;
}

// Copies the table's position, angle and scale to the spears, then moves their body. Body rotation
// has the opposite sign to image_angle: a table at -270 gives its spears a rotation of 270. The
// scale reaches only the sprite; the body keeps its size.
void obj_spear_table::place_spears() {
    obj_spear* s = spear.get();
    if (!s) return;
    s->x = x, s->y = y, s->image_angle = image_angle;
    s->image_xscale = image_xscale, s->image_yscale = image_yscale;
    if (phys::Body* b = s->body()) b->set_transform({x, y}, -image_angle);
}

void obj_spear_table::step() {
    full_edit_step();
    if (phys::Body* b = body()) b->set_transform({x, y}, -image_angle);
    // The spears are put on the table once; afterwards only a moving editor
    // or well scene takes them along, so in play they keep still.
    if (start || editing_held() || (well_room(*this) && scene_moving(room()))) place_spears();
    start = 0;
}

void obj_spear_table::draw() {
    draw_with_shadow();
    draw_goal_marks();
}

void obj_spear_table::on_destroy() {
    if (obj_spear* s = spear.get()) s->destroy();
}

// ---------------------------------------------------------------- green element

void obj_green_element::on_create() {
    obj_data_obj_full_edit::on_create();
    sprite_index = engine::sprites().get("spr_green_element");
    image_speed = 0;
    make_static_body(200, 60, {}, 0.9);
}

void obj_green_element::step() { full_edit_step(); }

void obj_green_element::draw() {
    draw_with_shadow();
    draw_goal_marks();
}

// ---------------------------------------------------------------- glass of water

void obj_glass_start::on_create() {
    obj_data_obj_full_edit::on_create();
    sprite_index = engine::sprites().get("spr_glass_water");
    image_speed = 0;
    // The glass's base; the panes and the water are bodies of their own.
    make_static_body(190, 28, {0, 79.94});
    engine::Room& r = room();
    auto& right = r.create<obj_glass_parts>(x + 128, y, -1);
    auto& left = r.create<obj_glass_parts>(x - 128, y, -1);
    auto& w = r.create<obj_glass_water>(x, y - 16, -1);
    // The part classes make no body themselves, so it is built here. Both panes start flat and get
    // their slant in place_parts. The water is a sensor, so a coin can enter it.
    static_box(right, 180, 14, {}, false);
    static_box(left, 180, 14, {}, false);
    static_box(w, 200, 110, {}, true);
    pane_right = &right;
    pane_left = &left;
    water = &w;
}

// Puts the panes 128 to either side and the water 16 above the origin. With the glass at rotation
// 0 the right pane's body gets -60 and the left one's -120, so their image angles are 60 and 120.
// The water is always level, whatever the glass's angle.
void obj_glass_start::place_parts() {
    const double rot = body() ? body()->rotation() : -image_angle;
    auto put = [](engine::Instance* i, double px, double py, double prot) {
        if (!i) return;
        i->x = px, i->y = py, i->image_angle = -prot;
        if (phys::Body* b = i->body()) b->set_transform({px, py}, prot);
    };
    put(pane_right.get(), x + 128, y, rot - 60);
    put(pane_left.get(), x - 128, y, rot - 120);
    put(water.get(), x, y - 16, 0);
}

void obj_glass_start::step() {
    full_edit_step();
    // The first step is needed even if nothing moves, since on_create leaves the panes unslanted.
    if (first_frame || editing_held()) place_parts();
    first_frame = 0;
}

void obj_glass_start::draw() {
    draw_with_shadow();
    draw_goal_marks();
}

// A part may already be gone, so each reference is tested before it is destroyed.
void obj_glass_start::on_destroy() {
    for (engine::Instance* i : {static_cast<engine::Instance*>(pane_left.get()),
                                static_cast<engine::Instance*>(pane_right.get()),
                                static_cast<engine::Instance*>(water.get())})
        if (i) i->destroy();
}

// ---------------------------------------------------------------- magnet

void obj_magnet_field::on_create() {
    sprite_index = engine::sprites().get("spr_magnet_field");
    image_speed = 0;
    phys::BodyDef d;
    d.kind = phys::BodyKind::static_body;
    phys::FixtureDef f;
    // A sensor circle of radius 246: coins pass through it instead of bouncing off its edge.
    f.shape = phys::Shape::circle(246);
    f.sensor = true;
    d.fixtures = {f};
    engine::create_body(*this, d);
}

void obj_magnet_field::step() {
    // In and out of the physics world with its magnet (a magnet culled in the well).
    engine::Instance* f = father.get();
    phys::Body* b = body();
    if (!f || !b) return;
    const bool on = f->body() ? f->body()->enabled() : true;
    if (b->enabled() != on) b->set_enabled(on);
}

// The field is drawn only in the two editors; in other rooms it still acts through its body,
// unseen.
void obj_magnet_field::draw() {
    const std::string& r = room().name();
    if (r == "room_level_editor" || r == "room_well_editor") draw_self();
}

void obj_magnet::on_create() {
    obj_data_obj_full_edit::on_create();
    interactive = 1;
    sprite_index = engine::sprites().get("spr_magnet");
    image_speed = 0;
    make_static_body(130, 110);
    engine::Audio& a = engine::audio();
    hum = a.play(a.sound("snd_magnet"), 3, true, 0.045);
    // Started and paused at once, so that step has a playing sound to resume when the magnet is
    // on.
    if (hum) a.pause(hum);
    auto& f = room().create<obj_magnet_field>(x, y, depth + 1);
    f.father = this;
    field = &f;
}

// Unlike the spears, the field does not take its owner's scale, so scaling a magnet leaves its
// reach unchanged.
void obj_magnet::place_field() {
    obj_magnet_field* f = field.get();
    if (!f) return;
    f->x = x, f->y = y, f->image_angle = image_angle;
    if (phys::Body* b = f->body()) b->set_transform({x, y}, -image_angle);
}

void obj_magnet::step() {
    full_edit_step();
    engine::Room& r = room();
    engine::Audio& a = engine::audio();
    if (first_frame || editing_held() || (well_room(*this) && scene_moving(r))) place_field();
    first_frame = 0;
    // The hum is set once a frame: a magnet culled in the well stays paused rather than
    // resumed and paused again in the same frame (a change the mixer hears each time).
    const bool culled = well_room(*this) && !visible;
    // Culling pauses the hum whatever the sound setting. Otherwise turn_on decides, and with sound
    // off the hum is left in its present state.
    if (hum && culled) a.pause(hum);
    else if (hum && sound_on()) turn_on ? a.resume(hum) : a.pause(hum);
    if (turn_on) {
        // Switching off destroys the field, so switching on again has to build a new one and place
        // it at once, as the first-frame placement is long past.
        if (!field) {
            auto& f = r.create<obj_magnet_field>(x, y, depth + 1);
            f.father = this;
            f.image_angle = image_angle;
            field = &f;
            place_field();
        }
    } else {
        if (obj_magnet_field* f = field.get()) f->destroy();
        field.reset();
    }
    if (culled) {
        // The field is not touched here: its own step sees the disabled body and disables itself
        // to match.
        if (phys::Body* b = body()) b->set_enabled(false);
    }
}

void obj_magnet::draw() {
    draw_with_shadow();
    draw_goal_marks();
}

void obj_magnet::room_end() {
    obj_data_obj_full_edit::room_end();
    if (!hum) return;
    // A persistent room can be entered again, so the hum is kept for step to resume; otherwise it
    // ends with the room.
    if (room().persistent()) engine::audio().pause(hum);
    else engine::audio().stop(hum);
}

void obj_magnet::on_destroy() {
    if (obj_magnet_field* f = field.get()) f->destroy();
    if (hum) engine::audio().stop(hum);
}

// ---------------------------------------------------------------- walls

void obj_walls::on_create() {
    obj_data_obj_full_edit::on_create();
    sprite_index = engine::sprites().get("spr_walls");
    image_speed = 0;
    // The beam lies flat; the level tables stand it up (a rotation of -270 or about -81).
    make_static_body(400, 60);
}

void obj_walls_2::on_create() {
    // Calls the base of obj_walls rather than obj_walls itself, which would first set up the
    // beam's sprite and body. Step and draw are still inherited from obj_walls.
    obj_data_obj_full_edit::on_create();
    sprite_index = engine::sprites().get("spr_walls_2");
    image_speed = 0;
    make_static_body(400, 60, {}, 0.6);
}

void obj_walls_3::on_create() {
    obj_data_obj_full_edit::on_create();
    sprite_index = engine::sprites().get("spr_walls_3");
    image_speed = 0;
    make_static_body(200, 200, {}, 0.3);
}

}  // namespace shot
