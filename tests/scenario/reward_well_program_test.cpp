// The bonus well and the remote well variant through the real program,
// headless, with scripted taps, the frame clock and the save files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/services.h"
#include "program_run.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using program_test::instance;
using ProgramRun = program_test::Run;
using testing_support::TempDir;

constexpr double kDay = 86400;
constexpr const char* kClock = "2026-12-01T10:00:00";

// A player past arcade level 3 who has seen the menu's hints.
const std::vector<std::string> kPlayer = {"firstEnterMenu=1", "v_28=1", "entered_menu=1", "firstEnterWell=1",
                                          "Room_3=1"};

// A protected map file (the save and the statistics): a header line, then the JSON.
json read_map(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string header;
    std::getline(in, header);
    return json::parse(in, nullptr, false);
}

double clock_at(double frames) { return *engine::parse_datetime(kClock) + frames / 60 / kDay; }

ProgramRun play(const TempDir& dir, const std::vector<std::string>& sets, const std::vector<std::string>& script, int frames,
         const std::string& extra = "") {
    return program_test::run_program(dir.path(), "room_main_menu", sets, script, frames, "360x640", extra);
}

TEST(BonusWellProgram, TheTileStartsARewardRunWithTheIntroAndTheNewPeriodOnDisk) {
    TempDir dir("bonus_well");
    const ProgramRun r = play(dir, kPlayer,
                       {"250 tap obj_btn_mod", "300 tap obj_btn_bonus", "room_well+1 dump entered", "room_well+2 quit"},
                       600, std::string("--clock ") + kClock);
    const json& in = r.at.at("entered");
    ASSERT_EQ(in["room"], "room_well");
    const json* ctl = instance(in, "obj_well_controller");
    ASSERT_NE(ctl, nullptr);
    EXPECT_EQ((*ctl)["well_type"], 1);
    EXPECT_NE(instance(in, "obj_well_enter_panel"), nullptr) << "the first reward run opens with the intro";
    EXPECT_NE(instance(in, "obj_well_reward"), nullptr);
    const json saved = read_map(dir / "data" / "config_new.bin");
    ASSERT_TRUE(saved.is_object());
    EXPECT_EQ(saved["well_show_info"], 1);
    EXPECT_EQ(saved["game_mod"], 1);
    // The tap's release lands on frame 301; its squash ends 8 frames later.
    EXPECT_NEAR(saved["well_bonus_restore"].get<double>(), clock_at(309) + 10800 / kDay, 2 / kDay)
        << "the new period is on disk before the menu is left";

    // Half an hour later the tile carries the badge and about 2.5 hours are left; a return from
    // the background after 9000 s more makes it ready.
    const ProgramRun later = play(dir, {},
                           {"250 tap obj_btn_mod", "300 dump badge", "320 resume 9000", "330 dump ready"}, 340,
                           "--clock 2026-12-01T10:30:00");
    const json* tile = instance(later.at.at("badge"), "obj_btn_bonus");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ((*tile)["badge"], true);
    const json* timer = instance(later.at.at("badge"), "obj_well_bonus_timer");
    ASSERT_NE(timer, nullptr);
    EXPECT_NEAR((*timer)["seconds_left"].get<double>(), 9000 - 300 / 60.0, 10);
    tile = instance(later.at.at("ready"), "obj_btn_bonus");
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ((*tile)["bonus_open"], 1);
    EXPECT_EQ((*tile)["badge"], false);
}

// The remote answer comes 30 frames after the menu has started the fetch,
// so after the menu's first refresh: a well chosen before it plays the reward
// variant once; choosing the well after the answer refreshes the mode and
// sets the variant back to the endless well.
TEST(BonusWellProgram, ARemoteRewardVariantHoldsForOneRunUnlessTheMenuShowsTheWellAfterIt) {
    struct Case {
        const char* name;
        int game_mod;
        std::vector<std::string> choose;   // taps before Play
        int variant;
    };
    const std::vector<Case> cases = {
        {"the well shown, then the answer", 1, {}, 1},
        {"the answer, then the well chosen", 0, {"250 tap obj_btn_mod", "290 tap obj_btn_play_well"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir("remote_well");
        std::filesystem::create_directories(dir / "data");
        std::ofstream(dir / "data" / "remote_config.json") << R"({"well_type": 1})";
        std::vector<std::string> sets = kPlayer;
        sets.insert(sets.end(), {"game_mod=" + std::to_string(c.game_mod), "well_show_info=1"});
        std::vector<std::string> script = c.choose;
        script.insert(script.end(), {"330 tap obj_btn_just_play", "room_well+5 dump first", "room_well+30 back",
                                     "room_well+70 tap obj_btn_well_att_exit", "room_main_menu+30 tap obj_btn_just_play",
                                     "room_well+5 dump second"});
        const ProgramRun r = play(dir, sets, script, 800, "--remote-delay 30");
        ASSERT_TRUE(r.at.count("first") && r.at.count("second"));
        const json* first = instance(r.at.at("first"), "obj_well_controller");
        ASSERT_NE(first, nullptr);
        EXPECT_EQ((*first)["well_type"], c.variant);
        const json* second = instance(r.at.at("second"), "obj_well_controller");
        ASSERT_NE(second, nullptr);
        EXPECT_EQ((*second)["well_type"], 0) << "the run after it is endless";
    }
}

}  // namespace
