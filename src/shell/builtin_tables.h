#pragma once
// The built-in tables of the modes, as the services controller loads them
// from data/ at its creation: the arcade level layouts, the background
// decorations, the arcade bonus pick-ups and the well chunks. The modes that
// use them read these globals; the developer editors rewrite the files.
//
//   level_data              {"<level>": {"<object kind>": {"<n>": record}}}   data/levels.json
//   env_data                {"<background>": {"<object kind>": {"<n>": record}}}   data/decorations.json
//   arcade_pick_ups_struct  [{"obj": [record, ...]}, ...] by level            data/pickups.json
//   levels_struct           [{"obj": [record, ...]}, ...] well chunks          data/well_chunks.json
//
// A table whose file is missing or does not have that shape is logged and
// left empty, so its mode runs without it.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace shell {

inline constexpr const char* kLevelTableFile = "levels.json";
inline constexpr const char* kDecorationTableFile = "decorations.json";
inline constexpr const char* kPickUpTableFile = "pickups.json";
inline constexpr const char* kWellChunkTableFile = "well_chunks.json";

// The 14 level-object kinds, in the level editor's order (obj_edit_list).
const std::vector<std::string>& level_object_kinds();

extern nlohmann::json level_data;
extern nlohmann::json env_data;
extern nlohmann::json arcade_pick_ups_struct;
extern nlohmann::json levels_struct;

// level_data and env_data (the tables the controller's custom event 2 decodes).
void load_level_and_decoration_tables();
// levels_struct (with G().well_levels its length) and arcade_pick_ups_struct.
void load_well_and_pick_up_tables();

}  // namespace shell
