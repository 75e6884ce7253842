// The endless well's room: the run's controller, camera, loader and the
// launch table. The world is built upward from the room's lower part; only
// the view travels. The room steps its world once a frame (20 updates a
// second asked, one 1/60-s step given).
#include "well/well_rooms.h"

#include "engine/game.h"
#include "shell/builtin_tables.h"
#include "shell/main_menu.h"
#include "shell/music.h"
#include "shell/screen.h"
#include "shot/tuning.h"

namespace {

engine::PlacedInstance at(const char* type, double x, double y, int depth = 0, const char* layer = "") {
    return {type, x, y, depth, layer, {}};
}

}  // namespace

namespace well {

engine::RoomDef well_room_def() {
    engine::RoomDef d;
    d.name = "room_well";
    d.width = 1152;
    d.height = 2048;
    d.physics_rate = 20;
    d.gravity_y = shot::tuning::kGravity;
    d.pixels_per_metre = shot::tuning::kPixelsPerMetre;
    d.background = engine::Color::hex(0x1B1512);
    d.layers = {{"BG", 100}, {"Instances", 0}, {"fake_coin", -60}, {"Interface", -100}, {"stamina_dlg", -200}};
    d.placed = {
        at("obj_bg_play", 576, 1024, 0, "BG"),
        at("obj_well_controller", 0, 0, -10),
        at("well_cam_mover", 0, 0, 0),
        at("obj_table", 376.5, 1513.6, -1, "Instances"),
        at("obj_counter", 140, 1900, 0, "Interface"),
        at("obj_shkala", 1080, 1200, 0, "Interface"),
        at("obj_btn_back", 110, 110, 0, "Interface"),
        // Last: the table and the controller exist when it builds the well.
        at("obj_well_loader", 0, 0, 0),
    };
    d.creation_code = [](engine::Room&) {
        // A run started straight in the well (--room) has no chunk table yet.
        if (shell::levels_struct.empty()) shell::load_well_and_pick_up_tables();
        shell::fitToScreen();
        shell::ensure_music();
    };
    return d;
}

}  // namespace well

ROOMS(well) { g.add_room(well::well_room_def()); }
