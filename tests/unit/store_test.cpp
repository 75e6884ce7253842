// The store in the real game loop: what a tap on a row charges and grants,
// when it is refused, and the free rows' grants and countdowns.
#include <algorithm>
#include <vector>

#include "meta/chest.h"
#include "meta/free_rows.h"
#include "meta/store.h"
#include "shell/modal.h"
#include "meta_screen_fixture.h"

namespace {

using meta::obj_get_for_ads;
using meta::obj_store_row;
using nlohmann::json;
using shell::G;
using shell::gameProgress;

class Store : public meta_test::MetaScreen {
protected:
    // Enters the store on a tab whose catalogue section holds these rows.
    void open_store(int tab, const json& rows) {
        catalogue({{meta::store_section(tab), rows}});
        G().store_select = tab;
        enter("room_blank", 1);
        enter("room_store", 3);
    }
    obj_store_row* row(const std::string& name) {
        for (obj_store_row* r : room().all<obj_store_row>())
            if (r->name == name) return r;
        return nullptr;
    }
    void tap_row(const obj_store_row& r) { tap(r.x + 100, r.y); }
    void own(const std::string& key, std::vector<int> list, std::vector<int> shell::Globals::*mirror) {
        G().*mirror = list;
        gameProgress.set(key, shell::list_to_string(list));
    }
    double spent() { return G().stat.value("Spend_gold", json::object()).value("store", 0.0); }
    // A tap at (x, y) and then the device's back key, released `after` frames
    // after the tap's release (0: in the same frame); runs on until the menu shows.
    void tap_then_back(double x, double y, int after) {
        press(x, y);
        frames(1);
        release(x, y);
        for (int f = 0; f <= after; ++f) {
            if (f == std::max(0, after - 1)) g_.input().key(engine::Key::Back, true);
            if (f == after) g_.input().key(engine::Key::Back, false);
            g_.run_frame();
        }
        frames_until([&] { return room().name() == "room_main_menu"; }, 20);
    }
    // What a second start reads.
    json saved(const std::string& key) { return shell::read_progress_file().value_or(json::object()).value(key, json()); }
    // Taps the open chest until it has gone, as the player closes it.
    void close_chest() {
        for (int i = 0; i < 8 && chest_shown(); ++i) {
            frames(90);
            tap(576, 1500, 2);
        }
        frames_until([&] { return !chest_shown(); }, 600);
    }
};

struct BuyCase {
    const char* what;
    int tab;
    json row;
    double gold;
    std::vector<int> own_coin;
    double cost;             // what the plate shows and a buy charges
    bool sold;
    const char* shows_key;   // the progress key that shows the grant
    json shows;              // its value afterwards
    bool refused;            // the store reopens on its coins tab
};

TEST_F(Store, ARowChargesWhatItShowsGrantsItsItemOrRefuses) {
    const BuyCase cases[] = {
        {"coin skin at full price", 0, {{"name", "Coin5"}, {"price", 20}, {"discount", 0}}, 25, {0}, 20, true,
         "own_coin", "[0,5]", false},
        {"15 at 10 % costs 14, and 14 gold buys it", 0, {{"name", "Coin6"}, {"price", 15}, {"discount", 10}}, 14, {0},
         14, true, "own_coin", "[0,6]", false},
        {"one gold short of what is shown", 0, {{"name", "Coin6"}, {"price", 15}, {"discount", 10}}, 13, {0}, 14,
         false, "own_coin", "[0]", true},
        {"room skin", 0, {{"name", "Room3"}, {"price", 55}, {"discount", 20}}, 44, {0}, 44, true, "own_room", "[0,3]",
         false},
        {"hand skin", 0, {{"name", "Hand7"}, {"price", 40}, {"discount", 20}}, 100, {0}, 32, true, "own_hand",
         "[0,7]", false},
        {"an owned skin ignores the tap", 0, {{"name", "Coin2"}, {"price", 12}, {"discount", 0}}, 50, {0, 2}, 12,
         false, "own_coin", "[0,2]", false},
        {"five-shots tokens come three at a time", 1, {{"name", "Token2"}, {"price", 2}, {"discount", 0}}, 2, {0}, 2,
         true, "give_5_coins_tokens", 3, false},
        {"shelf tokens at half price", 1, {{"name", "Token3"}, {"price", 3}, {"discount", 50}}, 10, {0}, 2, true,
         "polka_token", 3, false},
        {"too little gold for tokens", 1, {{"name", "Token1"}, {"price", 2}, {"discount", 0}}, 1, {0}, 2, false,
         "restore_position_tokens", 0, true},
    };
    for (const BuyCase& c : cases) {
        SCOPED_TRACE(c.what);
        gameProgress.set("gold", c.gold);
        for (const char* t : {"give_5_coins_tokens", "polka_token", "restore_position_tokens"}) gameProgress.set(t, 0);
        own("own_coin", c.own_coin, &shell::Globals::owned_coin_list);
        own("own_room", {0}, &shell::Globals::owned_room_list);
        own("own_hand", {0}, &shell::Globals::owned_hand_list);
        G().stat = json::object();
        open_store(c.tab, json::array({c.row}));
        const std::string name = c.row["name"];
        obj_store_row* r = row(name);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->cost(), c.cost) << "the plate shows what a buy charges";
        tap_row(*r);
        frames(3);

        const double charged = c.sold ? c.cost : 0;
        EXPECT_EQ(gameProgress.num("gold"), c.gold - charged);
        EXPECT_EQ(spent(), charged);
        EXPECT_EQ(gameProgress.get(c.shows_key), c.shows);
        EXPECT_EQ(chest_shown(), c.sold) << "the item comes through a chest";
        meta::obj_store_control* store = meta::store_control();
        ASSERT_NE(store, nullptr);
        if (c.refused) {
            EXPECT_EQ(G().store_select, 2);
            EXPECT_EQ(store->spr_ind, 2) << "the store reopened on its coins tab";
        } else {
            EXPECT_EQ(store->spr_ind, c.tab);
        }
        if (c.sold && c.tab == 0) {
            EXPECT_EQ(row(name)->purchased, 1);
        }
    }
}

