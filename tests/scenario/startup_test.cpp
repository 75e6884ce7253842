// Start-up as a player meets it: the real program, headless, from the logo
// to the first room, on each path of the copy choice. The state dump shows
// the room reached and the live progress.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include <sys/wait.h>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/settings.h"
#include "engine/storage.h"
#include "meta/store_catalogue.h"
#include "platform/services/json_lines.h"
#include "shell/progress.h"
#include "support/http_server.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::HttpServer;
using testing_support::TempDir;

constexpr double kLocalStamp = 45100;

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        engine::load_settings_file(engine::builtin_data_path("settings.json").string());
        server_.serve(meta::kStorePath, 200, engine::read_file(engine::builtin_data_path(meta::kStoreDefaultFile)).value());
    }

    engine::fs::path data() const { return dir_ / "data"; }
    engine::fs::path cloud() const { return dir_ / "cloud"; }

    // A device that has played an earlier version: reached the menu, 11 gold, saved.
    void returning_player() {
        engine::fs::create_directories(data());
        ASSERT_TRUE(engine::write_protected_map(
            data() / shell::kProgressFile,
            {{"gold", 11}, {"entered_menu", 1}, {"firstEnterMenu", 1}, {"time_stamp", kLocalStamp}}));
    }
    // The cloud slot holds a copy with 22 gold, saved at this stamp.
    void cloud_copy(double stamp) {
        engine::fs::create_directories(cloud());
        std::ofstream(cloud() / "global_gameprogress.txt")
            << json{{"gold", 22}, {"entered_menu", 1}, {"firstEnterMenu", 1}, {"time_stamp", stamp}}.dump();
    }

    // Runs the game for `frames` frames with these flags and returns its
    // state dump (on a small display: nothing here is looked at).
    json play(std::vector<std::string> flags, int frames = 420) {
        std::string cmd = std::string(COINSHELF_BIN) + " --headless --quiet --size 360x640 --frames " + std::to_string(frames) +
                          " --data-dir " + data().string() + " --cloud-dir " + cloud().string() +
                          " --os-version 24 --setting catalogue_host=127.0.0.1:" + std::to_string(server_.port()) +
                          " --dump-state " + (dir_ / "dump.json").string();
        for (const auto& f : flags) cmd += " " + f;
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream in(dir_ / "dump.json");
        return json::parse(in, nullptr, false);
    }

    static const json* instance(const json& dump, const std::string& type) {
        for (const json& i : dump["instances"])
            if (i["type"] == type) return &i;
        return nullptr;
    }

    std::vector<std::string> analytics() const {
        std::vector<std::string> names;
        for (const json& e : platform::read_json_lines(data() / "analytics.jsonl"))
            if (e.contains("name")) names.push_back(e["name"].get<std::string>());
        return names;
    }

    TempDir dir_{"startup-scenario"};
    HttpServer server_;
};

TEST_F(Startup, ANewPlayerOnlineGoesToTheTutorialWithTheDefaults) {
    const json d = play({});
    EXPECT_EQ(d["room"], "room_study");
    EXPECT_EQ(d["progress"]["gold"], 0);
    EXPECT_EQ(d["progress"]["entered_menu"], 0);
    EXPECT_EQ(d["progress"]["EnterGame"], 1);
    const json* gp = instance(d, "obj_GP");
    ASSERT_NE(gp, nullptr);
    EXPECT_EQ((*gp)["claud_data_prog"], 1);          // the slot was read and was empty
    EXPECT_EQ((*gp)["uploads_allowed"], true);       // so the first save fills it
    EXPECT_EQ(engine::read_file(data() / "uniqueID.bin").value_or(""), "g1234567890");
    EXPECT_FALSE(engine::fs::exists(data() / shell::kProgressFile));   // nothing changed, nothing written
}

TEST_F(Startup, ANewPlayerOfflineIsAskedAndGoesOnWithoutTheCloud) {
    // Nothing but the logo and the dialog until the player answers.
    json d = play({"--offline"}, 300);
    EXPECT_EQ(d["room"], "room_start");
    ASSERT_NE(instance(d, "obj_no_internet"), nullptr);
    EXPECT_EQ((*instance(d, "obj_no_internet"))["cloud_off"], 0);
    EXPECT_EQ(d["progress"]["gold"], 0);   // the defaults, already during the logo

    std::ofstream(dir_ / "go_on.txt") << "200 tap obj_btn_continue_load\n";
    d = play({"--offline", "--input", (dir_ / "go_on.txt").string()}, 260);
    EXPECT_EQ(d["room"], "room_study");
    EXPECT_EQ((*instance(d, "obj_GP"))["use_cloud_saving"], 0);
    const auto events = analytics();
    EXPECT_NE(std::find(events.begin(), events.end(), "Refuse GooglePlay"), events.end());
}

