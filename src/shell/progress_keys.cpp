#include "shell/progress_keys.h"

#include "shell/globals.h"
#include "shell/progress.h"

namespace shell {

void init_setting(const std::string& key, double value) {
    if (!gameProgress.has(key)) gameProgress.set(key, value);
}

void init_setting(const std::string& key, const std::string& value) {
    if (!gameProgress.has(key)) gameProgress.set(key, value);
}

void default_setting() {
    init_setting("time_stamp", 0);          // date-time of the last effective save; 0 never saved
    init_setting("firstEnterMenu", 0);
    init_setting("firstEnterArcade", 0);
    init_setting("firstEnterWell", 0);
    init_setting("EnterGame", 0);
    init_setting("coinsRecord", 0);         // best classic tower
    init_setting("starRecord", 0);
    init_setting("arcade_level", 0);
    init_setting("gold", 0);
    init_setting("give_5_coins_tokens", 0);
    init_setting("polka_token", 0);
    init_setting("restore_position_tokens", 0);
    init_setting("sound", 1);
    init_setting("music", 1);
    init_setting("coin_skins", 0);
    init_setting("current_coin_skin", 0);
    init_setting("hand_skins", 0);
    init_setting("current_hand_skin", 0);
    init_setting("room_skins", 0);
    init_setting("current_room_skin", 0);
    init_setting("entered_menu", 0);        // 0 until the main menu was reached once
    init_setting("stars_earned", 0);
    init_setting("no_lose_level", 0);
    init_setting("vibration", 1);

    // Progress of the achievements: 0..100 percent, -1 reward waiting, -2 done.
    static const char* const achievements[] = {
        "show_unlock_classic", "show_unlock_well", "show_unlock_battle", "show_unlock_arcade",
        "show_unlock_rating", "show_unlock_achiev", "show_unlock_store",
        "Tower_20coins", "Tower_25coins", "Tower_30coins", "Tower_35coins", "Tower_40coins", "Tower_45coins",
        "Collect_20stars", "Collect_40stars", "Collect_60stars", "Collect_100stars",
        "Victory_1", "Victory_5", "Victory_10",
        "Rib_1", "Rib_5", "Rib_10", "Rib_20",
        "Tower20_5min", "Tower10_2min", "Tower30_7min", "Tower10_wo_drop", "Tower20_wo_drop", "Tower30_wo_drop",
        "Oneattempt_3lvls", "Oneattempt_4lvls", "Oneattempt_5lvls", "Oneattempt_6lvls",
        "Pass15_7min", "Pass20_10min", "Pass30_15min", "Pass30_once", "Pass50_once",
        "openStage2", "openStage3", "openStage4", "openStage5", "openStage6",
        "perfect_5_coins", "perfect_20_coins", "perfect_50_coins", "perfect_200_coins", "perfect_500_coins",
        "well_10_targets", "well_50_targets", "well_100_targets", "well_500_targets", "well_1000_targets",
    };
    for (const char* id : achievements) init_setting(std::string(id) + "_progress", 0);

    init_setting("grid", 1);                // editors snap to the grid
    init_setting("store_in", 0);
    // Skin 0 of each kind is owned from the start.
    init_setting("own_coin", "[0]");
    init_setting("own_hand", "[0]");
    init_setting("own_room", "[0]");
    init_setting("PlayerName", "_");
    init_setting("store_ads_bonus0", 0);
    init_setting("store_ads_bonus1", 0);
    init_setting("store_ads_bonus2", 0);
    init_setting("store_ads_counter", 0);
    init_setting("online_push_counter", 0);
    init_setting("ark_hlp_stage", 0);
    init_setting("online_win_bot", 0);
    init_setting("online_win", 0);
    init_setting("online_lose", 0);
    init_setting("", 0);                    // read by nothing, but every save carries it
    init_setting("online_lose_bot", 0);
    init_setting(G().game_version, 0);      // 1 once this version's what's-new panel was seen
    init_setting("bonus_arcade_coins", 0);  // the arcade builds the real table on first entry
    init_setting("well_record", 0);
    init_setting("well_show_info", 0);
    init_setting("well_bonus_counter", 0);
    init_setting("well_bonus_restore", 0);
    init_setting("game_mode", 0);
    init_setting("achiv_stady", 0);

    // The long tower series, then the stars of every arcade level.
    for (int n = 50; n <= 70; ++n) {
        const std::string id = "Tower_" + std::to_string(n) + "coins";
        init_setting(id, 0);
        init_setting(id + "_progress", 0);
    }
    for (int n = 1; n <= G().stage_count * 9; ++n) init_setting("Room_" + std::to_string(n), 0);
}

}  // namespace shell
