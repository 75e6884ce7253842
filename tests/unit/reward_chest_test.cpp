// The reward chest in the real game loop: the grant comes first and is
// saved, the icons fly into their cells, the taps open, skip and close, the
// gold flies to the counter, and the triple reward adds two more rows.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/game.h"
#include "engine/settings.h"
#include "engine/sprite_loader.h"
#include "engine/storage.h"
#include "meta/achievements.h"
#include "meta/chest.h"
#include "meta/gold_counter.h"
#include "meta/granting.h"
#include "meta/reward_seams.h"
#include "platform/services/local_services.h"
#include "shell/globals.h"
#include "shell/hands.h"
#include "shell/modal.h"
#include "shell/obj_services.h"
#include "shell/progress.h"
#include "shell/texts.h"
#include "support/log_capture.h"
#include "support/named_as.h"
#include "support/temp_dir.h"

namespace {

using meta::obj_bonus_anim;
using meta::obj_chest;
using meta::obj_global_tokens;
using nlohmann::json;
using shell::G;
using shell::gameProgress;

// Stand-ins for objects of other screens, known to the chest by type name.
struct back_button : engine::Instance {
    NAMED_AS("obj_btn_back")
    void on_create() override { sprite_index = engine::sprites().get("spr_btn_back"); }
};
struct settings_button : engine::Instance {
    NAMED_AS("obj_btn_settings")
};
// The mixed-in fields are how the chest finds and updates a row: dtn_nmb names the achievement
// record the row shows, and _switch and progress_ach_value are set to -2 when that record's reward
// is granted.
struct achievement_row : engine::Instance, meta::achievement_row_fields {
    NAMED_AS("obj_achievements_instance")
};
// Owner for the dim layer and for solo chests. Only user event 1 adds to closes; for another
// number the comparison is false and adds 0.
struct requester : engine::Instance {
    int closes = 0;
    void user_event(int n) override { closes += n == 1; }
};

// Every test gets its own temporary data directory and its own game. Globals and progress live
// outside the game object and would carry over from test to test, so SetUp resets them as well.
class ChestTest : public ::testing::Test {
protected:
    // The data directory is redirected before anything else, so that whatever a test saves lands
    // in the temporary directory. Starting the room comes last, once the services, rooms, globals,
    // reward table and sprites it may need are in place.
    void SetUp() override {
        old_dir_ = engine::data_dir();
        engine::set_data_dir(dir_.path());
        engine::load_settings_file(engine::builtin_data_path("settings.json").string());
        platform::ServicesConfig cfg;
        // A fixed clock start and a device without network keep the results independent of the
        // machine and the day the tests run on.
        cfg.clock_start = 45000.5;
        cfg.device.network = false;
        g_.set_services(platform::make_local_services(cfg, g_.async()));
        for (const char* name : {"room_test", "room_away", "room_arkade_stage", "room_main_menu", "room_store",
                                 "room_multiplayer_bookmaker", "room_physics"}) {
            engine::RoomDef d;
            d.name = name;
            // This is the one room that asks for a physics rate. The falling test relies on the
            // difference: a chest has a body here and none in room_test.
            if (d.name == "room_physics") d.physics_rate = 480;
            g_.add_room(d);
        }
        shell::reset_globals();
        gameProgress.clear();
        shell::scr_local_init();
        shell::set_language_from_region("US");
        meta::ach_init();
        shell::loadSettings({});
        meta::load_reward_table();
        engine::load_sprites(engine::builtin_data_path("sprites").string());
        g_.start("room_test");
    }
    // The data directory is a process-wide setting, so the old one goes back before dir_ is
    // destroyed.
    void TearDown() override { engine::set_data_dir(old_dir_); }