TEST_F(Startup, AReturningPlayerGetsTheNewerCopyAndTheServicesStart) {
    struct Case {
        const char* what;
        double cloud_stamp;   // 0: an empty slot
        double gold;
    } cases[] = {
        {"newer cloud", kLocalStamp + 1, 22},
        {"older cloud", kLocalStamp - 1, 11},
        {"empty slot", 0, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::fs::remove_all(dir_.path() / "data");
        engine::fs::remove_all(dir_.path() / "cloud");
        returning_player();
        if (c.cloud_stamp > 0) cloud_copy(c.cloud_stamp);
        const json d = play({"--set", "stars_earned=7"});
        EXPECT_EQ(d["room"], "room_main_menu");
        EXPECT_EQ(d["progress"]["gold"], c.gold);
        EXPECT_EQ(d["progress"]["stars_earned"], 7);   // --set acts on the chosen copy
        EXPECT_NE(instance(d, "obj_whats_new"), nullptr);   // a player from an earlier version: what's new
        // The services controller came with the menu and cached the catalogue from the host.
        ASSERT_NE(instance(d, "obj_services"), nullptr);
        EXPECT_EQ(engine::read_file(data() / meta::kStoreCacheFile),
                  engine::read_file(engine::builtin_data_path(meta::kStoreDefaultFile)));
    }
    EXPECT_EQ(server_.requests().size(), 3u);
}

TEST_F(Startup, DevicesThatKeepToTheirOwnCopyEnterRightAfterTheLogo) {
    for (const char* device : {"--manufacturer HUAWEI", "--os windows"}) {
        SCOPED_TRACE(device);
        engine::fs::remove_all(dir_.path() / "data");
        returning_player();
        cloud_copy(kLocalStamp + 1);   // newer, and never looked at
        const json d = play({device}, 140);
        EXPECT_EQ(d["room"], "room_main_menu");
        EXPECT_EQ(d["progress"]["gold"], 11);
        EXPECT_EQ(d["progress"]["EnterGame"], 0);   // straight in, not counted as an entry
        EXPECT_EQ((*instance(d, "obj_GP"))["claud_data_prog"], 0);
    }
    // The developers' build plays under its own name.
    const json d = play({"--os windows"}, 140);
    EXPECT_EQ(d["progress"]["PlayerName"], "WiUser");
}

TEST_F(Startup, HostileFilesNeitherCrashNorCostTheRichCopies) {
    const std::string nested = std::string(70000, '[') + std::string(70000, ']');
    auto store_rows = [](const json& d) {
        int n = 0;
        for (const json& i : d["instances"]) n += i["type"] == "obj_store_row";
        return n;
    };
    meta::sdat = json();
    meta::load_store_json();   // no cache here: the built-in catalogue
    const int built_in_skins = int(meta::sdat["Skin"].size());
    meta::sdat = json();

    struct Case {
        const char* what;
        std::function<void()> prepare;
        double gold;   // of the copy that must stay live
        std::function<void()> still_there;
    } cases[] = {
        {"the save a folder, the statistics failing, the catalogue nested 70 000 deep",
         [&] {
             engine::fs::create_directories(data() / shell::kProgressFile / "inside");
             engine::fs::create_symlink("/proc/self/mem", data() / "sts.mp");
             std::ofstream(data() / meta::kStoreCacheFile) << R"({"Skin": [)" << nested << "]}";
             cloud_copy(kLocalStamp + 1);
         },
         22,
         [&] {
             EXPECT_TRUE(engine::fs::exists(data() / (std::string(shell::kProgressFile) + ".unreadable-1") / "inside"));
             EXPECT_TRUE(engine::fs::is_symlink(data() / "sts.mp.unreadable-1"));
         }},
        {"the cloud slot failing, the catalogue empty",
         [&] {
             returning_player();
             engine::fs::create_directories(cloud());
             engine::fs::create_symlink("/proc/self/mem", cloud() / "global_gameprogress.txt");
             std::ofstream(data() / meta::kStoreCacheFile) << "{}";
         },
         11, [&] { EXPECT_TRUE(engine::fs::is_symlink(cloud() / "global_gameprogress.txt")); }},
        {"the cloud copy nested 70 000 deep",
         [&] {
             returning_player();
             engine::fs::create_directories(cloud());
             std::ofstream(cloud() / "global_gameprogress.txt") << "{\"gold\": " << nested << "}";
         },
         11, [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::fs::remove_all(data());
        engine::fs::remove_all(cloud());
        engine::fs::create_directories(data());
        c.prepare();
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE("run " + std::to_string(run));
            const json online = play({"--room", "room_store", "--set", "v_28=1"});   // no what's-new panel over it
            EXPECT_EQ(online["room"], "room_store");
            EXPECT_EQ(online["progress"]["gold"], c.gold);
            EXPECT_EQ(store_rows(online), built_in_skins);
            c.still_there();
        }
        // The rich cloud copy (when there is one to read) is whole.
        if (c.gold == 22) {
            const json cloud_now = json::parse(engine::read_file(cloud() / "global_gameprogress.txt").value_or(""), nullptr, false);
            EXPECT_EQ(cloud_now.value("gold", -1), 22);
        }
    }
}

TEST_F(Startup, ASetThatIsNotAFiniteNumberForANumericKeyIsABadFlag) {
    for (const char* value : {"nan", "inf", "-inf", "0x10", "1e999"}) {
        SCOPED_TRACE(value);
        const std::string cmd = std::string(COINSHELF_BIN) + " --headless --quiet --frames 1 --data-dir " +
                                data().string() + " --set gold=" + value + " 2>/dev/null";
        const int status = std::system(cmd.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 2);
    }
    EXPECT_FALSE(engine::fs::exists(data() / shell::kProgressFile));
    // A text key takes any text.
    const json d = play({"--games-services", "off", "--set", "PlayerName=nan"}, 200);
    EXPECT_EQ(d["progress"]["PlayerName"], "nan");
}

}  // namespace
