#include "shot/level_base.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "engine/physics_glue.h"
#include "shell/globals.h"
#include "shell/screen.h"
#include "shot/coin.h"
#include "shot/hand.h"
#include "shot/table.h"
#include "shot/tuning.h"

namespace shot {

REGISTER_ABSTRACT_OBJECT(obj_data_obj_full_edit);
REGISTER_ABSTRACT_OBJECT(obj_data_obj_part_edit);

namespace {
bool well_room(const engine::Room& r) { return shell::is_well_room(r.name()); }
}  // namespace

engine::Vec2 goal_slot(double obj_x, double bbox_top, double start_goal, int k) {
    return {obj_x + 40.0 * (k % 2), bbox_top - (start_goal - 1) * 30 - 15 + 30.0 * k};
}

double goal_from_json(const nlohmann::json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        if (!s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::stod(s);
    }
    engine::log_line("level object: goal " + v.dump() + " is neither a number nor digits; using 0");
    return 0;
}

int count_exact(engine::Room& room, const engine::TypeInfo& type) {
    int n = 0;
    for (engine::Instance* i : room.instances())
        if (&i->type() == &type) ++n;
    return n;
}

// ---------------------------------------------------------------- full base

void obj_data_obj_full_edit::on_create() {
    id_numb = count_exact(room(), type());
    data_key = object_name() + "_" + std::to_string(id_numb);
    st_ob_editX = x;
    st_ob_editY = y;
    // The charge sparks of a switched-off prop: small blue flashes.
    spark_type_ = engine::part_type_create();
    spark_type_->set_shape(engine::PartShape::Spark)
        .set_size(0.15, 0.3)
        .set_orientation(0, 359)
        .set_color(engine::Color::rgb(0, 128, 255), engine::Color::rgb(0, 0, 255))
        .set_alpha(1, 0)
        .set_additive(true)
        .set_life(40, 60);
}

void obj_data_obj_full_edit::make_static_body(double w, double h, engine::Vec2 offset, double friction) {
    phys::BodyDef d;
    d.kind = phys::BodyKind::static_body;
    phys::FixtureDef f;
    f.shape = phys::Shape::box(w, h, offset);
    f.friction = friction >= 0 ? friction : tuning::kWoodFriction;
    d.fixtures = {f};
    engine::create_body(*this, d);
}

void obj_data_obj_full_edit::set_pose(double px, double py, double drawn_angle) {
    x = px, y = py, image_angle = drawn_angle;
    if (body()) body()->set_transform({px, py}, -drawn_angle);
}

void obj_data_obj_full_edit::begin_step() {
    // The editors' grab lock is free again at the start of every frame.
    shell::G().datpress = 0;
}

void obj_data_obj_full_edit::step() { full_edit_step(); }

void obj_data_obj_full_edit::full_edit_step() {
    editing_step();
    if (source == 0 && goal > 0) source = 1;
    if (goal > start_goal) start_goal = goal;
    engine::Room& r = room();
    if (well_room(r) && is_start_table) {
        if (start_goal > 0) source = 0;
        if (obj_n_joystick* h = joystick.get()) {
            h->image_angle = image_angle;
            h->x = x + engine::lengthdir_x(joy_dis, joy_dir + image_angle);
            h->y = y + engine::lengthdir_y(joy_dis, joy_dir + image_angle);
        }
    }
    // The switch: on while the counter is past its time; a press or the
    // switchable cycle sends it back to 0.
    const int T = turn_on_time;
    if (turn_on_count > T) turn_on = 1;
    else {
        turn_on = 0;
        ++turn_on_count;
    }
    if (switcible) {
        if (turn_on_count < 2 * T) ++turn_on_count;
        else turn_on_count = 0;
    }
    if (!turn_on && turn_on_count % 31 == 0) {
        if (!sparks_) sparks_ = engine::part_system_create(depth - 1);
        if (engine::ParticleSystem* ps = sparks_.get()) {
            const engine::Rect b = bbox();
            const double cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
            const double hw = std::max(0.0, b.width() / 2 - 20), hh = std::max(0.0, b.height() / 2 - 20);
            // A gaussian spread around the middle, kept inside the shrunk box.
            double gx = 0, gy = 0;
            for (int i = 0; i < 3; ++i) gx += engine::random_range(-1, 1), gy += engine::random_range(-1, 1);
            ps->burst(cx + gx / 3 * hw, cy + gy / 3 * hh, spark_type_, 1);
        }
    }
    if (well_room(r)) cull_in_well();
}

void obj_data_obj_full_edit::cull_in_well() {
    const engine::View& v = room().view;
    const bool shown = !(y < v.y - 50 || y > v.bottom() + 50);
    visible = shown;
    if (body() && body()->enabled() != shown) body()->set_enabled(shown);
}

void obj_data_obj_full_edit::on_press(const engine::Touch&) {
    if (interactive && turn_on && !engine::game().input().key_down(engine::Key::Ctrl)) turn_on_count = 0;
}

void obj_data_obj_full_edit::draw_with_shadow() {
    shell::drawShadowViaShader(*this);
    draw_self();
}

void obj_data_obj_full_edit::draw() {
    draw_self();
    draw_goal_marks();
}

void obj_data_obj_full_edit::draw_goal_marks() {
    if (goal <= 0) return;
    if (start_goal < goal) start_goal = goal;
    mark_alpha += 0.01 * mark_dir;
    if (mark_alpha >= 0.99) mark_alpha = 0.99, mark_dir = -1;
    if (mark_alpha <= 0.41) mark_alpha = 0.41, mark_dir = 1;
    const engine::SpriteId mark = engine::sprites().get("spr_target_coin");
    const double lift = room().name() == "room_study" ? 230 : 0;
    const double top = bbox().top;
    for (int k = 0; k < int(goal); ++k) {
        const engine::Vec2 p = goal_slot(x, top, start_goal, k);
        engine::gfx::sprite_ext(mark, 0, p.x, p.y - lift, 1, 1, image_angle, image_blend, mark_alpha);
    }
}

void obj_data_obj_full_edit::user_event(int n) {
    if (n == 15) start_table_handover();
}

void obj_data_obj_full_edit::start_table_handover() {
    engine::Room& r = room();
    if (!well_room(r)) return;
    for (engine::Instance* i : r.instances())
        if (&i->type() == &type()) static_cast<obj_data_obj_full_edit*>(i)->is_start_table = 0;
    for (obj_table* t : r.all<obj_table>()) t->is_start_table = 0;
    is_start_table = 1;
    // The side: the wish, else opposite the hand standing now.
    std::string side = hand_dir;
    if (side.empty()) {
        obj_n_joystick* now = r.first<obj_n_joystick>();
        side = now && now->image_xscale < 0 ? "right" : now ? "left" : "right";
    }
    for (obj_n_coin* c : r.all<obj_n_coin>()) {
        c->destr_efect = 0;
        c->well_take_coin = 0;
        c->destroy();
    }
    for (obj_n_joystick* h : r.all<obj_n_joystick>()) h->destroy();
    const std::string hand_type = side == "left" ? "obj_n_joystick_left" : "obj_n_joystick_right";
    engine::Instance* made = r.create_named(hand_type, x + 260, y - 80, -3);
    auto* hand = dynamic_cast<obj_n_joystick*>(made);
    if (!hand) {
        engine::log_line("start-table handover: no well hand '" + hand_type + "' to make");
        return;
    }
    if (side == "left") hand->x -= 260 * 1.4;
    hand->image_xscale = side == "left" ? -1 : 1;
    hand->xstart = hand->x;
    hand->image_angle = image_angle;
    hand->my_table = this;
    joystick = hand;
    joy_dis = engine::point_distance(x, y, hand->x, hand->y);
    joy_dir = engine::point_direction(x, y, hand->x, hand->y);
}

void obj_data_obj_full_edit::room_end() {
    engine::ParticleSystem* ps = sparks_.get();
    if (!ps) return;
    if (room().persistent()) ps->clear();
}

void obj_data_obj_full_edit::on_clean_up() {
    if (engine::ParticleSystem* ps = sparks_.get()) engine::part_system_destroy(ps);
    sparks_.reset();
}

void obj_data_obj_full_edit::dump_fields(nlohmann::json& j) const {
    j["goal"] = goal;
    j["start_goal"] = start_goal;
    j["source"] = source;
    if (interactive || switcible) j["turn_on"] = turn_on;
}

// ---------------------------------------------------------------- light base

void obj_data_obj_part_edit::on_create() {
    id_numb = count_exact(room(), type());
    data_key = object_name() + "_" + std::to_string(id_numb);
    shell::G().handoffsetx = 260;
    shell::G().handoffsety = -80;
}

void obj_data_obj_part_edit::begin_step() { shell::G().datpress = 0; }

void obj_data_obj_part_edit::step() {
    editing_step();
    if (well_room(room())) cull_in_well();
}

void obj_data_obj_part_edit::cull_in_well() {
    const engine::View& v = room().view;
    const bool shown = !(y < v.y - 50 || y > v.bottom() + 50);
    visible = shown;
    if (body() && body()->enabled() != shown) body()->set_enabled(shown);
}

void obj_data_obj_part_edit::set_pose(double px, double py, double drawn_angle) {
    x = px, y = py, image_angle = drawn_angle;
    if (body()) body()->set_transform({px, py}, -drawn_angle);
}

void obj_data_obj_part_edit::dump_fields(nlohmann::json& j) const { j["goal"] = goal; }

}  // namespace shot
