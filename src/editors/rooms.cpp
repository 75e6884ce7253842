// The developers' rooms: the test room Room20 and the three editors. None of
// them can be entered on a player's build: their creation goes back to the menu.
#include "editors/rooms.h"

#include <algorithm>

#include "arcade/level_room.h"
#include "editors/editor_bar.h"
#include "engine/game.h"
#include "engine/log.h"
#include "shell/builtin_tables.h"
#include "shell/globals.h"
#include "shell/obj_services.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shot/table.h"
#include "well/well_rooms.h"

namespace editors {

// Creation code has to call this first and return at once on true: the change of room is requested
// here, but the rest of the caller would still run.
bool refuse_on_player_build(engine::Room& r) {
    if (engine::game().services().device.developer_build()) return false;
    engine::log_line("developer room " + r.name() + " refused on a player's build");
    engine::game().goto_room("room_main_menu");
    return true;
}

}  // namespace editors

namespace {

using engine::PlacedInstance;

// Leaves the layer name and the last field empty, so an entry made this way is ordered by its
// depth alone. The stage rooms' own pieces below do the opposite, with depth 0 and a named layer.
PlacedInstance at(const char* type, double x, double y, int depth = 0) { return {type, x, y, depth, "", {}}; }

void room20_creation(engine::Room& r) {
    if (editors::refuse_on_player_build(r)) return;
    shell::ensure_services();
    shell::fitToScreen();
}

// The first visit of a new player's editor counts as having seen the menu.
void first_enter_menu() {
    // Any value but 0 ends it here, so the progress is written once and not at each restart of an
    // editor.
    if (shell::gameProgress.num("firstEnterMenu") != 0) return;
    shell::gameProgress.set("firstEnterMenu", 1);
    shell::saveSettings();
}

// Rebuilds the level from the tables in memory whenever the room is entered or restarted. Services
// come before the progress and table work that follows, and the props and table are placed before
// the pick-ups, so a level without a pick-up entry still shows its layout.
void level_editor_creation(engine::Room& r) {
    if (editors::refuse_on_player_build(r)) return;
    shell::ensure_services();
    shell::fitToScreen();
    first_enter_menu();
    // Loaded only while empty. save_level writes into the same table, so a restart after saving
    // shows the saved layout without reading it again.
    if (shell::level_data.empty()) shell::load_level_and_decoration_tables();
    for (const std::string& kind : shell::G().obj_edit_list) arcade::level_load_create(r, kind);
    arcade::place_level_table(r);
    // Every pick-up of the level, collected or not.
    const int n = shell::G().select_edit_room;
    // A null result means there is no entry for this number; it is logged and the level opens
    // without pick-ups.
    const nlohmann::json* picks = arcade::pick_up_records(n);
    if (!picks) {
        engine::log_line("no pick-up entry " + std::to_string(n) + " error when load well level");
        return;
    }
    // The record's index in the list is what identifies a pick-up to create_pick_up, so the order
    // of the records matters.
    for (std::size_t i = 0; i < picks->size(); ++i) arcade::create_pick_up(r, n, int(i));
}

// The shelf and table serve as fixed scenery to judge the decorations against. Their depth, scale
// and pose are forced here, so they look the same for any background number; save_backgrounds
// stores only the kinds in obj_env_list.
void bg_editor_creation(engine::Room& r) {
    if (editors::refuse_on_player_build(r)) return;
    shell::ensure_services();
    shell::fitToScreen();
    first_enter_menu();
    for (shot::obj_shelf* s : r.all<shot::obj_shelf>()) {
        s->depth = 0;
        s->image_xscale = s->image_yscale = 1;
        s->set_pose(256, 1204, 0);
    }
    for (shot::obj_table* t : r.all<shot::obj_table>()) {
        t->depth = -1;
        t->image_xscale = t->image_yscale = 1;
        t->set_pose(672, 1551, 0);
    }
}

// The editors' bar: offsets from the visible area's top-left.
std::vector<PlacedInstance> editor_bar() {
    // Three rows, at 70, 190 and 330 from the top. The two markers start at 0, 0 because they move
    // to the pointer in their first step, and their depth of -110 sets them apart from the
    // buttons' -100.
    std::vector<PlacedInstance> bar = {
        at("obj_btn_grid", 330, 70, -100),
        at("obj_btn_phys", 590, 70, -100),
        at("obj_btn_reset", 850, 70, -100),
        at("obj_btn_left_select_room", 250, 190, -100),
        at("obj_btn_room", 360, 190, -100),
        at("obj_btn_rigth_select_room", 470, 190, -100),
        at("obj_btn_save", 850, 190, -100),
        at("obj_btn_left_select", 70, 330, -100),
        at("obj_btn_select", 250, 330, -100),
        at("obj_btn_rigth_select", 430, 330, -100),
        at("obj_rotate", 0, 0, -110),
        at("obj_scale", 0, 0, -110),
    };
    return bar;
}


}  // namespace

