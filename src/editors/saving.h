#pragma once
// The editors' saves. Each one first writes the room into the in-memory
// table (so a level, background or well chunk played later in this run
// already uses it) and then writes the whole table to its data file.
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Room;
class Instance;
}

namespace editors {

// The level editor: the layout of select_edit_room (levels.json) and its
// pick-up entry (pickups.json). Returns "" or what went wrong.
std::string save_level(engine::Room& room);
// The background editor: the decorations of the background shown (decorations.json).
std::string save_backgrounds(engine::Room& room);
// The well editor: chunk well_level (well_chunks.json), its table last.
std::string save_well_chunk(engine::Room& room);

// One level-object record (_exist, _x, _y, _dep, _phyrot, _goal) of an
// editable level object or the launch table.
nlohmann::json level_object_record(const engine::Instance& inst);

// Appends a placed-object record of every instance of `type` (children
// included) to list "obj" of entry `entry` of `table`: at the rest position
// and depth -2 when `from_start`, else at its physics position and depth.
// Returns the index of the last record (`last` when none was added).
int save_object_in_struct(engine::Room& room, const std::string& type, int last, nlohmann::json& table, int entry,
                          bool from_start);

// Makes entry `n` of an array table exist with a record list; entries made
// on the way (a level past the end) get an empty list too. Returns true when
// entry n had to be made.
bool ensure_entry(nlohmann::json& table, int n);

}  // namespace editors
