// The same flags and input give the same game twice over: the program is run
// twice headless and every dump and the screenshot must agree byte for byte.
// The catalogue host is a local server that never answers, so the request
// times out after a stretch of real time; that stretch must not decide on
// which frame the game hears of it.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "meta/store_catalogue.h"
#include "program_run.h"
#include "support/http_server.h"
#include "support/temp_dir.h"

namespace {

using testing_support::HttpServer;
using testing_support::TempDir;

std::string file_bytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct RepeatCase {
    const char* name;
    std::string room;   // empty: the new player's first room (the tutorial)
    const char* expected_room;
};

TEST(RepeatRun, TwoRunsOfTheSameInputAgreeExactly) {
    const std::vector<RepeatCase> cases = {
        {"the tutorial of a new player", "", "room_study"},
        {"the main menu, its catalogue request timing out", "room_main_menu", "room_main_menu"},
    };
    constexpr int kFrames = 300;
    HttpServer server;
    server.stall(meta::kStorePath);
    for (const RepeatCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir("repeat_run");
        std::vector<program_test::Run> runs;
        for (const char* tag : {"a", "b"}) {
            const std::filesystem::path run_dir = dir / tag;
            std::filesystem::create_directories(run_dir);
            // A dump every frame across the request and its answer.
            std::vector<std::string> script;
            for (int f = 165; f <= 215; ++f) script.push_back(std::to_string(f) + " dump f" + std::to_string(f));
            const std::string extra = "--clock 2026-01-01T12:00:00 --os-version 24 --setting catalogue_host=127.0.0.1:" +
                                      std::to_string(server.port()) +
                                      " --setting catalogue_timeout_seconds=0.3 --screenshot " +
                                      std::to_string(kFrames - 1) + ":" + (run_dir / "last.png").string();
            runs.push_back(program_test::run_program(run_dir, c.room, {}, script, kFrames, "360x640", extra));
        }
        ASSERT_EQ(runs[0].last["room"], c.expected_room);
        EXPECT_EQ(runs[0].last, runs[1].last);
        for (const auto& [name, dump] : runs[0].at) {
            ASSERT_FALSE(dump.is_discarded()) << name;
            EXPECT_EQ(dump, runs[1].at[name]) << "the dump at frame " << name.substr(1);
        }
        const std::string png_a = file_bytes(dir / "a" / "last.png");
        ASSERT_FALSE(png_a.empty());
        EXPECT_TRUE(png_a == file_bytes(dir / "b" / "last.png")) << "the screenshots differ";
    }
}

}  // namespace
