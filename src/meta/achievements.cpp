/*
 * Loads the achievement table from JSON into ach_struct and moves each record's stored progress
 * forward. ach_load() fills the records parents first, with compose() building their texts and
 * resolve_code() their service codes. From then on ach_complete() adds to the value in
 * shell::gameProgress and raises a banner at 100. ach_main_menu_steps() raises the banner again
 * for records still at 100 or more. The table must be loaded first, because ach_complete() refuses
 * identifiers it cannot find there.
 */
#include "meta/achievements.h"

#include <nlohmann/json.hpp>

#include "engine/game.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/storage.h"
#include "meta/obj_notificator.h"
#include "shell/analytics.h"
#include "shell/globals.h"
#include "shell/progress.h"
#include "shell/texts.h"

namespace meta {

// ach_load() clears and refills this vector, so keep an index across a load, not a reference to a
// record.
std::vector<achievement_record> ach_struct;

namespace {

using nlohmann::json;

// A text of the table: "@key" is a text-table entry, any other string stands
// as written, and an array joins its pieces.
std::string compose(const json& spec, const std::string& where) {
    auto piece = [&](const json& p) -> std::string {
        if (p.is_string()) {
            const std::string s = p.get<std::string>();
            // A lone "@" has no key after it and stands as written.
            return s.size() > 1 && s[0] == '@' ? shell::txt(s.substr(1)) : s;
        }
        if (p.is_number()) return shell::number_text(p.get<double>());
        engine::log_line("achievements: " + where + " has a text piece that is not a text: " + p.dump());
        return "";
    };
    // Arrays are joined one level deep; an array inside an array reaches piece(), which logs it
    // and adds nothing.
    if (!spec.is_array()) return piece(spec);
    std::string out;
    for (const auto& p : spec) out += piece(p);
    return out;
}

// "@id" names an entry of the setting "games_services_achievement_codes".
std::string resolve_code(const json& spec, const std::string& achiv) {
    // "__" is one of the values ach_has_service_code() treats as no code.
    if (!spec.is_string()) return "__";
    const std::string s = spec.get<std::string>();
    if (s.size() < 2 || s[0] != '@') return s;
    const json& codes = engine::settings().value("games_services_achievement_codes", json::object());
    auto it = codes.is_object() ? codes.find(s.substr(1)) : codes.end();
    if (codes.is_object() && it != codes.end() && it->is_string()) return it->get<std::string>();
    engine::log_line("achievements: no games-service code for \"" + achiv +
                     "\" in the setting games_services_achievement_codes; it is not posted");
    return "__";
}

// Records are filled so that a parent always exists before its child: the
// unlock records, then the two mode unlocks that the battle unlock follows,
// then the series in index order.
std::vector<int> fill_order(int n) {
    std::vector<int> order;
    // The special order names fixed indexes, so it only suits a table of 75 records; any other
    // size is filled in index order.
    if (n != 75) {
        for (int i = 0; i < n; ++i) order.push_back(i);
        return order;
    }
    // These 7 indexes, then 5 to 62 (58) and 65 to 74 (10), make 75, each exactly once. A skipped
    // index would leave its record blank.
    order = {0, 1, 2, 3, 63, 64, 4};
    for (int i = 5; i <= 62; ++i) order.push_back(i);
    for (int i = 65; i <= 74; ++i) order.push_back(i);
    return order;
}

std::size_t utf8_length(const std::string& s) {
    std::size_t n = 0;
    // Continuation bytes are skipped, so a two-byte letter counts as one character.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

}  // namespace

void ach_load(const std::filesystem::path& file) {
    ach_struct.clear();
    auto bytes = engine::read_file(file);
    // With exceptions turned off, broken JSON gives a discarded value, which is not an array and
    // so ends in the same branch as a missing file.
    json table = bytes ? json::parse(*bytes, nullptr, false) : json();
    if (!table.is_array()) {
        engine::log_line("achievements: " + file.string() + " is missing or not a list of records; no achievements");
        return;
    }

    const int n = static_cast<int>(table.size());
    ach_struct.assign(n, achievement_record{});
    // Marks the records a parent search may match. A parent that comes later in fill order than
    // its child is logged as unknown.
    std::vector<bool> filled(n, false);
    for (int i : fill_order(n)) {
        const json& src = table[i];
        achievement_record& r = ach_struct[i];
        filled[i] = true;
        if (!src.is_object() || !src.contains("achiv") || !src["achiv"].is_string()) {
            engine::log_line("achievements: record " + std::to_string(i) + " has no identifier; it stays inert");
            continue;
        }
        r.achiv = src["achiv"].get<std::string>();
        const std::string where = "record " + std::to_string(i) + " (" + r.achiv + ")";
        const json reward = src.value("achiv_reward", json(0));
        if (reward.is_number()) {
            r.achiv_reward = reward.get<int>();
        } else {
            engine::log_line("achievements: " + where + " has a reward that is not a number; no reward");
        }
        r.achiv_code = resolve_code(src.value("achiv_code", json("__")), r.achiv);
        r.achiv_unlocked = compose(src.value("achiv_unlocked", json("")), where);
        r.achiv_goal = compose(src.value("achiv_goal", json("")), where);

        // A missing or null parent leaves parents at -1 without a log line.
        const json parent = src.value("parents", json());
        if (parent.is_string()) {
            const std::string pid = parent.get<std::string>();
            // Stops at the first match. The record itself is already marked as filled, so j != i
            // keeps it from becoming its own parent.
            for (int j = 0; j < n && r.parents < 0; ++j)
                if (filled[j] && j != i && ach_struct[j].achiv == pid) r.parents = j;
            if (r.parents < 0) engine::log_line("achievements: " + where + " follows unknown \"" + pid + "\"");
        }
    }
}

void ach_init() { ach_load(engine::builtin_data_path("achievements.json")); }

int ach_index(const std::string& id) {
    for (std::size_t i = 0; i < ach_struct.size(); ++i)
        if (ach_struct[i].achiv == id) return static_cast<int>(i);
    return -1;
}

bool ach_has_service_code(const achievement_record& record) {
    return !record.achiv_code.empty() && record.achiv_code != "_" && record.achiv_code != "__";
}

std::string ach_banner_text(const std::string& text) {
    if (utf8_length(text) <= 25) return text;
    std::vector<std::size_t> blanks;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == ' ') blanks.push_back(i);
    if (blanks.size() < 2) return text;
    // The break goes after the blank: "You have opened the second stage today" has 38 characters
    // and splits into "You have opened " and "the second stage today".
    const std::size_t at = blanks[blanks.size() >= 3 ? 2 : 1] + 1;
    return text.substr(0, at) + "\n" + text.substr(at);
}

void ach_complete(const std::string& id, double amount) {
    const std::string key = id + "_progress";
    const double p = shell::gameProgress.num(key, 0);
    if (p < 0) return;   // reward waiting or done: never changes here
    const int index = ach_index(id);
    if (index < 0) {
        engine::log_line("achievements: no achievement \"" + id + "\"; nothing recorded");
        return;
    }
    const double value = p + amount;
    // Stored before the test for 100, so a value such as 95 + 10 = 105 stays in the map until the
    // banner moves it on.
    shell::gameProgress.set(key, value);
    if (value < 100) return;

    engine::Game* g = engine::Game::current();
    if (g && g->has_current_room()) {
        engine::Room& room = g->room();
        // Created 800 units beyond the room's right edge.
        auto& banner = room.create<obj_notificator>(room.width() + 800, 200, -100);
        banner.draw_notification = 1;
        banner.ach_nmb = index;
        banner.text = ach_banner_text(ach_struct[index].achiv_unlocked);
    } else {
        engine::log_line("achievements: \"" + id + "\" reached with no room to show its banner");
    }
    // Saved even when no room could show the banner; the stored 100 or more lets
    // ach_main_menu_steps() try again later.
    shell::saveSettings();
}

void ach_check_active() {
    int blink = 0;
    for (const auto& r : ach_struct)
        if (shell::gameProgress.num(r.achiv + "_progress", 0) == -1) blink = 1;
    shell::G().ach_btn_start_blink = blink;
}

// The repeated ach_complete() call adds 101 to a value already at 100 or more, so it is sure to
// pass the limit and raise the banner again.
void ach_main_menu_steps() {
    ach_check_active();
    if (shell::gameProgress.num("entered_menu") == 0) {
        shell::gameProgress.set("entered_menu", 1);
        shell::saveSettings();
    }
    // A banner cut off by a room change is shown again.
    for (const auto& r : ach_struct)
        if (shell::gameProgress.num(r.achiv + "_progress", 0) >= 100) ach_complete(r.achiv, 101);
}

}  // namespace meta
