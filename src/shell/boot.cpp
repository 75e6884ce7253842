#include "shell/boot.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "engine/audio.h"
#include "engine/game.h"
#include "engine/log.h"
#include "engine/sprite_loader.h"
#include "engine/storage.h"
#include "shell/globals.h"
#include "shell/progress.h"
#include "shell/progress_keys.h"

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

// A plain decimal number ("12", "-2.5", "1e3") that is finite; hexadecimal
// forms, "nan" and "inf" are not numbers here.
std::optional<double> decimal_number(const std::string& value) {
    if (value.empty()) return std::nullopt;
    for (char c : value)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E'))
            return std::nullopt;
    char* end = nullptr;
    const double number = std::strtod(value.c_str(), &end);
    if (!end || *end != '\0' || !std::isfinite(number)) return std::nullopt;
    return number;
}

// The keys a new player starts with, and their defaults.
const nlohmann::json& default_map() {
    static const nlohmann::json defaults = [] {
        const ProgressMap kept = gameProgress;
        gameProgress.clear();
        default_setting();
        nlohmann::json d = gameProgress.json();
        gameProgress = kept;
        return d;
    }();
    return defaults;
}

// --set KEY=VALUE is refused when the key holds a number and the value is
// not one. "bonus_arcade_coins" starts as the number 0 and later holds its
// table as JSON text, so it takes either.
std::string check_progress_set(const std::string& key, const std::string& value) {
    auto it = default_map().find(key);
    if (it == default_map().end() || !it->is_number() || decimal_number(value)) return "";
    if (key == "bonus_arcade_coins") return "";
    return "--set " + key + " needs a finite decimal number, got '" + value + "'";
}

// Numbers become numbers, anything else stays text.
void set_progress_key(const std::string& key, const std::string& value) {
    if (auto number = decimal_number(value)) gameProgress.set(key, *number);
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
    s.check_set = check_progress_set;
    s.boot = [](engine::Game& g) {
        load_game_data(g);
        install_progress_hooks(g);
        engine::declare_all_rooms(g);
    };
    return s;
}

}  // namespace shell
