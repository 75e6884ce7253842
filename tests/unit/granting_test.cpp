// Item granting: what each item name does to the progress, the owned-skin
// lists and the statistics, which icons a grant shows, and the reward table.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/game.h"
#include "engine/sprite_loader.h"
#include "engine/storage.h"
#include "meta/granting.h"
#include "meta/store_catalogue.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/progress.h"
#include "shell/statistics.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using meta::ChestGrant;
using nlohmann::json;
using shell::G;
using shell::gameProgress;
using testing_support::LogCapture;
using testing_support::TempDir;

class GrantingTest : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir_ = engine::data_dir();
        engine::set_data_dir(dir_.path());
        shell::reset_globals();
        gameProgress.clear();
        shell::loadSettings({});
        G().stat = json::object();
        engine::RoomDef d;
        d.name = "grant_room";
        g_.add_room(d);
        g_.start("grant_room");
    }
    void TearDown() override { engine::set_data_dir(old_dir_); }

    static ChestGrant chest(const std::string& name, int count, const std::string& source = "store") {
        ChestGrant c;
        c.name = name;
        c.count = count;
        c.source = source;
        return c;
    }
    static double stat(const std::string& category, const std::string& source) {
        return G().stat.value(category, json::object()).value(source, 0.0);
    }

    engine::Game g_{nullptr};
    TempDir dir_{"granting"};
    engine::fs::path old_dir_;
    LogCapture log_;
};

TEST_F(GrantingTest, GoldAndTokensAddToTheirKeysAndStatisticsWithTheirIcon) {
    struct Case {
        const char* name;
        int count;
        const char* category;
        int frame;
        int time_lag;
    } cases[] = {
        {"gold", 3, "gold", 0, 20},
        {"restore_position_tokens", 6, "restore_tower", 1, 6},
        {"give_5_coins_tokens", 5, "x5_coin", 2, 20},
        {"polka_token", 2, "polka_token", 3, 20},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        gameProgress.set(k.name, 4);
        ChestGrant c = chest(k.name, k.count, "achiev");
        meta::select_item(c);
        EXPECT_EQ(gameProgress.num(k.name), 4 + k.count);
        EXPECT_EQ(stat(k.category, "achiev"), k.count);
        EXPECT_EQ(c.token_index, k.frame);
        EXPECT_EQ(c.time_lag, k.time_lag);
        EXPECT_EQ(c.gold_count_to, std::string(k.name) == "gold" ? k.count : 0);
        EXPECT_EQ(c.exchange, 0);
    }
}

TEST_F(GrantingTest, AnItemTheDefaultsLackCountsFromZeroAndTheDefaultsStayAsTheyAre) {
    ASSERT_FALSE(gameProgress.has("additional_attempt"));
    ChestGrant c = chest("additional_attempt", 3, "well");
    meta::select_item(c);
    EXPECT_EQ(gameProgress.get("additional_attempt"), json(1));   // one try, whatever the count
    EXPECT_EQ(c.count, 3);                                          // the count only sets the icons
    meta::select_item(c);
    EXPECT_EQ(gameProgress.get("additional_attempt"), json(2));

    gameProgress.clear();
    shell::loadSettings({});
    EXPECT_FALSE(gameProgress.has("additional_attempt"));

    ChestGrant unknown = chest("diamonds", 5);
    meta::select_item(unknown);
    EXPECT_FALSE(gameProgress.has("diamonds"));
    EXPECT_TRUE(log_.has("\"diamonds\" is not an item"));
}

