// The arcade level room: loading a level and its bonus coins from the
// tables, the intro banner and the night, and the result panels' flows.
#include "arcade_fixture.h"

#include "arcade/pickups.h"
#include "shell/back.h"
#include "shot/table.h"
#include "shot/obstacles.h"

namespace arcade_test {
namespace {

// Each test drives the level room itself: play enters it, win or a counter of -1 with decide
// settles it, and run and tap let frames pass until the panels react. Instance pointers belong to
// one entry of the room, so the tests fetch them again after a new play or a change of room.
class ArcadeLevel : public ::testing::Test, public ArcadeGame {
protected:
    // The level is chosen before the room is entered, because the room is built from that choice;
    // in the other order it would load the level chosen before.
    void play(int n) {
        level(n);
        enter("room_arkade_stage");
    }
    std::vector<arcade::obj_pick_up_arcade_coin*> coins() { return room().all<arcade::obj_pick_up_arcade_coin>(); }
    // A win of the current level with the counter at cnt.
    void win(int cnt = 2) {
        // The counter is set right before decide, so the verdict is taken on exactly this count.
        // With the default 2, level 1 ends with three stars.
        skip_banner();
        fill_goals();
        counter().cnt = cnt;
        decide();
    }
};

// ---------------------------------------------------------------- loading

TEST_F(ArcadeLevel, LevelsTenAndFourteenLoadAsStored) {
    play(14);
    ASSERT_EQ(room().all_named("obj_fan").size(), 1u);
    EXPECT_NEAR(room().first_named("obj_fan")->image_angle, 180, 1e-3) << "drawn angle = minus the physics rotation";
    ASSERT_EQ(room().all<shot::obj_shelf>().size(), 1u);
    const shot::obj_shelf& shelf = *first<shot::obj_shelf>();
    EXPECT_NEAR(shelf.x, 160, 0.01);
    EXPECT_NEAR(shelf.y, 1500, 0.01);
    EXPECT_EQ(shelf.goal, 1) << "the goal \"1\" is a count";
    EXPECT_EQ(shelf.depth, -2);
    EXPECT_EQ(control().goal, 1);
    EXPECT_NEAR(first<shot::obj_table>()->x, 660, 0.01);
    EXPECT_NEAR(first<shot::obj_table>()->y, 1660, 0.01);

    play(10);
    EXPECT_EQ(control().goal, 2);
    EXPECT_EQ(room().all<shot::obj_walls_2>().size(), 2u);
    std::vector<double> angles;
    // obj_walls_2 derives from obj_walls, so the cast drops the two walls counted above and leaves
    // the plain ones.
    for (shot::obj_walls* w : room().all<shot::obj_walls>())
        if (!dynamic_cast<shot::obj_walls_2*>(w)) angles.push_back(w->image_angle);
    ASSERT_EQ(angles.size(), 2u);
    // Comparing the sum, 350.999992, keeps the check independent of the order in which the room
    // lists the two walls.
    EXPECT_NEAR(angles[0] + angles[1], 80.999992 + 270, 0.01) << "drawn angle = minus the physics rotation";
    EXPECT_NEAR(first<shot::obj_table>()->x, 740, 0.01);
}

TEST_F(ArcadeLevel, FlagsAreBuiltOnFirstEntryAndKeepCollectedCoins) {
    ASSERT_EQ(gameProgress.num("bonus_arcade_coins"), 0);
    play(1);
    // The flags are kept in the progress as JSON text, so they are parsed before they are
    // compared.
    const nlohmann::json flags = nlohmann::json::parse(gameProgress.text("bonus_arcade_coins"));
    // 55 entries are the 54 levels plus entry 0, which lets a level number index the list
    // directly.
    ASSERT_EQ(flags.size(), 55u);
    EXPECT_EQ(flags[36].size(), 2u);
    EXPECT_EQ(flags[0].size(), 1u) << "entry 0 repeats entry 1";
    ASSERT_EQ(coins().size(), 1u);
    EXPECT_EQ(coins()[0]->nmb, 0);

    // Entry 36 holds two coins; the second was collected earlier.
    nlohmann::json saved = flags;
    // In a flag list 0 marks a coin still to be collected and 1 a collected one, so {0, 1} leaves
    // only the first coin of level 36 in the room.
    saved[36] = {0, 1};
    G().bonus_arcade_coins = saved;
    play(36);
    ASSERT_EQ(coins().size(), 1u);
    EXPECT_EQ(coins()[0]->nmb, 0);
    // The position shows that the coin made is the table's first one; 30 units of tolerance are
    // allowed around the table's x.
    EXPECT_NEAR(coins()[0]->x, shell::arcade_pick_ups_struct[36]["obj"][0]["x"].get<double>(), 30);
}

TEST_F(ArcadeLevel, FlagsThatNoLongerFitTheTableShowNoCoins) {
    struct Case {
        const char* name;
        nlohmann::json flags;
    } cases[] = {
        {"two flags for one coin", nlohmann::json::array()},
        {"a short table", nlohmann::json::array({nlohmann::json::array({0})})},
        {"an entry that is no list", nlohmann::json::array()},
    };
    // The first case starts with one flag for every entry, and only entry 1 is then given a second
    // flag, which level 1 with its single coin cannot match. The short table holds entry 0 alone,
    // so level 1 has no entry at all.
    for (int k = 0; k < 55; ++k) cases[0].flags.push_back(nlohmann::json::array({0}));
    cases[0].flags[1] = {0, 0};
    // The third case differs from a plain table in entry 1 only, where a string stands in place of
    // the list. Both branches are spelled out as json because the conditional needs one common
    // type.
    for (int k = 0; k < 55; ++k) cases[2].flags.push_back(k == 1 ? nlohmann::json("x") : nlohmann::json::array({0}));
    for (Case& c : cases) {
        // The flags are put into the globals before the entry, since the room reads them while it
        // loads its coins.
        G().bonus_arcade_coins = c.flags;
        play(1);
        EXPECT_TRUE(coins().empty()) << c.name;
        EXPECT_TRUE(log.has("cant_load_coins_in_arcade")) << c.name;
        EXPECT_TRUE(log.has("global.select_edit_room 1")) << c.name;
        EXPECT_TRUE(log.has("must_be 1 coins")) << c.name;
        EXPECT_EQ(G().bonus_arcade_coins, c.flags) << c.name << ": the stored flags are not repaired";
    }
}

// ---------------------------------------------------------------- banner and night

TEST_F(ArcadeLevel, TheNightBeginsWhenTheBannerCloses) {
    // Level 4 is a night level: its night instance exists from the entry on but stays idle, with
    // start at 0, until the banner is gone.
    play(4);
    auto* night = first<arcade::obj_night_vis>();
    ASSERT_TRUE(first<arcade::obj_ark_notification>());
    run(100);
    EXPECT_EQ(G().drw_fade, 0) << "not while the banner shows";
    EXPECT_EQ(night->start, 0);
    // A tap in the banner's third step closes it early.
    tap(500, 500, 10);
    EXPECT_FALSE(first<arcade::obj_ark_notification>());
    EXPECT_EQ(night->start, 1);
    EXPECT_EQ(G().drw_fade, 1);
    run(100);
    EXPECT_GT(night->curAlpha, 0.4);
    // The shelf fades out by as much as the night has come in: at a darkness of 0.4 its alpha
    // would be 0.6.
    EXPECT_NEAR(first<shot::obj_shelf>()->image_alpha, 1 - night->curAlpha, 1e-9);

    // A day level: the banner's end leaves it light and runs no moon.
    play(3);
    skip_banner();
    EXPECT_EQ(G().drw_fade, 0);
    EXPECT_EQ(first<arcade::obj_night_vis>()->start, 0);
}

TEST_F(ArcadeLevel, AWinDuringTheMoonLiftsTheNightForGood) {
    play(8);
    skip_banner();
    auto* night = first<arcade::obj_night_vis>();
    run(60);
    ASSERT_EQ(night->start, 1) << "the moon is up";
    // The darkness reached so far is kept, to show below that it falls after the win instead of
    // growing on.
    const double dark = night->curAlpha;
    // The banner is already closed here, so the skip_banner inside win has to cope with there
    // being none.
    win();
    EXPECT_EQ(G().drw_fade, 0);
    run(60);
    EXPECT_EQ(G().drw_fade, 0) << "the moon no longer brings the darkness back";
    EXPECT_LT(night->curAlpha, dark);
    run(300);
    // Both ends of the fade are compared exactly: the night must stop at 0 and the shelf at 1,
    // without a remainder from the steps.
    EXPECT_EQ(night->curAlpha, 0);
    EXPECT_EQ(first<shot::obj_shelf>()->image_alpha, 1);
}

// ---------------------------------------------------------------- panels

TEST_F(ArcadeLevel, StarsDropOneByOneAndTheSignFollows) {
    // The numbers fit a star that starts at scale 6 and shrinks by 1/3 a frame: after frame 1 it
    // is at 5.667, and after 15 frames at 6 - 15/3 = 1, where it has landed.
    EXPECT_NEAR(arcade::win_star_scale(1, 1), 6 - 1 / 3.0, 1e-9);
    struct Land {
        int star, frame;
    } lands[] = {{1, 15}, {2, 32}, {3, 49}};
    // Landings are 17 frames apart and a fall takes 15. Star 2 is therefore still absent on frame
    // 17, larger than 1 on frame 31 and at rest on frame 32.
    for (const Land& l : lands) {
        EXPECT_GT(arcade::win_star_scale(l.star, l.frame - 1), 1) << l.star;
        EXPECT_EQ(arcade::win_star_scale(l.star, l.frame), 1) << l.star;
        EXPECT_EQ(arcade::win_star_scale(l.star, l.frame - 15), 0) << l.star << " not drawn before";
    }
    // With three stars the sign starts on frame 49, the one on which the third star lands; with
    // one star it starts on 17, two frames after the landing on 15.
    EXPECT_EQ(arcade::victory_start_frame(3), 49);
    EXPECT_EQ(arcade::victory_start_frame(1), 17);
}

TEST_F(ArcadeLevel, AFirstPassOffersTheChestAndTheTripleReward) {
    play(1);
    win();
    auto* panel = first<arcade::obj_win_panel_ark>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->stars, 3);
    EXPECT_EQ(gameProgress.num("Room_1"), 3);
    // Achievement banners of the first pass come first.
    run_until([&] { return panel->delay == 0; }, 2000);
    auto* box = first<arcade::obj_btn_ok_ark>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->reward, 1);
    // Gold is read only after the panel's delay has run out, so whatever was paid before does not
    // count towards the chest's reward.
    const double gold = gameProgress.num("gold");
    run(2);
    tap(*box, 20);
    ASSERT_TRUE(first<meta::obj_chest>());
    EXPECT_EQ(gameProgress.num("gold"), gold + 1) << "reward 9 is one gold, granted on the chest's first frame";
    EXPECT_TRUE(control().chest_made);
    // Open it, take the x3, close it: the panel slides back and Next starts level 2.
    meta::obj_chest* chest = first<meta::obj_chest>();
    // The chest is tapped only once its start has come down to 0; the x3 button is waited for in
    // the same way.
    run_until([&] { return chest->start == 0; }, 600);
    tap(chest->x, chest->y, 120);
    auto* x3 = first<arcade::obj_btn_ok_arkx2>();
    ASSERT_TRUE(x3);
    run_until([&] { return x3->start == 0; }, 200);
    tap(*x3, 200);
    // One gold was granted when the chest appeared, so the x3 adds two more and does not pay three
    // on top.
    EXPECT_EQ(gameProgress.num("gold"), gold + 3) << "granted three times in all";
    tap(chest->x, chest->y, 200);
    EXPECT_FALSE(first<meta::obj_chest>());
    run_until([&] { return panel->swipein == 0; }, 300);
    EXPECT_NEAR(panel->obj_restart->x, room().width() / 2.0, 1e-9);
    tap(100, 1000, 5);
    EXPECT_EQ(G().select_edit_room, 2);
    // _level counts within the stage and select_edit_room across the whole arcade; they agree here
    // because level 2 is in stage 1.
    EXPECT_EQ(control()._level, 2);
}

