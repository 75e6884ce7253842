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
    auto at = [&](int frame, const char* verb, double x, double y) {
        return std::to_string(frame) + " " + verb + " " + std::to_string(x * k) + " " + std::to_string(y * k);
    };
    // The start-up enters the room after its logo; the drag comes well after.
    const int f = 400;
    std::vector<std::string> script = {at(f, "press", x0, y0)};
    for (int i = 1; i <= 10; ++i) script.push_back(at(f + i, "move", x0 + side * i / 10, y0 + pull * i / 10));
    script.push_back(at(f + 11, "release", x0 + side, y0 + pull));
    const json dump = program_test::run_program(dir.path(), "room_play", {}, script, 900).last;
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["room"], "room_play");

    const json *hand = nullptr, *counter = nullptr;
    int scored_at_rest = 0, waiting = 0;
    for (const json& i : dump["instances"]) {
        if (i["type"] == "obj_n_joystick") hand = &i;
        if (i["type"] == "obj_counter") counter = &i;
        if (i["type"] == "obj_n_coin") {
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

}  // namespace
