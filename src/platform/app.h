#pragma once
// The program around the game: command line, platform set-up, the window or
// headless loop, the input script, screenshots and the state dump.
#include <functional>
#include <string>

#include "engine/game.h"

namespace platform {

struct AppSetup {
    // Loads data and declares rooms; runs once the game and its services exist.
    std::function<void(engine::Game&)> boot;
    std::string first_room = "room_start";
    // Checks one --set KEY=VALUE before the run starts: the reason it is
    // refused (the program then exits 2), or empty.
    std::function<std::string(const std::string& key, const std::string& value)> check_set;
};

// Returns the process exit code: 0, 2 for a bad command line or script, 1 for a failure.
int run_app(int argc, char** argv, const AppSetup& setup);

}  // namespace platform
