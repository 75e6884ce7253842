#pragma once
// The arcade level room, room_arkade_stage, and the loading of a level into
// it from the built-in tables (data/levels.json, data/pickups.json).
//
// The room holds the controller, the launch table, the counter, the power
// bar, Back, the night overlay and the play background; its creation code
// builds the level: every kind of the level-object list, the unlock banners
// earned elsewhere, the table's position, and the bonus coins not yet
// collected (their flags live in the progress, "bonus_arcade_coins").
//
// The level objects are created by kind name through the type registry, so
// a new kind only needs to register itself and appear in obj_edit_list.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/room.h"

namespace arcade {

inline constexpr int kStageRoomWidth = 1152, kStageRoomHeight = 2048;
inline constexpr int kStageRoomPhysicsRate = 60;
inline constexpr int kMapRoomWidth = 1200, kMapRoomHeight = 2133;

// The objects of one kind for the current level (select_edit_room). A kind
// that is not in the game, or a record with a field that is not a number,
// is logged and skipped.
void level_load_create(engine::Room& room, const std::string& kind);
// The records of one kind in the current level's layout; null when none.
const nlohmann::json* level_records(int level, const std::string& kind);
// The records of entry `level` of the pick-up table; null when it has no
// readable "obj" list.
const nlohmann::json* pick_up_records(int level);
// The sum of the loaded goals of a level's layout (what the controller will find).
double layout_goal_total(int level);
// The creation code of room_arkade_stage, steps in order.
void arkade_stage_creation(engine::Room& room);
// Builds the collected-pick-up flags from the pick-up table when they are
// missing (undefined, 0 or empty); stores, keeps and saves them.
void ensure_pick_up_flags();
// The bonus coins of the current level that are not collected yet.
void create_level_pick_ups(engine::Room& room);
// Record i of pick-up entry n (both within the table), at its place; null
// (logged) when the record is malformed or names no object of the game.
engine::Instance* create_pick_up(engine::Room& room, int n, int i);
// The level room's size, world and layers (the level editor's too).
void stage_room_layout(engine::RoomDef& d);
// The room's launch table takes the level's "obj_table" record ("1", else
// the first); without one it stays where the room placed it.
void place_level_table(engine::Room& room);

}  // namespace arcade
