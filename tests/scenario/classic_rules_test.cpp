// The rules of a classic run in the real room and physics: what a turn
// charges and gives back, when the run is lost, and what a new height does
// to the record and the achievements.
#include <string>

#include "play_fixture.h"
#include "shot/classic_rules.h"
#include "shot/lose_flow.h"

namespace {

using namespace play_test;
using shell::gameProgress;

double progress_of(const std::string& achievement) { return gameProgress.num(achievement + "_progress"); }

// Scored coins of the tower, lowest first is not needed: any of them.
std::vector<obj_n_coin*> scored(PlayRoom& p) {
    std::vector<obj_n_coin*> out;
    for (obj_n_coin* c : p.shot_coins())
        if (c->_score) out.push_back(c);
    return out;
}

TEST(ClassicRules, TheCounterChargesAMissAndGivesBackALanding) {
    PlayRoom p;
    ASSERT_GE(p.wait_ready(), 0);
    EXPECT_FALSE(p.counter().visible);
    EXPECT_EQ(p.counter().cnt, 3);

    // A miss while the counter is hidden costs nothing.
    p.shoot(205);
    ASSERT_GE(p.wait_ready(), 0);
    EXPECT_FALSE(p.counter().visible);
    EXPECT_EQ(p.counter().cnt, 3);

    // The first landing: +1 while hidden, then the counter shows and the
    // coin it hands is charged, so it reads 4 (cnt 3).
    build_tower(p, 1, 6);
    ASSERT_EQ(p.hand().points, 1);
    EXPECT_TRUE(p.counter().visible);
    EXPECT_EQ(p.counter().cnt, 3);

    // From here a landing costs nothing and a miss costs one.
    build_tower(p, 2, 6);
    ASSERT_EQ(p.hand().points, 2);
    const int after_landing = p.counter().cnt;
    p.shoot(205);
    ASSERT_GE(p.wait_ready(), 0);
    EXPECT_EQ(p.counter().cnt, after_landing - 1);
}

// Coins knocked off in one turn: three only lower the tower, four end the
// run with the height from before the fall.
TEST(ClassicRules, FourScoredCoinsLostInOneTurnEndTheRunThreeDoNot) {
    for (int lost : {3, 4}) {
        SCOPED_TRACE(lost);
        PlayRoom p;
        build_tower(p, 6, 14);
        ASSERT_GE(p.wait_ready(), 0);
        ASSERT_GE(p.hand().points, 6);
        const int height = p.hand().points;

        // A shot that falls short, and while it flies the tower's top coins
        // break as they would on the floor.
        p.shoot(205);
        std::vector<obj_n_coin*> tower = scored(p);
        std::sort(tower.begin(), tower.end(), [](obj_n_coin* a, obj_n_coin* b) { return a->y < b->y; });
        for (int i = 0; i < lost; ++i) {
            tower[std::size_t(i)]->destr_efect = 1;
            tower[std::size_t(i)]->destroy();
        }
        p.run_until([&] { return p.room().exists<obj_lose_classic>() || p.ready(); });

        auto* splash = p.room().first<obj_lose_classic>();
        if (lost == 3) {
            EXPECT_EQ(splash, nullptr);
            EXPECT_EQ(p.hand().points, height - 3);
        } else {
            ASSERT_NE(splash, nullptr);
            EXPECT_EQ(splash->lose_cause, 1);
            EXPECT_EQ(p.hand().points, height) << "the panels show the tower before the fall";
            p.run(3);
            EXPECT_EQ(p.room().first<obj_fake_coin_controller>(), nullptr) << "no coin flies in behind the splash";
        }
    }
}

// Out of coins is the counter at -1 or below: a run whose lose panel was
// closed without taking anything loses again at the next turn end.
TEST(ClassicRules, AnEmptyCounterLosesAtMinusOneAndBelow) {
    PlayRoom p;
    build_tower(p, 1, 6);
    ASSERT_GE(p.wait_ready(), 0);
    p.counter().cnt = 0;   // the coin in hand is the last one
    p.shoot(205);
    ASSERT_GE(p.run_until([&] { return p.room().exists<obj_lose_classic>(); }), 0);
    EXPECT_EQ(p.room().first<obj_lose_classic>()->lose_cause, 0);
    EXPECT_EQ(p.counter().cnt, -1);

    // The panel closed by a tap outside it, nothing taken: the turn end runs
    // again and the run is lost once more instead of going on with free
    // coins; the coin that never came is not charged again.
    ASSERT_GE(p.run_until([&] { return p.room().exists<obj_no_coins_panel>(); }, 400), 0);
    p.run(5);
    p.press(1100, 40);
    p.run(1);
    p.release(1100, 40);
    p.run(2);
    ASSERT_FALSE(p.room().exists<obj_no_coins_panel>());
    ASSERT_GE(p.run_until([&] { return p.room().exists<obj_lose_classic>(); }, 600), 0);
    EXPECT_EQ(p.counter().cnt, -1);
    p.run(5);
    EXPECT_FALSE(p.ready()) << "no free coin in hand";
}

TEST(ClassicRules, TheRecordRisesOnlyWhenBeatenAndIsSaved) {
    PlayRoom p;
    gameProgress.set("coinsRecord", 2);
    build_tower(p, 4, 12);
    ASSERT_GE(p.wait_ready(), 0);
    ASSERT_EQ(p.hand().points, 4);
    EXPECT_EQ(gameProgress.num("coinsRecord"), 4);
    // Two records (3 and 4), one step each, whatever the rise.
    EXPECT_NEAR(progress_of("Tower_20coins"), 2 * 5.1, 1e-9);
    EXPECT_NEAR(progress_of("Tower_50coins"), 2 * 2.01, 1e-9);

    // The file on disk has it.
    const auto saved = shell::read_progress_file();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->value("coinsRecord", 0.0), 4);