TEST_F(GrantingTest, ASkinIsDrawnAmongTheUnownedAndRecordedEverywhere) {
    struct Kind {
        const char* item;
        const char* key;
        std::vector<int> shell::Globals::*owned;
        std::vector<int> shell::Globals::*fresh;
        const char* category;
        const char* catalogue_kind;
    } kinds[] = {
        {"random_coin", "own_coin", &shell::Globals::owned_coin_list, &shell::Globals::new_coin_skin, "coin_scin", "Coin"},
        {"random_hand", "own_hand", &shell::Globals::owned_hand_list, &shell::Globals::new_hand_skin, "hand_scin", "Hand"},
        {"random_room", "own_room", &shell::Globals::owned_room_list, &shell::Globals::new_room_skin, "room_scin", "Room"},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.item);
        const int skins = meta::skins_of_kind(k.catalogue_kind);
        ASSERT_GT(skins, 2);
        // Grant every skin there is, one by one: each is new, none repeats.
        std::set<int> granted;
        for (int i = 1; i < skins; ++i) {
            ChestGrant c = chest(k.item, 0, "ads");
            meta::select_item(c);
            ASSERT_GE(c.skin, 1);
            EXPECT_TRUE(granted.insert(c.skin).second);
            EXPECT_EQ(c.token_index, c.skin);
            EXPECT_EQ(c.count, 1);
            EXPECT_EQ(c.exchange, 0);
        }
        const std::vector<int>& owned = G().*k.owned;
        EXPECT_EQ(int(owned.size()), skins);
        EXPECT_EQ(gameProgress.text(k.key), shell::list_to_string(owned));
        EXPECT_EQ(int((G().*k.fresh).size()), skins - 1);
        EXPECT_EQ(stat(k.category, "ads"), skins - 1);

        // With every skin owned the grant turns into 50 gold, shown on an owned skin other than the default.
        const double gold = gameProgress.num("gold");
        ChestGrant c = chest(k.item, 0, "ads");
        meta::select_item(c);
        EXPECT_EQ(c.skin, -1);
        EXPECT_EQ(c.exchange, 50);
        EXPECT_EQ(c.gold_count_to, 50);
        EXPECT_EQ(gameProgress.num("gold"), gold + 50);
        EXPECT_NE(c.token_index, 0);
        EXPECT_EQ(stat(k.category, "ads"), skins);   // still counted as a skin grant
        EXPECT_EQ(stat("gold", "ads"), 0);           // the gold is not counted as gold income
        EXPECT_EQ(int(owned.size()), skins);
    }
}

TEST_F(GrantingTest, ANamedSkinIsGrantedOnlyWhenItExistsAndIsNotOwned) {
    struct Case {
        int count;            // the skin asked for
        bool granted;
    } cases[] = {{4, true}, {4, false}, {0, true}, {99, false}, {-3, false}};
    // 4 first, then 4 again (owned), then a random one, a skin that does not exist, a bad number.
    G().owned_hand_list = {0, 2};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.count);
        const double gold = gameProgress.num("gold");
        ChestGrant c = chest("random_hand", k.count);
        meta::select_item(c);
        EXPECT_EQ(c.skin >= 0, k.granted);
        EXPECT_EQ(gameProgress.num("gold"), gold + (k.granted ? 0 : 50));
        if (!k.granted) {
            EXPECT_TRUE(c.token_index == 2 || c.token_index == 4) << c.token_index;   // an owned, not the default
        }
    }
    EXPECT_EQ(stat("hand_scin", "store"), 5);
    // Only the default skin owned: that is the one shown for the gold.
    G().owned_room_list = {0};
    ChestGrant c = chest("random_room", 77);
    meta::select_item(c);
    EXPECT_EQ(c.token_index, 0);
}

TEST_F(GrantingTest, ARandomSkinBecomesOneOfTheThreeKinds) {
    std::set<std::string> kinds;
    for (int i = 0; i < 60; ++i) {
        ChestGrant c = chest("random_skin", 0);
        meta::select_item(c);
        kinds.insert(c.name);
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"random_coin", "random_hand", "random_room"}));
}

