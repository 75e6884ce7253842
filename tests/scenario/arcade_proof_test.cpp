// The level solver's proof of a level, on layouts made to fail it: the game's
// data with level 1 changed, read through COINSHELF_DATA. The stage checks
// judge every shipped level the same way (judge_level).
#include <gtest/gtest.h>

#include "arcade_fixture.h"
#include "engine/log.h"
#include "level_solver/report.h"
#include "level_solver/search.h"

namespace {

using nlohmann::json;

json rec(double x, double y, int goal = 0) { return arcade_test::LevelData::rec(x, y, 0, goal); }

json coin_at(double x, double y) {
    return json::array({json{{"obj", "obj_pick_up_arcade_coin"}, {"x", x}, {"y", y}, {"depth", -1}, {"rot", 0}, {"hand_dir", ""}}});
}

const json kTable = {{"1", rec(690, 1640)}};

arcade_play::LevelReport prove_level_1(arcade_play::LevelPlayer& player, int max_candidates) {
    arcade_play::SearchLimits limits;
    limits.max_candidates = max_candidates;
    const arcade_play::SearchResult s = arcade_play::search_level(player, 1, limits);
    return arcade_play::judge_level(player, 1, s.won ? s.turns : std::vector<arcade_play::Turn>{}, s.last, s.grid);
}

TEST(ArcadeProof, AShippedLayoutPassesAndFaultyOnesAreNamed) {
    struct Case {
        const char* what;
        json layout, pick_ups;
        const char* verdict;   // a part of the verdict, "ok" for none
    } cases[] = {
        {"level 1 as shipped (its pick-up moved onto a flight)",
         {{"obj_table", kTable}, {"obj_shelf", {{"1", rec(190, 1370, 1)}}}}, coin_at(281, 814.92), "ok"},
        {"a pick-up no flight reaches", {{"obj_table", kTable}, {"obj_shelf", {{"1", rec(190, 1370, 1)}}}},
         coin_at(1080, 120), "pick-up 0 touched by no coarse-grid flight"},
        {"a goal no shot reaches", {{"obj_table", kTable}, {"obj_shelf", {{"1", rec(1000, 150, 1)}}}},
         coin_at(281, 814.92), "no win"},
    };
    arcade_play::LevelPlayer player;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::log_quiet() = true;
        arcade_test::LevelData data([&](json& levels) { levels["1"] = c.layout; },
                                   [&](json& table) { table[1]["obj"] = c.pick_ups; });
        const arcade_play::LevelReport row = prove_level_1(player, 200);
        EXPECT_NE(row.verdict.find(c.verdict), std::string::npos) << row.verdict;
        if (std::string(c.verdict) == "ok") {
            EXPECT_EQ(row.stars, 3);
            EXPECT_EQ(row.unfinished_shots, 0);
            EXPECT_EQ(row.pick_ups_touched, std::set<int>{0});
        }
    }
}

// The props keep their own turns short (a magnet breaks a coin it holds, a
// bubble lets its coin go), so an endless turn is shown with a limit shorter
// than every flight: each shot of the grid is counted, and the level fails.
TEST(ArcadeProof, ShotsWhoseTurnOutlastsTheLimitAreCountedAndFail) {
    arcade_play::LevelPlayer player;
    player.set_turn_limit(10);
    const arcade_play::LevelReport row = prove_level_1(player, 100);
    // Every shot that flies: one drag of the grid, straight down at the
    // shortest pull (exactly 200 px), is too short to shoot.
    EXPECT_GE(row.unfinished_shots, int(arcade_play::coarse_grid(1).size()) - 1);
    EXPECT_NE(row.verdict.find("shot(s) never end, e.g. pull 200 side -120"), std::string::npos) << row.verdict;
    EXPECT_FALSE(row.won);
}

}  // namespace
