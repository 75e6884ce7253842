// The classic room and the first-run tutorial.
//
// Layout (room units, 1152 × 2048): the launch table stands on a sideboard
// on the right, its hand holding the coin over the table's right end, high
// enough that the aiming sector and arrow under the hand stay on a 16:9
// screen; the goal shelf hangs on the wall on the left, 270 px higher than
// the table. The coin flies up and to the left: straight pulls of about 230
// to 305 px land it on the empty shelf, weaker ones drop short, stronger ones
// fly over it. The tower then grows up the left side (about 40 coins to the
// room's top, where a coin flicked above it falls back in). Here the table
// is 50 px shorter on the left than elsewhere (table.cpp): a coin tipping
// off the shelf's end drops past it.
#include "engine/game.h"
#include "shell/analytics.h"
#include "shell/main_menu.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shot/tuning.h"

namespace {

constexpr double kTableX = 690, kTableY = 1640;
constexpr double kShelfX = 190, kShelfY = 1370;

// The tutorial: the same table and hand, and a shelf where the scripted
// shot (power 0.7) comes down onto the tower of eight coins it starts with.
// Its coin is launched lying on the table, at the full speed of the impulse
// (contact damping never brakes a coin that speeds up).
constexpr double kStudyTableX = 690, kStudyTableY = 1640;
constexpr double kStudyShelfX = 245, kStudyShelfY = 1490;

void physics_of_play(engine::RoomDef& d) {
    d.width = 1152;
    d.height = 2048;
    d.physics_rate = shot::tuning::kPhysicsRate;
    d.gravity_y = shot::tuning::kGravity;
    d.pixels_per_metre = shot::tuning::kPixelsPerMetre;
    d.background = engine::Color::hex(0x2B2018);
    d.layers = {{"BG", 100}, {"Instances", 0}, {"fake_coin", -60}, {"Interface", -100}};
}

}  // namespace

ROOMS(shot) {
    engine::RoomDef play;
    play.name = "room_play";
    physics_of_play(play);
    play.placed = {
        {"obj_bg_play", 576, 1024, 0, "BG", {}},
        {"obj_shelf", kShelfX, kShelfY, 0, "Instances", {}},
        {"obj_table", kTableX, kTableY, 0, "Instances", {}},
        {"obj_counter", 140, 1900, 0, "Interface", {}},
        {"obj_shkala", 1080, 1200, 0, "Interface", {}},
        // The shell's Back button (top left) and help button (right, at the counter's height).
        {"obj_btn_back", 110, 110, 0, "Interface", {}},
        {"obj_btn_help", 1050, 1900, 0, "Interface", {}},
        // The restore token, beside the counter (it takes the counter's height).
        {"obj_restore_token", 345, 1900, -2, "", {}},
    };
    play.creation_code = [](engine::Room&) {
        shell::fitToScreen();
        using shell::gameProgress;
        if (gameProgress.num("firstEnterArcade") == 0) {
            gameProgress.set("firstEnterArcade", 1);
            shell::saveSettings();
        }
        if (gameProgress.num("firstEnterMenu") == 0) {
            gameProgress.set("firstEnterMenu", 1);
            shell::saveSettings();
        }
        if (gameProgress.num("coinsRecord") < 5) shell::send_event("first_step", "classic", "enter");
        shell::send_event("classic", "enter");
    };
    g.add_room(play);

    // The first-run tutorial: a tower of eight coins already stands on the
    // shelf, a drag hint shows the gesture, and the scripted shots put the
    // ninth coin on top; then the well-played ribbon and the main menu.
    engine::RoomDef study;
    study.name = "room_study";
    physics_of_play(study);
    study.placed = {
        {"obj_bg_play", 576, 1024, 0, "BG", {}},
        {"obj_shelf", kStudyShelfX, kStudyShelfY, 0, "Instances", {}},
        {"obj_table", kStudyTableX, kStudyTableY, 0, "Instances", {}},
        // Never drawn here; the coins that break fly in from its place.
        {"obj_counter", 140, 1900, 0, "Interface", {}},
        {"obj_shkala", 1080, 1200, 0, "Interface", {}},
        {"obj_btn_back", 110, 110, 0, "Interface", {}},
        {"obj_studyhelp", 0, 0, 0, "Interface", {}},
    };
    study.creation_code = [](engine::Room& r) { shell::room_study_entry(r); };
    g.add_room(study);
}
