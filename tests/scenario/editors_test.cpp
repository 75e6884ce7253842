// The editors in the real rooms, in-process: edit, save, and the game and
// the data files both hold the edit. Each test works on a copy of data/ in a
// temp folder, so nothing is written into the repository.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "editors/editor_bar.h"
#include "editors/well_editor.h"
#include "engine/game.h"
#include "engine/sprite_loader.h"
#include "engine/storage.h"
#include "shell/builtin_tables.h"
#include "shell/globals.h"
#include "shell/progress.h"
#include "shell/startup.h"
#include "shot/decorations.h"
#include "shot/level_base.h"
#include "shot/obstacles.h"
#include "shot/table.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

json read_json(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return json::parse(s.str());
}

// A developers' build on a copy of the data folder.
class Editors : public ::testing::Test {
protected:
    void SetUp() override {
        fs::copy(COINSHELF_SOURCE_DIR "/data", data_, fs::copy_options::recursive);
        setenv("COINSHELF_DATA", data_.c_str(), 1);
        engine::set_data_dir(saves_.path());
        shell::start_as_new_player();
        shell::gameProgress.set("entered_menu", 1);
        if (engine::sprites().find("spr_coin") == engine::no_sprite)
            engine::load_sprites(engine::builtin_data_path("sprites").string());
        shell::load_level_and_decoration_tables();
        shell::load_well_and_pick_up_tables();
        // What the start room sets for the run.
        shell::Globals& v = shell::G();
        v.obj_edit_list = shell::level_object_kinds();
        v.obj_env_list = {"obj_anim_sakura", "obj_anim_lamp", "obj_anim_tovu", "obj_water_drop"};
        v.count_edit_obj = int(v.obj_edit_list.size());
        v.count_env_obj = int(v.obj_env_list.size());
    }
    void TearDown() override {
        g_.reset();
        unsetenv("COINSHELF_DATA");
    }

    // The run's services controller is made in the menu first (its creation
    // starts the run's globals), then `room` is entered with `selection`
    // chosen, as the developer buttons would.
    engine::Game& start(const std::string& room, const std::function<void()>& selection = {}) {
        g_.reset();   // one game at a time
        g_ = std::make_unique<engine::Game>(nullptr);
        engine::declare_all_rooms(*g_);
        g_->services().device.os = "windows";
        g_->start("room_main_menu");
        run(2);
        if (selection) selection();
        g_->goto_room(room);
        run(3);
        return *g_;
    }
    engine::Game& g() { return *g_; }
    void run(int n) {
        for (int i = 0; i < n; ++i) g_->run_frame();
    }
    void touch(engine::TouchPhase ph, double x, double y) {
        g_->inject_touch({ph, 0, x, y});
        g_->run_frame();
    }
    void key(engine::Key k, bool down) { g_->input().key(k, down); }
    void tap_key(engine::Key k) {
        key(k, true);
        run(1);
        key(k, false);
        run(1);
    }
    // Touches are in display units: the view's offset (the well's camera) comes off.
    void tap(engine::Instance& b) {
        const engine::View& v = g_->room().view;
        touch(engine::TouchPhase::Press, b.x - v.x, b.y - v.y);
        touch(engine::TouchPhase::Release, b.x - v.x, b.y - v.y);
        run(12);
    }
    // A Ctrl drag of whatever lies at (x, y) by (dx, dy); `while_held` runs mid-drag.
    void ctrl_drag(double x, double y, double dx, double dy, const std::function<void()>& while_held = {}) {
        key(engine::Key::Ctrl, true);
        touch(engine::TouchPhase::Press, x, y);
        for (int i = 1; i <= 10; ++i) touch(engine::TouchPhase::Move, x + dx * i / 10, y + dy * i / 10);
        if (while_held) while_held();
        touch(engine::TouchPhase::Release, x + dx, y + dy);
        key(engine::Key::Ctrl, false);
        run(1);
    }
    template <class T>
    T& only() {
        T* t = g_->room().first<T>();
        EXPECT_NE(t, nullptr);
        return *t;
    }

    testing_support::TempDir dir_{"coinshelf-editors"};
    fs::path data_ = dir_ / "data";
    testing_support::TempDir saves_{"coinshelf-editor-saves"};
    std::unique_ptr<engine::Game> g_;
};