TEST_F(GrantingTest, IconsGroupLargeCountsAndTheLastCarriesTheTotal) {
    struct Case {
        int count;
        std::vector<int> totals;
    } cases[] = {
        {3, {1, 2, 3}},
        {20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {21, {10, 20, 21}},
        {50, {10, 20, 30, 40, 50, 50}},
        {250, {100, 200, 250}},
        {300, {100, 200, 300, 300}},
        {0, {}},
    };
    for (const Case& k : cases) {
        ChestGrant c = chest("gold", k.count);
        c.cnt = 2;   // a chest that has already made two icons
        meta::select_item(c);
        EXPECT_EQ(meta::token_fall(c, nullptr), k.totals) << k.count;
        EXPECT_EQ(c.count, int(k.totals.size()));
        EXPECT_EQ(c.cnt, 2 + int(k.totals.size()));
        EXPECT_EQ(c.gold_count_to, 0);   // handed to the flying gold
    }
}

TEST_F(GrantingTest, TheRewardTableGrantsItsEntriesInOrderAndSkipsWhatItCannotRead) {
    meta::load_reward_table(R"({
        "53": [{"name": "give_5_coins_tokens", "count": 1}, {"name": "gold", "count": 3}],
        "7": [{"name": "random_hand", "count": "0"}],
        "bad": "not a list",
        "90": [{"name": "gold"}, {"name": "polka_token", "count": 2}]
    })");
    EXPECT_EQ(meta::reward_lisr.count("bad"), 0u);
    ASSERT_EQ(meta::reward_lisr["90"].size(), 1u);
    EXPECT_TRUE(log_.has("reward \"bad\" is not a list"));

    meta::chest_fields box;
    box.revward_numb = "53";
    box.grant.source = "arcade_lvl";
    meta::grant_chest(box, nullptr);
    EXPECT_EQ(gameProgress.num("give_5_coins_tokens"), 1);
    EXPECT_EQ(gameProgress.num("gold"), 3);
    EXPECT_EQ(box.grant.size, 2);
    EXPECT_EQ(box.grant.cnt, 4);   // one five-shots icon, three gold icons
    EXPECT_EQ(stat("gold", "arcade_lvl"), 3);

    meta::chest_fields missing;
    missing.revward_numb = "12345";
    meta::grant_chest(missing, nullptr);
    EXPECT_EQ(missing.grant.cnt, 0);
    EXPECT_EQ(gameProgress.num("gold"), 3);

    // The shipped table: every key of the listed families is there and readable.
    meta::load_reward_table();
    for (int key = 6; key <= 85; ++key) EXPECT_EQ(meta::reward_lisr.count(std::to_string(key)), 1u) << key;
    EXPECT_EQ(meta::reward_lisr.count("Store_bonus_token"), 1u);
    ASSERT_EQ(meta::reward_lisr["53"].size(), 2u);
    EXPECT_EQ(meta::reward_lisr["53"][1].name, "gold");
    EXPECT_EQ(meta::reward_lisr["53"][1].count, 3);
}

TEST_F(GrantingTest, ASoloRequestMakesAChestOrGrantsAtOnceWhenThereIsNone) {
    auto& caller = g_.room().create<engine::Instance>(0, 0, 0);
    const engine::TypeInfo* chest_type = engine::TypeRegistry::get().find("obj_chest");
    meta::solo_chest_create(caller, "polka_token", "3");   // a store row passes digits
    if (chest_type) {
        // The chest is in the game: it has granted and saved the request
        // already, in the caller's step, and shows it over its own dim layer.
        engine::Instance* chest = g_.room().first_named("obj_chest");
        ASSERT_NE(chest, nullptr);
        auto* f = dynamic_cast<meta::chest_fields*>(chest);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->multi, 0);
        EXPECT_EQ(f->block, 1);
        EXPECT_EQ(f->check_chest, 0);
        EXPECT_EQ(f->grant.source, "store");
        EXPECT_EQ(gameProgress.num("polka_token"), 3);
        EXPECT_EQ(stat("polka_token", "store"), 3);
        EXPECT_EQ(shell::read_progress_file().value_or(json::object()).value("polka_token", 0), 3);
        auto* blocker = g_.room().first<shell::obj_scr_block>();
        ASSERT_NE(blocker, nullptr);
        EXPECT_EQ(f->dim.get(), blocker);
        EXPECT_EQ(chest->depth, blocker->depth - 2);
        return;
    }
    // Not yet: the item is granted and saved at once, and no blocker is left on the screen.
    EXPECT_EQ(gameProgress.num("polka_token"), 3);
    EXPECT_EQ(stat("polka_token", "store"), 3);
    EXPECT_FALSE(g_.room().exists<shell::obj_scr_block>());
    EXPECT_EQ(shell::read_progress_file().value_or(json::object()).value("polka_token", 0), 3);

    meta::solo_chest_well_create(caller, "gold", 12, "well");
    EXPECT_EQ(gameProgress.num("gold"), 12);
    EXPECT_EQ(stat("gold", "well"), 12);
}

}  // namespace