// Registers four rooms, each built as a local definition and handed over with add_room once
// complete. Objects are named by strings, so a misspelt type is not caught by the compiler.
ROOMS(editors) {
    engine::RoomDef test;
    test.name = "Room20";
    test.background = engine::Color::hex(0x172554);
    // Set by hand for this room; the level and background editors take their general setup from
    // stage_room_layout instead.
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

    engine::RoomDef level;
    level.name = editors::kLevelEditor;
    arcade::stage_room_layout(level);
    // Assigns the whole list, so it must come after stage_room_layout and before the bar is
    // appended; done later, it would throw the bar away.
    level.placed = {
        {"obj_bg_play", 576, 1024, 0, "BG", {}},
        {"obj_table", 690, 1640, 0, "Instances", {}},
        {"obj_counter", 140, 1900, 0, "Interface", {}},
        {"obj_shkala", 1080, 1200, 0, "Interface", {}},
        {"obj_btn_back", 110, 110, 0, "Interface", {}},
    };
    for (const PlacedInstance& b : editor_bar()) level.placed.push_back(b);
    level.creation_code = level_editor_creation;
    g.add_room(level);

    engine::RoomDef bg;
    bg.name = editors::kBgEditor;
    arcade::stage_room_layout(bg);
    bg.placed = {
        {"obj_bg_play", 576, 1024, 0, "BG", {}},
        {"obj_shelf", 256, 1204, 0, "Instances", {}},
        {"obj_table", 672, 1551, 0, "Instances", {}},
        {"obj_btn_back", 110, 110, 0, "Interface", {}},
    };
    for (const PlacedInstance& b : editor_bar()) bg.placed.push_back(b);
    bg.creation_code = bg_editor_creation;
    g.add_room(bg);

    // The chunk editor: the well room's own pieces, with the chunk's loading
    // in place of the well's, and the editors' buttons.
    engine::RoomDef well = well::well_room_def();
    // Starts from a copy of the well room's definition, so changes to that room carry over here.
    // The name must be replaced before add_room, as in_well_editor() recognises the room by it.
    well.name = editors::kWellEditor;
    // remove_if only moves the kept pieces forward; erase then cuts off the tail. If there is no
    // loader in the list, nothing is removed.
    well.placed.erase(std::remove_if(well.placed.begin(), well.placed.end(),
                                     [](const PlacedInstance& p) { return p.type == "obj_well_loader"; }),
                      well.placed.end());
    // The bar differs from editor_bar(): reset, save and the number arrows are the well's own
    // types, and there are extra buttons for new chunks, pick-ups and generation. A change to the
    // shared places has to be made in both lists.
    const std::vector<PlacedInstance> well_bar = {
        at("obj_btn_grid", 330, 70, -100),
        at("obj_btn_phys", 590, 70, -100),
        at("obj_btn_well_reset", 850, 70, -100),
        at("obj_btn_left_select_level", 250, 190, -100),
        at("obj_btn_room", 360, 190, -100),
        at("obj_btn_rigth_select_level", 470, 190, -100),
        at("obj_btn_well_new_level", 630, 190, -100),
        at("obj_btn_well_save", 890, 190, -100),
        at("obj_btn_left_select", 70, 330, -100),
        at("obj_btn_select", 250, 330, -100),
        at("obj_btn_rigth_select", 430, 330, -100),
        at("obj_btn_left_select_pick", 560, 330, -100),
        at("obj_btn_select_pick_up_item", 740, 330, -100),
        at("obj_btn_rigth_select_pick", 920, 330, -100),
        at("obj_btn_well_move_to_last", 330, 450, -100),
        at("obj_well_generator", 590, 450, -100),
        at("obj_well_generator_from_exsist", 850, 450, -100),
        at("obj_rotate", 0, 0, -110),
        at("obj_scale", 0, 0, -110),
        // Last: the table and the well controller exist when it lays the chunk out.
        at("obj_well_editor_controller", 0, 0, 0),
    };
    // Appended in order behind the well's pieces, which keeps the controller the last to be
    // placed.
    for (const PlacedInstance& b : well_bar) well.placed.push_back(b);
    // The well's creation code is copied out before the field is overwritten, and the lambda holds
    // that copy by value because the local definition is gone by the time the room is entered. The
    // wrapper puts the build check ahead of it, so a refused room never runs the well's setup, and
    // it tolerates a well room with no creation code.
    auto well_creation = well.creation_code;
    well.creation_code = [well_creation](engine::Room& r) {
        if (editors::refuse_on_player_build(r)) return;
        shell::ensure_services();
        if (well_creation) well_creation(r);
    };
    g.add_room(well);
}
