// The program's screenshots do not depend on whether the frames before them
// were drawn: the same script run drawing every frame, and drawing only the
// frames a screenshot asks for.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "program_run.h"
#include "support/temp_dir.h"

namespace {

struct Case {
    const char* name;
    const char* room;
    std::vector<std::string> sets;
    std::vector<std::string> script;   // "FRAME command" lines before the screenshot
    int shot_frame;
};

std::string bytes_of(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A flick from the launch table at 360 × 640 (3.2 room units a pixel).
std::vector<std::string> flick(int f) {
    std::vector<std::string> out = {std::to_string(f) + " press 156 94"};
    for (int i = 1; i <= 10; ++i)
        out.push_back(std::to_string(f + i) + " move " + std::to_string(156 - 3 * i) + " " + std::to_string(94 + 8 * i));
    out.push_back(std::to_string(f + 11) + " release 126 174");
    return out;
}

TEST(UndrawnFrames, AScreenshotIsTheSameWhetherTheFramesBeforeItWereDrawnOrNot) {
    const std::vector<std::string> returning = {"firstEnterMenu=1", "v_28=1", "entered_menu=1"};
    const std::vector<Case> cases = {
        {"menu", "room_main_menu", returning, {}, 240},
        // The exit screen shows a blurred capture taken while an unwatched frame was drawn.
        {"exit screen", "room_main_menu", returning, {"250 back"}, 290},
        {"classic with two coins", "room_play", {}, [] {
             auto s = flick(400);
             auto t = flick(560);
             s.insert(s.end(), t.begin(), t.end());
             return s;
         }(), 700},
        {"store", "room_store", {"entered_menu=1"}, {}, 240},
    };
    for (const Case& c : cases) {
        std::string shots[2];
        for (int every = 0; every < 2; ++every) {
            testing_support::TempDir dir("undrawn_frames");
            std::vector<std::string> script = c.script;
            const auto png = dir / "shot.png";
            script.push_back(std::to_string(c.shot_frame) + " screenshot " + png.string());
            program_test::run_program(dir.path(), c.room, c.sets, script, c.shot_frame + 1, "360x640",
                                      every ? "--setting draw_every_frame=1" : "");
            shots[every] = bytes_of(png);
        }
        EXPECT_FALSE(shots[0].empty()) << c.name;
        EXPECT_TRUE(shots[0] == shots[1]) << c.name << ": the screenshots differ";
    }
}

}  // namespace
