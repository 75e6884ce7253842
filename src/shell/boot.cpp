#include "shell/boot.h"

#include "engine/game.h"

namespace shell {

platform::AppSetup app_setup() {
    platform::AppSetup s;
    s.first_room = "room_start";
    s.boot = [](engine::Game& g) { engine::declare_all_rooms(g); };
    return s;
}

}  // namespace shell
