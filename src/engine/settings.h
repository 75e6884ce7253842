#pragma once
// Settings of the build: addresses, links, keys, games-services codes.
// Built-in defaults, overridden by data/settings.json and then by
// --setting KEY=VALUE on the command line.
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

nlohmann::json& settings();
void load_settings_file(const std::string& path);
// Back to the built-in values alone, forgetting files and overrides (tests).
void reset_settings();
void set_setting(const std::string& key, const std::string& value);  // numbers parsed as numbers
std::string setting_text(const std::string& key, const std::string& fallback = "");
double setting_number(const std::string& key, double fallback = 0);

}  // namespace engine
