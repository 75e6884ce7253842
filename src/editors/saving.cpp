/*
 * Turns the objects standing in an editor room into table records and writes the tables to their
 * files. The save routines first replace the edited entry in the shared in-memory table, then fill
 * it from the room, then write the whole table out. Because the entry starts empty, objects
 * deleted in the editor also vanish from the data. The memory copy changes even when writing
 * fails, so a restart of the room shows the new layout while the file may still hold the old one.
 */
#include "editors/saving.h"

#include "arcade/pickups.h"
#include "editors/table_files.h"
#include "engine/game.h"
#include "engine/log.h"
#include "physics/body.h"
#include "shell/analytics.h"
#include "shell/builtin_tables.h"
#include "shell/globals.h"
#include "shot/level_base.h"
#include "shot/table.h"

namespace editors {

using nlohmann::json;
using shell::G;

namespace {

// The physics position and rotation where there is a body, else the drawn ones.
struct Placed {
    // Rotation in the physics sense, which runs opposite to image_angle: an object without a body
    // drawn at 30 gives -30.
    double x, y, rot;
};
Placed placed(const engine::Instance& i) {
    if (const phys::Body* b = i.body()) {
        const auto p = b->position();
        return {p.x, p.y, b->rotation()};
    }
    return {i.x, i.y, -i.image_angle};
}

// Passes the failure text on and turns success into an empty string, the form the save button
// expects.
std::string write(const char* file, const json& table) {
    std::string error;
    return save_table_file(file, table, error) ? "" : error;
}

}  // namespace

// The goal comes from whichever of the two edit classes the object belongs to, and stays the
// number 0 for any other object.
json level_object_record(const engine::Instance& inst) {
    const Placed p = placed(inst);
    double goal = 0;
    bool as_text = false;
    if (auto* f = dynamic_cast<const shot::obj_data_obj_full_edit*>(&inst)) goal = f->goal, as_text = f->goal_as_text;
    if (auto* t = dynamic_cast<const shot::obj_data_obj_part_edit*>(&inst)) goal = t->goal, as_text = t->goal_as_text;
    json rec = json::object();
    rec["_exist"] = 1;
    rec["_x"] = stored_value(p.x);
    rec["_y"] = stored_value(p.y);
    rec["_dep"] = inst.depth;
    rec["_phyrot"] = stored_value(p.rot);
    // Keeps the type the goal was loaded with. As text it is cut to a whole number first, so 3 is
    // stored as "3" and 2.7 would become "2".
    rec["_goal"] = as_text ? json(std::to_string(int(goal))) : stored_value(goal);
    return rec;
}

// Pads with empty entries up to n: a table of 3 asked for entry 5 gains 3, 4 and 5. An existing
// entry keeps its "obj" list. The result is true only when entries were added, not when a
// malformed one was replaced.
bool ensure_entry(json& table, int n) {
    if (!table.is_array()) table = json::array();
    bool made = false;
    while (int(table.size()) <= n) {
        table.push_back({{"obj", json::array()}});
        made = true;
    }
    if (!table[std::size_t(n)].is_object()) table[std::size_t(n)] = json::object();
    table[std::size_t(n)]["obj"] = table[std::size_t(n)].value("obj", json::array());
    return made;
}

// `last` is the index of the record written last, -1 for none, and the new value is returned so
// that calls can be chained. Two props from -1 take 0 and 1 and return 1; a pick-up saved next
// gets 2. The entry must already exist, so ensure_entry comes first.
int save_object_in_struct(engine::Room& room, const std::string& type, int last, json& table, int entry,
                          bool from_start) {
    json& list = table[std::size_t(entry)]["obj"];
    for (engine::Instance* i : room.all_named(type)) {
        const Placed p = placed(*i);
        double x = p.x, y = p.y;
        std::string hand;
        if (auto* pu = dynamic_cast<const arcade::obj_pick_up_item*>(i)) {
            // Pick-ups are stored at their starting point, not at where they are at the moment of
            // saving.
            if (from_start) x = pu->st_x, y = pu->st_y;
            hand = pu->hand_dir;
        } else if (auto* f = dynamic_cast<const shot::obj_data_obj_full_edit*>(i)) {
            hand = f->hand_dir;
        } else if (auto* t = dynamic_cast<const shot::obj_data_obj_part_edit*>(i)) {
            hand = t->hand_dir;
        }
        json rec = json::object();
        rec["x"] = stored_value(x);
        rec["y"] = stored_value(y);
        rec["depth"] = from_start ? -2 : i->depth;
        rec["rot"] = stored_value(p.rot);
        rec["obj"] = i->object_name();
        rec["hand_dir"] = hand;
        ++last;
        if (int(list.size()) <= last) list.push_back(rec);
        else list[std::size_t(last)] = rec;
    }
    return last;
}

std::string save_level(engine::Room& room) {
    const int level = G().select_edit_room;
    const std::string key = std::to_string(level);
    // Records are keyed by object name and then by id number, so two objects sharing both would
    // leave only the later one.
    json& layout = shell::level_data[key] = json::object();
    auto save_obj = [&](engine::Instance& i) {
        layout[i.object_name()][std::to_string(shot::id_numb_of(i))] = level_object_record(i);
    };
    for (const std::string& kind : G().obj_edit_list)
        for (engine::Instance* i : room.all_named(kind)) save_obj(*i);
    for (shot::obj_table* t : room.all<shot::obj_table>()) save_obj(*t);

    json& picks = shell::arcade_pick_ups_struct;
    if (ensure_entry(picks, level)) shell::sd("pick-up entry " + key + " was missing when save arcade pick ups");
    picks[std::size_t(level)]["obj"] = json::array();
    save_object_in_struct(room, "obj_pick_up_item", -1, picks, level, true);

    // Both files are attempted even if the first fails; when both fail, the pick-up table's error
    // is the one returned.
    std::string error = write(shell::kPickUpTableFile, picks);
    const std::string second = write(shell::kLevelTableFile, shell::level_data);
    return error.empty() ? second : error;
}

// Uses the drawn position, angle and scale directly, without placed(), so the angle keeps its
// drawn sign here, unlike in a level record.
std::string save_backgrounds(engine::Room& room) {
    const std::string key = std::to_string(G().select_env_room);
    json& bg = shell::env_data[key] = json::object();
    for (const std::string& kind : G().obj_env_list)
        for (engine::Instance* i : room.all_named(kind)) {
            json rec = json::object();
            rec["_exist"] = 1;
            rec["_x"] = stored_value(i->x);
            rec["_y"] = stored_value(i->y);
            rec["_dep"] = i->depth;
            rec["_phyrot"] = stored_value(i->image_angle);
            rec["_xscale"] = stored_value(i->image_xscale);
            rec["_yscale"] = stored_value(i->image_yscale);
            bg[kind][std::to_string(shot::id_numb_of(*i))] = rec;
            shell::sd("env");
        }
    return write(shell::kDecorationTableFile, shell::env_data);
}

std::string save_well_chunk(engine::Room& room) {
    // Tables are turned upright where they stand before any record is taken.
    for (shot::obj_table* t : room.all<shot::obj_table>()) t->set_pose(t->x, t->y, 0);
    json& chunks = shell::levels_struct;
    const int n = G().well_level;
    if (ensure_entry(chunks, n)) shell::sd("chunk " + std::to_string(n) + " was missing when save");
    chunks[std::size_t(n)]["obj"] = json::array();
    // The index runs on through the three calls, so props, pick-ups and part-edit objects share
    // one list without overwriting each other.
    int last = save_object_in_struct(room, "obj_data_obj_full_edit", -1, chunks, n, false);
    last = save_object_in_struct(room, "obj_pick_up_item", last, chunks, n, true);
    save_object_in_struct(room, "obj_data_obj_part_edit", last, chunks, n, false);
    // ensure_entry may have lengthened the table, so the count is taken again.
    G().well_levels = int(chunks.size());
    return write(shell::kWellChunkTableFile, chunks);
}

}  // namespace editors
