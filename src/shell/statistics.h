#pragma once
// The device-only statistics of the economy: gold and tokens received by
// source, spent by mode, and skins granted by source. Kept in G().stat,
// saved to "sts.mp" every 300 frames and reported as "2_min_stat" events
// every 7200 frames (two minutes), after which the counters start again.
//
//   G().stat = {"timer": frames counted,
//               "gold": {"ads": 12, "achiev": 0, ...}, "Spend_gold": {...}, ...}
#include <string>

namespace shell {

inline constexpr const char* kStatFile = "sts.mp";

// Income category ("gold", "restore_tower", "polka_token", "x5_coin") with
// its six sources; missing sources are added at 0.
void env_map(const std::string& category);
// Spending category ("Spend_gold", ...) with its modes, made only when absent.
void env_map_s(const std::string& category);
// Skin category ("coin_scin", "hand_scin", "room_scin") with its three
// sources; missing sources are added at 0.
void env_skin_map(const std::string& category);

// Loads "sts.mp" (a missing or damaged file starts again from 0) and makes
// every category.
void stat_load();
// Writes "sts.mp"; false (logged) when the write failed.
bool stat_save();

// Adds to one counter; a category or counter that the stored statistics
// lack starts from 0.
void stat_add(const std::string& category, const std::string& counter, double amount);

// One frame of the services controller: counts, saves and reports.
void stat_frame();

}  // namespace shell