    // A lower tower changes nothing.
    gameProgress.set("coinsRecord", 9);
    build_tower(p, 5, 8);
    EXPECT_EQ(gameProgress.num("coinsRecord"), 9);
    EXPECT_NEAR(progress_of("Tower_20coins"), 2 * 5.1, 1e-9);
}

TEST(ClassicRules, HeightStepsReachAHundredAtTheirHeight) {
    for (int n : {20, 25, 30, 35, 40, 45, 50, 60, 70}) {
        SCOPED_TRACE(n);
        EXPECT_GE(n * tower_step(n), 100 - 1e-9);
        EXPECT_LT((n - 1) * tower_step(n), 100);
    }
    EXPECT_DOUBLE_EQ(tower_step(60), 1.68);
}

// The arcade stages a classic record opens: exactly the height, exactly the
// number of arcade levels with stars, and only as a new record.
TEST(ClassicRules, StageOpeningsAtExactHeightsAndLevelCounts) {
    struct Case {
        int levels_with_stars, record, height;
        const char* opens;   // nullptr: nothing opens
        int arcade_complite;
    };
    const Case cases[] = {
        {9, 7, 8, "openStage2", 1},  {8, 7, 8, nullptr, 0},       {10, 7, 8, nullptr, 0},
        {9, 8, 9, nullptr, 0},       {9, 8, 8, nullptr, 0},        {18, 11, 12, "openStage3", 2},
        {18, 12, 13, nullptr, 0},    {36, 15, 16, "openStage5", 4}, {36, 14, 17, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.levels_with_stars << " levels, " << c.record << " -> " << c.height);
        PlayRoom p;
        for (int n = 1; n <= c.levels_with_stars; ++n) gameProgress.set("Room_" + std::to_string(n), 1);
        p.g.room_restart();
        p.run(2);
        ASSERT_EQ(p.hand().level_compl, c.levels_with_stars);
        gameProgress.set("coinsRecord", c.record);
        shell::G().arcade_complite = 0;

        p.hand().points = c.height;
        tower_rules(p.hand());
        for (const char* id : {"openStage2", "openStage3", "openStage5"})
            EXPECT_EQ(progress_of(id) >= 100, c.opens && std::string(c.opens) == id) << id;
        EXPECT_EQ(shell::G().arcade_complite, c.arcade_complite);
    }
}

// The quick-tower achievements count from the classic start; the 10-coin one
// has the same five minutes as the 20-coin one.
TEST(ClassicRules, QuickAndCleanTowers) {
    PlayRoom p;
    p.run(2);
    shell::G().start_play_time = shell::current_datetime() - 4.0 / (24 * 60);
    p.hand().destroyedCoins = 1;
    p.hand().points = 10;
    tower_rules(p.hand());
    EXPECT_GE(progress_of("Tower10_2min"), 100);
    EXPECT_LT(progress_of("Tower10_wo_drop"), 100) << "a coin broke on the way";

    shell::G().start_play_time = shell::current_datetime() - 6.0 / (24 * 60);
    p.hand().destroyedCoins = 0;
    p.hand().points = 20;
    tower_rules(p.hand());
    EXPECT_LT(progress_of("Tower20_5min"), 100) << "six minutes is too slow";
    EXPECT_GE(progress_of("Tower20_wo_drop"), 100);
}

}  // namespace
