// The arcade played through by the real program, one stage a run (each its
// own test, so the six run side by side): a player who has passed the
// earlier stages with three stars (and meets the other modes' conditions:
// a classic record of 16, ten battle wins) taps the stage's first level on
// the stage map and plays every level of the stage with its stored winning
// sequence (tests/data/arcade_solutions.json; a level without a layout yet
// is won at its first decision), taps through the reward box and the chest,
// and goes on with Next; after the stage's ninth level the map presents the
// next stage opening, after level 54 the all-complete panel.
//
// The script is built from the in-process replays of the stored sequences
// (their touches and the frame of each win, counted from the level room's
// entry); what follows a win is a window of taps on the reward box and the
// chest, which do nothing while neither shows, and then Next.
//
// And the outcome never depends on the display: one stored sequence gives
// the same frame of its win and the same stars in-process and through the
// program at 288 × 512 and at 1152 × 2048.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "arcade/stage_map.h"
#include "arcade_fixture.h"
#include "engine/game.h"
#include "level_solver/arcade_play.h"
#include "program_run.h"
#include "shell/progress.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;

constexpr int kRewardWindow = 2400;   // frames after a win in which the box and the chest are tapped
constexpr int kTapEvery = 20;

std::vector<arcade_play::Turn> stored_turns(int level) {
    static const json stored = json::parse(
        std::ifstream(std::string(COINSHELF_SOURCE_DIR) + "/tests/data/arcade_solutions.json"), nullptr, false);
    std::vector<arcade_play::Turn> turns;
    if (!stored.is_object() || !stored.contains(std::to_string(level))) return turns;
    for (const json& t : stored[std::to_string(level)].value("turns", json::array()))
        turns.push_back(arcade_play::Turn::from_json(t));
    return turns;
}

// The progress of a player who passed stages 1 .. stage-1 with three stars
// in a row, as --set KEY=VALUE, and the other modes' conditions.
std::vector<std::string> earlier_stages_passed(int stage) {
    std::vector<std::string> s = {"firstEnterMenu=1", "coinsRecord=16", "online_win=10"};
    const int before = 9 * (stage - 1);
    if (before == 0) return s;
    auto set = [&](const std::string& k, double v) {
        std::ostringstream o;
        o << k << "=" << v;
        s.push_back(o.str());
    };
    for (int n = 1; n <= before; ++n) set("Room_" + std::to_string(n), 3);
    set("starRecord", 3 * before);
    set("no_lose_level", before);
    set("ark_hlp_stage", 3);
    // What those first passes and stars completed (-2: reached and rewarded).
    for (const char* id : {"show_unlock_achiev", "show_unlock_store", "show_unlock_well", "show_unlock_classic",
                           "Oneattempt_3lvls", "Oneattempt_4lvls", "Oneattempt_5lvls", "Oneattempt_6lvls"})
        set(std::string(id) + "_progress", -2);
    set("show_unlock_battle_progress", before >= 12 ? -2 : 9 * before);
    for (int n : {20, 40, 60, 100}) {
        const double p = 3.0 * before / n * 100;
        set("Collect_" + std::to_string(n) + "stars_progress", p >= 100 ? -2 : p);
    }
    for (int k = 2; k <= stage; ++k) set("openStage" + std::to_string(k) + "_progress", -2);
    return s;
}

// Script lines in display pixels at 1152 × 2048 (a room unit each), kept per
// room entry so that every entry's lines go in frame order; written out for
// a display `scale` room units a pixel.
struct ScriptBuilder {
    struct Line {
        std::string room;
        int entry;
        int frame;
        std::string command;   // "press X Y", "tap TYPE", "dump NAME", ...
        bool optional = false; // dropped when its entry ends first (ROOM+N?)
    };
    std::vector<Line> lines;
    int entry = 0;

