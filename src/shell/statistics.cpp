/*
 * Counts the economy's income, spending and granted skins in G().stat and turns the counts into
 * analytics events. stat_load comes first, because it replaces the whole map and would drop counts
 * added before it. stat_add then raises single counters, while stat_frame advances the stored
 * timer and derives from it when to save and when to report and zero the counters. Counters are
 * reached through category_map, which replaces a damaged category instead of failing on it.
 */
#include "shell/statistics.h"

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/storage.h"
#include "shell/analytics.h"
#include "shell/globals.h"

namespace shell {

namespace {

using nlohmann::json;

constexpr int kSaveEvery = 300;      // 5 s
constexpr int kReportEvery = 7200;   // 2 min

// The category's sub-map, replaced by an empty one when the stored value is
// not a map (a damaged entry only loses its own counts).
json& category_map(const std::string& category) {
    json& stat = G().stat;
    json& sub = stat[category];
    // operator[] has just added a missing category as null, so null means new and stays out of the
    // log. Another non-map value, such as 5, is logged and dropped.
    if (!sub.is_object()) {
        if (!sub.is_null())
            engine::log_line("statistics: \"" + category + "\" is not a map of counters (" + sub.dump() +
                             "); starting it again");
        sub = json::object();
    }
    return sub;
}

void ensure_counters(const std::string& category, std::initializer_list<const char*> counters) {
    json& sub = category_map(category);
    for (const char* c : counters)
        if (!sub.contains(c)) sub[c] = 0;
}

std::int64_t timer_value() {
    const json& t = G().stat["timer"];
    // Rounded, because a stored number may be a floating value: 299.9999 counts as 300. Anything
    // but a number counts as 0.
    return t.is_number() ? static_cast<std::int64_t>(std::llround(t.get<double>())) : 0;
}

}  // namespace

void env_map(const std::string& category) {
    ensure_counters(category, {"ads", "achiev", "store", "arcade_lvl", "gold_exchange", "well"});
}

void env_map_s(const std::string& category) {
    // A stored map is kept as it is, even with a mode missing; stat_add makes that counter at its
    // first use.
    if (G().stat.contains(category) && G().stat[category].is_object()) return;
    if (category == "Spend_gold") ensure_counters(category, {"store", "arcade", "classic"});
    else if (category == "Spend_polka_token") ensure_counters(category, {"arcade"});
    else if (category == "Spend_restore_tower" || category == "Spend_x5_coin") ensure_counters(category, {"classic"});
    else category_map(category);
}

void env_skin_map(const std::string& category) { ensure_counters(category, {"achiev", "store", "ads"}); }

void stat_load() {
    json& stat = G().stat;
    auto stored = engine::read_protected_map(engine::data_path(kStatFile));
    stat = stored ? std::move(*stored) : json::object();
    if (!stat.contains("timer") || !stat["timer"].is_number()) {
        if (stored) engine::log_line("statistics: \"timer\" missing or not a number; counting from 0");
        stat["timer"] = 0;
    }
    // Runs once the stored map is in place, so stored counts stay and only gaps are filled.
    for (const char* c : {"gold", "restore_tower", "polka_token", "x5_coin"}) env_map(c);
    for (const char* c : {"Spend_gold", "Spend_restore_tower", "Spend_polka_token", "Spend_x5_coin"}) env_map_s(c);
    for (const char* c : {"coin_scin", "hand_scin", "room_scin"}) env_skin_map(c);
}

bool stat_save() {
    if (engine::write_protected_map(engine::data_path(kStatFile), G().stat)) return true;
    engine::log_line("statistics: could not write " + std::string(kStatFile) + "; tried again in 5 seconds");
    return false;
}

void stat_add(const std::string& category, const std::string& counter, double amount) {
    json& sub = category_map(category);
    // A counter that holds something other than a number also restarts from 0. The sum is kept as
    // a double, so 2 and 0.5 give 2.5.
    const double before = sub.contains(counter) && sub[counter].is_number() ? sub[counter].get<double>() : 0;
    sub[counter] = before + amount;
}

void stat_frame() {
    json& stat = G().stat;
    const std::int64_t timer = timer_value() + 1;
    stat["timer"] = timer;

    // The save of a report frame holds the counts before they are reset;
    // the zeroed counters reach the file with the next save.
    if (timer % kSaveEvery == 0) stat_save();
    if (timer % kReportEvery != 0) return;

    // The timer is saved with the counts, so k goes on from run to run: 7200 gives 1, 14400 gives
    // 2.
    const std::int64_t k = timer / kReportEvery;
    for (auto& [category, counters] : stat.items()) {
        if (category == "timer" || !counters.is_object()) continue;
        double sum = 0;
        for (auto& [counter, value] : counters.items()) {
            if (!value.is_number()) continue;
            const double v = value.get<double>();
            // Counters at 0 are sent too. With ads 12 and store 3 the total below is 15.
            send_event("2_min_stat", k, category, "Source_" + counter, v);
            sum += v;
            // value refers into G().stat, so this assignment is what resets the counter.
            value = 0;
        }
        send_event("2_min_stat", k, category, "total", sum);
    }
}

}  // namespace shell