    engine::Room& room() { return g_.room(); }
    void enter(const std::string& name) {
        g_.goto_room(name);
        g_.run_frame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) g_.run_frame();
    }
    // The condition is checked before each frame, so the result is 0 when it already holds. If it
    // never holds, the loop gives up and returns the limit without failing, so callers have to
    // check the count or the state afterwards.
    int frames_until(const std::function<bool()>& pred, int limit = 2000) {
        int n = 0;
        while (!pred() && n < limit) g_.run_frame(), ++n;
        return n;
    }
    void press(double x, double y) {
        g_.inject_touch({engine::TouchPhase::Press, 0, x, y});
        g_.run_frame();
    }
    void release(double x, double y) {
        g_.inject_touch({engine::TouchPhase::Release, 0, x, y});
        g_.run_frame();
    }
    // A tap costs two frames, one for the press and one for the release. Tests that count frames
    // around a tap must allow for both.
    void tap(double x = 300, double y = 1700) { press(x, y), release(x, y); }

    // A chest of a reward-table key over its own dim layer, as the achievements screen asks for one.
    obj_chest& chest_of(const std::string& key, const std::string& source = "achiev") {
        // The chest is placed 400 above the top of the view so that it has to fall in, and one
        // depth below its dim layer so that it stands in front of it. Its fields are filled in
        // after creation, so the grant cannot happen before the next frame; check_chest = 1
        // requests it and drops to 0 once it is done.
        auto& owner = room().create<requester>(0, 0, 0);
        shell::obj_scr_block& dim = shell::modal_block(engine::colors::black, 0.6, &owner, 1);
        auto& c = room().create<obj_chest>(room().view.centre_x(), room().view.y - 400, dim.depth - 1);
        c.revward_numb = key;
        c.grant.source = source;
        c.block = 1;
        c.check_chest = 1;
        return c;
    }
    obj_chest& solo(const std::string& name, int count) {
        auto& owner = room().create<requester>(0, 0, 0);
        meta::solo_chest_create(owner, name, count);
        // The create call hands back nothing used here, so the chest is taken as the last one in
        // the room's list, which is the newest even if another chest is present.
        return *room().all<obj_chest>().back();
    }
    // Takes a chest from falling to open: wait for the landing, tap, then wait for the opening
    // animation to finish. It returns on the frame ready_to_tap becomes 1, which is the point from
    // which the icon test counts launches.
    void open(obj_chest& c) {
        frames_until([&] { return c.start == 0; });
        tap();
        frames_until([&] { return c.ready_to_tap == 1; });
    }
    // Reads the progress file rather than the values in memory, which is what proves a save took
    // place. A missing file or key gives a null value, so a comparison with a number fails instead
    // of throwing.
    json saved(const std::string& key) {
        return shell::read_progress_file().value_or(json::object()).value(key, json());
    }
    double stat(const std::string& category, const std::string& counter) {
        return G().stat.value(category, json::object()).value(counter, 0.0);
    }

    // Members are destroyed in reverse order, so the game goes first, while the log capture and
    // the temporary directory still exist.
    testing_support::TempDir dir_{"chest"};
    engine::fs::path old_dir_;
    testing_support::LogCapture log_;
    engine::Game g_{nullptr};
};

// ---------------------------------------------------------------- the grant

TEST_F(ChestTest, TheGrantAndTheSaveComeFirstSoLeavingMidAnimationKeepsEverything) {
    gameProgress.set("gold", 4);
    obj_chest& c = chest_of("69");   // rebuild token, five-shots token, 3 gold
    g_.run_frame();
    EXPECT_EQ(c.check_chest, 0);
    EXPECT_EQ(c.start, 1);   // still falling, nothing shown yet
    for (const auto& [key, value] : {std::pair{"restore_position_tokens", 1}, {"give_5_coins_tokens", 1}, {"gold", 7}}) {
        EXPECT_EQ(gameProgress.num(key), value) << key;
        EXPECT_EQ(saved(key), json(value)) << key;
    }
    // The statistic records what this source gave, 3, and not the new balance of 4 + 3 = 7.
    EXPECT_EQ(stat("gold", "achiev"), 3);
    // One icon for each of the two tokens and one for each of the 3 gold.
    EXPECT_EQ(room().all<obj_bonus_anim>().size(), 5u);

    enter("room_away");   // Back while the chest falls
    EXPECT_FALSE(room().exists<obj_chest>());
    EXPECT_EQ(gameProgress.num("gold"), 7);
    EXPECT_EQ(saved("gold"), json(7));
}