TEST_F(Editors, ALevelEditedAndSavedIsWhatTheNextRunPlays) {
    start(editors::kLevelEditor, [] { shell::G().select_edit_room = 1; });
    auto& shelf = only<shot::obj_shelf>();
    ASSERT_NEAR(shelf.x, 190, 0.01);
    ctrl_drag(shelf.x, shelf.y, 200, 0, [&] { tap_key(engine::Key::G); });
    EXPECT_NEAR(shelf.x, 380, 0.01) << "the grid cuts 190 + 200 down to a multiple of 20";
    EXPECT_EQ(shelf.goal, 2);
    tap(only<editors::obj_btn_save>());
    EXPECT_EQ(only<editors::obj_btn_save>().message, "saved");

    const json before = read_json(COINSHELF_SOURCE_DIR "/data/levels.json");
    json levels = read_json(data_ / "levels.json");
    EXPECT_EQ(levels["1"]["obj_shelf"]["1"]["_x"], 380);
    EXPECT_EQ(levels["1"]["obj_shelf"]["1"]["_goal"], 2);
    EXPECT_EQ(levels["1"]["obj_table"], before["1"]["obj_table"]) << "the table saved where it was";
    levels["1"] = before["1"];
    EXPECT_EQ(levels, before) << "every other level as it was";

    // A new run (the tables read again from the files) plays the edit.
    shell::level_data = json::object();
    shell::load_level_and_decoration_tables();
    start("room_arkade_stage", [] { shell::G().select_edit_room = 1; });
    EXPECT_NEAR(only<shot::obj_shelf>().x, 380, 0.01);
    EXPECT_EQ(only<shot::obj_shelf>().goal, 2);
}

TEST_F(Editors, RecordsKeepDistinctNumbersAndResetKeepsOnlyTheTable) {
    start(editors::kLevelEditor, [] { shell::G().select_edit_room = 5; });   // two shelves
    auto shelves = g().room().all<shot::obj_shelf>();
    ASSERT_EQ(shelves.size(), 2u);
    ctrl_drag(shelves[0]->x, shelves[0]->y, 0, 0, [&] { key(engine::Key::Space, true); run(1); key(engine::Key::Space, false); });
    run(1);
    ASSERT_EQ(g().room().all<shot::obj_shelf>().size(), 1u);
    shell::G().select_edit_obj = 9;   // the shelf in the create list
    tap(only<editors::obj_btn_select>());
    ASSERT_EQ(g().room().all<shot::obj_shelf>().size(), 2u);
    tap(only<editors::obj_btn_select>());
    ASSERT_EQ(g().room().all<shot::obj_shelf>().size(), 3u);
    tap(only<editors::obj_btn_save>());
    json shelf_records = read_json(data_ / "levels.json")["5"]["obj_shelf"];
    EXPECT_EQ(shelf_records.size(), 3u) << shelf_records.dump();

    const std::size_t picks = read_json(data_ / "pickups.json")[5]["obj"].size();
    tap(only<editors::obj_btn_reset>());
    tap(only<editors::obj_btn_save>());
    json level = read_json(data_ / "levels.json")["5"];
    EXPECT_EQ(level.size(), 1u) << level.dump();
    EXPECT_TRUE(level.contains("obj_table"));
    EXPECT_EQ(read_json(data_ / "pickups.json")[5]["obj"].size(), picks) << "Reset leaves the pick-ups";
    tap_key(engine::Key::Digit0);
    tap(only<editors::obj_btn_save>());
    EXPECT_EQ(read_json(data_ / "pickups.json")[5]["obj"].size(), 0u) << "0 takes them away";
}

TEST_F(Editors, TheRoomArrowsStopAtTheEnds) {
    struct Case {
        const char* room;
        int* number;
        int start, way, expect;
    };
    shell::Globals& v = shell::G();
    const Case cases[] = {
        {editors::kLevelEditor, &v.select_edit_room, 0, -1, 0},
        {editors::kLevelEditor, &v.select_edit_room, 60, 1, 60},
        {editors::kBgEditor, &v.select_env_room, 0, -1, 0},
        {editors::kBgEditor, &v.select_env_room, 4, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.room) + " " + std::to_string(c.start));
        start(c.room, [&] { *c.number = c.start; });
        const int entries = g().room_entries();
        if (c.way < 0) tap(only<editors::obj_btn_left_select_room>());
        else tap(only<editors::obj_btn_rigth_select_room>());
        EXPECT_EQ(*c.number, c.expect);
        EXPECT_GT(g().room_entries(), entries) << "the room restarts all the same";
    }
}

