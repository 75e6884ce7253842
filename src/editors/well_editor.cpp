/*
 * Lays one well chunk into the room for editing and provides the tools that change it. The editor
 * controller's room_start calls load_well_chunk, which places the records and sets the well
 * controller's st_obj, the chain end the generators build from. Buttons act on user event 15;
 * those that change the chunk number store it in G() and restart the room, so the load runs again.
 * Previews and pasted chunks are found by comparing instance ids before and after, and stay in
 * created_objects until replaced or kept. The editor controller also draws the marks and slides
 * the chunk.
 */
#include "editors/well_editor.h"

#include <algorithm>
#include <set>

#include "arcade/pickups.h"
#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/log.h"
#include "engine/text.h"
#include "physics/body.h"
#include "shell/builtin_tables.h"
#include "shell/globals.h"
#include "shot/level_base.h"
#include "shot/table.h"
#include "well/camera.h"
#include "well/controller.h"
#include "well/generator.h"

namespace editors {

using nlohmann::json;
using shell::G;

REGISTER_OBJECT(obj_btn_left_select_level);
REGISTER_OBJECT(obj_btn_rigth_select_level);
REGISTER_OBJECT(obj_btn_well_new_level);
REGISTER_OBJECT(obj_btn_well_reset);
REGISTER_OBJECT(obj_btn_left_select_pick);
REGISTER_OBJECT(obj_btn_rigth_select_pick);
REGISTER_OBJECT(obj_btn_select_pick_up_item);
REGISTER_OBJECT(obj_btn_well_move_to_last);
REGISTER_OBJECT(obj_well_generator);
REGISTER_OBJECT(obj_well_generator_from_exsist);
REGISTER_OBJECT(obj_btn_well_save);
REGISTER_OBJECT(obj_well_editor_controller);

namespace {

// Taken before a generator runs, so that made_since can tell its objects from those already in the
// room.
std::set<int> ids_of(engine::Room& r) {
    std::set<int> ids;
    for (engine::Instance* i : r.instances()) ids.insert(i->id());
    return ids;
}

// What appeared in the room since `before`.
std::vector<engine::Ref<engine::Instance>> made_since(engine::Room& r, const std::set<int>& before) {
    std::vector<engine::Ref<engine::Instance>> out;
    for (engine::Instance* i : r.instances())
        if (!before.count(i->id())) out.emplace_back(i);
    return out;
}

void remove_all(std::vector<engine::Ref<engine::Instance>>& list) {
    for (auto& ref : list)
        if (engine::Instance* i = ref.get()) i->destroy();
    list.clear();
}

// A table flagged as start wins over any other flagged object; null when nothing carries the flag.
engine::Instance* start_object(engine::Room& r) {
    for (shot::obj_table* t : r.all<shot::obj_table>())
        if (t->is_start_table) return t;
    for (shot::obj_data_obj_full_edit* o : r.all<shot::obj_data_obj_full_edit>())
        if (o->is_start_table) return o;
    return nullptr;
}

well::obj_well_controller* well_controller() { return well::controller(engine::game().room()); }

}  // namespace

// The room must already hold an obj_table: its record only moves the existing one and is skipped
// when there is none. Everything else is created here.
void load_well_chunk(engine::Room& r) {
    G().well_levels = int(shell::levels_struct.size());
    const int n = G().well_level;
    const json* recs = well::chunk_records(n);
    if (!recs) {
        // Logged once for the table and once for the other objects, as the loader always has.
        engine::log_line("chunk " + std::to_string(n) + " has no entry error when load well level");
        engine::log_line("chunk " + std::to_string(n) + " has no entry error when load well level");
        return;
    }
    shot::obj_table* table = r.first<shot::obj_table>();
    int number = 0;
    for (const json& j : *recs) {
        well::well_record rec;
        if (!well::read_record(j, "chunk " + std::to_string(n), rec)) continue;
        if (rec.obj == "obj_table") {
            if (!table) continue;
            table->depth = rec.depth;
            // The stored rotation has the opposite sign to the pose: rot 30 is set as -30.
            table->set_pose(rec.x, rec.y, -rec.rot);
            table->xstart = rec.x, table->ystart = rec.y;
            table->hand_dir = rec.hand_dir;
            // The event has to come before start_object runs below, which looks for the start
            // flag.
            table->user_event(15);
            continue;
        }
        engine::Instance* inst = r.create_named(rec.obj, rec.x, rec.y, rec.depth);
        if (!inst) {
            engine::log_line("no object '" + rec.obj + "' when create obj in editor");
            continue;
        }
        // Counts each object created, pick-ups too, but not the table: for table, shelf, pick-up,
        // shelf the shelves get 1 and 3.
        ++number;
        if (auto* o = dynamic_cast<shot::obj_data_obj_full_edit*>(inst)) {
            o->set_pose(rec.x, rec.y, -rec.rot);
            o->hand_dir = rec.hand_dir;
            o->well_number = number;
        } else if (auto* p = dynamic_cast<arcade::obj_pick_up_item*>(inst)) {
            p->st_x = rec.x, p->st_y = rec.y;
            p->hand_dir = rec.hand_dir;
        }
    }
    // Has to wait until the objects are placed and flagged; this is where the generators will
    // start from.
    if (well::obj_well_controller* ctl = well::controller(r)) ctl->st_obj = start_object(r);
    well::set_camera_move(r, 1);
}

// ---------------------------------------------------------------- chunk arrows

void obj_btn_left_select_level::user_event(int n) {
    if (n != 15) return;
    // The inner max keeps the upper bound at 0 for an empty table; std::clamp needs it not below
    // the lower one.
    G().well_level = std::clamp(G().well_level - 1, 0, std::max(0, G().well_levels - 1));
    engine::game().room_restart();
}

void obj_btn_rigth_select_level::user_event(int n) {
    if (n != 15) return;
    G().well_level = std::clamp(G().well_level + 1, 0, std::max(0, G().well_levels - 1));
    engine::game().room_restart();
}

void obj_btn_well_new_level::user_event(int n) {
    if (n != 15) return;
    // Chunks count from 0, so the count itself is the first free number: with 12 chunks the new
    // one is 12. No entry is made here, only the number is chosen.
    G().well_level = G().well_levels;
    ++G().well_levels;
    engine::game().room_restart();
}

void obj_btn_well_reset::user_event(int n) {
    if (n == 15) clear_layout(true);
}

// ---------------------------------------------------------------- pick-ups

void obj_btn_left_select_pick::user_event(int n) {
    if (n == 15) G().well_pick_up_item = std::max(0, G().well_pick_up_item - 1);
}

void obj_btn_rigth_select_pick::user_event(int n) {
    // The choice stops at 3 and does not wrap; selected_pick_up checks it against the list's real
    // length.
    if (n == 15) G().well_pick_up_item = std::min(3, G().well_pick_up_item + 1);
}

namespace {
std::string selected_pick_up() {
    const auto& items = G().well_pick_up_items;
    const int i = G().well_pick_up_item;
    return i >= 0 && i < int(items.size()) ? items[std::size_t(i)] : "";
}
}  // namespace

std::string obj_btn_select_pick_up_item::selected() const { return selected_pick_up(); }

void obj_btn_select_pick_up_item::user_event(int n) {
    if (n != 15) return;
    engine::Room& r = room();
    const std::string kind = selected_pick_up();
    // In the middle of the view and 35% down it: for a view at y 1000 that is 2000 high, y is
    // 1700.
    if (!r.create_named(kind, r.view.x + r.view.w / 2, r.view.y + r.view.h * 0.35, -2))
        engine::log_line("no object '" + kind + "' when create obj in editor");
}

// ---------------------------------------------------------------- move to last

void obj_btn_well_move_to_last::user_event(int n) {
    if (n != 15) return;
    engine::Room& r = room();
    shot::obj_data_obj_full_edit* top = nullptr;
    for (shot::obj_data_obj_full_edit* o : r.all<shot::obj_data_obj_full_edit>()) {
        if (!(o->goal > 0 || o->start_goal > 0)) continue;
        const double y0 = o->body() ? o->body()->position().y : o->y;
        // y grows downwards, so the highest object has the smallest y, and only those above 0 are
        // considered: of -300, -900 and 200 it picks -900.
        if (y0 < 0 && (!top || y0 < (top->body() ? top->body()->position().y : top->y))) top = o;
    }
    if (!top) return;
    top->user_event(15);
    // Sends the camera off; while Shift is held the controller's step sets move back to 0.
    for (well::well_cam_mover* cam : r.all<well::well_cam_mover>()) cam->fast = 1, cam->move = 1;
}

// ---------------------------------------------------------------- generators

namespace {
struct Kind {
    const char* label;
    int count;
};
constexpr Kind kGenerateTypes[] = {{"1_goal", 1},  {"2_goal", 2},   {"3_goal", 3},  {"4_goal", 4},
                                   {"5_goal", 5}, {"15_goal", 15}, {"100_goal", 100}};
constexpr int kTypeCount = int(sizeof kGenerateTypes / sizeof kGenerateTypes[0]);
}  // namespace

std::string obj_well_generator::caption() const { return kGenerateTypes[generate_type].label; }

void obj_well_generator::step() {
    editor_button::step();
    const engine::Input& in = engine::game().input();
    engine::Room& r = room();
    if (in.key_pressed(engine::Key::KpMultiply)) generate_type = (generate_type + 1) % kTypeCount;
    if (in.key_pressed(engine::Key::KpDivide)) {
        // Only forgets the objects and leaves them in the room, so neither the next press nor
        // keypad - removes them.
        created_objects.clear();
        for (auto* other : r.all<obj_well_generator_from_exsist>()) other->created_objects.clear();
    }
    if (in.key_pressed(engine::Key::KpMinus)) {
        remove_all(created_objects);
        // The ids are noted after the old preview is removed and before the new one is built. The
        // preview grows from the start object and the returned chain end is ignored, so st_obj
        // does not move.
        const std::set<int> before = ids_of(r);
        if (engine::Instance* from = start_object(r)) well::generate_well_objects(r, engine::irandom(4), from, false);
        created_objects = made_since(r, before);
    }
}

void obj_well_generator::user_event(int n) {
    if (n != 15) return;
    engine::Room& r = room();
    remove_all(created_objects);
    well::obj_well_controller* ctl = well_controller();
    if (!ctl) return;
    // The returned object becomes the new chain end, so each press builds on the last. These
    // objects are not put in created_objects and so survive the next press, unlike the preview
    // removed above.
    ctl->st_obj = well::generate_well_objects(r, kGenerateTypes[generate_type].count, ctl->st_obj.get(), false);
}

void obj_well_generator::dump_fields(nlohmann::json& j) const {
    editor_button::dump_fields(j);
    j["generate_type"] = generate_type;
    j["created_objects"] = created_objects.size();
}

void obj_well_generator_from_exsist::user_event(int n) {
    if (n != 15) return;
    engine::Room& r = room();
    remove_all(created_objects);
    well::obj_well_controller* ctl = well_controller();
    if (!ctl) return;
    // The pasted objects are known only by this comparison, so nothing else may be created between
    // here and made_since.
    const std::set<int> before = ids_of(r);
    engine::Instance* end = ctl->st_obj.get();
    well::generate_well_objects_from_exsist(r, 0, end);
    ctl->st_obj = end;   // the chain end stays where it was
    created_objects = made_since(r, before);
}

// ---------------------------------------------------------------- slide controller

namespace {

// A word with a dark rim so it reads over shelves and the well's wall alike.
void mark_text(double x, double y, const std::string& t, double size, engine::Color ink) {
    // Four black copies, 3 px off to each side, form the rim; the ink goes last to lie on top.
    for (const auto& [dx, dy] : {std::pair{-3, 0}, {3, 0}, {0, -3}, {0, 3}})
        engine::gfx_text(x + dx, y + dy, t, size, 1, engine::colors::black, 0.8, engine::HAlign::Center,
                         engine::VAlign::Middle);
    engine::gfx_text(x, y, t, size, 1, ink, 1, engine::HAlign::Center, engine::VAlign::Middle);
}

void side_letter(const engine::Instance& o, const std::string& side) {
    if (side == "right") mark_text(o.x, o.y - 60, "R", 72, engine::Color::hex(0xFFE14D));
    else if (side == "left") mark_text(o.x, o.y - 60, "L", 72, engine::Color::hex(0x7FE3FF));
}

}  // namespace

void obj_well_editor_controller::draw() {
    engine::Room& r = room();
    const engine::Color box = engine::Color::hex(0x9BFF7A);
    for (shot::obj_data_obj_full_edit* o : r.all<shot::obj_data_obj_full_edit>()) {
        if (o->object_name() == "obj_shelf") {
            if (o->well_number > 0) mark_text(o->x, o->y + 75, std::to_string(o->well_number), 56, engine::colors::white);
            // Where a generated next shelf may land: 270 to 500 px to the side
            // away from the hand, 800 to 1000 px above.
            const double x1 = o->hand_dir == "right" ? o->x - 500 : o->x + 270, x2 = x1 + 230;
            // A shelf at (600, 2000) with hand side right gets the box from (100, 1000) to (330,
            // 1200); with left, x runs from 870 to 1100.
            const double y1 = o->y - 1000, y2 = o->y - 800;
            engine::gfx::set_color(box);
            engine::gfx::set_alpha(0.75);
            engine::gfx::line(x1, y1, x2, y1, 4);
            engine::gfx::line(x2, y1, x2, y2, 4);
            engine::gfx::line(x2, y2, x1, y2, 4);
            engine::gfx::line(x1, y2, x1, y1, 4);
            // Without this the box colour and alpha would carry over to later drawing.
            engine::gfx::reset_state();
        }
        side_letter(*o, o->hand_dir);
    }
    for (shot::obj_data_obj_part_edit* o : r.all<shot::obj_data_obj_part_edit>()) side_letter(*o, o->hand_dir);
}

void obj_well_editor_controller::room_start() {
    depth = -90;   // over the chunk, under the bar
    // A resumed room still has its chunk, and loading again would put a second copy of its objects
    // on top.
    if (room().resumed()) return;
    load_well_chunk(room());
}

void obj_well_editor_controller::on_global_press(const engine::Touch& t) {
    const engine::Input& in = engine::game().input();
    if (!in.key_down(engine::Key::Shift) || t.y <= -279 || t.y >= room().height()) return;
    press_x = t.x, press_y = t.y;
    armed = 1;
    sliding = 0;
}

void obj_well_editor_controller::on_global_release(const engine::Touch&) {
    // Gives the full-edit and part-edit objects their bodies back. It tests sliding, not Shift, so
    // this also happens when Shift was let go first.
    if (sliding) {
        for (auto* o : room().all<shot::obj_data_obj_full_edit>())
            if (o->body()) o->body()->set_enabled(true);
        for (auto* t : room().all<shot::obj_data_obj_part_edit>())
            if (t->body()) t->body()->set_enabled(true);
    }
    armed = sliding = 0;
}

void obj_well_editor_controller::step() {
    engine::Game& g = engine::game();
    const engine::Input& in = g.input();
    engine::Room& r = room();
    slide_on = in.key_down(engine::Key::Shift) ? 1 : 0;
    if (slide_on)
        for (well::well_cam_mover* cam : r.all<well::well_cam_mover>()) cam->move = 0;
    const double px = g.finger_x(0), py = g.finger_y(0);
    // Only vertical distance starts the slide: 40 px sideways and 3 px down stays armed, 6 px down
    // slides.
    if (armed && std::abs(py - press_y) > 5) armed = 0, sliding = 1;
    if (!sliding || !slide_on || shell::obj_btn::behind_modal_blocker(*this)) return;
    // The press point stays fixed, so the distance sets a speed: 300 px away moves the chunk 5 px
    // each step, even with the pointer held still.
    const double dx = (px - press_x) / 60, dy = (py - press_y) / 60;
    const bool along_x = in.key_down(engine::Key::X), along_y = in.key_down(engine::Key::Z);
    // The body is switched off so that physics does not work against the pose being set. This
    // happens even with neither X nor Z down: the objects then keep their place.
    auto slide = [&](engine::Instance& i, auto set_pose) {
        if (i.body()) i.body()->set_enabled(false);
        set_pose(i.x + (along_x ? dx : 0), i.y + (along_y ? dy : 0));
    };
    for (auto* o : r.all<shot::obj_data_obj_full_edit>())
        slide(*o, [&](double x2, double y2) { o->set_pose(x2, y2, o->image_angle); });
    for (auto* t : r.all<shot::obj_data_obj_part_edit>())
        slide(*t, [&](double x2, double y2) { t->set_pose(x2, y2, t->image_angle); });
    for (well::obj_bg_well* bg : r.all<well::obj_bg_well>()) {
        bg->dir_up = dy > 0 ? 1 : 0;
        if (along_y) bg->y += dy;
    }
    if (along_x || along_y)
        for (auto* p : r.all<arcade::obj_pick_up_item>()) {
            if (p->body()) p->body()->set_enabled(false);
            // Off its bob, onto its moved rest place.
            p->st_x += along_x ? dx : 0;
            p->st_y += along_y ? dy : 0;
            p->x = p->st_x, p->y = p->st_y;
        }
}

void obj_well_editor_controller::dump_fields(nlohmann::json& j) const {
    j["slide_on"] = slide_on;
    j["sliding"] = sliding;
}

}  // namespace editors
