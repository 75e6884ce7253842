/*
 * Builds the well upward as a chain: each piece is placed relative to the chain end, and each
 * builder returns the new end for its caller to keep. Shelves go at random offsets, on the side
 * that the end's hand_dir calls for. Chunks are recorded groups from levels_struct, shifted so
 * that their last record, the anchor, falls on the chain end. The loader lays the first stretch at
 * room start, and the camera and the developers' keys extend it through the same two builders.
 * Placing a chunk stops the camera, so a caller that wants a glide must set the flag afterwards.
 */
#include "well/generator.h"

#include <cmath>

#include "arcade/pickups.h"
#include "engine/game.h"
#include "engine/log.h"
#include "engine/services.h"
#include "physics/body.h"
#include "shell/analytics.h"
#include "shell/builtin_tables.h"
#include "shell/globals.h"
#include "shot/hand.h"
#include "shot/level_base.h"
#include "shot/table.h"
#include "well/camera.h"
#include "well/controller.h"

namespace well {

REGISTER_OBJECT(obj_well_loader);

using nlohmann::json;

namespace {

// Puts a made object at a record's place: position, rotation and rest position.
void put(engine::Instance& inst, double px, double py, double rot) {
    if (auto* o = dynamic_cast<shot::obj_data_obj_full_edit*>(&inst)) {
        // Records count rotation the other way from poses and image_angle, hence the flipped sign;
        // a plain body's set_transform takes the value as recorded.
        o->set_pose(px, py, -rot);
        o->st_ob_editX = px;
        o->st_ob_editY = py;
    } else if (auto* t = dynamic_cast<shot::obj_data_obj_part_edit*>(&inst)) {
        t->set_pose(px, py, -rot);
    } else {
        inst.x = px, inst.y = py, inst.image_angle = -rot;
        if (inst.body()) inst.body()->set_transform({px, py}, rot);
    }
    // The start position moves as well, so it matches the record's place.
    inst.xstart = px, inst.ystart = py;
    if (auto* item = dynamic_cast<arcade::obj_pick_up_item*>(&inst)) item->st_x = px, item->st_y = py;
}

void set_side(engine::Instance& inst, const std::string& side) {
    // Other kinds of object have no hand side and are left alone; chain_side likewise reads an
    // empty side from them.
    if (auto* o = dynamic_cast<shot::obj_data_obj_full_edit*>(&inst)) o->hand_dir = side;
    else if (auto* t = dynamic_cast<shot::obj_data_obj_part_edit*>(&inst)) t->hand_dir = side;
}

// The start table or shelf: the last found of the tables, then of the level objects.
engine::Instance* start_table(engine::Room& r) {
    engine::Instance* found = nullptr;
    for (shot::obj_table* t : r.all<shot::obj_table>())
        if (t->is_start_table) found = t;
    for (shot::obj_data_obj_full_edit* o : r.all<shot::obj_data_obj_full_edit>())
        if (o->is_start_table) found = o;
    return found;
}

// A missing entry, an empty list, an unreadable last record and an anchor without a side all give
// an empty string. choose_chunk cannot match it, since it compares only with left or right.
std::string anchor_side(int entry) {
    const json* recs = chunk_records(entry);
    if (!recs || recs->empty()) return "";
    well_record a;
    if (!read_record(recs->back(), "chunk " + std::to_string(entry) + " anchor", a)) return "";
    return a.hand_dir;
}

int current_record(engine::Room& r) {
    obj_well_controller* c = controller(r);
    // With no controller the count is 0, which keeps the draw to the shorter chunk range.
    return c ? c->curr_record : 0;
}

}  // namespace

// Null means a bad index or an entry without an obj array. An empty array is returned as it is, so
// callers that need the anchor must test for both before calling back(). The pointer leads into
// levels_struct and holds only while that table is unchanged.
const json* chunk_records(int entry) {
    const json& t = shell::levels_struct;
    if (!t.is_array() || entry < 0 || entry >= int(t.size()) || !t[entry].is_object() || !t[entry].contains("obj") ||
        !t[entry]["obj"].is_array())
        return nullptr;
    return &t[entry]["obj"];
}

// ---------------------------------------------------------------- records

well_record well_struct_constructor(double x, double y, int depth, double rot, const std::string& obj,
                                    const std::string& hand_dir) {
    return {x, y, depth, rot, obj, hand_dir};
}

json record_json(const well_record& r) {
    return {{"x", r.x}, {"y", r.y}, {"depth", r.depth}, {"rot", r.rot}, {"obj", r.obj}, {"hand_dir", r.hand_dir}};
}

// Name and position are required; depth and rotation fall back to 0 and the side to an empty
// string. out is written only after the required fields pass, so a refused record leaves it
// untouched.
bool read_record(const json& j, const std::string& where, well_record& out) {
    if (!j.is_object() || !j.contains("obj") || !j["obj"].is_string() || !j.contains("x") || !j["x"].is_number() ||
        !j.contains("y") || !j["y"].is_number()) {
        engine::log_line(where + ": a record without an object name or position; skipped");
        return false;
    }
    out.obj = j["obj"].get<std::string>();
    out.x = j["x"].get<double>();
    out.y = j["y"].get<double>();
    out.depth = j.contains("depth") && j["depth"].is_number() ? int(j["depth"].get<double>()) : 0;
    out.rot = j.contains("rot") && j["rot"].is_number() ? j["rot"].get<double>() : 0;
    out.hand_dir = j.contains("hand_dir") && j["hand_dir"].is_string() ? j["hand_dir"].get<std::string>() : "";
    return true;
}

// A null end gives an empty side too, because dynamic_cast passes null through.
std::string chain_side(const engine::Instance* end) {
    if (auto* o = dynamic_cast<const shot::obj_data_obj_full_edit*>(end)) return o->hand_dir;
    if (auto* t = dynamic_cast<const shot::obj_data_obj_part_edit*>(end)) return t->hand_dir;
    return "";
}

// ---------------------------------------------------------------- shelves

engine::Instance* generate_well_objects(engine::Room& r, int n, engine::Instance* end, bool torches) {
    if (!end) end = start_table(r);
    if (!end) {
        engine::log_line("well: no chain end to build shelves on");
        return nullptr;
    }
    for (int i = 0; i < n; ++i) {
        const std::string from = chain_side(end);
        int d = -1;
        std::string side;
        if (from.empty()) {
            // An end without a side takes its direction from the last hand's horizontal scale.
            // Scale 1 gives d = -1, a shelf to the left with side left; scale -1, also assumed
            // when there is no hand, gives d = 1 and side right.
            const std::vector<shot::obj_n_joystick*> hands = r.all<shot::obj_n_joystick>();
            const double scale = hands.empty() ? -1 : hands.back()->image_xscale;
            d = int(-scale);
            side = scale == 1 ? "left" : "right";
        } else {
            // A left-sided end puts the next shelf to its right and a right-sided end to its left.
            // The new shelf's own side is a coin toss, which then steers the shelf after it.
            d = from == "left" ? 1 : -1;
            side = engine::irandom(1) == 0 ? "right" : "left";
        }
        // s enters both offsets, so a shelf set higher also stands farther aside. With s = 100 and
        // k = 10 it is 380 px aside and 885 px up.
        const int s = engine::irandom_range(0, 250), k = engine::irandom_range(0, 25);
        const double aside = 270 + s + k, rise = 785 + s;
        const double sx = end->x + d * aside, sy = end->y - rise;
        auto* shelf = dynamic_cast<shot::obj_data_obj_full_edit*>(r.create_named("obj_shelf", sx, sy, end->depth));
        // A failed creation ends the row, and the last shelf made stays the chain end.
        if (!shelf) break;
        put(*shelf, sx, sy, 0);
        shelf->hand_dir = side;
        // Shelves 0, 3, 6 and 9 get a torch, 300 to 500 px below them, so the loader's ten shelves
        // ask for four.
        if (torches && i % 3 == 0 && i <= 9) {
            const double tx = sx + engine::irandom_range(-100, 100), ty = sy + engine::irandom_range(300, 500);
            if (engine::Instance* t = r.create_named("obj_fire", tx, ty, -1)) put(*t, tx, ty, 0);
            else engine::log_line("well: no torch to place");
        }
        end = shelf;
    }
    return end;
}

// ---------------------------------------------------------------- chunks

int chunk_range_top(int curr_record) { return curr_record <= 50 ? 15 : 25; }

// Gathers the entries whose anchor side equals the chain end's, then draws one of them. -1 means
// that the side is neither left nor right or that nothing matches. Entries 2 to 15 take part up to
// record 50, and 2 to 25 from record 51.
int choose_chunk(const std::string& side, int curr_record) {
    if (side != "left" && side != "right") return -1;
    // Reseeded once per draw from the game's clock (a replay gives the same clock).
    engine::Game& g = engine::game();
    // A date-time number counts days, so its fraction is the time of day and the factor turns it
    // into milliseconds: 0.5, noon, seeds with 43200000. Without a clock no reseeding takes place.
    if (g.services().clock) g.seed(unsigned(std::fmod(g.services().clock->now(), 1.0) * 86400000.0));
    std::vector<int> matching;
    for (int e = 2; e <= chunk_range_top(curr_record); ++e)
        if (anchor_side(e) == side) matching.push_back(e);
    if (matching.empty()) return -1;
    return matching[engine::irandom(int(matching.size()) - 1)];
}

// Places a recorded chunk on the chain end. The requested entry is used only if its anchor side
// matches that end; otherwise, and for 0, one is drawn. The camera is stopped first, even if
// nothing gets built. When no chunk can be placed the old end comes back, so the caller can store
// the result; null comes back only when there is no start table either.
engine::Instance* generate_well_objects_from_exsist(engine::Room& r, int entry, engine::Instance* end, int try_coin) {
    if (!end) end = start_table(r);
    set_camera_move(r, 0);
    if (!end) return nullptr;
    const std::string side = chain_side(end);
    if (entry == 0 || anchor_side(entry) != side) entry = choose_chunk(side, current_record(r));
    if (entry < 0) {
        shell::sd("no chunk fits a chain end of side '" + side + "' error when load temp objs");
        return end;
    }
    const json* recs = chunk_records(entry);
    if (!recs || recs->empty()) {
        shell::sd("chunk " + std::to_string(entry) + " does not exist error when load temp objs");
        return end;
    }
    well_record anchor;
    if (!read_record(recs->back(), "chunk " + std::to_string(entry), anchor)) return end;
    // The shift that carries the anchor onto the chain end applies to the whole chunk. An anchor
    // at (500, 2000) and an end at (700, -1000) give (200, -3000), so a record at (400, 1500)
    // lands at (600, -1500).
    const double ox = end->x - anchor.x, oy = end->y - anchor.y;
    engine::Instance* goal_end = nullptr;
    // Stops before the last record: the anchor stands for the chain end, which already exists, and
    // a copy would overlap it.
    for (std::size_t i = 0; i + 1 < recs->size(); ++i) {
        well_record rec;
        const std::string where = "chunk " + std::to_string(entry) + " record " + std::to_string(i);
        if (!read_record((*recs)[i], where, rec)) continue;
        // A negative try_coin leaves the coin to chance, kept on a draw of 10 or less; 0 drops it
        // and a positive value keeps it.
        if (rec.obj == "obj_pick_up_well_try_coin" && (try_coin < 0 ? engine::irandom(100) > 10 : try_coin == 0))
            continue;
        // Checked before creation, so an unknown name costs its own record and not the rest of the
        // chunk.
        if (!engine::TypeRegistry::get().find(rec.obj)) {
            engine::log_line(where + ": no object kind " + rec.obj + " in the game; skipped");
            continue;
        }
        const double px = rec.x + ox, py = rec.y + oy;
        engine::Instance* inst = r.create_named(rec.obj, px, py, rec.depth);
        if (!inst) continue;
        inst->depth = rec.depth;
        put(*inst, px, py, rec.rot);
        set_side(*inst, rec.hand_dir);
        // The last object with goal set, in record order, becomes the new chain end, so reordering
        // a chunk's records can change where the well goes on.
        if (auto* o = dynamic_cast<shot::obj_data_obj_full_edit*>(inst); o && o->goal != 0) goal_end = o;
    }
    return goal_end ? goal_end : end;
}

// ---------------------------------------------------------------- the loader

void obj_well_loader::on_create() { shell::G().well_levels = int(shell::levels_struct.size()); }

void obj_well_loader::room_start() {
    engine::Room& r = room();
    shell::Globals& g = shell::G();
    // A resumed or persistent room already holds its well, and building again would double it. The
    // flag serves once and persistence is dropped, so a later plain start builds anew.
    if (r.resumed() || g._well_pers) {
        g._well_pers = 0;
        r.set_persistent(false);
        return;
    }
    if (r.name() != "room_well") return;
    set_camera_move(r, 0);
    shot::obj_table* table = r.first<shot::obj_table>();
    const json* recs = chunk_records(g.well_level);
    // A missing start entry does not stop the build: the table keeps its place and the chain grows
    // from there.
    if (!recs) shell::sd("entry " + std::to_string(g.well_level) + " cannot be read error when load well level");
    if (table && recs)
        for (const json& j : *recs) {
            well_record rec;
            // Only obj_table records count here, and they move the existing table instead of
            // making another. With several of them, the last one's place stays.
            if (!read_record(j, "start entry", rec) || rec.obj != "obj_table") continue;
            table->depth = rec.depth;
            table->set_pose(rec.x, rec.y, -rec.rot);
            table->xstart = rec.x, table->ystart = rec.y;
            table->hand_dir = rec.hand_dir;
            table->user_event(15);
        }
    obj_well_controller* ctl = controller(r);
    engine::Instance* end = table;
    // The table must be in place by now, because the shelves are measured from it. If there is
    // none, the shelf builder looks for a start table itself.
    end = generate_well_objects(r, 10, end, true);
    end = generate_well_objects_from_exsist(r, 0, end);
    if (ctl) ctl->st_obj = end;
    // Set last, because the chunk builder clears the flag and would leave the camera standing.
    set_camera_move(r, 1);
}

}  // namespace well
