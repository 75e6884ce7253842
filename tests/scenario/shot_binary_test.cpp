// The classic room through the real program: started with --room, one
// scripted drag, and the state dump at the end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "support/temp_dir.h"

namespace {

using nlohmann::json;

TEST(ShotBinary, OneDragOntoTheShelfShowsInTheDump) {
    testing_support::TempDir dir("coinshelf_shot_bin");
    // 360 × 640 display pixels for the 1152 × 2048 room: 3.2 room units a pixel.
    const double k = 1 / 3.2, x0 = 500, y0 = 300, pull = 265, side = -100;
    {
        std::ofstream s(dir / "script.txt");
        // The start-up enters the room after its logo; the drag comes well after.
        const int f = 400;
        s << f << " press " << x0 * k << " " << y0 * k << "\n";
        for (int i = 1; i <= 10; ++i)
            s << f + i << " move " << (x0 + side * i / 10) * k << " " << (y0 + pull * i / 10) * k << "\n";
        s << f + 11 << " release " << (x0 + side) * k << " " << (y0 + pull) * k << "\n";
    }
    const std::string cmd = std::string(COINSHELF_BIN) + " --headless --quiet --size 360x640 --frames 900" +
                            " --room room_play --data-dir " + (dir / "data").string() + " --input " +
                            (dir / "script.txt").string() + " --dump-state " + (dir / "last.json").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const json dump = json::parse(std::ifstream(dir / "last.json"), nullptr, false);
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
