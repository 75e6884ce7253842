// The first-run tutorial: a tower of eight coins, one scripted shot put on
// top whatever the player aims, the well-played ribbon and the main menu.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "play_fixture.h"
#include "program_run.h"

namespace {

using namespace play_test;
using nlohmann::json;

TEST(Tutorial, ATapWithoutADragPutsTheNinthCoinOnTheTowerAndLeadsToTheMenu) {
    PlayRoom p("room_study");
    // The waiting coin lies free at the hand; it has come down on the table.
    ASSERT_GE(p.run_until([&] { return p.ready() && p.hand().coin->at_rest(); }), 0);
    EXPECT_EQ(p.hand().points, 8);
    EXPECT_EQ(p.coins().size(), 9u) << "eight tower coins and the waiting one";
    EXPECT_FALSE(p.counter().visible);

    // A bare tap, no aim at all: the scripted shot.
    p.press(700, 1000);
    p.run(1);
    p.release(700, 1000);
    p.run(1);
    EXPECT_NEAR(p.hand().dx, 0.68, 1e-9);
    EXPECT_NEAR(p.hand().dy, 133.33, 1e-9);
    EXPECT_NEAR(p.hand().power_percent, 0.7, 1e-9);

    ASSERT_GE(p.run_until([&] { return p.hand().drawWell == 1; }, 900), 0) << "the shot lands on the tower";
    EXPECT_EQ(p.hand().points, 9);
    // The ribbon refuses presses, then the menu.
    p.press(700, 1000);
    p.run(1);
    p.release(700, 1000);
    EXPECT_EQ(p.coins().size(), 10u) << "no shot while the ribbon shows";
    ASSERT_GE(p.run_until([&] { return p.room().name() == "room_main_menu"; }, 120), 0);
    EXPECT_EQ(shell::gameProgress.num("entered_menu"), 1);
}

// A new player from an empty data folder: the tutorial first, the menu after
// it, and from then on the game starts at the menu.
TEST(Tutorial, ANewPlayerGoesThroughItOnceFromAFreshDataFolder) {
    testing_support::TempDir dir("coinshelf_tutorial");
    std::vector<std::string> script = {"300 dump early"};
    // Taps until one is taken (the tower must settle first).
    for (int f = 420; f <= 900; f += 120) {
        script.push_back(std::to_string(f) + " press 200 300");
        script.push_back(std::to_string(f + 3) + " release 200 300");
    }
    const program_test::Run run = program_test::run_program(dir.path(), "", {}, script, 1300);
    ASSERT_TRUE(run.last.is_object());
    ASSERT_TRUE(run.at.at("early").is_object());
    EXPECT_EQ(run.at.at("early")["room"], "room_study");
    EXPECT_EQ(run.last["room"], "room_main_menu");
    EXPECT_EQ(run.last["progress"]["entered_menu"], 1);

    const json again = program_test::run_program(dir.path(), "", {}, {}, 400).last;
    ASSERT_TRUE(again.is_object());
    EXPECT_EQ(again["room"], "room_main_menu");
}

}  // namespace