    void add(const std::string& room, int frame, const std::string& command, bool optional = false) {
        lines.push_back({room, entry, frame, command, optional});
    }
    void next_entry() { ++entry; }
    // The sequence's own lines ("room_arkade_stage+N verb X Y").
    void add_sequence(const arcade_play::Result& r) {
        for (const std::string& l : r.script) {
            const auto plus = l.find('+'), space = l.find(' ');
            add(l.substr(0, plus), std::stoi(l.substr(plus + 1, space - plus - 1)), l.substr(space + 1));
        }
    }
    std::vector<std::string> write(int scale) const {
        std::vector<Line> sorted = lines;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Line& a, const Line& b) {
            return a.entry != b.entry ? a.entry < b.entry : a.frame < b.frame;
        });
        std::vector<std::string> out;
        const Line* prev = nullptr;
        for (const Line& l : sorted) {
            std::istringstream in(l.command);
            std::string verb;
            in >> verb;
            std::string cmd = l.command;
            if (verb == "press" || verb == "release" || verb == "move") {
                int x = 0, y = 0;
                in >> x >> y;
                cmd = verb + " " + std::to_string(x / scale) + " " + std::to_string(y / scale);
            }
            // A later entry of the room the line before ran in: counted from its next entry.
            const bool again = prev && prev->room == l.room && prev->entry != l.entry;
            out.push_back(l.room + (again ? "++" : "+") + std::to_string(l.frame) + (l.optional ? "? " : " ") + cmd);
            prev = &l;
        }
        return out;
    }
};

// Where the map shows the button of `level` (on its stage's page), in
// display pixels at 1152 × 2048, rounded to a multiple of 4.
std::pair<int, int> level_button_point(int level) {
    arcade_test::ArcadeGame a;
    for (int n = 1; n < level; ++n) shell::gameProgress.set("Room_" + std::to_string(n), 3);
    for (int k = 2; k <= (level - 1) / 9 + 1; ++k) shell::gameProgress.set("openStage" + std::to_string(k) + "_progress", -2);
    a.level(level);
    a.enter("room_arcade");
    a.run(40);
    std::pair<int, int> p{-1, -1};
    for (arcade::obj_arcade_level_btn* b : a.room().all<arcade::obj_arcade_level_btn>())
        if (b->stage_number == (level - 1) / 9 + 1 && b->number == (level - 1) % 9 + 1) {
            const engine::Rect box = b->bbox();
            const engine::Vec2 d = a.g.room_to_display((box.left + box.right) / 2, (box.top + box.bottom) / 2);
            p = {int(std::lround(d.x / 4)) * 4, int(std::lround(d.y / 4)) * 4};
        }
    return p;
}

struct Replayed {
    int level;
    arcade_play::Result r;
};

// The in-process replays of the levels' stored sequences; each must win with 3 stars.
std::vector<Replayed> replay(const std::vector<int>& levels) {
    std::vector<Replayed> out;
    arcade_play::LevelPlayer player;
    for (int n : levels) {
        arcade_play::Result r = player.play(n, stored_turns(n));
        EXPECT_TRUE(r.win && r.stars == 3) << "level " << n << ": the stored sequence does not win with 3 stars in-process";
        out.push_back({n, r});
    }
    return out;
}

const json* level_button(const json& dump, int level) {
    for (const json& i : dump["instances"])
        if (i["type"] == "obj_arcade_level_btn" && i.value("_room", 0) == level) return &i;
    return nullptr;
}

double progress(const json& dump, const std::string& key) {
    const json& p = dump["progress"];
    return p.contains(key) && p[key].is_number() ? p[key].get<double>() : 0;
}