TEST_F(ArcadeLevel, TheFirstPassOfTheNinthLevelOpensStageTwoAndTheMapPresentsIt) {
    passed(8);
    // Stage 2 asks for a stack of 8 coins as well as the nine levels, so the record is set
    // beforehand and the win supplies the last condition.
    gameProgress.set("coinsRecord", 8);
    play(9);
    win();
    // The key passes through three states in this test: 100 or more when the conditions are met,
    // -1 once the banner has opened the stage, and -2 once the map has taken the reward.
    EXPECT_GE(gameProgress.num("openStage2_progress"), 100) << "Stage 2 unlocked";
    auto* panel = first<arcade::obj_win_panel_ark>();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->banner_stage, 1);
    run_until([&] { return panel->delay == 0; }, 3000);
    EXPECT_EQ(gameProgress.num("openStage2_progress"), -1) << "the banner opened the stage; its reward waits";
    run(2);
    tap(*first<arcade::obj_btn_ok_ark>(), 20);
    meta::obj_chest* chest = first<meta::obj_chest>();
    ASSERT_TRUE(chest);
    run_until([&] { return chest->start == 0; }, 600);
    tap(chest->x, chest->y, 120);
    // The first tap opened the chest and this one closes it without the x3. One frame is enough,
    // as the loop below waits for the room to change.
    tap(chest->x, chest->y, 1);
    run_until([&] { return room().name() == "room_arcade"; }, 400);
    ASSERT_EQ(room().name(), "room_arcade") << "after the chest the game goes to the map";
    EXPECT_EQ(gameProgress.num("openStage2_progress"), -2) << "the map takes the reward";
    // currentStage counts from 0, so 1 is stage 2.
    run_until([&] { return G().currentStage == 1; }, 60);
    auto* map = first<arcade::obj_arcade_control>();
    run_until([&] { return map->move == 0; }, 100);
    auto* ten = room().all<arcade::obj_arcade_level_btn>()[9];
    EXPECT_EQ(ten->anim, 1) << "level 10 breaks open";
    EXPECT_EQ(ten->x, arcade::kPageRest);
}