TEST_F(Store, ARowThatGrantsNothingIsNotOffered) {
    gameProgress.set("gold", 10);
    open_store(2, json::array({{{"name", "x5"}, {"price", 3}, {"discount", 0}},
                               {{"name", "Gem2"}, {"price", 1}, {"discount", 0}},
                               {{"name", "Token7"}, {"price", 1}, {"discount", 0}}}));
    EXPECT_TRUE(room().all<obj_store_row>().empty()) << "no price plate for what cannot be bought";
    EXPECT_EQ(room().all<obj_get_for_ads>().size(), 1u) << "the tab still ends with its free row";
    EXPECT_TRUE(room().all<meta::obj_ads_label>().empty());
    EXPECT_TRUE(log_.has("row x5 sells nothing"));

    // Between rows that sell, it leaves no gap.
    open_store(1, json::array({{{"name", "Token1"}, {"price", 2}, {"discount", 0}},
                               {{"name", "Token9"}, {"price", 2}, {"discount", 0}},
                               {{"name", "Token2"}, {"price", 2}, {"discount", 0}}}));
    ASSERT_NE(row("Token1"), nullptr);
    ASSERT_NE(row("Token2"), nullptr);
    EXPECT_EQ(row("Token9"), nullptr);
    EXPECT_EQ(row("Token2")->y - row("Token1")->y, 280);
}

TEST_F(Store, TokensCanBeBoughtAgainButNotWhileTheirChestIsOpen) {
    gameProgress.set("gold", 10);
    open_store(1, json::array({{{"name", "Token1"}, {"price", 2}, {"discount", 0}}}));
    obj_store_row* r = row("Token1");
    ASSERT_NE(r, nullptr);
    tap_row(*r);
    frames(3);
    ASSERT_TRUE(chest_shown());
    r->buy();   // a second tap while the chest is open
    frames(3);
    EXPECT_EQ(gameProgress.num("gold"), 8);
    EXPECT_EQ(room().all<meta::obj_chest>().size(), 1u);

    close_chest();
    ASSERT_FALSE(chest_shown());
    EXPECT_EQ(r->purchased, 0);
    tap_row(*r);
    frames(3);
    EXPECT_EQ(gameProgress.num("gold"), 6);
    EXPECT_EQ(gameProgress.num("restore_position_tokens"), 6);
}

