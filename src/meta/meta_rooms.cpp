// The rooms of the store, the collection and the achievements: the menu
// background, the Back button and the screen's controller. They are entered
// from the main menu (the store also from the play screens) and left by Back.
#include "engine/game.h"
#include "shell/main_menu.h"
#include "shell/music.h"
#include "shell/globals.h"
#include "shell/obj_services.h"
#include "shell/screen.h"

namespace {

using engine::PlacedInstance;

const engine::Color kMenuBlue = engine::Color::hex(0x172554);

PlacedInstance at(const char* type, double x, double y, int depth) { return {type, x, y, depth, "", {}}; }

// The services controller lives for the run from the first menu entry; a run
// that starts straight in one of these rooms (or in a play room that sends
// the player here) makes it here, keeping the tab the sender chose.
void screen_entry(engine::Room& r) {
    const int tab = shell::G().store_select;
    shell::ensure_services();
    shell::G().store_select = tab;
    shell::room_store_entry(r);
}

engine::RoomDef screen_room(const char* name, std::vector<PlacedInstance> content) {
    engine::RoomDef d;
    d.name = name;
    d.background = kMenuBlue;
    d.placed = {at("obj_bg", 576, 1024, 100)};
    for (PlacedInstance& p : content) d.placed.push_back(std::move(p));
    d.placed.push_back(at("obj_btn_back", 155, 110, -10));
    d.creation_code = screen_entry;
    return d;
}

}  // namespace

ROOMS(meta_screens) {
    g.add_room(screen_room("room_store", {at("obj_store_control", 576, 0, 0)}));
    g.add_room(screen_room("room_collection", {at("obj_collection_control", 576, 400, 0)}));
    g.add_room(screen_room("room_achievements", {at("obj_achievments_room_control", 576, 310, 0),
                                                 at("obj_show_achievements", 976, 500, -5)}));
}
