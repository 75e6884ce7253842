// The shell's rooms.
#include "engine/game.h"

ROOMS(shell) {
    engine::RoomDef start;
    start.name = "room_start";
    start.background = engine::Color::hex(0x172554);
    g.add_room(start);
}
