#pragma once
// The player's whole saved state: one map of text keys to numbers or texts,
// kept on the device in "config_new.bin" and, when signed in, in the cloud
// slot "global_gameprogress". The newer copy wins at start-up.
//
// Saving compares the map's JSON text with the text of the last save or load,
// so the text must be the same for the same content: keys are sorted (the
// JSON object keeps them so) and numbers are kept in one form (whole numbers
// as integers, "5" rather than "5.0").
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace shell {

class ProgressMap {
public:
    // Absent is not 0: a key that was never set has no value at all.
    bool has(const std::string& key) const;
    bool is_number(const std::string& key) const;
    bool is_text(const std::string& key) const;
    // The number under key; the fallback when absent or not a number.
    double num(const std::string& key, double fallback = 0) const;
    // The text under key; the fallback when absent or not a text.
    std::string text(const std::string& key, const std::string& fallback = "") const;
    // The raw value (any kind a stored map brought along); null when absent.
    nlohmann::json get(const std::string& key) const;

    // A number that is not finite is refused with a log line (JSON cannot hold it).
    void set(const std::string& key, double value);
    void set(const std::string& key, const std::string& value);
    void erase(const std::string& key);
    void clear();
    std::size_t size() const { return map_.size(); }

    // Replaces the whole map with `object` (numbers brought into their one
    // form). Returns false and keeps the map when `object` is not a map.
    bool assign(const nlohmann::json& object);
    const nlohmann::json& json() const { return map_; }
    // The map's JSON text: the same content always gives the same text.
    std::string dump() const;

private:
    nlohmann::json map_ = nlohmann::json::object();
};

// The live progress map of the run.
extern ProgressMap gameProgress;

inline constexpr const char* kProgressFile = "config_new.bin";
inline constexpr const char* kProgressCloudSlot = "global_gameprogress";

// The start-up controller's copies of the progress and their readiness
// grades (0 to 3); the controller fills them and hands them to loadSettings.
struct ProgressCopies {
    std::optional<nlohmann::json> data_loc;
    int loc_data_prog = 0;
    std::optional<nlohmann::json> data_cloud;
    int claud_data_prog = 0;
    bool cloud_compared = false;   // the cloud slot was read this run (its answer may have been empty)
};

// 1 on a map that was started from the defaults on a device that had not yet
// read the cloud slot. Such a copy never wins over a cloud copy: a new
// install that missed the cloud once must not later replace the player's
// progress with its fresh start. Removed once the cloud has been read.
inline constexpr const char* kUnmetCloudKey = "cloud_not_met";

// Makes the copy chosen by the grades the live map (or keeps the current one
// when neither copy is good enough), fills missing keys with their defaults,
// rebuilds the owned-skin lists and the bonus-coin table, takes over the
// games-services name, and counts the result as saved. A local copy marked
// kUnmetCloudKey gives way to any usable cloud copy.
void loadSettings(const ProgressCopies& copies);

// Saves when the map's text differs from the last save or load: stamps
// "time_stamp", asks for the cloud upload (cloud saving on Android with a
// signed-in player), then writes "config_new.bin". A failed local write does
// not count as saved, so the next call tries again. Before the first load or
// reset nothing is written, so an empty start-up map never replaces a save.
void saveSettings();

// Every key removed, then the defaults; the lists are rebuilt. The next
// saveSettings writes the reset map.
void clearSettings();

// The cloud upload of the map's text; the start-up controller installs it.
// saveSettings calls it only when the upload is due.
void set_cloud_upload(std::function<void(const std::string& map_text)> upload);

// The local copy as a map, or nothing when the file is missing, damaged or
// unreadable (the storage layer logs it, sets it aside when it can and
// otherwise refuses to write over it for the run).
std::optional<nlohmann::json> read_progress_file();

// The local copy's grade: 0 none; 1 read; 2 and the player has reached the
// menu ("entered_menu" above 0); 3 and it was saved ("time_stamp" above 0).
int local_copy_grade(const std::optional<nlohmann::json>& local);

// The text of the cloud slot as a copy: grade 1 for any answer with data,
// 2 when the text begins with "{" and decodes into a map (nested no deeper
// than the bound for outside JSON), 3 when that map has a "time_stamp"
// above 0. A text that is not a usable map is logged and carries no map.
struct CloudCopy {
    std::optional<nlohmann::json> map;
    int grade = 1;
};
CloudCopy read_cloud_copy(const std::string& text);

// "[0,3,7]": the list's numbers, comma-separated, no spaces.
std::string list_to_string(const std::vector<int>& list);

// The device's local date-time now: the running game's clock, or the real
// time when no game runs. Tests may put their own source in its place (an
// empty function restores the normal one).
double current_datetime();
void set_datetime_source(std::function<double()> source);

}  // namespace shell
