// The classic room.
//
// Layout (room units, 1152 × 2048): the launch table stands on a sideboard
// on the right, its hand holding the coin over the table's right end, high
// enough that the aiming sector and arrow under the hand stay on a 16:9
// screen; the goal shelf hangs on the wall on the left, 270 px higher than
// the table. The coin flies up and to the left: straight pulls of about 230
// to 305 px land it on the empty shelf, weaker ones drop short, stronger ones
// fly over it. The tower then grows up the left side (about 40 coins to the
// room's top, where a coin flicked above it falls back in).
#include "engine/game.h"
#include "shell/analytics.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shot/tuning.h"

namespace {

constexpr double kTableX = 690, kTableY = 1640;
constexpr double kShelfX = 190, kShelfY = 1370;

}  // namespace

ROOMS(shot) {
    engine::RoomDef play;
    play.name = "room_play";
    play.width = 1152;
    play.height = 2048;
    play.physics_rate = shot::tuning::kPhysicsRate;
    play.gravity_y = shot::tuning::kGravity;
    play.pixels_per_metre = shot::tuning::kPixelsPerMetre;
    play.background = engine::Color::hex(0x2B2018);
    play.layers = {{"BG", 100}, {"Instances", 0}, {"fake_coin", -60}, {"Interface", -100}};
    play.placed = {
        {"obj_bg_play", 576, 1024, 0, "BG", {}},
        {"obj_shelf", kShelfX, kShelfY, 0, "Instances", {}},
        {"obj_table", kTableX, kTableY, 0, "Instances", {}},
        {"obj_counter", 140, 1900, 0, "Interface", {}},
        {"obj_shkala", 1080, 1200, 0, "Interface", {}},
        // The shell's Back button (top left) and help button (right, at the counter's height).
        {"obj_btn_back", 110, 110, 0, "Interface", {}},
        {"obj_btn_help", 1050, 1900, 0, "Interface", {}},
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
}
