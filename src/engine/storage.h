#pragma once
// Files of the game: the data folder, atomic writes, the protected map file.
//
// The protected map file holds a whole key-value map (maps nested in it,
// numbers and texts kept apart) with an integrity check keyed by a setting.
// A file that fails the check or cannot be parsed is set aside (renamed,
// never deleted) with a log line, and reads as absent.
//
// Every read tells an absent file from one that exists but cannot be read
// (an I/O error, a folder or a device in its place, no permission, too
// large). A file that could not be read is never written over in this run:
// a save into its path is refused with a log line until it has been set
// aside or the run ends.
#include <cstddef>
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
// Refuses (logged) a path whose file could not be read this run.
bool write_file_atomic(const fs::path& path, const std::string& bytes);

// No file read by the game is anywhere near this; a larger one is unreadable.
inline constexpr std::size_t kMaxFileBytes = std::size_t(16) << 20;

enum class ReadStatus { ok, absent, unreadable };
struct FileRead {
    ReadStatus status = ReadStatus::absent;
    std::string bytes;   // the content when ok
    std::string error;   // why it could not be read when unreadable
    bool ok() const { return status == ReadStatus::ok; }
    bool unreadable() const { return status == ReadStatus::unreadable; }
};
// Never throws. An unreadable file is logged and held against writes.
FileRead read_file_checked(const fs::path& path, std::size_t max_bytes = kMaxFileBytes);
// The content, or nothing when the file is absent or unreadable.
std::optional<std::string> read_file(const fs::path& path);

// Plain text files in the data folder.
bool write_text(const std::string& name, const std::string& text);
FileRead read_text_checked(const std::string& name);
std::optional<std::string> read_text(const std::string& name);
bool file_exists(const std::string& name);

// The protected form. The key comes from the setting "save_integrity_key".
bool write_protected_map(const fs::path& path, const nlohmann::json& map);

enum class MapStatus {
    ok,
    absent,
    damaged,      // the content failed its checks: set aside, reads as absent
    unreadable,   // the file could not be read: set aside when that worked, else held against writes
};
struct MapRead {
    MapStatus status = MapStatus::absent;
    nlohmann::json map;   // the map when ok
    std::string error;
    bool ok() const { return status == MapStatus::ok; }
};
MapRead read_protected_map_checked(const fs::path& path);
// The map, or nothing for every other outcome.
std::optional<nlohmann::json> read_protected_map(const fs::path& path);

// True while a file at path could not be read this run and still stands there.
bool write_held(const fs::path& path);
// Forgets every held path (tests that reuse a path).
void forget_held_files();

// Removes the temporary files that an interrupted write left in dir
// ("<name>.tmp-<pid>-<n>" of a process that no longer runs), with a log
// line each. Returns how many went.
int remove_stale_temp_files(const fs::path& dir);

// Test hook: when set, atomic writes call it with the number of bytes about
// to be written and fail half-way when it returns false.
void set_write_fault_hook(std::function<bool(std::size_t)> hook);

}  // namespace engine
