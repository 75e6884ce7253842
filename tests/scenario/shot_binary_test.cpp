// The classic room through the real program: started with --room, one
// scripted drag, and the state dump at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "program_run.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;

TEST(ShotBinary, OneDragOntoTheShelfShowsInTheDump) {
    testing_support::TempDir dir("coinshelf_shot_bin");
    // 360 × 640 display pixels for the 1152 × 2048 room: 3.2 room units a pixel.
    const double k = 1 / 3.2, x0 = 500, y0 = 300, pull = 265, side = -100;
    // Takes room units and writes display pixels, so the drag can be planned in the room's own
    // scale: the press at (500, 300) goes out as (156.25, 93.75).
    auto at = [&](int frame, const char* verb, double x, double y) {
        return std::to_string(frame) + " " + verb + " " + std::to_string(x * k) + " " + std::to_string(y * k);
    };
    // The start-up enters the room after its logo; the drag comes well after.
    const int f = 400;
    std::vector<std::string> script = {at(f, "press", x0, y0)};
    // One move a frame, each a tenth of the way. The offsets are doubles, so the tenths are not
    // cut to whole units: the first move is at (490, 326.5), the tenth at (400, 565), and the
    // release a frame later repeats that last point.
    for (int i = 1; i <= 10; ++i) script.push_back(at(f + i, "move", x0 + side * i / 10, y0 + pull * i / 10));
    script.push_back(at(f + 11, "release", x0 + side, y0 + pull));
    const json dump = program_test::run_program(dir.path(), "room_play", {}, script, 900).last;
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["room"], "room_play");

    // Both point into the dump itself, which is why the loop takes its elements by reference; they
    // stay null when no such instance was dumped.
    const json *hand = nullptr, *counter = nullptr;
    int scored_at_rest = 0, waiting = 0;
    for (const json& i : dump["instances"]) {
        if (i["type"] == "obj_n_joystick") hand = &i;
        if (i["type"] == "obj_counter") counter = &i;
        if (i["type"] == "obj_n_coin") {
            // A coin that is still flying, or came to rest without scoring, counts neither here
            // nor as waiting.
            if (i["shot_done"] == 1 && i["_score"] == 1 && i["at_rest"] == true && i["fly"] == 0) ++scored_at_rest;
            if (i["shot_done"] == 0 && i["_new"] == 1) ++waiting;
        }
    }
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(scored_at_rest, 1);
    EXPECT_EQ((*hand)["points"], 1);
    // The first tower change shows the counter; the coin it brought was charged.
    EXPECT_EQ((*counter)["visible"], true);
    EXPECT_EQ((*counter)["cnt"], 3);
    EXPECT_EQ(waiting, 1) << "the next coin waits in the hand";
}

TEST(ShotBinary, ADragStartedOnTheHiddenGoldCounterShootsInClassicEnteredFromTheMenu) {
    testing_support::TempDir dir("coinshelf_shot_counter");
    const double k = 1 / 3.2, x0 = 1032, y0 = 110, pull = 300;
    // Frames are counted from the entry into room_play, since the tap in the menu decides when
    // that happens.
    auto at = [&](int n, const char* verb, double x, double y) {
        return "room_play+" + std::to_string(n) + " " + verb + " " + std::to_string(x * k) + " " + std::to_string(y * k);
    };
    // The menu makes the run's gold counter; classic hides it but keeps it.
    std::vector<std::string> script = {"room_main_menu+40 tap obj_btn_just_play", "room_play+100 dump before",
                                       at(120, "press", x0, y0)};
    // The pull is straight down, y going from 140 to 410 while x stays on the counter's place.
    for (int i = 1; i <= 10; ++i) script.push_back(at(120 + i, "move", x0, y0 + pull * i / 10));
    script.push_back(at(131, "release", x0, y0 + pull));
    // Two frames after the release is enough, as only the launch matters here and not where the
    // coin lands.
    script.push_back("room_play+133 dump shot");
    script.push_back("room_play+134 quit");
    const program_test::Run r = program_test::run_program(
        dir.path(), "room_main_menu",
        {"firstEnterMenu=1", "v_28=1", "entered_menu=1", "Room_1=1", "game_mod=2", "Room_6=1", "firstEnterArcade=1"},
        script, 900);
    const json& before = r.at.at("before");
    ASSERT_TRUE(before.is_object());
    EXPECT_EQ(before["room"], "room_play");
    const json* counter = program_test::instance(before, "obj_global_tokens");
    ASSERT_NE(counter, nullptr) << "the run's gold counter came along from the menu";
    EXPECT_EQ((*counter)["visible"], false);
    // Ties the press point to the counter: if the counter sat elsewhere, the drag would start on
    // empty room and the test would prove nothing about it.
    EXPECT_NEAR((*counter)["x"].get<double>(), x0, 60);
    EXPECT_NEAR((*counter)["y"].get<double>(), y0, 60);

    int shot = 0;
    // The coin still held in the hand has shot_done 0 and is left out.
    for (const json& i : r.at.at("shot")["instances"])
        if (i["type"] == "obj_n_coin" && i["shot_done"] == 1) ++shot;
    EXPECT_EQ(shot, 1) << "the drag from the counter's place launched the coin";
}

}  // namespace
