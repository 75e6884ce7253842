// The shell's rooms.
#include "engine/game.h"
#include "shell/builtin_tables.h"
#include "shell/globals.h"
#include "shell/music.h"
#include "shell/obj_services.h"
#include "shell/progress.h"
#include "shell/screen.h"

namespace {

// The run values that room_start's creation code sets, after obj_GP's creation.
void room_start_creation(engine::Room&) {
    using shell::G;
    shell::fitToScreen();
    shell::Globals& v = G();
    v.game_with_bot = 0;
    // The level-object kinds arcade levels load and the level editor offers, in its order.
    v.obj_edit_list = shell::level_object_kinds();
    v.obj_env_list = {"obj_anim_sakura", "obj_anim_lamp", "obj_anim_tovu", "obj_water_drop"};
    v.count_edit_obj = int(v.obj_edit_list.size());
    v.count_env_obj = int(v.obj_env_list.size());
    v.select_edit_obj = v.select_edit_room = v.select_env_room = v.select_env_obj = 0;
    v.start_play_time = v.start_ark_time = shell::current_datetime();
    shell::ensure_music();   // the music runs from the start room on
    shell::fitToScreen();
}

}  // namespace

ROOMS(shell) {
    engine::RoomDef start;
    start.name = "room_start";
    start.background = engine::Color::hex(0x172554);
    // obj_GP first: its creation prepares the run before anything else looks at it.
    start.placed = {
        {"obj_GP", 0, 0, 0, "", {}},
        {"obj_start_back", 576, 1024, 1000, "", {}},
        {"obj_logo", 576, 1000, 0, "", {}},
        {"obj_load_anim", 576, 1440, -10, "", {}},
    };
    start.creation_code = room_start_creation;
    g.add_room(start);
}
