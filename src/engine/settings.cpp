#include "engine/settings.h"

#include <cstdint>

#include "battle_protocol/battle_protocol.h"
#include "engine/log.h"
#include "engine/storage.h"

namespace engine {

namespace {

// What a fresh checkout runs with. The integrity key only has to stay the
// same from one run to the next so an install always verifies its own saves;
// a build that wants its own key sets it in settings.json.
nlohmann::json built_in_defaults() {
    return {
        {"save_integrity_key", "coinshelf-local-save-check-1"},
        {"catalogue_host", "store.coinshelf.example"},
        {"battle_server_host", "battle.coinshelf.example"},
        {"battle_server_port", 60801},
        {"battle_password", battle_protocol::kDefaultPassword},
        {"battle_connect_url", "https://battle.coinshelf.example/connect.php"},
        {"other_games_url", "https://coinshelf.example/games"},
        {"developer_status", false},
    };
}

// Command-line values win over the file whatever order they arrive in.
nlohmann::json& overrides() {
    static nlohmann::json o = nlohmann::json::object();
    return o;
}

// "123" and "1.5" become numbers, "true"/"false" flags, anything else stays text.
nlohmann::json value_from_text(const std::string& value) {
    if (value == "true") return true;
    if (value == "false") return false;
    auto parsed = nlohmann::json::parse(value, nullptr, false);
    if (!parsed.is_discarded() && parsed.is_number()) return parsed;
    return value;
}

}  // namespace

nlohmann::json& settings() {
    static nlohmann::json s = built_in_defaults();
    return s;
}

void reset_settings() {
    overrides() = nlohmann::json::object();
    settings() = built_in_defaults();
}

void load_settings_file(const std::string& path) {
    auto text = read_file(path);
    if (!text) return;   // no file: the built-in values stand
    auto file = nlohmann::json::parse(*text, nullptr, false);
    if (file.is_discarded() || !file.is_object()) {
        log_line("settings: " + path + " is not a JSON object; keeping the built-in values");
        return;
    }
    for (auto& [key, value] : file.items()) settings()[key] = value;
    for (auto& [key, value] : overrides().items()) settings()[key] = value;
}

void set_setting(const std::string& key, const std::string& value) {
    auto v = value_from_text(value);
    overrides()[key] = v;
    settings()[key] = std::move(v);
}

std::string setting_text(const std::string& key, const std::string& fallback) {
    auto it = settings().find(key);
    if (it == settings().end() || it->is_null()) return fallback;
    if (it->is_string()) return it->get<std::string>();
    if (it->is_boolean()) return it->get<bool>() ? "true" : "false";
    if (it->is_number_integer()) return std::to_string(it->get<std::int64_t>());
    if (it->is_number_unsigned()) return std::to_string(it->get<std::uint64_t>());
    return it->dump();
}

double setting_number(const std::string& key, double fallback) {
    auto it = settings().find(key);
    if (it == settings().end()) return fallback;
    if (it->is_number()) return it->get<double>();
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    if (it->is_string()) {
        auto v = value_from_text(it->get<std::string>());
        if (v.is_number()) return v.get<double>();
    }
    return fallback;
}

}  // namespace engine
