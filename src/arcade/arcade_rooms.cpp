// The arcade's rooms: the stage map and the level room.
//
// room_arcade is 1200 units wide (9:16): pages lie 1200 apart and a page
// turn lands its first button exactly on 210. room_arkade_stage has the
// classic room's size and physics scale and steps its world once a frame.
#include "arcade/level_room.h"
#include "engine/game.h"
#include "shell/main_menu.h"

namespace {

using engine::PlacedInstance;

PlacedInstance at(const char* type, double x, double y, int depth = 0, const char* layer = "") {
    return {type, x, y, depth, layer, {}};
}

}  // namespace

ROOMS(arcade) {
    engine::RoomDef map;
    map.name = "room_arcade";
    map.width = arcade::kMapRoomWidth;
    map.height = arcade::kMapRoomHeight;
    map.background = engine::Color::hex(0x172554);
    map.placed = {
        at("obj_bg", arcade::kMapRoomWidth / 2.0, arcade::kMapRoomHeight / 2.0, 100),
        at("obj_btn_back", 155, 110, -10),
        at("obj_btn_left_stage", 224, 1790, -10),
        at("obj_btn_right_stage", 992, 1790, -10),
        at("obj_arcade_control", 0, 0, -5),
    };
    map.creation_code = shell::room_arcade_entry;
    g.add_room(map);

    engine::RoomDef level;
    level.name = "room_arkade_stage";
    arcade::stage_room_layout(level);
    level.placed = {
        at("obj_bg_play", 576, 1024, 0, "BG"),
        at("obj_night_vis", 0, 0, 2),
        at("obj_table", 690, 1640, 0, "Instances"),
        at("obj_counter", 140, 1900, 0, "Interface"),
        at("obj_shkala", 1080, 1200, 0, "Interface"),
        at("obj_btn_back", 110, 110, 0, "Interface"),
        // The shelf token, beside the counter (it keeps 50 above the counter's height).
        at("obj_polka_token", 345, 1900, 0, "Interface"),
        // Last: its room start runs after the counter has seen a kept room.
        at("obj_st_room_control", 0, 0, 0, "Instances"),
    };
    level.creation_code = arcade::arkade_stage_creation;
    g.add_room(level);
}