TEST_F(ArcadeLevel, NextLeadsToTheMapBeforeAClosedStageAndAfterTheLastLevel) {
    struct Case {
        int level;
        bool next_stage_open;
        const char* room;
        int next_level, stage;
    } cases[] = {
        {9, false, "room_arcade", 9, 0},
        {18, true, "room_arkade_stage", 19, 2},
        {54, true, "room_arcade", 54, 5},
    };
    for (const Case& c : cases) {
        passed(c.level);   // a replay: Next shows at once
        // For level 54 this sets the key of a seventh stage, which shows that even an open key
        // does not lead past the last level.
        gameProgress.set(arcade::stage_key(arcade::level_stage(c.level) + 1), c.next_stage_open ? -2 : 0);
        for (int k = 2; k <= arcade::level_stage(c.level); ++k) gameProgress.set(arcade::stage_key(k), -2);
        play(c.level);
        win();
        run_until([&] { return first<arcade::obj_btn_restart_ark>() != nullptr; }, 2000);
        auto* next = first<arcade::obj_btn_restart_ark>();
        ASSERT_TRUE(next && next->visible) << c.level;
        tap(*next, 12);
        EXPECT_EQ(room().name(), c.room) << c.level;
        EXPECT_EQ(G().select_edit_room, c.next_level) << c.level;
        EXPECT_EQ(G().currentStage, c.stage) << c.level;
    }
}