void play_through(int stage) {
    std::vector<int> levels;
    for (int n = (stage - 1) * 9 + 1; n <= stage * 9; ++n) levels.push_back(n);
    const std::vector<Replayed> replays = replay(levels);
    ASSERT_FALSE(::testing::Test::HasFailure());
    const auto [bx, by] = level_button_point(levels.front());
    ASSERT_GE(bx, 0) << "no button of level " << levels.front() << " on the map";

    ScriptBuilder s;
    s.add("room_arcade", 40, "press " + std::to_string(bx) + " " + std::to_string(by));
    s.add("room_arcade", 41, "release " + std::to_string(bx) + " " + std::to_string(by));
    int frames = 200;
    for (const Replayed& p : replays) {
        s.next_entry();
        s.add_sequence(p.r);
        const int w = p.r.win_frame;
        s.add("room_arkade_stage", w + 5, "dump won_" + std::to_string(p.level));
        // Taps that are dropped once the room is left: after a stage's ninth
        // level (but the last) the panel itself leads to the map, to present
        // the stage it opened, and Next is never shown.
        for (int f = 60, k = 0; f <= kRewardWindow; f += kTapEvery, ++k)
            s.add("room_arkade_stage", w + f, k % 2 ? "tap obj_chest" : "tap obj_btn_ok_ark", true);
        s.add("room_arkade_stage", w + kRewardWindow + kTapEvery, "tap obj_btn_restart_ark", true);
        frames += w + kRewardWindow + 100;
    }
    s.next_entry();
    // The map after the stage: the next stage pages in and its first button breaks open.
    for (int f = 30; f <= 200; f += 10) s.add("room_arcade", f, "dump map_" + std::to_string(f));
    s.add("room_arcade", 201, "quit");
    frames += 400;

    testing_support::TempDir dir("coinshelf_playthrough");
    const std::string level_flag = "--level " + std::to_string(levels.front());
    const program_test::Run run =
        program_test::run_program(dir.path(), "room_arcade", earlier_stages_passed(stage), s.write(4), 2 * frames, "288x512", level_flag);

    // PLAYTHROUGH_KEEP=DIR keeps the run's folder (script, dumps, data) for a look.
    if (const char* keep = std::getenv("PLAYTHROUGH_KEEP"))
        std::filesystem::copy(dir.path(), keep, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
    for (const Replayed& p : replays) {
        const std::string name = "won_" + std::to_string(p.level);
        ASSERT_TRUE(run.at.count(name) && run.at.at(name).is_object())
            << "level " << p.level << " was not won in the program (or an earlier level held the script up)";
        const json& won = run.at.at(name);
        const json* control = program_test::instance(won, "obj_st_room_control");
        ASSERT_NE(control, nullptr) << "level " << p.level;
        EXPECT_EQ((*control)["win"], 1) << "level " << p.level;
        EXPECT_EQ((*control)["reward"], 1) << "level " << p.level << ": a first pass, with its reward box";
        EXPECT_EQ((*control)["_level"], (p.level - 1) % 9 + 1);
        EXPECT_EQ(progress(won, "Room_" + std::to_string(p.level)), 3) << "level " << p.level;
        if (p.level % 9 == 0 && stage < 6) {
            const json* panel = program_test::instance(won, "obj_win_panel_ark");
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ((*panel)["banner_stage"], stage) << "the win panel announces the stage completed";
        }
    }
    ASSERT_TRUE(run.at.count("map_200") && run.at.at("map_200").is_object()) << "no stage map after the stage's last level";
    const json& end = run.at.at("map_200");
    for (int n = 1; n <= 9 * stage; ++n) EXPECT_EQ(progress(end, "Room_" + std::to_string(n)), 3) << "Room_" << n;
    EXPECT_EQ(progress(end, "starRecord"), 27 * stage);
    for (int k = 2; k <= std::min(stage + 1, 6); ++k)
        EXPECT_LT(progress(end, "openStage" + std::to_string(k) + "_progress"), 0) << "stage " << k << " is not open";
    for (int n : {20, 40, 60, 100}) {
        if (27 * stage < n) continue;
        const double p = progress(end, "Collect_" + std::to_string(n) + "stars_progress");
        EXPECT_TRUE(p < 0 || p >= 100) << "Collect_" << n << "stars not reached at " << 27 * stage << " stars (" << p << ")";
    }
    if (stage < 6) {
        // Some dump shows the next stage's first button breaking open, the last one open.
        bool breaking = false;
        for (int f = 30; f <= 200; f += 10)
            if (const json* b = level_button(run.at.at("map_" + std::to_string(f)), 9 * stage + 1); b && (*b)["anim"] == 1)
                breaking = true;
        EXPECT_TRUE(breaking) << "no unlock animation on level " << 9 * stage + 1 << "'s button";
        const json* b = level_button(end, 9 * stage + 1);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ((*b)["locked"], 0);
        EXPECT_EQ((*b)["look"], 2) << "level " << 9 * stage + 1 << " is shown open";
        const json* map = program_test::instance(end, "obj_arcade_control");
        ASSERT_NE(map, nullptr);
        EXPECT_EQ((*map)["currentStage"], stage) << "the map pages to the opened stage";
    } else {
        EXPECT_NE(program_test::instance(end, "obj_arkade_comlited"), nullptr) << "no all-complete panel after level 54";
    }
}

// The stored sequence with the most turns (the lowest such level), from the
// stage map at both display sizes: the win is decided on the same frame of
// the level room as in-process, with the same stars.
TEST(ArcadeDeterminism, AStoredSequenceWinsOnTheSameFrameInProcessAndAtBothSizes) {
    const json stored = json::parse(
        std::ifstream(std::string(COINSHELF_SOURCE_DIR) + "/tests/data/arcade_solutions.json"), nullptr, false);
    ASSERT_TRUE(stored.is_object());
    int level = 0;
    std::size_t most = 0;
    for (int n = 1; n <= 54; ++n) {
        const std::size_t turns = stored.value(std::to_string(n), json::object()).value("turns", json::array()).size();
        if (turns > most) most = turns, level = n;
    }
    ASSERT_GT(level, 0) << "no stored sequence";
    const std::vector<Replayed> replays = replay({level});
    ASSERT_FALSE(::testing::Test::HasFailure());
    const arcade_play::Result& r = replays.front().r;
    ASSERT_GT(r.win_frame, 1);
    const auto [bx, by] = level_button_point(level);
    ASSERT_GE(bx, 0);
    const int stage = (level - 1) / 9 + 1;
    for (const auto& [size, scale] : {std::pair<std::string, int>{"288x512", 4}, {"1152x2048", 1}}) {
        SCOPED_TRACE("at " + size + ", level " + std::to_string(level));
        ScriptBuilder s;
        s.add("room_arcade", 40, "press " + std::to_string(bx) + " " + std::to_string(by));
        s.add("room_arcade", 41, "release " + std::to_string(bx) + " " + std::to_string(by));
        s.next_entry();
        s.add_sequence(r);
        // A dump runs after its frame: the frame of the win (counted from 1 in-process) is offset win_frame - 1.
        s.add("room_arkade_stage", r.win_frame - 2, "dump before");
        s.add("room_arkade_stage", r.win_frame - 1, "dump won");
        s.add("room_arkade_stage", r.win_frame, "quit");
        // The stage's earlier levels passed too (the star record set last wins).
        std::vector<std::string> sets = earlier_stages_passed(stage);
        for (int n = 9 * (stage - 1) + 1; n < level; ++n) sets.push_back("Room_" + std::to_string(n) + "=3");
        sets.push_back("starRecord=" + std::to_string(3 * (level - 1)));
        testing_support::TempDir dir("coinshelf_determinism");
        const program_test::Run run = program_test::run_program(dir.path(), "room_arcade", sets,
                                                                s.write(scale), r.win_frame + 2000, size,
                                                                "--level " + std::to_string(level));
        if (const char* keep = std::getenv("PLAYTHROUGH_KEEP"))
            std::filesystem::copy(dir.path(), std::string(keep) + "_" + size,
                                  std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        ASSERT_TRUE(run.at.at("before").is_object() && run.at.at("won").is_object()) << "the level was not played to its win";
        const json* before = program_test::instance(run.at.at("before"), "obj_st_room_control");
        const json* won = program_test::instance(run.at.at("won"), "obj_st_room_control");
        ASSERT_TRUE(before && won);
        EXPECT_EQ((*before)["win"], 0) << "not won a frame early";
        EXPECT_EQ((*won)["win"], 1) << "won on the in-process frame";
        EXPECT_EQ((*won)["stars"], r.stars);
        EXPECT_EQ(progress(run.at.at("won"), "Room_" + std::to_string(level)), r.stars);
    }
}

TEST(ArcadePlayThrough, Stage1) { play_through(1); }
TEST(ArcadePlayThrough, Stage2) { play_through(2); }
TEST(ArcadePlayThrough, Stage3) { play_through(3); }
TEST(ArcadePlayThrough, Stage4) { play_through(4); }
TEST(ArcadePlayThrough, Stage5) { play_through(5); }
TEST(ArcadePlayThrough, Stage6) { play_through(6); }

}  // namespace
