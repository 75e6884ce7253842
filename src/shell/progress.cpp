/*
 * Keeps the player's progress in one live JSON map and moves it between memory, the device file
 * and the cloud upload. loadSettings picks a copy by grade and stamp, completes it with defaults,
 * derives the lists in Globals from it and records the map's text in gameProgressString.
 * saveSettings compares the current text with that record, so an unchanged map costs no write. The
 * comparison relies on assign and the numeric set bringing numbers to one form. A load or a clear
 * has to come first, because both set progress_loaded, without which saveSettings gives up.
 */
#include "shell/progress.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <ctime>

#include "engine/game.h"
#include "engine/json_in.h"
#include "engine/log.h"
#include "engine/storage.h"
#include "shell/globals.h"
#include "shell/progress_keys.h"

namespace shell {

ProgressMap gameProgress;

namespace {

using nlohmann::json;

// Whole numbers are kept as integers so that 5 and 5.0 give the same text;
// beyond 2^53 a double no longer holds every whole number, so those stay doubles.
json number_value(double v) {
    constexpr double kExact = 9007199254740992.0;
    // 5.0 equals its floor and becomes the integer 5, while 2.5 stays a double. The bound is
    // tested before the cast, so the cast stays well inside the 64-bit range.
    if (v == std::floor(v) && std::fabs(v) <= kExact) return json(static_cast<std::int64_t>(v));
    return json(v);
}

// Works in place and calls itself for the children of objects and arrays, so a number deep inside
// a stored table gets the same form as one at the top. Texts, booleans and null pass through
// unchanged.
void canonicalise(json& j) {
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        // The JSON parser yields unsigned values for non-negative whole numbers, while
        // number_value makes signed ones; this brings both to signed. A value above INT64_MAX
        // would not fit and stays unsigned.
        if (u <= static_cast<std::uint64_t>(INT64_MAX)) j = static_cast<std::int64_t>(u);
    } else if (j.is_number_float()) {
        const double v = j.get<double>();
        if (std::isfinite(v)) j = number_value(v);
    } else if (j.is_object() || j.is_array()) {
        for (auto& child : j) canonicalise(child);
    }
}

// A function-local static is built on first use, so the setter works even when it is called during
// the static initialisation of another source file. It is empty until installed, which
// saveSettings tests before calling it.
std::function<void(const std::string&)>& cloud_upload() {
    static std::function<void(const std::string&)> upload;
    return upload;
}

std::function<double()>& datetime_source() {
    static std::function<double()> source;
    return source;
}

double real_local_now() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 stand for January 2024.
    return engine::datetime_from_civil(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                                       tm.tm_sec);
}

// With no running game the text is empty, so the Android test in saveSettings fails and no upload
// is asked for.
std::string device_os() {
    engine::Game* g = engine::Game::current();
    return g ? g->services().device.os : std::string();
}

// Every whole number found in a damaged list text, so that skins named in a
// half-written list are not lost.
std::vector<int> salvage_numbers(const std::string& text) {
    std::vector<int> out;
    std::size_t i = 0;
    while (i < text.size()) {
        if (std::isdigit(static_cast<unsigned char>(text[i]))) {
            std::size_t j = i;
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
            // Nine digits give at most 999999999, which fits an int. A longer run could make stoi
            // throw, so it is skipped as a whole.
            if (j - i <= 9) out.push_back(std::stoi(text.substr(i, j - i)));
            i = j;
        } else {
            ++i;
        }
    }
    return out;
}

// The owned-skin list stored under key as JSON text.
std::vector<int> decode_skin_list(const std::string& key) {
    const std::string text = gameProgress.text(key, "");
    auto parsed = engine::parse_outside_json(text);
    std::vector<int> list;
    bool clean = parsed.is_array();
    if (clean) {
        for (const auto& v : parsed) {
            // An entry that is not a number is turned into 0.5, which fails the whole-number test
            // below. So [0,3,"x"] yields 0 and 3 and marks the list as damaged. The 1e9 bound
            // keeps the cast within int.
            const double d = v.is_number() ? v.get<double>() : 0.5;
            if (d == std::floor(d) && std::fabs(d) < 1e9) list.push_back(static_cast<int>(d));
            else clean = false;
        }
    } else {
        list = salvage_numbers(text);
    }
    // The repair touches the returned list and leaves the text stored under key as it was. A
    // well-formed list is returned exactly as stored.
    if (!clean) {
        // The default skin is owned from the start, whatever the damaged text says.
        if (std::find(list.begin(), list.end(), 0) == list.end()) list.insert(list.begin(), 0);
        engine::log_line("progress: \"" + key + "\" is not a list of skin numbers (" +
                         engine::json_excerpt(gameProgress.get(key)) + "); using " +
                         engine::text_excerpt(list_to_string(list)));
    }
    return list;
}

