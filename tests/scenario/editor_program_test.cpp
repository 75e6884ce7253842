// The editors through the real program: an edit saved in one run is what the
// next run plays; a player's phone build shows and takes none of it. The
// tables come from a copy of data/ in the test's own folder (COINSHELF_DATA),
// so nothing is written into the repository.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "look_run.h"
#include "program_run.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using program_test::run_program;

json read_json(const fs::path& p) { return json::parse(std::ifstream(p), nullptr, false); }

class EditorProgram : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(COINSHELF_SOURCE_DIR "/data", tables_, fs::copy_options::recursive);
        setenv("COINSHELF_DATA", tables_.c_str(), 1);
    }
    void TearDown() override { unsetenv("COINSHELF_DATA"); }
    testing_support::TempDir dir_{"coinshelf-editor-program"};
    fs::path tables_ = dir_ / "tables";
};

using look_test::of_type;

// Level 1 in the level editor: the shelf Ctrl-dragged 200 px right with G
// raising its goal, saved; levels.json changes in that record only, and the
// next run plays level 1 from the stage map with the shelf there.
TEST_F(EditorProgram, ALevelEditSavedIsPlayedByTheNextRun) {
    const json before = read_json(tables_ / "levels.json");
    ASSERT_TRUE(before.is_object());
    std::vector<std::string> script = {"430 tap obj_btn_rigth_select_room", "470 key ctrl down",
                                       "472 press 190 1370"};
    for (int i = 1; i <= 10; ++i)
        script.push_back(std::to_string(472 + 2 * i) + " move " + std::to_string(190 + 20 * i) + " 1370");
    script.insert(script.end(), {"480 key g down", "481 key g up", "494 release 390 1370", "496 key ctrl up",
                                 "520 tap obj_btn_save", "580 dump edited"});
    const auto edit = run_program(dir_.path(), "room_level_editor", {"entered_menu=1"}, script, 600, "1152x2048",
                                  "--os windows");
    const json after = read_json(tables_ / "levels.json");
    ASSERT_TRUE(after.is_object());
    const json& shelf = after["1"]["obj_shelf"]["1"];
    EXPECT_NEAR(shelf["_x"].get<double>(), 380, 0.01) << "190 + 200 on the grid of 20";
    EXPECT_EQ(shelf["_goal"], 2);
    json expected = before;
    expected["1"]["obj_shelf"]["1"]["_x"] = shelf["_x"];
    expected["1"]["obj_shelf"]["1"]["_goal"] = shelf["_goal"];
    expected["1"]["obj_shelf"]["1"]["_y"] = shelf["_y"];   // on the grid too
    EXPECT_NEAR(shelf["_y"].get<double>(), 1360, 0.01);
    // The table's own record may move by the physics engine's rounding only.
    const json& table = after["1"]["obj_table"]["1"];
    EXPECT_NEAR(table["_x"].get<double>(), 690, 0.01);
    EXPECT_NEAR(table["_y"].get<double>(), 1640, 0.01);
    expected["1"]["obj_table"] = after["1"]["obj_table"];
    EXPECT_TRUE(after == expected) << "every other record as it was: " << json::diff(expected, after).dump();

    const auto play = run_program(dir_.path(), "", {"entered_menu=1"}, {}, 500, "1152x2048", "--level 1");
    ASSERT_TRUE(play.last.is_object());
    EXPECT_EQ(play.last["room"], "room_arkade_stage");
    const auto shelves = of_type(play.last, "obj_shelf");
    ASSERT_EQ(shelves.size(), 1u);
    EXPECT_NEAR(shelves[0]["x"].get<double>(), 380, 0.5);
    EXPECT_EQ(shelves[0]["goal"], 2);
}

// A chunk saved from the well editor ends with its table and comes back in
// the next run's editor.
TEST_F(EditorProgram, AChunkSavedComesBackInTheNextRunsEditor) {
    const std::vector<std::string> script = {"430 tap obj_btn_rigth_select_level", "470 tap obj_btn_well_reset",
                                             "500 tap obj_btn_well_save", "560 dump saved"};
    run_program(dir_.path(), "room_well_editor", {"entered_menu=1"}, script, 580, "1152x2048", "--os windows");
    const json chunks = read_json(tables_ / "well_chunks.json");
    ASSERT_TRUE(chunks.is_array());
    ASSERT_EQ(chunks[1]["obj"].size(), 1u) << chunks[1].dump();
    EXPECT_EQ(chunks[1]["obj"].back()["obj"], "obj_table");

    const auto again = run_program(dir_.path(), "room_well_editor", {"entered_menu=1"},
                                   {"430 tap obj_btn_rigth_select_level", "470 dump reopened"}, 480, "1152x2048",
                                   "--os windows");
    ASSERT_TRUE(again.at.at("reopened").is_object());
    EXPECT_TRUE(of_type(again.at.at("reopened"), "obj_shelf").empty()) << "the emptied chunk stays empty";
    EXPECT_EQ(of_type(again.at.at("reopened"), "obj_table").size(), 1u);
}

// A decoration dragged in the background editor and saved stands moved in
// the next run's classic room of that skin.
TEST_F(EditorProgram, ADecorationMovedShowsInTheNextClassicRun) {
    const json cat = read_json(tables_ / "decorations.json")["0"]["obj_anim_tovu"]["1"];
    const double x = cat["_x"].get<double>(), y = cat["_y"].get<double>() - 40;
    const auto at = [](double px, double py) { return std::to_string(int(px)) + " " + std::to_string(int(py)); };
    std::vector<std::string> script = {"450 key ctrl down", "452 press " + at(x, y)};
    for (int i = 1; i <= 10; ++i) script.push_back(std::to_string(452 + 2 * i) + " move " + at(x - 20 * i, y));
    script.insert(script.end(), {"474 release " + at(x - 200, y), "476 key ctrl up", "500 tap obj_btn_save"});
    run_program(dir_.path(), "room_bg_editor", {"entered_menu=1"}, script, 540, "1152x2048", "--os windows");
    const double moved = read_json(tables_ / "decorations.json")["0"]["obj_anim_tovu"]["1"]["_x"].get<double>();
    EXPECT_NEAR(moved, 20 * std::floor((x - 200) / 20), 0.01);

    const auto play = run_program(dir_.path(), "room_play", {"entered_menu=1", "current_room_skin=0"}, {}, 480,
                                  "1152x2048");
    const json* shown = program_test::instance(play.last, "obj_anim_tovu");
    ASSERT_NE(shown, nullptr);
    EXPECT_NEAR((*shown)["x"].get<double>(), moved, 0.01);
}

// A player's phone: no developer button, and 0, W and E change nothing.
TEST_F(EditorProgram, APhoneBuildShowsAndTakesNoDeveloperControl) {
    const auto run = run_program(dir_.path(), "room_main_menu", {"entered_menu=1", "firstEnterMenu=1"},
                                 {"430 key 0 down", "431 key 0 up", "440 dump after0", "450 key w down",
                                  "451 key w up", "470 key e down", "471 key e up"},
                                 520, "1152x2048", "--os android");
    for (const json* dump : {&run.at.at("after0"), &run.last}) {
        ASSERT_TRUE(dump->is_object());
        EXPECT_EQ((*dump)["room"], "room_main_menu");
        for (const char* t : {"obj_btn_level_editor", "obj_btn_bg_editor", "obj_btn_well_editor", "obj_btn_test",
                              "obj_btn_well_type", "obj_btn_play_well_dbg", "obj_btn_ads_test"})
            for (const json& b : of_type(*dump, t)) EXPECT_FALSE(b["active"].get<bool>()) << t;
    }
}

}  // namespace
