#pragma once
// Files of the game: the data folder, atomic writes, the protected map file.
//
// The protected map file holds a whole key-value map (maps nested in it,
// numbers and texts kept apart) with an integrity check keyed by a setting.
// A file that fails the check or cannot be parsed is set aside (renamed,
// never deleted) with a log line, and reads as absent.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

namespace fs = std::filesystem;

// The folder saves go to: the user's data folder or --data-dir.
void set_data_dir(const fs::path& dir);
const fs::path& data_dir();
fs::path data_path(const std::string& name);   // data_dir() / name

// The folder of the built-in tables (texts, achievements, rewards, settings):
// $COINSHELF_DATA when set, else the data folder the program was built with.
fs::path builtin_data_dir();
fs::path builtin_data_path(const std::string& name);   // builtin_data_dir() / name

// Writes through a temporary file in the same folder: write, flush, fsync,
// rename over the target. The old file stays whole when anything fails.
bool write_file_atomic(const fs::path& path, const std::string& bytes);
std::optional<std::string> read_file(const fs::path& path);

// Plain text files in the data folder.
bool write_text(const std::string& name, const std::string& text);
std::optional<std::string> read_text(const std::string& name);
bool file_exists(const std::string& name);

// The protected form. The key comes from the setting "save_integrity_key".
bool write_protected_map(const fs::path& path, const nlohmann::json& map);
std::optional<nlohmann::json> read_protected_map(const fs::path& path);

// Test hook: when set, atomic writes call it with the number of bytes about
// to be written and fail half-way when it returns false.
void set_write_fault_hook(std::function<bool(std::size_t)> hook);

}  // namespace engine