// A purchase and its chest are one step: the device's back key in any frame
// after the tap either comes before the click (nothing charged, nothing
// granted) or after it (both, and both saved).
TEST_F(Store, TheBackKeyInAnyFrameAfterAPurchaseNeverChargesWithoutGranting) {
    for (int after = 0; after <= 10; ++after) {
        SCOPED_TRACE("back key " + std::to_string(after) + " frames after the release");
        gameProgress.set("gold", 40);
        own("own_coin", {0}, &shell::Globals::owned_coin_list);
        G().stat = json::object();
        open_store(0, json::array({{{"name", "Coin1"}, {"price", 12}, {"discount", 0}}}));
        obj_store_row* r = row("Coin1");
        ASSERT_NE(r, nullptr);
        tap_then_back(r->x + 100, r->y, after);
        ASSERT_EQ(room().name(), "room_main_menu");

        const bool bought = gameProgress.num("gold") != 40;
        EXPECT_EQ(bought, after >= 8) << "the click comes at the end of the row's squash";
        EXPECT_EQ(gameProgress.num("gold"), bought ? 28 : 40);
        EXPECT_EQ(gameProgress.text("own_coin"), bought ? "[0,1]" : "[0]");
        EXPECT_EQ(G().owned_coin_list, bought ? std::vector<int>({0, 1}) : std::vector<int>({0}));
        EXPECT_EQ(spent(), bought ? 12 : 0);
        EXPECT_EQ(saved("gold"), json(bought ? 28 : 40));
        EXPECT_EQ(saved("own_coin"), json(bought ? "[0,1]" : "[0]"));
    }
}

// ---------------------------------------------------------------- free rows

struct FreeTakeCase {
    const char* what;
    int tab;
    json rows;
    const char* key;   // the progress key that shows the reward
    json before, after;
};

// A free row's take, its cool-down and its reward are one step too, and a
// take that never reached a chest leaves nothing for the next free row.
TEST_F(Store, TheBackKeyInAnyFrameAfterAFreeTakeNeverStartsTheCoolDownWithoutTheReward) {
    const FreeTakeCase cases[] = {
        {"skins: the row asking for one take", 0,
         json::array({{{"name", "Coin3"}, {"price", 15}, {"discount", 0}, {"for_ads", 1}}}), "own_coin", "[0]",
         "[0,3]"},
        {"tokens: the bonus token reward", 1, json::array(), "give_5_coins_tokens", 0, 1},
        {"coins: five gold", 2, json::array(), "gold", 0, 5},
    };
    for (const FreeTakeCase& c : cases)
        for (int after = 0; after <= 10; ++after) {
            SCOPED_TRACE(std::string(c.what) + ", back key " + std::to_string(after) + " frames after the release");
            shell::clearSettings();
            shell::saveSettings();
            G().reward_for_ads = 0;
            open_store(c.tab, c.rows);
            obj_get_for_ads* free_row = room().first<obj_get_for_ads>();
            ASSERT_NE(free_row, nullptr);
            tap_then_back(free_row->x, free_row->y, after);
            ASSERT_EQ(room().name(), "room_main_menu");

            const std::string wait_key = "store_ads_bonus" + std::to_string(c.tab);
            const bool taken = gameProgress.num(wait_key) != 0;
            EXPECT_EQ(taken, after >= 8);
            EXPECT_EQ(gameProgress.get(c.key), taken ? c.after : c.before);
            EXPECT_EQ(saved(c.key), taken ? c.after : c.before);
            EXPECT_EQ(saved(wait_key), gameProgress.get(wait_key));
            EXPECT_EQ(saved("store_ads_counter"), json(c.tab == 0 && taken ? 1 : 0));
            EXPECT_EQ(G().reward_for_ads, 0) << "no reward is left waiting";

            // The next free row shown, on another tab, gives nothing away.
            const json before_next = gameProgress.get(c.key);
            G().store_select = (c.tab + 1) % 3;
            enter("room_store", 3);
            EXPECT_FALSE(chest_shown());
            EXPECT_EQ(gameProgress.get(c.key), before_next);
        }

    // A free reward still owed when the store ends is not handed to the next visit's free row.
    G().store_select = 2;
    enter("room_store", 3);
    G().reward_for_ads = 1;
    enter("room_main_menu", 1);
    EXPECT_EQ(G().reward_for_ads, 0);
}

