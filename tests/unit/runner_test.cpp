// The headless runner as tests and people use it: flags, the input script,
// screenshots and the state dump, on a small room of its own.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/storage.h"
#include "platform/app.h"
#include "platform/input_script.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

// The sprite registry outlives a single run, so later runs in the same process find the sprite
// instead of adding it twice. The origin is the middle of the 200 by 200 image, which makes an
// instance's position the centre of the square, the same area draw fills.
SpriteId square() {
    SpriteId id = sprites().find("runner_square");
    if (id != no_sprite) return id;
    Sprite s;
    s.name = "runner_square";
    s.width = s.height = 200;
    s.xorig = s.yorig = 100;
    return sprites().add(s);
}

// A red square that turns green once pressed and counts presses and backs.
class runner_square : public Instance {
    OBJECT(runner_square, Instance)
    int presses = 0, backs = 0;
    void on_create() override { sprite_index = square(); }
    void on_press(const Touch&) override { ++presses; }
    void step() override {
        if (game().input().key_pressed(Key::Back)) ++backs;
    }
    void draw() override {
        gfx::set_color(presses ? colors::green : colors::red);
        gfx::rect(x - 100, y - 100, x + 100, y + 100);
    }
    // These two counters end up in the instance's entry of the state dump, which is how the tests
    // read them after the run has ended.
    void dump_fields(nlohmann::json& j) const override {
        j["presses"] = presses;
        j["backs"] = backs;
    }
};
REGISTER_OBJECT(runner_square);

// Restarts its room on the back key.
class runner_restarter : public Instance {
    OBJECT(runner_restarter, Instance)
    void step() override {
        // The scripts below press the key and never let go, so this must react to the press and
        // not to the key being held. Otherwise the second visit would restart as well and never
        // reach its fifth frame.
        if (game().input().key_pressed(Key::Back)) game().room_restart();
    }
};
REGISTER_OBJECT(runner_restarter);

// The first room has to be among those that boot registers. The square sits at (576, 1024), the
// middle of the room; runner_other stays empty, and runner_again holds only the restarter.
platform::AppSetup test_setup() {
    platform::AppSetup s;
    s.first_room = "runner_room";
    s.boot = [](Game& g) {
        RoomDef d;
        d.name = "runner_room";
        d.placed = {{"runner_square", 576, 1024, 0, "", {}}};
        g.add_room(d);
        RoomDef other;
        other.name = "runner_other";
        g.add_room(other);
        RoomDef again;
        again.name = "runner_again";
        again.placed = {{"runner_restarter", 0, 0, 0, "", {}}};
        g.add_room(again);
    };
    return s;
}

// Runs the whole application inside the test process and returns its exit code. Both additions to
// args come before the pointers are collected, because a growing vector may move its strings and
// leave argv dangling.
int run(std::vector<std::string> args) {
    args.insert(args.begin(), "coinshelf");
    args.push_back("--quiet");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return platform::run_app(int(argv.size()), argv.data(), test_setup());
}

// The temporary stream is closed at the end of the statement, so the text is complete on disk
// before the runner opens the file.
void write(const std::filesystem::path& p, const std::string& text) { std::ofstream(p) << text; }

nlohmann::json read_json(const std::filesystem::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
}