TEST_F(ArcadeLevel, TheLosePanelKeepsBackUntilItsHintShows) {
    for (int late : {0, 1}) {
        play(2);
        skip_banner();
        // A counter of -1 makes decide find the level lost.
        counter().cnt = -1;
        decide();
        ASSERT_TRUE(first<arcade::obj_lose_panel>());
        EXPECT_EQ(gameProgress.num("no_lose_level"), 0);
        decide();
        EXPECT_EQ(room().all<arcade::obj_lose_panel>().size(), 1u) << "a second loss makes no second panel";
        // At 60 frames a second 190 frames are a little more than 3 s, so the second pass meets
        // the panel with its hint showing.
        if (late) run(190);
        tap(*first<shell::obj_btn_back>(), 12);
        if (!late) {
            EXPECT_EQ(room().name(), "room_arcade") << "Back works during the first 3 s";
            continue;
        }
        EXPECT_EQ(room().name(), "room_arkade_stage") << "once the hint shows only OK works";
        tap(*first<arcade::obj_btn_ok_ark>(), 12);
        EXPECT_FALSE(first<arcade::obj_lose_panel>());
        EXPECT_EQ(counter().cnt, 3) << "the level again from its start";
        EXPECT_TRUE(first<arcade::obj_ark_notification>());
        EXPECT_EQ(G().help_hend, 0);
    }
}

// Level 1 stands for an ordinary first pass and 54 for the last one, after which the map has the
// all-complete panel to show as well. The key is pressed right after the win, before the box can
// pay, so leaving must grant the reward itself.
TEST_F(ArcadeLevel, TheBackKeyBeforeTheRewardBoxStillPaysTheFirstPass) {
    for (int n : {1, 54}) {
        passed(n - 1);
        for (int k = 2; k <= 6; ++k) gameProgress.set(arcade::stage_key(k), -2);
        play(n);
        win();
        const double gold = gameProgress.num("gold");
        first<shell::obj_btn_back>()->back_key();
        run(2);
        EXPECT_EQ(room().name(), "room_arcade") << n;
        EXPECT_GT(gameProgress.num("gold"), gold) << n << ": the level's reward was granted once";
        if (n == 54) { EXPECT_FALSE(first<arcade::obj_arkade_comlited>() == nullptr) << "the all-complete panel shows"; }
    }
}

}  // namespace
}  // namespace arcade_test