// The live mirrors of the list-valued keys.
void rebuild_mirrors() {
    // Both callers run default_setting first, so the keys read here are present even for a new
    // player.
    Globals& g = G();
    g.owned_coin_list = decode_skin_list("own_coin");
    g.owned_room_list = decode_skin_list("own_room");
    g.owned_hand_list = decode_skin_list("own_hand");

    const json value = gameProgress.get("bonus_arcade_coins");
    if (value.is_number()) {
        g.bonus_arcade_coins = value;   // 0 until the arcade builds the table
    } else {
        // A finished table is expected as JSON text inside a string value. A value of another kind
        // becomes null here and so ends in the empty-table branch.
        json parsed = value.is_string() ? engine::parse_outside_json(value.get<std::string>()) : json();
        if (parsed.is_array()) {
            g.bonus_arcade_coins = std::move(parsed);
        } else {
            engine::log_line("progress: \"bonus_arcade_coins\" is not a table (" + engine::json_excerpt(value) +
                             "); starting from an empty one");
            g.bonus_arcade_coins = json::array();
        }
    }
}

// A copy that is missing or not a map cannot become the live map; the
// choice then goes on as if it had the lowest grade.
int usable_grade(const std::optional<json>& copy, int grade, const char* which) {
    // Grades 0 and 1 are not picked by loadSettings, so they need no check. A result of 2 or 3
    // guarantees that the optional holds an object, which lets loadSettings dereference it without
    // testing again.
    if (grade < 2) return grade;
    if (copy && copy->is_object()) return grade;
    engine::log_line(std::string("progress: the ") + which + " copy is graded " + std::to_string(grade) +
                     " but is not a map; not using it");
    return 0;
}

// A missing or non-numeric stamp counts as 0, the same as a map that was not yet saved.
double stamp_of(const json& map) {
    auto it = map.find("time_stamp");
    return it != map.end() && it->is_number() ? it->get<double>() : 0;
}

}  // namespace

// ---------------------------------------------------------------- ProgressMap

bool ProgressMap::has(const std::string& key) const { return map_.contains(key); }

bool ProgressMap::is_number(const std::string& key) const {
    auto it = map_.find(key);
    return it != map_.end() && it->is_number();
}

bool ProgressMap::is_text(const std::string& key) const {
    auto it = map_.find(key);
    return it != map_.end() && it->is_string();
}

double ProgressMap::num(const std::string& key, double fallback) const {
    auto it = map_.find(key);
    return it != map_.end() && it->is_number() ? it->get<double>() : fallback;
}

std::string ProgressMap::text(const std::string& key, const std::string& fallback) const {
    auto it = map_.find(key);
    return it != map_.end() && it->is_string() ? it->get<std::string>() : fallback;
}

nlohmann::json ProgressMap::get(const std::string& key) const {
    auto it = map_.find(key);
    return it != map_.end() ? *it : json();
}

void ProgressMap::set(const std::string& key, double value) {
    // Returning early keeps whatever value the key had before.
    if (!std::isfinite(value)) {
        engine::log_line("progress: refusing a value that is not a finite number for \"" + key + "\"");
        return;
    }
    map_[key] = number_value(value == 0 ? 0.0 : value);   // -0 and 0 are one value
}

void ProgressMap::set(const std::string& key, const std::string& value) { map_[key] = value; }

// Erasing an absent key does nothing, which loadSettings relies on when it removes the cloud mark.
void ProgressMap::erase(const std::string& key) { map_.erase(key); }

void ProgressMap::clear() { map_ = json::object(); }

bool ProgressMap::assign(const nlohmann::json& object) {
    if (!object.is_object()) return false;
    // The caller's object is copied first, so bringing the numbers into one form does not alter
    // it.
    map_ = object;
    canonicalise(map_);
    return true;
}

std::string ProgressMap::dump() const {
    // A text with broken UTF-8 must not stop a save: such characters are replaced.
    return map_.dump(-1, ' ', false, json::error_handler_t::replace);
}

// ---------------------------------------------------------------- load, save, reset

