#include "shell/boot.h"

#include <cmath>
#include <cstdlib>

#include "engine/audio.h"
#include "engine/game.h"
#include "engine/log.h"
#include "engine/sprite_loader.h"
#include "engine/storage.h"
#include "shell/globals.h"
#include "shell/progress.h"

namespace shell {

namespace {

// ---------------------------------------------------------------- game data

// The art and the sound recipes every room draws on.
void load_game_data(engine::Game&) {
    engine::load_sprites(engine::builtin_data_path("sprites").string());
    const std::string recipes = engine::builtin_data_path("sounds/recipes.json").string();
    if (!engine::audio().load_recipe_file(recipes)) engine::log_line("boot: no sound recipes in " + recipes);
}

// ---------------------------------------------------------------- progress hooks

// "12" and "-2.5" become numbers, anything else stays text.
void set_progress_key(const std::string& key, const std::string& value) {
    char* end = nullptr;
    const double number = value.empty() ? 0 : std::strtod(value.c_str(), &end);
    if (!value.empty() && end && *end == '\0' && std::isfinite(number)) gameProgress.set(key, number);
    else gameProgress.set(key, value);

    // The owned-skin keys have live lists beside them.
    auto mirror = [&](const char* k, std::vector<int>& list) {
        if (key != k) return;
        auto parsed = nlohmann::json::parse(value, nullptr, false);
        if (!parsed.is_array()) return;
        list.clear();
        for (const auto& n : parsed)
            if (n.is_number_integer()) list.push_back(n.get<int>());
    };
    mirror("own_coin", G().owned_coin_list);
    mirror("own_hand", G().owned_hand_list);
    mirror("own_room", G().owned_room_list);
}

// --set acts on the progress once the start-up has chosen it (the start-up
// applies the overrides), and the state dump carries the progress map.
void install_progress_hooks(engine::Game& g) {
    g.defer_launch_overrides = true;
    g.set_hook = set_progress_key;
    // --level N: the level and its stage, as the stage map's button sets them.
    g.level_hook = [](int n) {
        G().select_edit_room = n;
        G().currentStage = (n - 1) / 9;
    };
    g.dump_hook = [](nlohmann::json& j) { j["progress"] = gameProgress.json(); };
}

}  // namespace

platform::AppSetup app_setup() {
    platform::AppSetup s;
    s.first_room = "room_start";
    s.boot = [](engine::Game& g) {
        load_game_data(g);
        install_progress_hooks(g);
        engine::declare_all_rooms(g);
    };
    return s;
}

}  // namespace shell
