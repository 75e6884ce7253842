// The editors in the real rooms, in-process: edit, save, and the game and
// the data files both hold the edit. Each test works on a copy of data/ in a
// temp folder, so nothing is written into the repository.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "arcade/pickups.h"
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
#include "physics/body.h"
#include "well/controller.h"
#include "well/dev_keys.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Parses the whole file as one document. A file that cannot be opened leaves the stream empty, and
// parsing empty text throws, so a save that wrote nothing fails the test here and is not read as
// an empty table.
json read_json(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return json::parse(s.str());
}

// A developers' build on a copy of the data folder.
class Editors : public ::testing::Test {
protected:
    // The order counts: the copy exists and COINSHELF_DATA names it before a table is loaded, so
    // loads and saves alike work on the temp folder. Player progress goes to a second folder,
    // saves_.
    void SetUp() override {
        fs::copy(COINSHELF_SOURCE_DIR "/data", data_, fs::copy_options::recursive);
        setenv("COINSHELF_DATA", data_.c_str(), 1);
        engine::set_data_dir(saves_.path());
        shell::start_as_new_player();
        shell::gameProgress.set("entered_menu", 1);
        // The sprite registry outlives a test. The first test in the process fills it, later ones
        // find spr_coin there and skip the load.
        if (engine::sprites().find("spr_coin") == engine::no_sprite)
            engine::load_sprites(engine::builtin_data_path("sprites").string());
        shell::load_level_and_decoration_tables();
        shell::load_well_and_pick_up_tables();
        // What the start room sets for the run.
        shell::Globals& v = shell::G();
        // start() goes straight to the menu, so these values are filled in by hand. The counts are
        // separate fields and have to be taken again whenever a list changes.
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
        // Without this reset, make_unique would build the second Game while the first still lived,
        // as the assignment destroys the old one last. References from an earlier start() or
        // only() end here.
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
    // Every event gets a frame of its own, so a press and its release are not folded into the same
    // step.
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
        // For example, with the view at y = -500 a button at y = -400 is touched at display y =
        // 100.
        const engine::View& v = g_->room().view;
        touch(engine::TouchPhase::Press, b.x - v.x, b.y - v.y);
        touch(engine::TouchPhase::Release, b.x - v.x, b.y - v.y);
        run(12);
    }
    // A Ctrl drag of whatever lies at (x, y) by (dx, dy); `while_held` runs mid-drag.
    void ctrl_drag(double x, double y, double dx, double dy, const std::function<void()>& while_held = {}) {
        // Ctrl goes down before the press and comes up after the release, so it is held for the
        // whole drag. Unlike tap(), this takes no view offset off x and y, so room coordinates fit
        // as they are when the view stands at 0, 0.
        key(engine::Key::Ctrl, true);
        touch(engine::TouchPhase::Press, x, y);
        // Ten equal moves, a frame each: a drag by 200 goes 20 px at a time. The pointer has
        // reached its end point when while_held runs, but the finger is still down.
        for (int i = 1; i <= 10; ++i) touch(engine::TouchPhase::Move, x + dx * i / 10, y + dy * i / 10);
        if (while_held) while_held();
        touch(engine::TouchPhase::Release, x + dx, y + dy);
        key(engine::Key::Ctrl, false);
        run(1);
    }
    template <class T>
    T& only() {
        // Takes the first T in the room and does not count the others; tests that care about the
        // number ask all<T>() instead. The reference holds until that instance or its room goes.
        T* t = g_->room().first<T>();
        EXPECT_NE(t, nullptr);
        return *t;
    }

    testing_support::TempDir dir_{"coinshelf-editors"};
    // Members are built in the order they are declared, so dir_ has to stand above data_, which is
    // made from it. g_ comes last and so is the first to be destroyed.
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

    // Read from the repository's folder, not from the copy, so it still holds the level as it was
    // before the save.
    const json before = read_json(COINSHELF_SOURCE_DIR "/data/levels.json");
    json levels = read_json(data_ / "levels.json");
    EXPECT_EQ(levels["1"]["obj_shelf"]["1"]["_x"], 380);
    EXPECT_EQ(levels["1"]["obj_shelf"]["1"]["_goal"], 2);
    EXPECT_EQ(levels["1"]["obj_table"], before["1"]["obj_table"]) << "the table saved where it was";
    // Level 1 has been checked above. With its old value put back, the two documents can be
    // compared whole, and a difference that remains lies in another level.
    levels["1"] = before["1"];
    EXPECT_EQ(levels, before) << "every other level as it was";

    // A new run (the tables read again from the files) plays the edit.
    shell::level_data = json::object();
    // level_data was emptied just before, so the shelf at 380 below has to come from the saved
    // file and not from what the editor left in memory.
    shell::load_level_and_decoration_tables();
    start("room_arkade_stage", [] { shell::G().select_edit_room = 1; });
    EXPECT_NEAR(only<shot::obj_shelf>().x, 380, 0.01);
    EXPECT_EQ(only<shot::obj_shelf>().goal, 2);
}