TEST_F(Editors, SavingALevelPastThePickUpTableLeavesFilesTheGameLoads) {
    start(editors::kLevelEditor, [] { shell::G().select_edit_room = 60; });
    tap(only<editors::obj_btn_save>());
    const json picks = read_json(data_ / "pickups.json");
    ASSERT_EQ(picks.size(), 61u);
    for (std::size_t i = 55; i <= 60; ++i) EXPECT_TRUE(picks[i]["obj"].is_array()) << i;
    shell::load_well_and_pick_up_tables();
    EXPECT_EQ(shell::arcade_pick_ups_struct.size(), 61u);
}

TEST_F(Editors, ADecorationMovedInTheBackgroundEditorShowsInThatSkin) {
    start(editors::kBgEditor, [] { shell::G().select_env_room = 0; });
    auto& cat = only<shot::obj_anim_tovu>();
    const double x0 = cat.x, y0 = cat.y;
    ctrl_drag(cat.x, cat.y - 40, -200, 0);
    EXPECT_EQ(cat.x, 20 * std::floor((x0 - 200) / 20));
    tap(only<editors::obj_btn_save>());
    const json deco = read_json(data_ / "decorations.json");
    EXPECT_EQ(deco["0"]["obj_anim_tovu"]["1"]["_x"], cat.x);
    EXPECT_EQ(deco["0"]["obj_anim_tovu"]["1"]["_y"], 20 * std::floor(y0 / 20)) << "both coordinates on the grid";

    shell::env_data = json::object();
    shell::load_level_and_decoration_tables();
    shell::gameProgress.set("current_room_skin", 0);
    start("room_play");
    EXPECT_EQ(only<shot::obj_anim_tovu>().x, 20 * std::floor((x0 - 200) / 20));
}

TEST_F(Editors, TheChunkEditorLaysOutItsChunkWithTheTableLastAndNoDecorations) {
    start(editors::kWellEditor, [] { shell::G().well_level = 2; });
    EXPECT_TRUE(g().room().all<shot::obj_anim>().empty());
    const json& recs = shell::levels_struct[2]["obj"];
    EXPECT_EQ(g().room().all<shot::obj_shelf>().size(), 1u);
    auto& table = only<shot::obj_table>();
    EXPECT_NEAR(table.x, recs.back()["x"].get<double>(), 0.01);
    EXPECT_EQ(table.is_start_table, 1);

    tap(only<editors::obj_btn_well_save>());
    const json saved = read_json(data_ / "well_chunks.json")[2]["obj"];
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved.back()["obj"], "obj_table") << "the anchor is the chunk's last record";
    EXPECT_EQ(saved.size(), recs.size()) << saved.dump();
}

TEST_F(Editors, AChunkOfNothingButTheTableSavesOneRecord) {
    start(editors::kWellEditor, [] { shell::G().well_level = 2; });
    tap(only<editors::obj_btn_well_reset>());
    tap(only<editors::obj_btn_well_save>());
    const json saved = read_json(data_ / "well_chunks.json")[2]["obj"];
    ASSERT_EQ(saved.size(), 1u) << saved.dump();
    EXPECT_EQ(saved[0]["obj"], "obj_table");
}

TEST(DecorationEditing, TheGridCutsPositionsAndTurns) {
    struct Case {
        double in;
        bool grid;
        double out;
    };
    for (const Case& c : {Case{39, true, 20}, Case{-1, true, -20}, Case{39, false, 39}})
        EXPECT_EQ(shot::edit_snap(c.in, 0, c.grid).x, c.out);
    EXPECT_EQ(shot::edit_scale(200, 0).x, 2);
    EXPECT_EQ(shot::edit_scale(0, 100).y, 2);
}

}  // namespace