TEST_F(ChestTest, AnAbsentKeyGrantsNothingButTheChestStillOpensAndTheFirstTapClosesIt) {
    obj_chest& c = chest_of("no_such_reward");
    open(c);
    EXPECT_TRUE(c.icons().empty());
    EXPECT_EQ(gameProgress.num("gold"), 0);
    // There are no icons to skip, so this tap closes the chest straight away. With icons still in
    // flight the same tap would only land them and leave dest at 0.
    tap();
    EXPECT_EQ(c.dest, 1);
    EXPECT_TRUE(log_.has("no reward \"no_such_reward\""));
}

TEST_F(ChestTest, AnAchievementChestMarksItsRecordAndItsRowDone) {
    const int rec = meta::ach_index("Victory_1");
    // A progress of -1 is the state for which ach_check_active starts the button blinking. The
    // grant moves it on to -2, and with that the blink stops.
    gameProgress.set("Victory_1_progress", -1);
    meta::ach_check_active();
    ASSERT_EQ(G().ach_btn_start_blink, 1);
    auto& row = room().create<achievement_row>(576, 900, 0);
    row.dtn_nmb = rec;
    row._switch = row.progress_ach_value = -1;
    // A second row showing the next record proves that only the row with the matching dtn_nmb is
    // changed.
    auto& other = room().create<achievement_row>(576, 1200, 0);
    other.dtn_nmb = rec + 1;

    obj_chest& c = chest_of(std::to_string(meta::ach_struct[std::size_t(rec)].achiv_reward));
    c.ach_nmb = rec;
    g_.run_frame();
    EXPECT_EQ(gameProgress.num("Victory_1_progress"), -2);
    EXPECT_EQ(saved("Victory_1_progress"), json(-2));
    EXPECT_EQ(G().ach_btn_start_blink, 0);
    EXPECT_EQ(row._switch, -2);
    EXPECT_EQ(row.progress_ach_value, -2);
    EXPECT_EQ(other._switch, 0);
}

// ---------------------------------------------------------------- falling

TEST_F(ChestTest, TheChestComesDownFlatOnItsFloorWithAndWithoutAPhysicsWorld) {
    for (const char* where : {"room_test", "room_physics"}) {
        enter(where);
        obj_chest& c = solo("gold", 1);
        // The chest starts out tilted, so the angle of 0 checked after the landing is a real
        // change and not just the starting value.
        EXPECT_GE(c.image_angle, 4) << where;
        EXPECT_EQ(c.has_body(), std::string(where) == "room_physics") << where;
        const int n = frames_until([&] { return c.start == 0; });
        EXPECT_LT(n, 60) << where;   // well under a second
        EXPECT_EQ(c.image_angle, 0) << where;
        EXPECT_NEAR(c.y, c.rest_y(), 4) << where;
        EXPECT_EQ(c.x, room().view.centre_x()) << where;
        EXPECT_FALSE(c.has_body()) << where;
        EXPECT_EQ(c.anim.animation(), "idle") << where;
        EXPECT_FALSE(log_.has("still falling")) << where;
    }
}

// ---------------------------------------------------------------- icons

