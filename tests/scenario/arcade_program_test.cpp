// The arcade through the real program: a new player taps level 1 on the
// stage map and plays the stored winning sequence (the level solver's), at a
// display of 288 × 512 where a pixel is four room units; the program's dump
// must show the stars the in-process replay found, and the first pass pays
// its chest and leads on to level 2.
#include <gtest/gtest.h>

#include <fstream>

#include "level_solver/arcade_play.h"
#include "program_run.h"
#include "shell/progress.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;

TEST(ArcadeProgram, TheStoredSequenceWinsTheSameStarsInTheProgram) {
    const json stored = json::parse(std::ifstream(std::string(COINSHELF_SOURCE_DIR) + "/tests/data/arcade_solutions.json"));
    const json& one = stored.at("1");
    std::vector<arcade_play::Turn> turns;
    for (const json& t : one["turns"]) turns.push_back(arcade_play::Turn::from_json(t));
    arcade_play::Result inproc;
    {
        arcade_play::LevelPlayer player;
        inproc = player.play(1, turns);
    }
    ASSERT_TRUE(inproc.win);
    ASSERT_EQ(inproc.stars, one["stars"].get<int>());

    testing_support::TempDir dir("coinshelf_arcade_program");
    std::vector<std::string> script = {"room_arcade+40 tap obj_arcade_level_btn"};
    for (const std::string& line : arcade_play::script_for(inproc, 4)) script.push_back(line);
    const int w = inproc.frames;
    auto at = [&](int f, const std::string& cmd) { return "room_arkade_stage+" + std::to_string(w + f) + " " + cmd; };
    script.push_back(at(5, "dump won"));
    // The reward box once the first pass's banners have gone, the chest, its x3, and Next.
    script.push_back(at(900, "tap obj_btn_ok_ark"));
    script.push_back(at(1100, "tap obj_chest"));
    script.push_back(at(1300, "tap obj_btn_ok_arkx2"));
    script.push_back(at(1600, "tap obj_chest"));
    script.push_back(at(1900, "press 72 128"));
    script.push_back(at(1901, "release 72 128"));
    script.push_back("room_arkade_stage++30 dump next");
    script.push_back("room_arkade_stage+31 quit");
    const program_test::Run r =
        program_test::run_program(dir.path(), "room_arcade", {"firstEnterMenu=1"}, script, 4200, "288x512");
    ASSERT_TRUE(r.at.count("won"));
    const json& won = r.at.at("won");
    EXPECT_EQ(won["progress"]["Room_1"], inproc.stars) << "the program reads the same stars";
    EXPECT_EQ(won["progress"]["starRecord"], inproc.stars);
    const json* control = program_test::instance(won, "obj_st_room_control");
    ASSERT_NE(control, nullptr);
    EXPECT_EQ((*control)["win"], 1);
    EXPECT_EQ((*control)["reward"], 1);
    ASSERT_TRUE(r.at.count("next")) << "Next started level 2";
    const json* next = program_test::instance(r.at.at("next"), "obj_st_room_control");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ((*next)["_level"], 2);
    EXPECT_GE(r.at.at("next")["progress"]["gold"].get<double>(), 3) << "reward 9 granted three times (x3)";
}


TEST(ArcadePickUps, EachEarlyLevelsCoinHangsOnAFlightOfTheGrid) {
    struct Case {
        int level, pull, side;
    } cases[] = {
        {2,280,-80},
        {3,300,-40},
        {4,320,0},
        {5,260,40},
        {6,340,-80},
        {7,300,80},
        {8,300,-40},
        {9,320,-120},
        {10,300,-40},
    };
    arcade_play::LevelPlayer player;
    for (const Case& c : cases) {
        arcade_play::Turn t;
        t.pull = c.pull, t.side = c.side;
        const arcade_play::Result r = player.play(c.level, {t});
        EXPECT_EQ(r.pick_ups, std::vector<int>{0}) << "level " << c.level;
        const nlohmann::json flags = nlohmann::json::parse(shell::gameProgress.text("bonus_arcade_coins"));
        EXPECT_EQ(flags[c.level], nlohmann::json::array({1})) << "level " << c.level << ": stored at once";
    }
}

}  // namespace
