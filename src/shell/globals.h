#pragma once
// The game's globals: one struct, one instance for the run, reached as G().
// Each subsystem keeps its own section; add a field to the section of the
// subsystem that owns it, with a line saying what it is for.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace shell {

struct Globals {
    // ---------------------------------------------------------------- start-up and texts
    std::string loc = "_en";          // language suffix of text keys: "_ru" or "_en"
    int spr_loc_index = 0;            // frame of pictures that exist in both languages (1 Russian)
    std::string PlayerName = "Name";  // games-services display name once a login answer gives it
    std::string PlayerID;             // games-services player id ("" none)
    int PlayerConnected = 0;          // the cloud path has started or found a login; gates uploads
    int use_cloud_saving = 1;         // 0 once the run goes on without the cloud
    std::string gameProgressString;   // JSON text of the last save or load of the progress map
    int progress_loaded = 0;          // 1 once the progress map was loaded or reset: saves wait for it
    std::map<std::string, std::string> local;   // the text table: base key + loc -> text
    nlohmann::json stat = nlohmann::json::object();   // device-only statistics of income and spending ("sts.mp")
    int game_with_bot = 0;            // the current battle is against the computer opponent
    int stage_count = 6;              // arcade stages of 9 levels each
    double start_play_time = 0;       // start of the current classic play (date-time)
    double start_ark_time = 0;        // start of the current arcade play (date-time)

    // ---------------------------------------------------------------- interface kit
    int help_hend = 0;                // the tutorial hand holds the input
    int draw_help = 0;                // the help overlay is on
    double deltaH = 0;                // room y of the visible area's top edge after fitting

    // ---------------------------------------------------------------- navigation
    int _play_pers = 0, _arch_pers = 0, _well_pers = 0, _bookmaker_pers = 0;   // play rooms kept for a store trip
    int store_select = 0;             // store tab to open: 0 skins, 1 tokens, 2 coins
    int store_push = 0;               // open the store as soon as the main menu starts
    std::string store_item_name;      // catalogue row the store scrolls to
    int back_key_consumed = 0;        // a held back key closed a dialog; its release does nothing more

    // ---------------------------------------------------------------- level lists and editors
    std::vector<std::string> obj_edit_list;   // level-object kinds, in the editor's order
    std::vector<std::string> obj_env_list;    // background decoration kinds
    int count_edit_obj = 0, count_env_obj = 0;
    int select_edit_obj = 0, select_edit_room = 0, select_env_room = 0, select_env_obj = 0;
    int datpress = 0;                 // editors' grab lock, cleared every frame

    // ---------------------------------------------------------------- arcade and well run values
    int currentStage = 0, allArkadeComplited = 0, arcade_complite = 0, ark_in_a_row = -1;
    int comp_levels_per_ses = 0, Playsession = 0;
    int drw_fade = 0;                 // night darkness of an arcade level
    std::string game_version = "v_28";
    int remoute_well_type = 0;
    int well_level = 0, well_levels = 0, well_shift = 0, well_reward_count = 0;
    nlohmann::json bonus_arcade_coins = nlohmann::json::array();

    // ---------------------------------------------------------------- menus and modes
    int classick_push = 0, multi_push = 0, mod_push = 0, well_push = 0;   // mode-button highlights
    int reward_for_ads = 0;                       // a store free row's chest is due
    int well_pick_up_item = 0;                    // the well editor's pick-up selection
    std::vector<std::string> well_pick_up_items;  // the pick-up kinds the well editor places
    std::vector<std::string> joystick_dir;        // hand sides the editors cycle
    std::vector<int> ark_night;                   // the arcade's night levels

    // ---------------------------------------------------------------- rewards and achievements
    int ach_btn_start_blink = 0;      // some achievement reward waits
    int reward_video = 1;             // a free reward offer is available
    std::vector<int> new_coin_skin, new_room_skin, new_hand_skin;   // skins granted since the collection was seen
    std::vector<int> owned_coin_list, owned_room_list, owned_hand_list;   // mirrors of "own_coin", "own_room", "own_hand"

    // ---------------------------------------------------------------- coin shot
    double handoffsetx = 260, handoffsety = -80;   // where a launch table puts its hand, from the table's origin
    double _tablex = 0, _tabley = 0;               // the launch table's position at room start; coins appear at + (152, -77)
};

Globals& G();
// Back to the values of a new run (a game restart keeps the globals, as a phone does).
void reset_globals();

}  // namespace shell
