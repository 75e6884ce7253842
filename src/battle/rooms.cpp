// The battle's rooms: the connecting room and the battle room.
//
// The battle room has the classic room's table and shelf (room units,
// 1152 × 2048): the launch table on the right, the goal shelf on the left;
// the two counters stand in the top corners under the Back button, the
// players' banners and names under them (drawn by the battle client).
#include "battle/mp_srv.h"
#include "engine/game.h"
#include "engine/log.h"
#include "shell/globals.h"
#include "shell/music.h"
#include "shell/screen.h"
#include "shot/tuning.h"

namespace {

constexpr double kTableX = 690, kTableY = 1640;
constexpr double kShelfX = 190, kShelfY = 1370;

void connect_creation(engine::Room&) {
    shell::fitToScreen();
    shell::ensure_music();
    shell::G().game_with_bot = 1;
    battle::obj_MP_srv* client = battle::battle_client();
    if (!client) {
        engine::log_line("room_connect: no battle client in this run");
        return;
    }
    // Every game gets its own retry.
    client->conn_try = 0;
    client->alarm[0] = 1;
}

// A fresh entry of the bet room (a resumed one runs no creation code).
void bet_room_creation(engine::Room& r) {
    shell::fitToScreen();
    shell::ensure_music();
    if (engine::Instance* server = r.first_named("obj_MP_server")) server->user_event(0);
}

}  // namespace

ROOMS(battle) {
    engine::RoomDef bets;
    bets.name = "room_multiplayer_bookmaker";
    bets.background = engine::Color::hex(0x172554);
    bets.placed = {{"obj_bg", 576, 1024, 100, "", {}},
                   {"obj_btn_back", 155, 110, -10, "", {}},
                   {"obj_bookmaker_controller", 576, 820, 0, "", {}},
                   {"obj_btn_bookmaker_fight_with_bet", 576, 1400, -1, "", {}},
                   {"obj_btn_bookmaker_just_fight", 576, 1620, -1, "", {}}};
    bets.creation_code = bet_room_creation;
    g.add_room(bets);

    engine::RoomDef connect;
    connect.name = "room_connect";
    connect.background = engine::Color::hex(0x172554);
    connect.placed = {{"obj_bg", 576, 1024, 100, "", {}}, {"obj_btn_back", 155, 110, -10, "", {}}};
    connect.creation_code = connect_creation;
    g.add_room(connect);

    engine::RoomDef battle;
    battle.name = "room_multiplayer_1";
    battle.width = 1152;
    battle.height = 2048;
    battle.physics_rate = shot::tuning::kPhysicsRate;
    battle.gravity_y = shot::tuning::kGravity;
    battle.pixels_per_metre = shot::tuning::kPixelsPerMetre;
    battle.background = engine::Color::hex(0x2B2018);
    battle.layers = {{"BG", 100}, {"Instances", 0}, {"fake_coin", -60}, {"Interface", -100}};
    battle.placed = {
        {"obj_bg_play", 576, 1024, 0, "BG", {}},
        {"obj_shelf", kShelfX, kShelfY, 0, "Instances", {}},
        {"obj_table", kTableX, kTableY, 0, "Instances", {}},
        {"obj_counter", 290, 270, 0, "Interface", {}},
        {"obj_shkala", 1080, 1200, 0, "Interface", {}},
        {"obj_btn_back", 110, 110, 0, "Interface", {}},
    };
    battle.creation_code = [](engine::Room&) { shell::fitToScreen(); };
    g.add_room(battle);
}