TEST_F(ChestTest, IconsOfEachItemLandInTheirCellsAsPilesWithRunningTotals) {
    // One row of the table: totals holds the number expected on each icon in launch order, lag the
    // frames between two launches, and columns the cell of each item. Column 1 is the centre, so
    // two items take 0.5 and 1.5 to stay symmetrical.
    struct Case {
        const char* what;
        std::string name;   // one item, or "key:" and a reward key
        int count;
        std::vector<int> totals;
        int lag;
        std::vector<double> columns;   // cell of each item
    };
    // Larger amounts are shown in tens, so 25 gold gives three icons reading 10, 20 and 25. The
    // number of icons alone does not set the lag: these three launch 6 frames apart, while three
    // single gold launch 20 apart.
    const Case cases[] = {
        {"three gold", "gold", 3, {1, 2, 3}, 20, {1}},
        {"seven gold", "gold", 7, {1, 2, 3, 4, 5, 6, 7}, 6, {1}},
        {"25 gold", "gold", 25, {10, 20, 25}, 6, {1}},
        {"two items", "key:53", 0, {1, 1, 2, 3}, 20, {0.5, 1.5}},
        {"three items", "key:69", 0, {1, 1, 1, 2, 3}, 20, {0, 1, 2}},
    };
    for (const Case& k : cases) {
        // Leaving and coming back gives each case an empty room, free of the chest and icons of
        // the case before.
        enter("room_away");
        enter("room_test");
        obj_chest& c = k.name.rfind("key:", 0) == 0 ? chest_of(k.name.substr(4)) : solo(k.name, k.count);
        open(c);
        const std::vector<obj_bonus_anim*> icons = c.icons();
        ASSERT_EQ(icons.size(), k.totals.size()) << k.what;
        const int opened = g_.frame();
        int last_landing = 0;
        frames_until([&] {
            // While icons are in flight each check moves last_landing to the following frame, so
            // it ends as the first frame on which all have landed. For 25 gold that is 2 * 6 + 88
            // = 100 frames after opening, for three gold 2 * 20 + 88 = 128.
            if (!c.all_landed()) last_landing = g_.frame() + 1;
            return c.all_landed();
        });
        // Launch slots one lag apart; the last lands 88 frames after its launch.
        EXPECT_EQ(last_landing - opened, int(icons.size() - 1) * k.lag + 88) << k.what;

        const double cx = room().view.centre_x();
        std::vector<obj_bonus_anim*> tops;
        for (std::size_t i = 0; i < icons.size(); ++i) {
            obj_bonus_anim& ic = *icons[i];
            EXPECT_EQ(ic.dens, k.totals[i]) << k.what << " icon " << i;
            // Icons of one pile follow each other and share el_cnt, so the top of a pile is the
            // icon whose successor has another cell, or the last one of all. For key 69 these are
            // icons 0, 1 and 4; the ones beneath must be marked covered.
            const bool top = i + 1 == icons.size() || icons[i + 1]->el_cnt != ic.el_cnt;
            EXPECT_EQ(ic.covered, !top) << k.what << " icon " << i;
            if (top) tops.push_back(&ic);
        }
        ASSERT_EQ(tops.size(), k.columns.size()) << k.what;
        for (std::size_t j = 0; j < tops.size(); ++j) {
            obj_bonus_anim& ic = *tops[j];
            EXPECT_DOUBLE_EQ(ic.el_cnt, k.columns[j]) << k.what;
            // The flight ends where the skip puts it: 267 px a column, the middle column at the centre.
            const engine::Vec2 cell = ic.cell_position();
            // Columns 0.5 and 1.5 come out 133.5 px to the left and right of the centre.
            EXPECT_NEAR(cell.x, cx + (k.columns[j] - 1) * 267, 1e-9) << k.what;
            // An icon is shifted 5 px to the left for each copy counted in back_rep. As that count
            // is capped at 4, the shift never exceeds 20 px.
            EXPECT_NEAR(ic.x + 5 * ic.back_rep, cell.x, 1e-6) << k.what;
            EXPECT_NEAR(ic.y, cell.y, 1e-6) << k.what;
            EXPECT_EQ(ic.back_rep, std::min(ic.summ - 1, 4)) << k.what;
        }
    }
}

