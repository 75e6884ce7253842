#pragma once
// Append-only JSON-lines record files (analytics, posted achievements).
#include <filesystem>
#include <vector>

#include <nlohmann/json.hpp>

namespace platform {

// Appends one compact JSON line; logs and returns false when the file cannot be written.
bool append_json_line(const std::filesystem::path& path, const nlohmann::json& record);

// Every well-formed line of the file; broken lines are logged and skipped.
std::vector<nlohmann::json> read_json_lines(const std::filesystem::path& path);

}  // namespace platform
