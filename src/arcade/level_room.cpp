/*
 * Turns the level tables into live objects when the level room is created. The creation code makes
 * sure the services and tables exist, creates each listed kind from its records, moves the launch
 * table that the room already holds, and adds the uncollected bonus coins. Records pass through
 * read_record, which drops a malformed one without stopping the level, while pick-ups have their
 * own looser format. The current level comes from the shared select_edit_room, and the coin flags
 * must be built before the coins are placed.
 */
#include "arcade/level_room.h"

#include "engine/game.h"
#include "engine/log.h"
#include "meta/achievements.h"
#include "meta/gold_counter.h"
#include "physics/body.h"
#include "shell/analytics.h"
#include "shell/builtin_tables.h"
#include "shell/globals.h"
#include "shell/music.h"
#include "shell/obj_services.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shot/level_base.h"
#include "shot/seams.h"
#include "shot/table.h"
#include "shot/tuning.h"

namespace arcade {

using nlohmann::json;
using shell::G;
using shell::gameProgress;

namespace {

// A number field of a record, or nothing (logged) when it is missing or not a number.
std::optional<double> number_field(const json& rec, const char* field, const std::string& where) {
    auto it = rec.find(field);
    if (it != rec.end() && it->is_number()) return it->get<double>();
    engine::log_line(where + ": field " + field + " is " + (it == rec.end() ? std::string("missing") : it->dump()) +
                     "; record skipped");
    return std::nullopt;
}

// One checked record. The defaults matter: an absent goal counts as 0 and an absent exist as 1.
struct Pose {
    double x = 0, y = 0, depth = 0, rot = 0, goal = 0;
    int exist = 1;
    bool goal_as_text = false;   // the record held its goal as digit text ("2")
};

std::optional<Pose> read_record(const json& rec, const std::string& where) {
    if (!rec.is_object()) {
        engine::log_line(where + ": not a record; skipped");
        return std::nullopt;
    }
    Pose p;
    // All four fields are read before the test, so a record with several bad fields logs each of
    // them. Position, depth and rotation are required; the goal and _exist are optional.
    auto x = number_field(rec, "_x", where), y = number_field(rec, "_y", where);
    auto d = number_field(rec, "_dep", where), r = number_field(rec, "_phyrot", where);
    if (!x || !y || !d || !r) return std::nullopt;
    p.x = *x, p.y = *y, p.depth = *d, p.rot = *r;
    auto g = rec.find("_goal");
    p.goal = g == rec.end() ? 0 : shot::goal_from_json(*g);
    p.goal_as_text = g != rec.end() && g->is_string();
    auto e = rec.find("_exist");
    // A missing or non-numeric _exist counts as present; a number is cut to its whole part, so 0.5
    // becomes 0.
    p.exist = e != rec.end() && e->is_number() ? int(e->get<double>()) : 1;
    return p;
}

}  // namespace

// The level number is the index itself, with no shift: level 1 reads entry 1, and entry 0 belongs
// to no playable level. The pointer leads into the shared table, so it lasts only while that table
// is left unchanged.
const json* pick_up_records(int level) {
    const json& table = shell::arcade_pick_ups_struct;
    if (!table.is_array() || level < 0 || level >= int(table.size())) return nullptr;
    const json& e = table[std::size_t(level)];
    return e.is_object() && e.contains("obj") && e["obj"].is_array() ? &e["obj"] : nullptr;
}

// Levels are keyed by their number as text, so level 12 is found under "12". The result points
// into the shared table and must not outlive a reload of it.
const json* level_records(int level, const std::string& kind) {
    const json& table = shell::level_data;
    auto lv = table.find(std::to_string(level));
    if (lv == table.end() || !lv->is_object()) return nullptr;
    auto k = lv->find(kind);
    if (k == lv->end() || !k->is_object()) return nullptr;
    return &*k;
}

// Uses the same reader as the loading, so a record that would be skipped there adds nothing to the
// total here.
double layout_goal_total(int level) {
    double total = 0;
    for (const std::string& kind : G().obj_edit_list)
        if (const json* recs = level_records(level, kind))
            for (const auto& [key, rec] : recs->items())
                if (auto p = read_record(rec, "level")) total += p->goal;
    return total;
}

void level_load_create(engine::Room& room, const std::string& kind) {
    const int level = G().select_edit_room;
    const json* recs = level_records(level, kind);
    if (!recs) return;
    // A kind without a maker cannot be created by name, so its whole record group is dropped with
    // one log line rather than one per record.
    const engine::TypeInfo* type = engine::TypeRegistry::get().find(kind);
    if (!type || !type->make) {
        engine::log_line("level " + std::to_string(level) + ": no object kind " + kind + " in the game; its " +
                         std::to_string(recs->size()) + " record(s) skipped");
        return;
    }
    for (const auto& [key, rec] : recs->items()) {
        const std::string where = "level " + std::to_string(level) + " " + kind + " " + key;
        auto p = read_record(rec, where);
        if (!p) continue;
        // The middle of the room and depth -1 are placeholders; the record's depth and pose
        // replace them below.
        engine::Instance* inst = room.create_named(kind, room.width() / 2.0, room.height() / 2.0, -1);
        if (!inst) continue;
        inst->depth = int(p->depth);
        if (auto* o = dynamic_cast<shot::obj_data_obj_full_edit*>(inst)) {
            // A record's rotation has the physics body's sign, and the drawn angle runs the other
            // way. A record with 30 gives a pose angle of -30; in the plain branch below,
            // image_angle becomes -30 while the body gets 30.
            o->set_pose(p->x, p->y, -p->rot);
            o->goal = p->goal;
            o->goal_as_text = p->goal_as_text;
            // Copied from the object after set_pose, so the stored start position is the placed
            // one and not the middle of the room.
            o->st_ob_editX = o->x;
            o->st_ob_editY = o->y;
            o->_exist = p->exist;
        } else {
            inst->x = p->x, inst->y = p->y, inst->image_angle = -p->rot;
            if (inst->body()) inst->body()->set_transform({p->x, p->y}, p->rot);
        }
    }
}

void ensure_pick_up_flags() {
    json& flags = G().bonus_arcade_coins;
    // Existing flags are left alone, since rebuilding them would mark collected coins as
    // uncollected again.
    if (flags.is_array() && !flags.empty()) return;
    json built = json::array();
    const json& table = shell::arcade_pick_ups_struct;
    // Entries 0 to 54 make 55, so that the level number can index the flags directly. Each entry
    // gets one 0 per pick-up record: three coins give [0,0,0], and a level without a readable list
    // gives an empty array that keeps the later entries in place.
    for (int i = 0; i <= 54; ++i) {
        json entry = json::array();
        if (table.is_array() && i < int(table.size()) && table[i].is_object() && table[i].contains("obj") &&
            table[i]["obj"].is_array())
            for (std::size_t k = 0; k < table[i]["obj"].size(); ++k) entry.push_back(0);
        built.push_back(entry);
    }
    flags = built;
    // The progress holds the flags as JSON text, while the global keeps the parsed array.
    gameProgress.set("bonus_arcade_coins", built.dump());
    shell::saveSettings();
}

void create_level_pick_ups(engine::Room& room) {
    const int n = G().select_edit_room;
    const json* entry = pick_up_records(n);
    if (!entry) {
        shell::sd("pick-up entry " + std::to_string(n) + " cannot be read error when load well level");
        return;
    }
    const json& recs = *entry;
    const json& flags = G().bonus_arcade_coins;
    const json* mine = flags.is_array() && n < int(flags.size()) ? &flags[n] : nullptr;
    // Flags and records are matched by position, so with a different count a flag could belong to
    // another coin. In that case no coin is placed at all.
    if (!mine || !mine->is_array() || mine->size() != recs.size()) {
        shell::sd("cant_load_coins_in_arcade ");
        shell::sd("global.select_edit_room " + std::to_string(n));
        shell::sd("must_be " + std::to_string(recs.size()) + " coins");
        return;
    }
    for (std::size_t i = 0; i < recs.size(); ++i) {
        const json& flag = (*mine)[i];
        // Only a numeric 0 means the coin is still to be collected; a flag of another type counts
        // as taken.
        if (!flag.is_number() || flag.get<double>() != 0) continue;
        create_pick_up(room, n, int(i));
    }
}

engine::Instance* create_pick_up(engine::Room& room, int n, int i) {
    // create_level_pick_ups takes n and i from the record list itself, so both indices exist.
    // Another caller has to ensure the same.
    const json& rec = shell::arcade_pick_ups_struct[std::size_t(n)]["obj"][std::size_t(i)];
    const std::string where = "pick-up " + std::to_string(n) + "/" + std::to_string(i);
    if (!rec.is_object() || !rec.contains("obj") || !rec["obj"].is_string()) {
        engine::log_line(where + ": no object name; skipped");
        return nullptr;
    }
    auto x = number_field(rec, "x", where), y = number_field(rec, "y", where);
    if (!x || !y) return nullptr;
    const double depth = rec.contains("depth") && rec["depth"].is_number() ? rec["depth"].get<double>() : -1;
    const double rot = rec.contains("rot") && rec["rot"].is_number() ? rec["rot"].get<double>() : 0;
    engine::Instance* inst = room.create_named(rec["obj"].get<std::string>(), *x, *y, int(depth));
    if (!inst) return nullptr;
    inst->x = *x, inst->y = *y;
    if (inst->body()) inst->body()->set_transform({*x, *y}, rot);
    // The record's index links the coin to its flag in bonus_arcade_coins[n], so the order of
    // records in the table must stay stable once progress is saved.
    if (auto* p = dynamic_cast<shot::pick_up_fields*>(inst)) p->nmb = i;
    return inst;
}

void stage_room_layout(engine::RoomDef& d) {
    d.width = kStageRoomWidth;
    d.height = kStageRoomHeight;
    d.physics_rate = kStageRoomPhysicsRate;
    d.gravity_y = shot::tuning::kGravity;
    d.pixels_per_metre = shot::tuning::kPixelsPerMetre;
    d.background = engine::Color::hex(0x2B2018);
    d.layers = {{"BG", 100}, {"Instances", 0}, {"fake_coin", -60}, {"Interface", -100}};
}

void place_level_table(engine::Room& room) {
    const json* tables = level_records(G().select_edit_room, "obj_table");
    if (!tables) return;
    auto it = tables->find("1");
    if (it == tables->end() && !tables->empty()) it = tables->begin();
    if (it == tables->end()) return;
    auto p = read_record(*it, "level " + std::to_string(G().select_edit_room) + " obj_table");
    // The table is an instance the room already placed; it is moved here, not created. An
    // unreadable record leaves it where it was.
    shot::obj_table* t = room.first<shot::obj_table>();
    if (!p || !t) return;
    t->depth = int(p->depth);
    t->set_pose(p->x, p->y, -p->rot);
    t->goal = p->goal;
    t->goal_as_text = p->goal_as_text;
}

void arkade_stage_creation(engine::Room& room) {
    // A run that starts in a level (--level) makes the services controller
    // here; it loads the tables and lives for the run.
    // It starts the run's arcade values afresh: the stage being played stays.
    const int stage = G().currentStage;
    shell::ensure_services();
    G().currentStage = stage;
    shell::fitToScreen();
    shell::ensure_music();
    G().drw_fade = 0;
    // Has to come before the loop below: with empty tables level_records finds nothing, and no
    // level object would be made.
    if (shell::level_data.empty()) shell::load_level_and_decoration_tables();
    for (const std::string& kind : G().obj_edit_list) level_load_create(room, kind);

    // The progress entry must exist and still be 0: a missing entry does not complete the
    // achievement, and one with progress is not completed again.
    if (gameProgress.num("Room_3") != 0 && gameProgress.has("show_unlock_well_progress") &&
        gameProgress.num("show_unlock_well_progress") == 0)
        meta::ach_complete("show_unlock_well", 101);
    if (gameProgress.num("Room_6") != 0 && gameProgress.has("show_unlock_classic_progress") &&
        gameProgress.num("show_unlock_classic_progress") == 0)
        meta::ach_complete("show_unlock_classic", 101);
    shell::saveSettings();

    place_level_table(room);

    meta::ensure_gold_counter();
    // Must precede the next call, which places no coins when the flag list is missing or of the
    // wrong length.
    ensure_pick_up_flags();
    create_level_pick_ups(room);
}

}  // namespace arcade