TEST_F(ChestTest, ASkinAlreadyOwnedBurstsIntoTenCoinsTheLastCarrying50) {
    // Ownership is set both in the progress text and in the parsed list in the globals, so the
    // skin counts as owned whichever of the two is consulted.
    gameProgress.set("own_hand", "[0,4]");
    G().owned_hand_list = {0, 4};
    obj_chest& c = solo("random_hand", 4);
    g_.run_frame();
    // The gold given in place of the skin is booked on the first frame, long before the coins that
    // show it appear.
    EXPECT_EQ(gameProgress.num("gold"), 50);
    open(c);
    frames_until([&] { return c.all_landed(); });
    frames(61);
    const auto coins = room().all<meta::obj_bonus_ones>();
    ASSERT_EQ(coins.size(), 10u);
    EXPECT_EQ(coins.back()->bonus, 50);
    EXPECT_EQ(c.icons()[0]->exchange, 0);
    frames(45);   // out and back again
    for (auto* o : coins) EXPECT_EQ(o->fly, 0);
    EXPECT_EQ(coins.back()->show_label, 1);
}

// ---------------------------------------------------------------- taps

TEST_F(ChestTest, TapsOpenSkipAndCloseAndTheBackButtonIsNoChestTap) {
    auto& back = room().create<back_button>(100, 100, -5);
    obj_chest& c = solo("give_5_coins_tokens", 3);
    tap();   // while falling: nothing
    frames_until([&] { return c.start == 0; });
    EXPECT_EQ(c.tap_wait, 0);
    EXPECT_EQ(back.depth, c.depth);   // usable in front of the dim layer

    // A tap on the button must not open the chest, though the chest is waiting for one; the next
    // tap, elsewhere on the screen, does.
    tap(back.x, back.y);
    EXPECT_EQ(c.tap_wait, 0);
    tap();
    EXPECT_EQ(c.tap_wait, 1);
    EXPECT_EQ(c.anim.animation(), "action_0");
    tap();   // while opening: nothing
    EXPECT_EQ(c.ready_to_tap, 0);
    frames_until([&] { return c.ready_to_tap == 1; });
    EXPECT_EQ(c.anim.animation(), "action_1");

    frames(30);   // the first icon flies, the others wait
    ASSERT_FALSE(c.all_landed());
    tap();
    EXPECT_EQ(c.dest, 0);
    EXPECT_TRUE(c.all_landed());
    for (obj_bonus_anim* i : c.icons()) {
        // Exactly one of the two holds for each icon: a covered icon is hidden and the top of a
        // pile is visible. The skip has to leave the icons in the same state as a finished flight.
        EXPECT_TRUE(i->visible != bool(i->covered));
        EXPECT_NEAR(i->x + 5 * i->back_rep, i->cell_position().x, 1e-6);
    }

    tap();
    EXPECT_EQ(c.dest, 1);
    EXPECT_TRUE(c.icons().empty());
    // No gold: it shrinks at once, 0.1 a frame from 1.4, and takes its dim layer along.
    const int n = frames_until([&] { return !room().exists<obj_chest>(); });
    EXPECT_LE(n, 14);
    EXPECT_FALSE(room().exists<shell::obj_scr_block>());
    EXPECT_FALSE(room().exists<meta::obj_chest_floor>());
}

TEST_F(ChestTest, TheHintHandComesOnceAfterThreeSecondsAndAnyTapClearsIt) {
    obj_chest& c = solo("gold", 1);
    // The two checks bracket frame 180, three seconds at 60 frames a second: no hand after 178
    // frames, a hand after 181.
    frames(178);
    EXPECT_FALSE(room().exists<shell::obj_hand_click>());
    frames(3);
    EXPECT_TRUE(room().exists<shell::obj_hand_click>());
    EXPECT_EQ(G().help_hend, 1);
    EXPECT_EQ(c.help_permision, 1);
    tap();
    EXPECT_EQ(G().help_hend, 0);
    EXPECT_FALSE(room().exists<shell::obj_hand_click>());
    EXPECT_EQ(c.tap_wait, 1);
    // More than twice the delay passes again, which would bring a second hand if the tap had
    // merely restarted the wait.
    frames(400);
    EXPECT_FALSE(room().exists<shell::obj_hand_click>());
}

