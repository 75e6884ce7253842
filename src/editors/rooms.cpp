// The developers' rooms: the test room Room20 and the three editors. None of
// them can be entered on a player's build: their creation goes back to the menu.
#include "editors/rooms.h"

#include "engine/game.h"
#include "engine/log.h"
#include "shell/music.h"
#include "shell/obj_services.h"
#include "shell/screen.h"

namespace editors {

bool refuse_on_player_build(engine::Room& r) {
    if (engine::game().services().device.developer_build()) return false;
    engine::log_line("developer room " + r.name() + " refused on a player's build");
    engine::game().goto_room("room_main_menu");
    return true;
}

}  // namespace editors

namespace {

using engine::PlacedInstance;

PlacedInstance at(const char* type, double x, double y, int depth = 0) { return {type, x, y, depth, "", {}}; }

void room20_creation(engine::Room& r) {
    if (editors::refuse_on_player_build(r)) return;
    shell::ensure_services();
    shell::fitToScreen();
}

}  // namespace

ROOMS(editors) {
    engine::RoomDef test;
    test.name = "Room20";
    test.background = engine::Color::hex(0x172554);
    test.physics_rate = 60;
    test.placed = {
        at("obj_bg", 576, 1024, 100),
        at("obj_btn_back", 155, 110, -10),
        at("obj_room20_labels", 0, 0, -5),
        at("obj_btn_gold_0", 200, 460),
        at("obj_btn_gold_plus_5", 200, 580),
        at("obj_btn_plus_5_0", 200, 700),
        at("obj_btn_plus_5_1", 200, 820),
        at("obj_btn_restore_0", 200, 940),
        at("obj_btn_restore_1", 200, 1060),
        at("obj_btn_polka_0", 200, 1180),
        at("obj_btn_polka_1", 200, 1300),
        at("obj_btn_nointeret", 200, 1420),
        at("obj_coin_spawner", 200, 1540),
        at("obj_btn_audio_debug", 576, 1700, -200),
        at("obj_quad", 860, 1300),
        at("obj_test_floor", 576, 1900),
    };
    test.creation_code = room20_creation;
    g.add_room(test);
}
