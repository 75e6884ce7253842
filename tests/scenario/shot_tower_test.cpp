// The classic room played in-process: a scripted player builds a tower, the
// tower comes to rest, the state dump reports it; the same drags give the
// same tower; the snapshot of a shot rebuilds the tower as it stood.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "play_fixture.h"

namespace {

using namespace play_test;

TEST(ShotTower, ScriptedPlayerBuildsFifteenCoinsThatComeToRest) {
    PlayRoom p;
    ASSERT_GE(p.wait_ready(), 0);
    EXPECT_FALSE(p.counter().visible) << "a fresh classic run starts with the counter hidden";

    build_tower(p, 15, 40);
    ASSERT_GE(p.hand().points, 15);
    EXPECT_TRUE(p.counter().visible);

    // One more shot onto the tower: from its touch-down every coin rests within 3 s.
    ASSERT_GE(p.wait_ready(), 0);
    obj_n_coin* top = tower_top(p);
    ASSERT_NE(top, nullptr);
    const int id = p.shoot(265 + (top->y < 1100 ? 10 : 0), -100);
    ASSERT_NE(id, 0);
    const int flight = p.run_until([&] {
        obj_n_coin* c = p.find_coin(id);
        return !c || p.touching(*c);
    });
    ASSERT_GE(flight, 0);
    EXPECT_LT(flight, 150) << "a shot onto the tower flies under 2.5 s";
    const int settle = p.run_until([&] { return p.all_at_rest(); }, 600);
    ASSERT_GE(settle, 0) << "the tower never came to rest";
    EXPECT_LE(settle, 180) << "every coin rests within 3 s of the last coin's touch-down";

    // The turn ends: the hand recounts and the dump carries the height and the counter.
    ASSERT_GE(p.wait_ready(), 0);
    const nlohmann::json dump = p.g.dump_state();
    int dumped_points = -1, dumped_cnt = -100, coins_at_rest = 0, coins_scored = 0;
    for (const auto& e : dump["instances"]) {
        if (e["type"] == "obj_n_joystick") dumped_points = e["points"];
        if (e["type"] == "obj_counter") dumped_cnt = e["cnt"];
        if (e["type"] == "obj_n_coin" && e["shot_done"] == 1) {
            coins_at_rest += e["at_rest"].get<bool>();
            coins_scored += e["_score"].get<int>();
        }
    }
    EXPECT_EQ(dumped_points, p.hand().points);
    EXPECT_GE(dumped_points, 15);
    EXPECT_EQ(dumped_points, coins_scored);
    EXPECT_EQ(coins_at_rest, int(p.shot_coins().size()));
    EXPECT_EQ(dumped_cnt, p.counter().cnt);
}

// Position by position, bit for bit: the world is deterministic for one binary.
TEST(ShotTower, SameDragsGiveTheSameTower) {
    std::vector<double> pulls;
    std::vector<std::array<double, 3>> first;
    {
        PlayRoom p;
        pulls = build_tower(p, 6, 8);
        p.wait_ready();
        for (obj_n_coin* c : p.shot_coins()) first.push_back({c->x, c->y, c->body()->rotation()});
    }
    ASSERT_GE(first.size(), 4u);
    PlayRoom q;
    for (double pull : pulls) {
        ASSERT_GE(q.wait_ready(), 0);
        q.shoot(pull, -100);
    }
    q.wait_ready();
    const std::vector<obj_n_coin*> again = q.shot_coins();
    ASSERT_EQ(again.size(), first.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        EXPECT_EQ(again[i]->x, first[i][0]) << "coin " << i;
        EXPECT_EQ(again[i]->y, first[i][1]) << "coin " << i;
        EXPECT_EQ(again[i]->body()->rotation(), first[i][2]) << "coin " << i;
    }
}

TEST(ShotTower, SnapshotRebuildsTheTowerAsItStood) {
    PlayRoom p;
    build_tower(p, 5, 10);
    ASSERT_GE(p.wait_ready(), 0);
    ASSERT_GE(p.hand().points, 5);

    // The release of a shot takes the snapshot of the tower (not of the coin it launches).
    const int points = p.hand().points, cnt = p.counter().cnt;
    std::vector<std::array<double, 3>> before;
    for (obj_n_coin* c : p.shot_coins())
        if (c->_score) before.push_back({c->x, c->y, c->body()->rotation()});
    const int id = p.shoot(205);   // drops short of the shelf and is lost
    ASSERT_NE(id, 0);
    ASSERT_EQ(p.hand().coinsX.size(), before.size());
    EXPECT_EQ(p.hand().restore_tower, points);
    EXPECT_EQ(p.hand().restore_points, cnt);
    p.wait_ready();

    p.hand().user_event(1);
    EXPECT_EQ(p.hand().points, points);
    EXPECT_EQ(p.counter().cnt, cnt);
    ASSERT_GE(p.run_until([&] { return p.all_at_rest(); }, 900), 0);
    std::vector<obj_n_coin*> rebuilt;
    for (obj_n_coin* c : p.shot_coins())
        if (c->_score) rebuilt.push_back(c);
    ASSERT_EQ(rebuilt.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(rebuilt[i]->x, before[i][0], 2) << "coin " << i;
        EXPECT_NEAR(rebuilt[i]->y, before[i][1], 2) << "coin " << i;
        EXPECT_NEAR(std::remainder(rebuilt[i]->body()->rotation() - before[i][2], 360.0), 0, 1) << "coin " << i;
        // A pin counts the frames in which its coin moves; the tower may come
        // to rest before the upper coins have used theirs, and then a pin
        // still held has kept its coin exactly where it was recorded.
        if (rebuilt[i]->rst >= 0) {
            EXPECT_TRUE(rebuilt[i]->at_rest()) << "coin " << i;
            EXPECT_EQ(rebuilt[i]->x, rebuilt[i]->start_x) << "coin " << i;
            EXPECT_EQ(rebuilt[i]->y, rebuilt[i]->start_y) << "coin " << i;
        }
    }
    EXPECT_EQ(p.hand().destroyedCoins, 0);
}

}  // namespace