TEST_F(Store, TheCountdownTakesWholeSecondsFirst) {
    const std::pair<double, const char*> cases[] = {
        {300, "00:05:00"}, {299.99, "00:05:00"}, {299.0, "00:04:59"}, {60.4, "00:01:01"},
        {59.5, "00:01:00"}, {0.2, "00:00:01"},   {3725, "01:02:05"}, {-3, "00:00:00"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(meta::free_row_countdown(seconds), text) << seconds;
}

TEST_F(Store, TheSkinsFreeRowGrantsTheRowsThatAskForThisManyTakesThenCoolsDown) {
    gameProgress.set("store_ads_counter", 2);
    own("own_coin", {0}, &shell::Globals::owned_coin_list);
    open_store(0, json::array({
                      {{"name", "Coin3"}, {"price", 15}, {"discount", 0}, {"for_ads", 3}},
                      {{"name", "Coin4"}, {"price", 15}, {"discount", 0}, {"for_ads", 3}},
                      {{"name", "Coin8"}, {"price", 26}, {"discount", 0}, {"for_ads", 2}},
                  }));
    obj_get_for_ads* free_row = room().first<obj_get_for_ads>();
    ASSERT_NE(free_row, nullptr);
    EXPECT_EQ(free_row->ads_ready, 1);
    tap(free_row->x, free_row->y);
    frames(3);

    EXPECT_EQ(gameProgress.num("store_ads_counter"), 3);
    EXPECT_EQ(room().all<meta::obj_chest>().size(), 2u) << "one chest for each row asking for 3 takes";
    EXPECT_EQ(gameProgress.text("own_coin"), "[0,3,4]") << "a row asking for 2 takes is never granted at 3";
    EXPECT_EQ(free_row->ads_ready, 0);
    EXPECT_TRUE(free_row->string_to_draw == "00:05:00" || free_row->string_to_draw == "00:04:59")
        << free_row->string_to_draw;
    EXPECT_EQ(row("Coin3")->purchased, 1);

    free_row->user_event(15);   // cooling down: nothing more
    EXPECT_EQ(gameProgress.num("store_ads_counter"), 3);

    // Each chest stands over its own dim layer and takes only that one away:
    // the chest left keeps the list behind its layer.
    std::vector<meta::obj_chest*> chests = room().all<meta::obj_chest>();
    ASSERT_EQ(chests.size(), 2u);
    ASSERT_EQ(room().all<shell::obj_scr_block>().size(), 2u);
    engine::Instance* second_dim = chests[1]->dim.get();
    ASSERT_NE(second_dim, nullptr);
    EXPECT_NE(chests[0]->dim.get(), second_dim);
    chests[0]->destroy();
    frames(1);
    ASSERT_EQ(room().all<shell::obj_scr_block>().size(), 1u);
    EXPECT_EQ(room().first<shell::obj_scr_block>(), second_dim);
    gameProgress.set("gold", 100);
    tap_row(*row("Coin8"));
    EXPECT_EQ(gameProgress.num("gold"), 100) << "the list stays inert behind the second chest's layer";
    chests[1]->destroy();
    frames(1);
    EXPECT_FALSE(room().exists<shell::obj_scr_block>());
}

}  // namespace