TEST_F(Editors, RecordsKeepDistinctNumbersAndResetKeepsOnlyTheTable) {
    start(editors::kLevelEditor, [] { shell::G().select_edit_room = 5; });   // two shelves
    auto shelves = g().room().all<shot::obj_shelf>();
    ASSERT_EQ(shelves.size(), 2u);
    // A drag by 0, 0 just holds the shelf in place. Space goes down and up with a frame between
    // them while the finger is on it, and that removes the held shelf: two become one.
    ctrl_drag(shelves[0]->x, shelves[0]->y, 0, 0, [&] { key(engine::Key::Space, true); run(1); key(engine::Key::Space, false); });
    run(1);
    ASSERT_EQ(g().room().all<shot::obj_shelf>().size(), 1u);
    shell::G().select_edit_obj = 9;   // the shelf in the create list
    tap(only<editors::obj_btn_select>());
    ASSERT_EQ(g().room().all<shot::obj_shelf>().size(), 2u);
    tap(only<editors::obj_btn_select>());
    ASSERT_EQ(g().room().all<shot::obj_shelf>().size(), 3u);
    tap(only<editors::obj_btn_save>());
    // Records are keyed by number within their kind. One shelf was removed and two were added, so
    // a number given out twice would make one record overwrite another and leave fewer than three
    // keys.
    json shelf_records = read_json(data_ / "levels.json")["5"]["obj_shelf"];
    EXPECT_EQ(shelf_records.size(), 3u) << shelf_records.dump();

    // Counted after the first save, so the number is that of the editor's own output. It is
    // compared again after Reset and after key 0, each followed by a save because the check reads
    // the file.
    const std::size_t picks = read_json(data_ / "pickups.json")[5]["obj"].size();
    tap(only<editors::obj_btn_reset>());
    tap(only<editors::obj_btn_save>());
    json level = read_json(data_ / "levels.json")["5"];
    // The size of a JSON object is its number of keys, here the kinds of object in the level. One
    // key means that no kind but the table is left, not even as an empty entry.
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
        // Points into shell::G() and is read again after start(), so starting a run has to refill
        // that object in place. A new Globals object would leave these pointers behind.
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
        // The number is expected to stay as it was, which a tap that missed the button would also
        // give. The growing count of room entries shows that the tap arrived.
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
    // Entries 0 to 60 make 61. Growing a JSON array by index alone fills the gap with nulls, so
    // the loop checks that the entries before 60 also hold a list.
    ASSERT_EQ(picks.size(), 61u);
    for (std::size_t i = 55; i <= 60; ++i) EXPECT_TRUE(picks[i]["obj"].is_array()) << i;
    shell::load_well_and_pick_up_tables();
    EXPECT_EQ(shell::arcade_pick_ups_struct.size(), 61u);
}

TEST_F(Editors, ADecorationMovedInTheBackgroundEditorShowsInThatSkin) {
    start(editors::kBgEditor, [] { shell::G().select_env_room = 0; });
    auto& cat = only<shot::obj_anim_tovu>();
    const double x0 = cat.x, y0 = cat.y;
    // The press lands 40 px above the decoration's origin. Its y is still expected to come from y0
    // and not from the pointer, so a grab keeps the offset between finger and origin.
    ctrl_drag(cat.x, cat.y - 40, -200, 0);
    // The grid cuts downward and does not round to the nearest line: if x0 were 915, the drag
    // would give 715, and 715 / 20 = 35.75 becomes 35, so 700.
    EXPECT_EQ(cat.x, 20 * std::floor((x0 - 200) / 20));
    tap(only<editors::obj_btn_save>());
    const json deco = read_json(data_ / "decorations.json");
    EXPECT_EQ(deco["0"]["obj_anim_tovu"]["1"]["_x"], cat.x);
    EXPECT_EQ(deco["0"]["obj_anim_tovu"]["1"]["_y"], 20 * std::floor(y0 / 20)) << "both coordinates on the grid";

    shell::env_data = json::object();
    shell::load_level_and_decoration_tables();
    // Skin 0 is the one edited above as select_env_room 0. The value is set before start(), which
    // leaves the player's progress from SetUp in place.
    shell::gameProgress.set("current_room_skin", 0);
    start("room_play");
    EXPECT_EQ(only<shot::obj_anim_tovu>().x, 20 * std::floor((x0 - 200) / 20));
}