TEST(Runner, ScriptDrivesTheGameAndScreenshotsAndDumpsShowIt) {
    testing_support::TempDir dir;
    // The room is 1152 × 2048 and the display 540 × 960: (576, 1024) is (270, 480).
    write(dir / "script.txt",
          "# a press on the square, a back, then look\n"
          "2 screenshot " + (dir / "before.png").string() + "\n"
          "3 press 270 480\n"
          "4 release 270 480\n"
          "5 back\n"
          "8 screenshot " + (dir / "after.png").string() + "\n"
          "8 dump " + (dir / "mid.json").string() + "\n");
    int rc = run({"--headless", "--size", "540x960", "--frames", "12", "--data-dir", dir.path().string(), "--input",
                  (dir / "script.txt").string(), "--dump-state", (dir / "end.json").string()});
    ASSERT_EQ(rc, 0);

    RgbaImage before = load_image((dir / "before.png").string());
    RgbaImage after = load_image((dir / "after.png").string());
    ASSERT_EQ(before.width, 540);
    ASSERT_EQ(before.height, 960);
    auto px = [](const RgbaImage& im, int x, int y) {
        // Pixels are stored row by row with four bytes each. For (270, 480) in a 540 wide image
        // that is index 480 * 540 + 270 = 259470, so byte 1037880; the fourth byte is left out of
        // the comparison.
        const std::uint8_t* p = &im.pixels[(std::size_t(y) * im.width + x) * 4];
        return Color{p[0], p[1], p[2]};
    };
    EXPECT_EQ(px(before, 270, 480), colors::red);
    EXPECT_EQ(px(after, 270, 480), colors::green);
    // The square reaches about 47 display pixels from the centre, so this corner lies well outside
    // it and shows that the whole picture did not turn green.
    EXPECT_NE(px(after, 10, 10), colors::green);

    auto mid = read_json(dir / "mid.json");
    EXPECT_EQ(mid["frame"], 8);
    EXPECT_EQ(mid["room"], "runner_room");
    ASSERT_EQ(mid["instances"].size(), 1u);
    EXPECT_EQ(mid["instances"][0]["type"], "runner_square");
    EXPECT_EQ(mid["instances"][0]["presses"], 1);
    EXPECT_EQ(mid["instances"][0]["backs"], 1);
    EXPECT_EQ(read_json(dir / "end.json")["frame"], 12);
}

TEST(Runner, TapFindsTheInstanceAndQuitEndsTheRun) {
    testing_support::TempDir dir;
    // The tap names a type instead of a position, so the runner has to find the instance by
    // itself. The quit at frame 6 must win over the limit of 100 frames.
    write(dir / "script.txt", "3 tap runner_square\n6 quit\n");
    int rc = run({"--headless", "--frames", "100", "--data-dir", dir.path().string(), "--input",
                  (dir / "script.txt").string(), "--dump-state", (dir / "end.json").string()});
    ASSERT_EQ(rc, 0);
    auto end = read_json(dir / "end.json");
    EXPECT_EQ(end["frame"], 6);
    EXPECT_EQ(end["instances"][0]["presses"], 1);
}

TEST(Runner, RoomFlagEntersTheRoomOnceStarted) {
    testing_support::TempDir dir;
    int rc = run({"--headless", "--frames", "5", "--room", "runner_other", "--data-dir", dir.path().string(),
                  "--dump-state", (dir / "end.json").string()});
    ASSERT_EQ(rc, 0);
    EXPECT_EQ(read_json(dir / "end.json")["room"], "runner_other");
}

// Frames counted from a room's start follow the room whenever it comes.
TEST(Runner, RoomRelativeFramesCountFromTheVisit) {
    testing_support::TempDir dir;
    // The last line names a room that is not registered. This is no error: the line never falls
    // due and the run still ends with 0.
    write(dir / "script.txt", "runner_other+0 dump " + (dir / "a.json").string() + "\nrunner_other+3 dump " +
                                  (dir / "b.json").string() + "\nrunner_nowhere+0 dump " + (dir / "never.json").string() + "\n");
    ASSERT_EQ(run({"--headless", "--frames", "12", "--room", "runner_other", "--data-dir", dir.path().string(),
                   "--input", (dir / "script.txt").string()}),
              0);
    const auto a = read_json(dir / "a.json"), b = read_json(dir / "b.json");
    EXPECT_EQ(a["room"], "runner_other");
    // Only the difference is checked, because the frame on which the room is entered depends on
    // how the runner gets there.
    EXPECT_EQ(b["frame"].get<int>() - a["frame"].get<int>(), 3);
    EXPECT_FALSE(std::filesystem::exists(dir / "never.json")) << "a room never visited runs nothing";
}

