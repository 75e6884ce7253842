/*
 * Gives placed level objects two shared bases. The full one carries the on and off timer with its
 * sparks, the goal marks, the developer editing and the handover that makes an object the well's
 * start table; the light one has only tinting, moving and the side keys. In both, begin_step()
 * frees a shared grab lock, a Ctrl press takes it, and step() moves the grabbed object until the
 * release. Objects are moved through set_pose(), which keeps picture and body together. In well
 * rooms each step also hides what is out of view and rests its body.
 */
#include "shot/level_base.h"

#include <algorithm>
#include <cmath>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "engine/physics_glue.h"
#include "shell/globals.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shot/coin.h"
#include "shot/decorations.h"
#include "shot/hand.h"
#include "shot/obstacles.h"
#include "shot/table.h"
#include "shot/tuning.h"

namespace shot {

REGISTER_ABSTRACT_OBJECT(obj_data_obj_full_edit);
REGISTER_ABSTRACT_OBJECT(obj_data_obj_part_edit);

namespace {

bool well_room(const engine::Room& r) { return shell::is_well_room(r.name()); }

// Editing tints: red on the full base and yellow on the light one while Ctrl is held, green on a
// grabbed object of either.
const engine::Color kEditRed = engine::Color::rgb(255, 0, 0);
const engine::Color kEditGreen = engine::Color::rgb(0, 255, 0);
const engine::Color kEditYellow = engine::Color::rgb(255, 255, 0);

bool pointer_over(const engine::Instance& inst) {
    const engine::Game& g = engine::game();
    return inst.bbox().contains(g.finger_x(0), g.finger_y(0));
}

// Tab gives the object's next hand side, wrapping after the last.
void next_hand_side(std::string& hand_dir, int& index) {
    static const std::vector<std::string> fallback = {"right", "left"};
    const std::vector<std::string>& sides =
        shell::G().joystick_dir.empty() ? fallback : shell::G().joystick_dir;
    // The index names the side to give now and then moves on: from 0, the first Tab gives "right",
    // the second "left", the third "right" again. An index that does not fit the list starts over
    // at 0.
    if (index < 0 || index >= int(sides.size())) index = 0;
    hand_dir = sides[std::size_t(index)];
    index = (index + 1) % int(sides.size());
}

// M, Tab and CapsLock over the object while Ctrl is held (both bases).
void side_keys(engine::Instance& inst, std::string& hand_dir, int& index) {
    const engine::Input& in = engine::game().input();
    if (!pointer_over(inst)) return;
    // In the full base event 15 is the start-table handover. An empty hand_dir, as CapsLock leaves
    // it, lets the handover choose the side itself.
    if (in.key_released(engine::Key::M)) inst.user_event(15);
    if (in.key_released(engine::Key::Tab)) next_hand_side(hand_dir, index);
    if (in.key_released(engine::Key::CapsLock)) hand_dir.clear();
}

}  // namespace

bool developer_controls() {
    engine::Game* g = engine::Game::current();
    // Answers no when no game runs. editing_mode_held() asks this first, so it reaches for the
    // input only when there is a game.
    if (!g) return false;
    return g->services().device.developer_build();
}

bool editing_mode_held() { return developer_controls() && engine::game().input().key_down(engine::Key::Ctrl); }

bool grid_on() { return shell::gameProgress.num("grid", 1) == 1; }

engine::Vec2 edit_snap(double px, double py, bool grid) {
    if (!grid) return {px, py};
    // Rounds down, not to the nearest: 59 goes to 40, and -5 goes to -20.
    return {20 * std::floor(px / 20), 20 * std::floor(py / 20)};
}

// Turns a pointer direction into a body rotation, which has the opposite sign, in steps of 9
// degrees: direction 50 gives 9 * floor(-5.56) = -54 on the grid and -50 off it.
double edit_rotation(double direction, bool grid) { return grid ? 9 * std::floor(-direction / 9) : -direction; }

// A pointer on the origin gives scale 1. At 200 px to the left or 100 px up the scale reaches 0,
// and beyond that it turns negative.
engine::Vec2 edit_scale(double dx, double dy) { return {(200 + dx) / 200, (100 + dy) / 100}; }

engine::Vec2 goal_slot(double obj_x, double bbox_top, double start_goal, int k) {
    // Marks zigzag in two columns 40 px apart, 30 px per row. With start_goal 3 they lie 75, 45
    // and 15 px above the box. Since the height depends on start_goal and not on the current goal,
    // the remaining marks keep their places as the goal falls.
    return {obj_x + 40.0 * (k % 2), bbox_top - (start_goal - 1) * 30 - 15 + 30.0 * k};
}

double goal_from_json(const nlohmann::json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) {
        const std::string s = v.get<std::string>();
        // Digits only: "3" gives 3, while "-1", "2.5" and an empty string are logged and give 0. A
        // real JSON number is taken as it is.
        if (!s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::stod(s);
    }
    engine::log_line("level object: goal " + v.dump() + " is neither a number nor digits; using 0");
    return 0;
}

int id_numb_of(const engine::Instance& i) {
    if (auto* f = dynamic_cast<const obj_data_obj_full_edit*>(&i)) return f->id_numb;
    if (auto* p = dynamic_cast<const obj_data_obj_part_edit*>(&i)) return p->id_numb;
    if (auto* d = dynamic_cast<const obj_data_obj_bg_edit*>(&i)) return d->id_numb;
    // An object of none of the three editable bases has no number, and 0 is below the first one
    // given out.
    return 0;
}

int next_id_numb(engine::Room& room, const engine::Instance& self) {
    int top = 0;
    for (engine::Instance* i : room.instances())
        if (i != &self && &i->type() == &self.type() && i->alive()) top = std::max(top, id_numb_of(*i));
    return top + 1;
}

// ---------------------------------------------------------------- full base

void obj_data_obj_full_edit::on_create() {
    id_numb = next_id_numb(room(), *this);
    // The kind and its number together, such as obj_shelf_2 for the second shelf.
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
    // A negative friction asks for the wood default; 0 is a real value and stays.
    f.friction = friction >= 0 ? friction : tuning::kWoodFriction;
    d.fixtures = {f};
    engine::create_body(*this, d);
}

void obj_data_obj_full_edit::set_pose(double px, double py, double drawn_angle) {
    x = px, y = py, image_angle = drawn_angle;
    // The body turns the opposite way to the picture, hence the minus. Setting x, y or image_angle
    // alone would leave the body behind.
    if (body()) body()->set_transform({px, py}, -drawn_angle);
}

void obj_data_obj_full_edit::begin_step() {
    // The editors' grab lock is free again at the start of every frame.
    shell::G().datpress = 0;
}

void obj_data_obj_full_edit::step() { full_edit_step(); }

void obj_data_obj_full_edit::full_edit_step() {
    editing_step();
    // An object marked for deletion takes no further part in this frame; end_step() removes it.
    if (edit_delete_) return;
    if (source == 0 && goal > 0) source = 1;
    // Remembers the highest goal seen, which goal_slot() needs to keep the marks in place.
    if (goal > start_goal) start_goal = goal;
    engine::Room& r = room();
    if (well_room(r) && is_start_table) {
        if (start_goal > 0) source = 0;
        // The hand rides on its start table: its stored offset turns with the table's angle, so
        // moving or tilting the table carries the hand along.
        if (obj_n_joystick* h = joystick.get()) {
            h->image_angle = image_angle;
            h->x = x + engine::lengthdir_x(joy_dis, joy_dir + image_angle);
            h->y = y + engine::lengthdir_y(joy_dis, joy_dir + image_angle);
        }
    }
    // The switch: on while the counter is past its time; a press or the
    // switchable cycle sends it back to 0.
    const int T = turn_on_time;
    // After a press sets the count to 0 it climbs by one each frame. With a turn_on_time of 60 the
    // object is off for 61 frames and on from the next, where the count then stays at 61.
    if (turn_on_count > T) turn_on = 1;
    else {
        turn_on = 0;
        ++turn_on_count;
    }
    if (switcible) {
        // A switchable object is counted twice in an off frame, above and here, and once in an on
        // frame. With a time of 60 it is off for 31 frames, on for 59, and then wraps to 0.
        if (turn_on_count < 2 * T) ++turn_on_count;
        else turn_on_count = 0;
    }
    // Tested after the counting above, so the sparks come as the count lands on a multiple of 31
    // while the object is off.
    if (!turn_on && turn_on_count % 31 == 0) {
        // Made at the first spark, so an object that never switches off owns no particle system.
        if (!sparks_) sparks_ = engine::part_system_create(depth - 1);
        if (engine::ParticleSystem* ps = sparks_.get()) {
            const engine::Rect b = bbox();
            const double cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
            // Keeps sparks 20 px inside the edges. A side of 40 px or less gives 0 instead of a
            // negative half, and the spark sits on the middle.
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
    // Judged by the object's y with 50 px to spare, not by its box. In a well this rewrites
    // visible each step, so a value set elsewhere does not last.
    const bool shown = !(y < v.y - 50 || y > v.bottom() + 50);
    visible = shown;
    // The physics of the level rests while the camera glides.
    const bool on = shown && !scene_moving(room());
    // Touches the body only when its state has to change.
    if (body() && body()->enabled() != on) body()->set_enabled(on);
}

void obj_data_obj_full_edit::on_press(const engine::Touch& t) {
    if (editing_mode_held()) {
        // A press with Ctrl grabs (the first object to take it) and never switches anything off.
        if (enabled && shell::G().datpress == 0) {
            // Objects lying over each other all get the press; the lock lets one take it, and
            // begin_step() frees it for the next frame.
            shell::G().datpress = 1;
            drag__ = 1;
            // Keeps the distance from the origin to the finger, so the object does not jump to the
            // pointer when the drag begins.
            grab_dx = t.x - x;
            grab_dy = t.y - y;
        }
        return;
    }
    // Only an object that is on can be switched off, so pressing it again while it is off does not
    // make the wait longer.
    if (interactive && turn_on) turn_on_count = 0;
}

void obj_data_obj_full_edit::on_global_release(const engine::Touch&) { drag__ = 0; }

void obj_data_obj_full_edit::editing_step() {
    if (!developer_controls()) {
        drag__ = 0;
        return;
    }
    engine::Game& g = game();
    const engine::Input& in = g.input();
    const bool ctrl = in.key_down(engine::Key::Ctrl);
    if (ctrl) {
        image_blend = kEditRed;
        // Remembers that the tint came from editing, so that only then is the colour set back to
        // white.
        edit_tinted_ = 1;
    }
    if (drag__) {
        image_blend = kEditGreen;
        edit_tinted_ = 1;
        const double fx = g.finger_x(0), fy = g.finger_y(0);
        if (in.key_down(engine::Key::Space)) {
            // Deleted at the end of this frame's steps, so no rule of this
            // frame runs for an object that is gone.
            edit_delete_ = 1;
            visible = false;
            return;
        }
        if (in.key_down(engine::Key::Q)) {
            const double rot = edit_rotation(engine::point_direction(x, y, fx, fy), grid_on());
            // edit_rotation() gives the body's sign and set_pose() wants the drawn angle: a
            // pointer at 50 degrees gives -54 on the grid and a picture turned to 54.
            set_pose(x, y, -rot);
        } else if (in.key_down(engine::Key::E)) {
            const engine::Vec2 sc = edit_scale(fx - x, fy - y);
            image_xscale = sc.x;
            image_yscale = sc.y;
        } else {
            const engine::Vec2 p = edit_snap(fx - grab_dx, fy - grab_dy, grid_on());
            set_pose(p.x, p.y, image_angle);
            st_ob_editX = p.x;
            st_ob_editY = p.y;
        }
        // The keys keep the goal between 0 and 3.
        if (in.key_released(engine::Key::G)) goal = std::min(3.0, goal + 1);
        if (in.key_released(engine::Key::F)) goal = std::max(0.0, goal - 1);
    } else if (!ctrl && edit_tinted_) {
        // Waits until both Ctrl and the grab are over, so the red or green does not blink off in
        // between.
        image_blend = engine::colors::white;
        edit_tinted_ = 0;
    }
    if (ctrl) side_keys(*this, hand_dir, hand_dir_index);
}

void obj_data_obj_full_edit::end_step() {
    if (edit_delete_) destroy();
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
    // The goal may have risen since the last step; goal_slot() needs the higher value at once.
    if (start_goal < goal) start_goal = goal;
    // The marks pulse between 0.41 and 0.99 by 0.01 a draw, 58 draws each way, turning round at
    // either end.
    mark_alpha += 0.01 * mark_dir;
    if (mark_alpha >= 0.99) mark_alpha = 0.99, mark_dir = -1;
    if (mark_alpha <= 0.41) mark_alpha = 0.41, mark_dir = 1;
    const engine::SpriteId mark = engine::sprites().get("spr_target_coin");
    const double lift = room().name() == "room_study" ? 230 : 0;
    const double top = bbox().top;
    // A goal with a fraction is cut down, so 2.5 draws two marks.
    for (int k = 0; k < int(goal); ++k) {
        const engine::Vec2 p = goal_slot(x, top, start_goal, k);
        engine::gfx::sprite_ext(mark, 0, p.x, p.y - lift, 1, 1, image_angle, image_blend, mark_alpha);
    }
}

void obj_data_obj_full_edit::user_event(int n) {
    if (n == 15) start_table_handover();
}

// Makes this object the table the well is played from. The order matters: the side is read from
// the hand standing now, so it comes before the old hands are destroyed, and the new hand is moved
// to its side before its offset is measured. Outside the wells it does nothing.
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
        // A mirrored hand stands on the left, so the next goes right; one on the right sends it
        // left; with no hand at all it goes right.
        side = now && now->image_xscale < 0 ? "right" : now ? "left" : "right";
    }
    // Every coin flies over to this shelf; none of them costs a try.
    for (obj_n_coin* c : r.all<obj_n_coin>()) {
        // Set before destroy(), so the coin already knows its target and its free passage as it
        // goes.
        c->targ = this;
        c->shifting = 1;
        c->destr_efect = 0;
        c->well_take_coin = 0;
        c->destroy();
    }
    for (obj_n_joystick* h : r.all<obj_n_joystick>()) h->destroy();
    for (obj_lever* l : r.all<obj_lever>()) l->destroy();
    const std::string hand_type = side == "left" ? "obj_n_joystick_left" : "obj_n_joystick_right";
    engine::Instance* made = r.create_named(hand_type, x + 260, y - 80, -3);
    auto* hand = dynamic_cast<obj_n_joystick*>(made);
    if (!hand) {
        engine::log_line("start-table handover: no well hand '" + hand_type + "' to make");
        return;
    }
    // Both hands are made at x + 260; the left one then moves back by 260 * 1.4 = 364 and stands
    // at x - 104.
    if (side == "left") hand->x -= 260 * 1.4;
    hand->image_xscale = side == "left" ? -1 : 1;
    // The hand was created before the shift, and its step() places the tower count by xstart, so
    // that has to follow.
    hand->xstart = hand->x;
    hand->image_angle = image_angle;
    // Makes the hand's aim drawing follow this object's tilt instead of the room's launch table.
    hand->my_table = this;
    hand->skeleton.set_skin("skin_" + std::to_string(int(shell::gameProgress.num("current_hand_skin"))));
    joystick = hand;
    // Measured from the final place; full_edit_step() puts the hand back at this offset each
    // frame.
    joy_dis = engine::point_distance(x, y, hand->x, hand->y);
    joy_dir = engine::point_direction(x, y, hand->x, hand->y);
    // Only a shelf gets a lever, on the hand's side: -1 for left, 1 for right.
    if (auto* shelf = dynamic_cast<obj_shelf*>(this)) shelf->lever = &make_lever(*this, side == "left" ? -1 : 1);
}

void obj_data_obj_full_edit::room_end() {
    engine::ParticleSystem* ps = sparks_.get();
    if (!ps) return;
    // A kept room keeps the particle system but drops the sparks in it; otherwise on_clean_up()
    // destroys the system.
    if (room().persistent()) ps->clear();
}

void obj_data_obj_full_edit::on_clean_up() {
    // The system is a separate object that does not go with this one by itself, so it is destroyed
    // here.
    if (engine::ParticleSystem* ps = sparks_.get()) engine::part_system_destroy(ps);
    sparks_.reset();
}

void obj_data_obj_full_edit::dump_fields(nlohmann::json& j) const {
    j["goal"] = goal;
    j["start_goal"] = start_goal;
    j["source"] = source;
    if (interactive || switcible) j["turn_on"] = turn_on;
    if (!hand_dir.empty()) j["hand_dir"] = hand_dir;
    if (is_start_table) j["is_start_table"] = is_start_table;
}

// ---------------------------------------------------------------- light base

void obj_data_obj_part_edit::on_create() {
    id_numb = next_id_numb(room(), *this);
    data_key = object_name() + "_" + std::to_string(id_numb);
    // The same offset from the table that start_table_handover() gives a new right hand, left in
    // the shared globals.
    shell::G().handoffsetx = 260;
    shell::G().handoffsety = -80;
}

// The lock is the one the full base uses, so a press grabs one object even where both kinds
// overlap.
void obj_data_obj_part_edit::begin_step() { shell::G().datpress = 0; }

void obj_data_obj_part_edit::step() {
    editing_step();
    if (well_room(room())) cull_in_well();
}

void obj_data_obj_part_edit::on_press(const engine::Touch& t) {
    if (!editing_mode_held() || !enabled || shell::G().datpress != 0) return;
    shell::G().datpress = 1;
    drag__ = 1;
    grab_dx = t.x - x;
    grab_dy = t.y - y;
}

void obj_data_obj_part_edit::on_global_release(const engine::Touch&) { drag__ = 0; }

void obj_data_obj_part_edit::editing_step() {
    if (!developer_controls()) {
        drag__ = 0;
        return;
    }
    engine::Game& g = game();
    const bool ctrl = g.input().key_down(engine::Key::Ctrl);
    if (ctrl) {
        image_blend = kEditYellow;
        edit_tinted_ = 1;
    } else if (edit_tinted_ && !drag__) {
        // Held back while the object is dragged, so letting go of Ctrl first does not lose the
        // tint.
        image_blend = engine::colors::white;
        edit_tinted_ = 0;
    }
    if (drag__) {
        image_blend = kEditGreen;
        edit_tinted_ = 1;
        // A grabbed object here can only be moved; turning, stretching and deleting belong to the
        // full base.
        const engine::Vec2 p = edit_snap(g.finger_x(0) - grab_dx, g.finger_y(0) - grab_dy, grid_on());
        set_pose(p.x, p.y, image_angle);
    }
    if (ctrl) side_keys(*this, hand_dir, hand_dir_index);
}

void obj_data_obj_part_edit::cull_in_well() {
    const engine::View& v = room().view;
    const bool shown = !(y < v.y - 50 || y > v.bottom() + 50);
    visible = shown;
    // Follows visibility alone: unlike the full base, the body stays on while the camera glides.
    if (body() && body()->enabled() != shown) body()->set_enabled(shown);
}

void obj_data_obj_part_edit::set_pose(double px, double py, double drawn_angle) {
    x = px, y = py, image_angle = drawn_angle;
    if (body()) body()->set_transform({px, py}, -drawn_angle);
}

void obj_data_obj_part_edit::dump_fields(nlohmann::json& j) const { j["goal"] = goal; }

}  // namespace shot