TEST_F(Editors, TheChunkEditorLaysOutItsChunkWithTheTableLastAndNoDecorations) {
    start(editors::kWellEditor, [] { shell::G().well_level = 2; });
    EXPECT_TRUE(g().room().all<shot::obj_anim>().empty());
    // A reference into the live table, not a snapshot: the comparison of sizes at the end reads
    // the table as it stands after the save.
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

// Binary mode keeps line ends as they are on disk. Comparing raw text also catches changes in
// layout that parsed JSON would hide. A file that cannot be opened gives an empty string.
std::string file_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Shift held and a press: the pointer's vertical distance arms the slide, Z
// and X pick the axes, the chunk goes a sixtieth of the distance a frame.
TEST_F(Editors, TheChunkSlidesBySixtiethsOfThePointerDistance) {
    struct Case {
        const char* name;
        double dx, dy;        // pointer from the press point
        bool x_key, z_key;
        double step_x, step_y;   // expected per frame
    };
    // In the first row 300 / 60 would be 5 px a frame sideways, but 5 px of vertical distance does
    // not arm the slide, so both keys do nothing. In the last row 120 px down arms it, and with X
    // alone 120 / 60 = 2 goes to x while y stays.
    const Case cases[] = {
        {"5 px down, far sideways: no slide", 300, 5, true, true, 0, 0},
        {"Z, 120 px below: 2 px down a frame", 0, 120, false, true, 0, 2},
        {"X: sideways only", 120, 120, true, false, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start(editors::kWellEditor, [] {
            shell::G().well_level = 2;
            shell::G().well_pick_up_item = 1;
        });
        // Puts a pick-up into the chunk, so the slide can be measured on a shelf and on a pick-up
        // at once.
        tap(only<editors::obj_btn_select_pick_up_item>());
        auto& shelf = only<shot::obj_shelf>();
        auto& pick = only<arcade::obj_pick_up_item>();
        const engine::View& v = g().room().view;
        const double sx = 540, sy = 900;
        key(engine::Key::Shift, true);
        if (c.x_key) key(engine::Key::X, true);
        if (c.z_key) key(engine::Key::Z, true);
        touch(engine::TouchPhase::Press, sx, sy);
        touch(engine::TouchPhase::Move, sx + c.dx, sy + c.dy);
        // Taken after the press and move frames, so just the ten frames below are measured: at 2
        // px a frame the chunk moves 20 px.
        const double x0 = shelf.x, y0 = shelf.y, px0 = pick.st_x, py0 = pick.st_y;
        const double vy0 = v.y;
        run(10);
        EXPECT_NEAR(shelf.x - x0, 10 * c.step_x, 0.01);
        EXPECT_NEAR(shelf.y - y0, 10 * c.step_y, 0.01);
        EXPECT_NEAR(pick.st_x - px0, 10 * c.step_x, 0.01) << "the pick-up's rest place moves with it";
        EXPECT_NEAR(pick.st_y - py0, 10 * c.step_y, 0.01);
        EXPECT_EQ(v.y, vy0) << "the camera stays while Shift is held";
        touch(engine::TouchPhase::Release, sx + c.dx, sy + c.dy);
        for (engine::Key k : {engine::Key::Shift, engine::Key::X, engine::Key::Z}) key(k, false);
        run(1);
        ASSERT_NE(shelf.body(), nullptr);
        EXPECT_TRUE(shelf.body()->enabled()) << "physics back at release";
    }
}

TEST_F(Editors, RandomPatternReplacesItsLastPaste) {
    start(editors::kWellEditor, [] { shell::G().well_level = 2; });
    auto& button = only<editors::obj_well_generator_from_exsist>();
    tap(button);
    ASSERT_FALSE(button.created_objects.empty()) << "a chunk is pasted";
    // A copy, because the second tap fills created_objects anew. The Refs read null once their
    // instances are gone, which plain pointers could not show.
    std::vector<engine::Ref<engine::Instance>> first = button.created_objects;
    tap(button);
    for (const auto& o : first) EXPECT_EQ(o.get(), nullptr) << "the first paste is gone";
    EXPECT_FALSE(button.created_objects.empty());
}

// A start object whose hand side was cleared matches no chunk: the random
// chunk and F2 paste nothing.
TEST_F(Editors, AChainEndWithoutAHandSidePastesNothing) {
    start(editors::kWellEditor, [] { shell::G().well_level = 2; });
    auto& table = only<shot::obj_table>();
    table.hand_dir = "";
    auto* ctl = g().room().first<well::obj_well_controller>();
    ASSERT_NE(ctl, nullptr);
    ctl->st_obj = &table;
    // Counts through the shared base type, so a pasted object of any kind derived from it would
    // change the number.
    const std::size_t before = g().room().all<shot::obj_data_obj_full_edit>().size();
    tap(only<editors::obj_well_generator_from_exsist>());
    EXPECT_FALSE(well::dev_build_up(*ctl));
    run(2);
    EXPECT_EQ(g().room().all<shot::obj_data_obj_full_edit>().size(), before) << "only the chunk's own objects";
    EXPECT_TRUE(only<editors::obj_well_generator_from_exsist>().created_objects.empty());
    EXPECT_EQ(ctl->st_obj.get(), &table);
}

TEST_F(Editors, TheShelfGeneratorStacksAndMoveToLastTakesTheHighest) {
    start(editors::kWellEditor, [] { shell::G().well_level = 2; });
    auto& gen = only<editors::obj_well_generator>();
    auto& table = only<shot::obj_table>();
    const std::size_t shelves = g().room().all<shot::obj_shelf>().size();
    gen.generate_type = 0;   // "1_goal"
    tap(gen);
    ASSERT_EQ(g().room().all<shot::obj_shelf>().size(), shelves + 1);
    tap(only<editors::obj_btn_well_move_to_last>());
    EXPECT_EQ(table.is_start_table, 1) << "one shelf still lies inside the room: move to last does nothing";

    gen.generate_type = 4;   // "5_goal"
    tap(gen);
    tap(gen);
    const auto all = g().room().all<shot::obj_shelf>();
    // Type 0 added one shelf and type 4 adds five a tap: 1 + 5 + 5 = 11 more than the chunk had.
    ASSERT_EQ(all.size(), shelves + 11);
    // y grows downward, so the highest shelf is the one with the smallest y.
    shot::obj_shelf* top = *std::min_element(all.begin(), all.end(), [](auto* a, auto* b) { return a->y < b->y; });
    auto* ctl = g().room().first<well::obj_well_controller>();
    EXPECT_EQ(ctl->st_obj.get(), top) << "the chain end is the highest shelf";
    tap(only<editors::obj_btn_well_move_to_last>());
    run(2);
    EXPECT_EQ(top->is_start_table, 1) << "the hand goes onto the highest shelf";
    EXPECT_EQ(table.is_start_table, 0);
}

TEST_F(Editors, TheChunkArrowsStopAtTheEndsAndANewLevelIsNotCounted) {
    const int last = int(shell::levels_struct.size()) - 1;
    start(editors::kWellEditor, [] { shell::G().well_level = 0; });
    tap(only<editors::obj_btn_left_select_level>());
    run(2);
    EXPECT_EQ(shell::G().well_level, 0);
    EXPECT_NE(g().room().first<shot::obj_table>(), nullptr) << "the room restarted on the same chunk";
    shell::G().well_level = last;
    g().room_restart();
    run(3);
    tap(only<editors::obj_btn_rigth_select_level>());
    run(2);
    EXPECT_EQ(shell::G().well_level, last);
    // With ten chunks last is 9: the new one gets number 10 and is not yet in the table, so the
    // right arrow goes back to 9 instead of staying on 10.
    tap(only<editors::obj_btn_well_new_level>());
    run(2);
    EXPECT_EQ(shell::G().well_level, last + 1);
    tap(only<editors::obj_btn_rigth_select_level>());
    run(2);
    EXPECT_EQ(shell::G().well_level, last) << "the unsaved new chunk is not counted";
}

TEST_F(Editors, TwoSavesWithoutAChangeWriteTheSameBytes) {
    start(editors::kWellEditor, [] { shell::G().well_level = 3; });
    tap(only<editors::obj_btn_well_save>());
    // The baseline is the first save, not the repository's file, which may be laid out
    // differently.
    const std::string once = file_bytes(data_ / "well_chunks.json");
    tap(only<editors::obj_btn_well_save>());
    EXPECT_EQ(file_bytes(data_ / "well_chunks.json"), once);

    start(editors::kLevelEditor, [] { shell::G().select_edit_room = 5; });
    tap(only<editors::obj_btn_save>());
    const std::string levels = file_bytes(data_ / "levels.json"), picks = file_bytes(data_ / "pickups.json");
    tap(only<editors::obj_btn_save>());
    EXPECT_EQ(file_bytes(data_ / "levels.json"), levels);
    EXPECT_EQ(file_bytes(data_ / "pickups.json"), picks);
}

TEST(DecorationEditing, TheGridCutsPositionsAndTurns) {
    struct Case {
        double in;
        bool grid;
        double out;
    };
    // The -1 row tells cutting down from cutting toward zero: -1 / 20 floors to -1 and gives -20,
    // where truncation would give 0.
    for (const Case& c : {Case{39, true, 20}, Case{-1, true, -20}, Case{39, false, 39}})
        EXPECT_EQ(shot::edit_snap(c.in, 0, c.grid).x, c.out);
    // The axes have different measures: 200 in x and 100 in y both come out as a scale of 2.
    EXPECT_EQ(shot::edit_scale(200, 0).x, 2);
    EXPECT_EQ(shot::edit_scale(0, 100).y, 2);
}

}  // namespace