TEST(Runner, BadFlagsAndBadScriptLinesAreClearErrors) {
    testing_support::TempDir dir;
    EXPECT_EQ(run({"--headless", "--no-such-flag"}), 2);
    EXPECT_EQ(run({"--headless", "--frames", "ten"}), 2);
    EXPECT_EQ(run({"--headless", "--remote-delay", "-1"}), 2);
    EXPECT_EQ(run({"--headless", "--room", "no_such_room", "--data-dir", dir.path().string()}), 2);
    // Each line breaks one rule: an unknown verb, a frame that is no number, too few or too many
    // values, an unknown key, a drag of zero frames, a missing room name, a negative or missing
    // offset, and a resume with a missing, negative or surplus value.
    for (const char* bad : {"5 jump 1 2\n", "x press 1 2\n", "5 press 1\n", "5 key nokey down\n", "5 drag 1 2 3 4 0\n",
                            "5 press 1 2 9\n", "+5 press 1 2\n", "room_x+-1 press 1 2\n", "room_x+ press 1 2\n",
                            "5 resume\n", "5 resume -60\n", "5 resume 60 1\n"}) {
        write(dir / "bad.txt", bad);
        EXPECT_EQ(run({"--headless", "--frames", "3", "--data-dir", dir.path().string(), "--input",
                       (dir / "bad.txt").string()}),
                  2)
            << bad;
    }
}

// Within one entry of a room its lines go in frame order; a line that goes
// back is refused with its line number instead of waiting for an entry
// that never comes (and taking the rest of the script with it).
TEST(InputScript, RoomLinesOfOneEntryGoInFrameOrder) {
    struct Case {
        const char* script;
        int refused_line;   // 0: accepted
    };
    // Lines are judged by the last frame they occupy, and an equal frame is still in order. A drag
    // of 5 from +10 moves on +11 to +15 and releases on +16, so a quit at +12 is refused and one
    // at +16 accepted. Comment lines count towards the line number, which is why the third case
    // reports 4.
    const Case cases[] = {
        {"room_a+10 back\nroom_a+5 quit\n", 2},
        {"room_a+10 drag 0 0 1 1 5\nroom_a+12 quit\n", 2},   // the drag releases at +16
        {"room_a+3 back\n# note\n7 back\nroom_a+1 quit\n", 4},   // plain frames do not count
        {"room_a+10 dump a.json\nroom_a+10 quit\n", 0},
        {"room_a+10 back\nroom_a+10 quit\n", 2},   // the key goes up at +11
        {"room_a+10 drag 0 0 1 1 5\nroom_a+16 quit\n", 0},
        {"room_a+10 back\nroom_b+2 back\nroom_a+3 quit\n", 0},   // a return to room_a is a new entry
        {"room_a+10 back\nroom_a++3 quit\n", 0},                 // the next entry, said so
        {"room_a++3 back\nroom_a+1 quit\n", 2},
    };
    for (const Case& k : cases) {
        std::string err;
        const auto s = platform::parse_input_script(k.script, err);
        if (k.refused_line == 0) {
            EXPECT_TRUE(s) << k.script << err;
        } else {
            EXPECT_FALSE(s) << k.script;
            EXPECT_EQ(err.rfind("line " + std::to_string(k.refused_line) + ":", 0), 0u) << err;
        }
    }
    testing_support::TempDir dir;
    // The same mistake once more through the runner: the parser's message has to reach the error
    // stream and the exit code has to be 2.
    write(dir / "bad.txt", "runner_room+10 back\nrunner_room+5 quit\n");
    testing::internal::CaptureStderr();
    const int rc = run({"--headless", "--frames", "3", "--data-dir", dir.path().string(), "--input",
                        (dir / "bad.txt").string()});
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, 2);
    EXPECT_NE(said.find("line 2:"), std::string::npos) << said;
}