void loadSettings(const ProgressCopies& copies) {
    const int loc = usable_grade(copies.data_loc, copies.loc_data_prog, "local");
    const int cloud = usable_grade(copies.data_cloud, copies.claud_data_prog, "cloud");

    const json* chosen = nullptr;
    // The grade test comes first because value() throws on anything but an object, and
    // usable_grade has vouched for grades of 2 and above.
    const bool local_unmet = loc >= 2 && copies.data_loc->value(kUnmetCloudKey, json(0)) == json(1);
    // Decided before any stamps are compared: a fresh start saved today carries a newer stamp than
    // the player's older cloud copy and would otherwise win.
    if (local_unmet && cloud >= 2) {
        engine::log_line("progress: the device's copy was started from the defaults before the cloud was read; "
                         "the cloud copy wins");
        chosen = &*copies.data_cloud;
    } else if (loc == 3 && cloud == 3) {
        // The newer copy wins; equal stamps keep the device's own copy.
        chosen = stamp_of(*copies.data_loc) < stamp_of(*copies.data_cloud) ? &*copies.data_cloud : &*copies.data_loc;
    } else if (cloud == 3) {
        // From here on grade 3 beats grade 2 on either side. When both copies are at grade 2, the
        // cloud copy is taken.
        chosen = &*copies.data_cloud;
    } else if (loc == 3) {
        chosen = &*copies.data_loc;
    } else if (cloud == 2) {
        chosen = &*copies.data_cloud;
    } else if (loc == 2) {
        chosen = &*copies.data_loc;
    }
    if (chosen) gameProgress.assign(*chosen);
    // Has to follow the assign, since the chosen map may itself carry the mark. If the cloud was
    // not read but a copy was chosen, the mark stays as that copy had it.
    if (copies.cloud_compared) gameProgress.erase(kUnmetCloudKey);
    else if (!chosen) gameProgress.set(kUnmetCloudKey, 1);

    default_setting();
    rebuild_mirrors();

    Globals& g = G();
    // "_" is the key table's default name. Skipping it, "Name" and the empty text keeps a
    // placeholder from replacing a stored name.
    if (!g.PlayerName.empty() && g.PlayerName != "_" && g.PlayerName != "Name") gameProgress.set("PlayerName", g.PlayerName);

    // Taken after the defaults, the mark and the name are in place, so these additions alone do
    // not make the next saveSettings write.
    g.gameProgressString = gameProgress.dump();
    g.progress_loaded = 1;
}

void saveSettings() {
    Globals& g = G();
    if (!g.progress_loaded) {
        engine::log_line("progress: save asked for before the progress was loaded; nothing written");
        return;
    }
    if (gameProgress.dump() == g.gameProgressString) return;

    // Stamped only after the comparison above; stamping earlier would make the text differ
    // whenever the clock had moved, and unchanged maps would be written again and again.
    gameProgress.set("time_stamp", current_datetime());
    const std::string previous = std::move(g.gameProgressString);
    g.gameProgressString = gameProgress.dump();

    // Both copies carry the same stamp; the upload is asked for first.
    if (g.use_cloud_saving == 1 && device_os() == "android" && g.PlayerConnected == 1 && cloud_upload())
        cloud_upload()(g.gameProgressString);

    if (!engine::write_protected_map(engine::data_path(kProgressFile), gameProgress.json())) {
        // Not saved: keep the last saved text so that the next save writes again.
        g.gameProgressString = previous;
        engine::log_line("progress: could not write " + std::string(kProgressFile) +
                         "; the next save tries again");
    }
}

void clearSettings() {
    gameProgress.clear();
    default_setting();
    // gameProgressString is left alone here, so the next saveSettings compares the reset map with
    // the text of the last save or load.
    rebuild_mirrors();
    G().progress_loaded = 1;
}

void set_cloud_upload(std::function<void(const std::string&)> upload) { cloud_upload() = std::move(upload); }

std::optional<nlohmann::json> read_progress_file() {
    return engine::read_protected_map(engine::data_path(kProgressFile));
}

int local_copy_grade(const std::optional<nlohmann::json>& local) {
    if (!local || !local->is_object()) return 0;
    // A missing key gives null, which is not a number, so the copy gets grade 1. With entered_menu
    // 1 and time_stamp 0 the grade is 2.
    const json entered = local->value("entered_menu", json());
    if (!entered.is_number() || entered.get<double>() <= 0) return 1;
    return stamp_of(*local) > 0 ? 3 : 2;
}

CloudCopy read_cloud_copy(const std::string& text) {
    CloudCopy out;
    // Leaves with grade 1 and no map, which loadSettings does not choose. Even a space before the
    // brace ends here.
    if (text.empty() || text[0] != '{') return out;
    std::string why;
    json map = engine::parse_outside_json(text, &why);
    if (map.is_discarded() || !map.is_object()) {
        engine::log_line("start-up: the cloud copy " + (why.empty() ? std::string("is not a map") : why) +
                         "; not using it");
        return out;
    }
    // Unlike the local grade, this does not look at entered_menu. The stamp is read before the map
    // is moved away.
    out.grade = stamp_of(map) > 0 ? 3 : 2;
    out.map = std::move(map);
    return out;
}

// The text is a valid JSON array, so decode_skin_list can read it back; an empty list gives "[]".
std::string list_to_string(const std::vector<int>& list) {
    std::string out = "[";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += ",";
        out += std::to_string(list[i]);
    }
    return out + "]";
}

double current_datetime() {
    // An installed source takes precedence even while a game with its own clock is running.
    if (auto& source = datetime_source()) return source();
    engine::Game* g = engine::Game::current();
    if (g && g->services().clock) return g->services().clock->now();
    return real_local_now();
}

void set_datetime_source(std::function<double()> source) { datetime_source() = std::move(source); }

}  // namespace shell
