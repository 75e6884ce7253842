#pragma once
// Item granting: every reward reaches the player through a reward chest,
// which grants each of its items with select_item and then makes the item's
// flying icons with token_fall.
//
// Item names: "gold", "restore_position_tokens", "give_5_coins_tokens",
// "polka_token" (add the count to the key of the same name), "random_coin",
// "random_hand", "random_room" (one skin: count 0 any skin not yet owned,
// count n skin n), "random_skin" (one of the three kinds, drawn),
// "additional_attempt" (one more try; the count only sets the icons).
// Sources: "ads", "store", "achiev", "arcade_lvl", "well".
//
// The reward table reward_lisr (data/rewards.json) maps a reward key to the
// items of that reward, granted in order.
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/instance.h"
#include "engine/sprite.h"

namespace meta {

inline constexpr const char* kRewardTableFile = "rewards.json";

struct reward_entry {
    std::string name;
    int count = 0;
};

// Reward key (text) -> its items.
extern std::map<std::string, std::vector<reward_entry>> reward_lisr;

// Builds reward_lisr from data/rewards.json; a missing or malformed table
// leaves it empty and a malformed entry is left out (each logged).
void load_reward_table();
void load_reward_table(const std::string& json_text);

// What a grant reads and writes of the chest that gives it.
struct ChestGrant {
    std::string name;                 // the item being granted
    int count = 0;                    // its count (for a skin: 0 any, n skin n); after the grant, its icons
    std::string source = "ads";       // statistics source
    engine::SpriteId token_sprite = engine::no_sprite;   // the item's icon
    int token_index = 0;
    int exchange = 0;                 // gold given instead of a skin that was not granted
    int gold_count_to = 0;            // gold still to fly to the counter
    int time_lag = 20;                // frames between two icons
    int exc_coef_coin = 50;           // gold instead of a skin
    int el_cnt = 0;                   // index of the entry being granted
    int size = 1;                     // entries of the chest
    int x2_fall = 0;                  // row offset of a repeated grant: 0, 3 or 6
    int cnt = 0;                      // icons made so far by this chest
    int skin = -1;                    // the skin granted by the last skin item, -1 none
};

// What requesters set on a reward chest. obj_chest derives from this, so a
// chest made by type name can be filled in without knowing its class.
struct chest_fields {
    virtual ~chest_fields() = default;
    int multi = 1;                    // 1: the reward table entry revward_numb; 0: grant.name × grant.count
    std::string revward_numb;
    int check_chest = 0;              // 1: grant on the next frame
    int block = 0;                    // 1: the chest removes its dim layer when it ends
    engine::Ref<engine::Instance> dim;   // that layer; none: every modal blocker goes with the chest
    ChestGrant grant;
    // Grants what the request holds now, in the requester's own step, so that
    // nothing asked for can be lost to a room change before the chest's first
    // frame. Does nothing unless check_chest is set.
    virtual void grant_at_once() {}
};

// One flying item icon; obj_bonus_anim derives from this.
struct bonus_icon_fields {
    virtual ~bonus_icon_fields() = default;
    engine::Ref<engine::Instance> chest;   // whose reward_begin starts its flight
    int summ = 0;          // icons of its item
    int time_lag = 20;
    int exchange = 0;
    int dens = 0;          // running total shown by its label
    int queue = 0;         // launch slot
    int cell_cnt = 0;      // index within its item
    double el_cnt = 0;     // cell: row = el_cnt div 3; x.5 centres a pair
};

// The gold that flies from a chest to the gold counter; obj_visual_coin_chest derives from this.
struct visual_coin_fields {
    virtual ~visual_coin_fields() = default;
    engine::Ref<engine::Instance> source;   // the icon it rides on
    engine::Ref<engine::Instance> target;   // set when the chest closes
    int add_coin = 0;
    int add_count = 0;
};

// A count as the catalogue or a table gives it: a number, or a text of
// digits (store rows pass the digits of their name); anything else is 0.
int item_count(const nlohmann::json& value);

// The skin to grant of a kind with `skins` skins: count 0 any skin not in
// `owned`, drawn uniformly; count k skin k when it exists and is not owned;
// -1 when there is none.
int random_scin(const std::vector<int>& owned, int skins, int count);

// Grants chest.name × chest.count from chest.source and sets the icon
// fields (see the item names above). Does not save.
void select_item(ChestGrant& chest);

// The running totals of the icons of an entry of `count` units: one per 100
// above 100, one per 10 above 20, else one per unit; the last icon carries
// the whole count.
std::vector<int> icon_totals(int count);

// Makes the icons of the entry select_item has just granted: obj_bonus_anim
// icons above the chest instance, and the flying gold when the entry was
// gold or a skin turned into gold. Without a chest instance, or while those
// object types are not in the game, no icon is made but the bookkeeping
// (count, cnt, gold_count_to) is the same. Returns the icons' running totals.
std::vector<int> token_fall(ChestGrant& chest, engine::Instance* chest_instance);

// The chest's grant of everything it holds: the reward-table entry
// (multi 1; a missing key grants nothing) or its one item (multi 0), each
// through select_item and token_fall. Does not save.
void grant_chest(chest_fields& chest, engine::Instance* chest_instance);

// A chest with one item over a dimming layer, from the caller, source
// "store" (or the given one). When the chest type is not in the game yet the
// item is granted at once and saved.
void solo_chest_create(engine::Instance& caller, const std::string& name, const nlohmann::json& count);
void solo_chest_well_create(engine::Instance& caller, const std::string& name, const nlohmann::json& count,
                            const std::string& source);

}  // namespace meta
