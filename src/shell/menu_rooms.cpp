// The rooms of the menus: the main menu and the settings screen, and until
// their screens arrive, the rooms the menu leads to as plain rooms with a
// background and a working Back.
#include "engine/game.h"
#include "meta/achievements.h"
#include "shell/main_menu.h"
#include "shell/mode_select.h"
#include "shell/music.h"
#include "shell/obj_services.h"
#include "shell/screen.h"

namespace {

using engine::PlacedInstance;

const engine::Color kMenuBlue = engine::Color::hex(0x172554);

PlacedInstance at(const char* type, double x, double y, int depth = 0) { return {type, x, y, depth, "", {}}; }

void main_menu_creation(engine::Room&) {
    // The services controller comes first: it is made on the first entry and
    // then lives for the run (it also opens the what's-new panel).
    shell::ensure_services();
    shell::fitToScreen();
    shell::ensure_music();
    meta::ach_main_menu_steps();
}

void plain_creation(engine::Room&) {
    shell::fitToScreen();
    shell::ensure_music();
}

// A room whose content comes with its own screen: the menu background and Back.
void declare_plain(engine::Game& g, const char* name, std::function<void(engine::Room&)> entry, int physics_rate = 0) {
    if (g.has_room(name)) return;
    engine::RoomDef d;
    d.name = name;
    d.background = kMenuBlue;
    d.physics_rate = physics_rate;
    d.placed = {at("obj_bg", 576, 1024, 100), at("obj_btn_back", 155, 110, -10)};
    d.creation_code = std::move(entry);
    g.add_room(d);
}

}  // namespace

ROOMS(menus) {
    engine::RoomDef menu;
    menu.name = "room_main_menu";
    menu.background = kMenuBlue;
    menu.layers = {{shell::kModeDialogLayer, -100}};
    menu.placed = {
        // The developer buttons come before the background, which switches
        // them off at its creation on a player's build.
        at("obj_btn_level_editor", 180, 270, -20),
        at("obj_btn_bg_editor", 440, 270, -20),
        at("obj_btn_well_editor", 700, 270, -20),
        at("obj_btn_well_type", 960, 270, -20),
        at("obj_btn_play_well_dbg", 180, 380, -20),
        at("obj_btn_ads_test", 440, 380, -20),
        at("obj_btn_test", 700, 380, -20),
        at("obj_bg", 576, 1024, 100),
        at("obj_menu_logo", 576, 600, 50),
        // Play before the mode button: the mode button's first refresh gives Play its picture.
        at("obj_btn_just_play", 576, 1480),
        at("obj_btn_mod", 576, 1285),
        at("obj_btn_achievements", 246, 1880),
        at("obj_btn_store", 466, 1880),
        at("obj_btn_collection", 686, 1880),
        at("obj_btn_rating", 906, 1880),
        at("obj_btn_settings", 110, 110),
        // The bonus well's period: it lives whenever the mode dialog can show the bonus tile.
        at("obj_well_bonus_timer", 0, 0),
    };
    menu.creation_code = main_menu_creation;
    g.add_room(menu);

    engine::RoomDef settings;
    settings.name = "room_settings";
    settings.background = kMenuBlue;
    settings.placed = {
        at("obj_bg", 576, 1024, 100),
        at("obj_title_band", 576, 0, 60),
        at("obj_settings_control", 576, 110, 50),
        at("obj_btn_sound", 276, 860),
        at("obj_btn_music", 576, 860),
        at("obj_btn_vibration", 876, 860),
        at("obj_btn_other_games", 576, 1260),
        at("obj_btn_open_link", 576, 1868),
        at("obj_btn_back", 155, 110, -10),
    };
    settings.creation_code = plain_creation;
    g.add_room(settings);

    // The screens of the other subsystems, until they declare their own rooms:
    // the content of each comes with its screen. The entry code of the
    // classic room, the tutorial, the store and the stage map is the menu's.
    declare_plain(g, "room_play", shell::room_play_entry, 480);
    declare_plain(g, "room_arcade", shell::room_arcade_entry);
    declare_plain(g, "room_arkade_stage", plain_creation, 480);
    declare_plain(g, "room_well", plain_creation, 480);
}