// ---------------------------------------------------------------- the gold counter

TEST_F(ChestTest, TheCounterHoldsItsNumberUntilTheFlyingGoldArrives) {
    gameProgress.set("gold", 12);
    obj_global_tokens& counter = meta::ensure_gold_counter();
    g_.run_frame();
    EXPECT_EQ(counter.own_coin, 12);
    EXPECT_FALSE(counter.visible);   // not a room that shows it

    obj_chest& c = solo("gold", 10);
    open(c);
    EXPECT_EQ(gameProgress.num("gold"), 22);
    EXPECT_TRUE(counter.visible);   // while a chest is on screen
    // With dir at 0 the counter holds its number although progress already says 22; with dir at 1
    // it follows progress. The switch back to 1 is checked at the end of this test.
    EXPECT_EQ(counter.dir, 0);
    EXPECT_EQ(counter.own_coin, 12);
    frames_until([&] { return c.all_landed(); });
    EXPECT_EQ(counter.own_coin, 12);

    tap();   // closes and sends the gold; the flight's first step is this frame
    const int sent = g_.frame();
    frames_until([&] { return counter.own_coin != 12; });
    // The frame on which the gold was sent already contains the first step of the flight, hence
    // the + 1.
    EXPECT_EQ(g_.frame() - sent + 1, meta::kGoldFlightFrames);
    EXPECT_EQ(counter.own_coin, 22);
    // With gold the chest waits for the flight before it shrinks away.
    EXPECT_TRUE(room().exists<obj_chest>());
    frames_until([&] { return !room().exists<obj_chest>(); });
    EXPECT_NEAR(g_.frame() - sent, 66 + 12, 1);   // its wait, then 0.1 a frame from 1.4 to below 0.2
    g_.run_frame();
    EXPECT_EQ(counter.dir, 1);
    EXPECT_FALSE(counter.visible);
    gameProgress.set("gold", 30);
    g_.run_frame();
    EXPECT_EQ(counter.own_coin, 30);
}

TEST_F(ChestTest, AFlightCutShortByARoomChangeLeavesTheCounterFollowingTheGold) {
    gameProgress.set("gold", 5);
    obj_global_tokens& counter = meta::ensure_gold_counter();
    solo("gold", 3);
    frames(3);
    EXPECT_EQ(counter.dir, 0);
    enter("room_main_menu");   // the run's counter goes along, the chest and its gold do not
    g_.run_frame();
    ASSERT_EQ(meta::gold_counter(), &counter);
    EXPECT_EQ(counter.dir, 1);
    // The gold never reached the counter, yet it must show 5 + 3 = 8. Had it stayed in the holding
    // state, it would still read 5.
    EXPECT_EQ(counter.own_coin, 8);
    EXPECT_TRUE(counter.visible);
}