// ROOM++N waits for the room's next entry, even when N frames of the current one are still to come.
TEST(Runner, NextEntryLinesFollowARestartOfTheSameRoom) {
    testing_support::TempDir dir;
    // Only the key press is scripted. A back line would also let go one frame later, when the
    // restart has already begun a new entry. The final +6 follows the ++5 line and so belongs to
    // the second entry.
    write(dir / "script.txt", "runner_again+2 dump " + (dir / "a.json").string() +
                                  "\nrunner_again+3 key back down\nrunner_again++5 dump " + (dir / "b.json").string() +
                                  "\nrunner_again+6 quit\n");
    ASSERT_EQ(run({"--headless", "--frames", "100", "--room", "runner_again", "--data-dir", dir.path().string(),
                   "--input", (dir / "script.txt").string(), "--dump-state", (dir / "end.json").string()}),
              0);
    const int a = read_json(dir / "a.json")["frame"], b = read_json(dir / "b.json")["frame"];
    const int end = read_json(dir / "end.json")["frame"];
    // The back key goes down at +3 (the restart's entry is the next frame),
    // so the second entry's +5 is 7 frames after the first's +2.
    EXPECT_EQ(b - a, 7);
    EXPECT_EQ(end - b, 1) << "the quit after it runs too";
}

// ROOM+N? runs in the entry of the line before it or not at all, and a
// dropped line holds nothing up.
TEST(Runner, OptionalLinesAreDroppedWhenTheirEntryEnds) {
    testing_support::TempDir dir;
    // The first optional dump shares its frame with the key press. The restart takes effect on the
    // next frame, so this dump is still within its entry, whereas +40 lies far beyond the end of
    // it.
    write(dir / "script.txt", "runner_again+2 dump " + (dir / "a.json").string() + "\nrunner_again+3 key back down" +
                                  "\nrunner_again+3? dump " + (dir / "due.json").string() + "\nrunner_again+40? dump " +
                                  (dir / "never.json").string() + "\nrunner_again++5 dump " + (dir / "b.json").string() +
                                  "\nrunner_again+6 quit\n");
    ASSERT_EQ(run({"--headless", "--frames", "100", "--room", "runner_again", "--data-dir", dir.path().string(),
                   "--input", (dir / "script.txt").string()}),
              0);
    EXPECT_TRUE(std::filesystem::exists(dir / "due.json")) << "due within its entry: it runs";
    EXPECT_FALSE(std::filesystem::exists(dir / "never.json")) << "its entry ended first: dropped";
    ASSERT_TRUE(std::filesystem::exists(dir / "b.json")) << "the lines after a dropped one still run";
    EXPECT_EQ(read_json(dir / "b.json")["frame"].get<int>() - read_json(dir / "a.json")["frame"].get<int>(), 7);
}

TEST(InputScript, DragExpandsIntoPressMovesAndRelease) {
    std::string err;
    auto s = platform::parse_input_script("10 drag 0 0 100 200 4\n", err);
    ASSERT_TRUE(s) << err;
    // A drag of 4 from frame 10 becomes a press on 10, moves on 11 to 14 and a release on 15, six
    // commands in all.
    std::vector<std::string> verbs;
    std::vector<int> frames;
    for (auto& [f, c] : s->commands) verbs.push_back(c.verb), frames.push_back(f);
    EXPECT_EQ(verbs, (std::vector<std::string>{"press", "move", "move", "move", "move", "release"}));
    EXPECT_EQ(frames, (std::vector<int>{10, 11, 12, 13, 14, 15}));
    // The release is the last command, so the final move is the second from the end. It must land
    // exactly on the target of the drag, with nothing lost to the division into steps.
    auto last_move = std::prev(s->commands.end(), 2)->second;
    EXPECT_EQ(last_move.x, 100);
    EXPECT_EQ(last_move.y, 200);
}

}  // namespace
