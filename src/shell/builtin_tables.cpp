/*
 * Reads the four built-in tables from the data folder into globals that the modes use directly.
 * Both loaders go through read_table, which gives back either a document of the expected outer
 * type or an empty one of that type, so a failed read never leaves a table of the wrong kind.
 */
#include "shell/builtin_tables.h"

#include <string>

#include "engine/log.h"
#include "engine/storage.h"
#include "shell/globals.h"

namespace shell {

using nlohmann::json;

const std::vector<std::string>& level_object_kinds() {
    static const std::vector<std::string> kinds = {
        "obj_bubble_emit", "obj_lazer_gun", "obj_walls",      "obj_walls_2", "obj_walls_3",
        "obj_porshen",     "obj_bubble",    "obj_glass_start", "obj_flip_polka", "obj_shelf",
        "obj_green_element", "obj_magnet",  "obj_fan",        "obj_spear_table"};
    return kinds;
}

json level_data = json::object();
json env_data = json::object();
json arcade_pick_ups_struct = json::array();
json levels_struct = json::array();

namespace {

// The table in data/<file> when it has the expected shape, else an empty one.
json read_table(const char* file, bool object) {
    const json empty = object ? json::object() : json::array();
    auto text = engine::read_file(engine::builtin_data_path(file));
    if (!text) {
        engine::log_line(std::string("tables: no built-in table ") + file + "; left empty");
        return empty;
    }
    // With exceptions turned off, malformed text gives a discarded value, which the next check
    // catches. Only the outermost type is tested; the records inside are taken as they come.
    json doc = json::parse(*text, nullptr, false);
    if (doc.is_discarded() || (object ? !doc.is_object() : !doc.is_array())) {
        engine::log_line(std::string("tables: ") + file + " is not a JSON " + (object ? "object" : "list") +
                         "; left empty");
        return empty;
    }
    return doc;
}

}  // namespace

void load_level_and_decoration_tables() {
    // Each load replaces the whole table, so references into the old contents must not be kept
    // across it.
    level_data = read_table(kLevelTableFile, true);
    env_data = read_table(kDecorationTableFile, true);
}

void load_well_and_pick_up_tables() {
    levels_struct = read_table(kWellChunkTableFile, false);
    // The count has to change together with the table; a failed read sets it to 0.
    G().well_levels = int(levels_struct.size());
    arcade_pick_ups_struct = read_table(kPickUpTableFile, false);
}

}  // namespace shell