TEST_F(ChestTest, TheCounterStandsBesideTheSettingsButtonAndItsTapOpensTheCoinsTab) {
    enter("room_main_menu");
    auto& settings = room().create<settings_button>(60, 140, -3);
    obj_global_tokens& counter = meta::ensure_gold_counter();
    // Clearing mant_init lets the counter look for its reference button again on the next frame;
    // the cases further down set it to 4 to keep the counter where they put it.
    counter.mant_init = 0;
    g_.run_frame();
    EXPECT_EQ(counter.y, settings.y);
    EXPECT_EQ(counter.x, settings.x + 954);
    EXPECT_EQ(counter.depth, -20);   // its own depth in the menu

    struct Case {
        const char* room;
        double room_1;
        bool chest;
        bool to_store;
        int bookmaker_pers;
    };
    const Case cases[] = {
        {"room_main_menu", 0, false, false, 0},   // before the first level: nothing
        {"room_main_menu", 1, false, true, 0},
        {"room_multiplayer_bookmaker", 2, false, true, 1},
        {"room_main_menu", 1, true, false, 0},     // not while a chest is shown
        {"room_arkade_stage", 1, false, false, 0}, // never in a level
    };
    for (const Case& k : cases) {
        enter("room_away");
        enter(k.room);
        G()._bookmaker_pers = 0;
        G().store_select = 0;
        gameProgress.set("Room_1", k.room_1);
        if (k.chest) solo("gold", 1);
        obj_global_tokens& t = meta::ensure_gold_counter();
        // The counter may have been carried along from an earlier case, so its position is set
        // outright before the tap is aimed 100 px to the left of it.
        t.x = 700, t.y = 500;
        t.mant_init = 4;   // no reference button here: it stays put
        tap(t.x - 100, t.y);
        frames(10);
        EXPECT_EQ(g_.room().name() == "room_store", k.to_store) << k.room << " " << k.room_1;
        EXPECT_EQ(G().store_select, k.to_store ? 2 : 0) << k.room;
        EXPECT_EQ(G()._bookmaker_pers, k.bookmaker_pers) << k.room;
    }
}

// ---------------------------------------------------------------- the triple reward

TEST_F(ChestTest, TheTripleRewardGrantsTheItemsTwiceMoreOnTheNextRowsOnce) {
    enter("room_arkade_stage");
    obj_chest& c = chest_of("53", "arcade_lvl");   // five-shots token and 3 gold
    c.block = 0;
    c.x2 = 1;
    EXPECT_FALSE(c.triple_reward());   // not before it is open
    open(c);
    EXPECT_TRUE(room().first_named("obj_btn_ok_arkx2")) << "the opened level chest offers the x3";

    // Through the free offer, as the button asks for it.
    shell::obj_services& services = shell::ensure_services();
    press(300, 1700);   // the finger is still down when the grant runs
    // Reward 7 followed by user event 4 takes the path of a finished offer through the services
    // object, instead of calling triple_reward directly.
    services.current_reward = 7;
    services.user_event(4);
    // Two more grants on top of the first: 1 + 2 = 3 tokens and 3 + 2 * 3 = 9 gold.
    EXPECT_EQ(gameProgress.num("give_5_coins_tokens"), 3);
    EXPECT_EQ(gameProgress.num("gold"), 9);
    EXPECT_EQ(saved("gold"), json(9));
    release(300, 1700);   // the end of that tap is no chest tap
    EXPECT_EQ(c.dest, 0);
    for (obj_bonus_anim* i : c.icons()) EXPECT_EQ(i->urgent, 0);

    std::vector<double> cells;
    for (obj_bonus_anim* i : c.icons())
        if (i->cell_cnt == 0) cells.push_back(i->el_cnt);
    // A row is three columns wide, so each further grant repeats the cells 0.5 and 1.5 with 3
    // added: 3.5 and 4.5, then 6.5 and 7.5. Filtering on cell_cnt 0 leaves one icon for each pile.
    EXPECT_EQ(cells, (std::vector<double>{0.5, 1.5, 3.5, 4.5, 6.5, 7.5}));
    // Each grant has four icons, one token and three gold, so three grants use slots 0 to 11.
    EXPECT_EQ(c.icons().back()->queue, 11);   // launch slots go on from the first grant

    EXPECT_FALSE(c.triple_reward());   // a second time: nothing more
    EXPECT_EQ(gameProgress.num("gold"), 9);
}

TEST_F(ChestTest, TheLastArcadeLevelsChestMarksTheArcadeComplete) {
    for (int level : {53, 54}) {
        enter("room_away");
        enter("room_arkade_stage");
        G().allArkadeComplited = 0;
        G().select_edit_room = level;
        // No frame runs between this call and the check, so the mark is set while the chest is
        // being created, before its source and reward key are filled in. It therefore depends on
        // the room and the selected level.
        chest_of("9", "arcade_lvl");
        EXPECT_EQ(G().allArkadeComplited, level == 54) << level;
    }
}

}  // namespace
