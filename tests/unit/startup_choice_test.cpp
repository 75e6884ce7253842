// Start-up: which copy of the progress becomes live, which room the game
// enters and whether the cloud slot may be overwritten afterwards, for every
// kind of cloud answer and device, with the real start-up room, the
// games-services stand-in and its delays.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/game.h"
#include "engine/settings.h"
#include "engine/storage.h"
#include "platform/services/local_services.h"
#include "shell/globals.h"
#include "shell/no_internet.h"
#include "shell/progress.h"
#include "shell/startup.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using shell::G;
using shell::gameProgress;
using testing_support::LogCapture;
using testing_support::TempDir;

enum class Local { None, Menu, Saved };   // no file; reached the menu but never saved (grade 2); grade 3
enum class Cloud { Newer, Older, Tie, Failure, Empty, Garbage, OtherSlot, Silent, Late };
enum class Device { Phone, NoServices, Windows, Huawei, Offline };
enum class Live { Local, Cloud, Defaults };

constexpr double kLocalStamp = 45100;

struct StartupRun {
    std::string room;                 // where the game went from room_start ("" still there)
    int left_at = -1;                 // frame of that change
    double gold = -1;                 // the marker of the live copy
    int enter_game = -1;
    int use_cloud_saving = -1;
    bool uploads = false;             // a save after start-up asks for an upload
    double gold_after_late = -1;      // the live map once a late answer had time to arrive
    std::string room_after_late;
    bool refused = false;             // "Refuse GooglePlay" was sent
};

class StartupChoice : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir_ = engine::data_dir();
        engine::load_settings_file(engine::builtin_data_path("settings.json").string());
        fresh_device();
    }
    void TearDown() override {
        shell::set_cloud_upload({});
        engine::set_data_dir(old_dir_);
    }

    // A device that never ran the game: empty data and cloud folders.
    void fresh_device() {
        dir_ = std::make_unique<TempDir>("startup");
        engine::set_data_dir(dir_->path());
        shell::reset_globals();
        gameProgress.clear();
    }

    engine::fs::path cloud_dir() const { return *dir_ / "cloud"; }

    void boot(engine::Game& g, platform::ServicesConfig cfg) {
        cfg.clock_start = 45200.5;
        cfg.cloud_dir = cloud_dir();
        g.set_services(platform::make_local_services(cfg, g.async()));
        g.defer_launch_overrides = true;
        engine::declare_all_rooms(g);
        g.start("room_start");
    }

    void write_local(Local local) {
        if (local == Local::None) return;
        json map = {{"gold", 11}, {"entered_menu", 1}, {"PlayerName", "Kept"}};
        if (local == Local::Saved) map["time_stamp"] = kLocalStamp;
        ASSERT_TRUE(engine::write_protected_map(engine::data_path(shell::kProgressFile), map));
    }

    void write_cloud(const std::string& text) {
        engine::fs::create_directories(cloud_dir());
        std::ofstream(cloud_dir() / "global_gameprogress.txt") << text;
    }

    static std::string cloud_copy(double stamp) {
        return json{{"gold", 22}, {"entered_menu", 1}, {"time_stamp", stamp}}.dump();
    }

    StartupRun run(Local local, Cloud cloud, Device device) {
        write_local(local);
        switch (cloud) {
            case Cloud::Newer: case Cloud::Late: write_cloud(cloud_copy(kLocalStamp + 5)); break;
            case Cloud::Older: write_cloud(cloud_copy(kLocalStamp - 5)); break;
            case Cloud::Tie: write_cloud(cloud_copy(kLocalStamp)); break;
            case Cloud::Garbage: write_cloud("<html>busy</html>"); break;
            case Cloud::Failure: case Cloud::Silent: case Cloud::OtherSlot: write_cloud(cloud_copy(kLocalStamp + 5)); break;
            case Cloud::Empty: break;
        }

        platform::ServicesConfig cfg;
        if (cloud == Cloud::Failure) cfg.cloud_status = -1;
        if (cloud == Cloud::Silent || cloud == Cloud::OtherSlot) cfg.cloud_status.reset();
        if (cloud == Cloud::Late) cfg.cloud_delay_frames = 900;
        if (device == Device::NoServices) cfg.games_mode = "off";
        if (device == Device::Windows) cfg.device.os = "windows";
        if (device == Device::Huawei) cfg.device.manufacturer = "HUAWEI";
        if (device == Device::Offline) cfg.device.network = false;

        engine::Game g(nullptr);
        boot(g, cfg);

        StartupRun out;
        bool pressed = false;
        for (int f = 0; f < 1300; ++f) {
            if (cloud == Cloud::OtherSlot && g.frame() == 140)
                g.async().post({engine::AsyncKind::Cloud,
                                {{"id", 999}, {"status", 0}, {"description", "another_slot"}, {"resultString", ""}}});
            if (!pressed)
                if (auto* go_on = g.room().first<shell::obj_btn_continue_load>()) pressed = go_on->press();
            g.run_frame();
            if (out.room.empty() && g.room().name() != "room_start") {
                out.room = g.room().name();
                out.left_at = g.frame();
                out.gold = gameProgress.num("gold", -1);
                out.enter_game = int(gameProgress.num("EnterGame", -1));
                out.use_cloud_saving = G().use_cloud_saving;
                if (cloud != Cloud::Late) break;
            }
        }
        if (out.room.empty()) return out;
        out.gold_after_late = gameProgress.num("gold", -1);
        out.room_after_late = g.room().name();

        shell::obj_GP* gp = shell::GP();
        EXPECT_NE(gp, nullptr);
        const int before = gp ? gp->cloud_uploads : 0;
        gameProgress.set("gold", 500);
        shell::saveSettings();
        out.uploads = gp && gp->cloud_uploads > before;
        for (const json& e : g.services().analytics->sent())
            if (e.dump().find("Refuse GooglePlay") != std::string::npos) out.refused = true;
        return out;
    }

    std::unique_ptr<TempDir> dir_;
    engine::fs::path old_dir_;
    LogCapture log_;
};

const char* name_of(Live l) { return l == Live::Local ? "local" : l == Live::Cloud ? "cloud" : "defaults"; }

TEST_F(StartupChoice, EachCloudAnswerAndDeviceGivesItsLiveCopyRoomAndUploadRule) {
    struct Case {
        const char* what;
        Local local;
        Cloud cloud;
        Device device;
        Live live;
        const char* room;
        bool uploads;
        int use_cloud_saving;
    } cases[] = {
        {"newer cloud wins", Local::Saved, Cloud::Newer, Device::Phone, Live::Cloud, "room_main_menu", true, 1},
        {"older cloud loses", Local::Saved, Cloud::Older, Device::Phone, Live::Local, "room_main_menu", true, 1},
        {"a tie keeps the device's copy", Local::Saved, Cloud::Tie, Device::Phone, Live::Local, "room_main_menu", true, 1},
        {"complete cloud beats an unsaved local", Local::Menu, Cloud::Older, Device::Phone, Live::Cloud, "room_main_menu", true, 1},
        {"failed read: local, never overwrite", Local::Saved, Cloud::Failure, Device::Phone, Live::Local, "room_main_menu", false, 1},
        {"empty slot is not a failure", Local::Saved, Cloud::Empty, Device::Phone, Live::Local, "room_main_menu", true, 1},
        {"unreadable slot text is overwritten", Local::Saved, Cloud::Garbage, Device::Phone, Live::Local, "room_main_menu", true, 1},
        {"only another slot answered", Local::Saved, Cloud::OtherSlot, Device::Phone, Live::Local, "room_main_menu", false, 1},
        {"no answer within the bound", Local::Saved, Cloud::Silent, Device::Phone, Live::Local, "room_main_menu", false, 1},
        {"late answer changes nothing", Local::Saved, Cloud::Late, Device::Phone, Live::Local, "room_main_menu", false, 1},
        {"new player, cloud copy", Local::None, Cloud::Newer, Device::Phone, Live::Cloud, "room_main_menu", true, 1},
        {"new player, empty slot", Local::None, Cloud::Empty, Device::Phone, Live::Defaults, "room_study", true, 1},
        {"new player, failed read", Local::None, Cloud::Failure, Device::Phone, Live::Defaults, "room_study", false, 1},
        {"no games services", Local::Saved, Cloud::Newer, Device::NoServices, Live::Local, "room_main_menu", false, 0},
        {"developers' build", Local::Saved, Cloud::Newer, Device::Windows, Live::Local, "room_main_menu", false, 1},
        {"HUAWEI", Local::Saved, Cloud::Newer, Device::Huawei, Live::Local, "room_main_menu", false, 1},
        {"offline, continue", Local::Saved, Cloud::Newer, Device::Offline, Live::Local, "room_main_menu", false, 0},
        {"offline new player, continue", Local::None, Cloud::Empty, Device::Offline, Live::Defaults, "room_study", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fresh_device();

        const StartupRun r = run(c.local, c.cloud, c.device);
        const double gold = c.live == Live::Local ? 11 : c.live == Live::Cloud ? 22 : 0;
        EXPECT_EQ(r.room, c.room);
        EXPECT_EQ(r.gold, gold) << "expected the " << name_of(c.live) << " copy";
        EXPECT_EQ(r.uploads, c.uploads);
        EXPECT_EQ(r.use_cloud_saving, c.use_cloud_saving);
        // enter_game counts the entry; the direct paths (no services, Windows, HUAWEI) do not.
        const bool direct = c.device == Device::NoServices || c.device == Device::Windows || c.device == Device::Huawei;
        EXPECT_EQ(r.enter_game, direct ? 0 : 1);
        EXPECT_EQ(r.refused, c.device == Device::Offline);
        if (c.cloud == Cloud::Late) {
            EXPECT_EQ(r.gold_after_late, gold);
            EXPECT_EQ(r.room_after_late, c.room);
        }
    }
}

TEST_F(StartupChoice, WaitsEndOnTimeAfterTheLogo) {
    // Signed in: the launch sign-in answers 30 frames after the first frame
    // (frame 31) and starts the read, answered 20 frames later; the game is
    // entered 120 frames after that. With no answer at all the bound of 600
    // frames runs from the end of the logo (frame 132).
    struct Case {
        Cloud cloud;
        int left_at;
    } cases[] = {{Cloud::Newer, 51 + shell::kEnterWaitFrames}, {Cloud::Silent, 132 + 600 + shell::kEnterWaitFrames}};
    for (const Case& c : cases) {
        fresh_device();
        EXPECT_EQ(run(Local::Saved, c.cloud, Device::Phone).left_at, c.left_at);
    }
}

TEST_F(StartupChoice, ALateSignInNamesThePlayerButLeavesTheRunAlone) {
    write_local(Local::Saved);
    platform::ServicesConfig cfg;
    cfg.login_delay_frames = 200;   // after the logo: the game goes on without the cloud
    cfg.player_id = "g42";
    engine::Game g(nullptr);
    boot(g, cfg);
    for (int f = 0; f < 300; ++f) g.run_frame();

    EXPECT_EQ(g.room().name(), "room_main_menu");
    EXPECT_EQ(G().use_cloud_saving, 0);
    EXPECT_EQ(G().PlayerName, "Player");
    EXPECT_EQ(G().PlayerID, "g42");
    EXPECT_EQ(engine::read_text(shell::kUniqueIdFile).value_or(""), "g42");
    EXPECT_EQ(gameProgress.text("PlayerName"), "Kept");   // the map was chosen before the name came
    EXPECT_EQ(shell::GP()->copies.claud_data_prog, 0);    // and no cloud read followed
}

TEST_F(StartupChoice, AFailedSignInAsksThePlayerAndNamesNobody) {
    platform::ServicesConfig cfg;
    cfg.sign_in_fails = true;
    cfg.login_delay_frames = 10;
    {
        // Signed out at launch: no answer before the logo ends, so the game
        // goes on without the cloud and never asks.
        cfg.games_mode = "signed-out";
        engine::Game g(nullptr);
        boot(g, cfg);
        for (int f = 0; f < 200; ++f) g.run_frame();
        EXPECT_EQ(g.room().name(), "room_study");
        EXPECT_FALSE(engine::file_exists(shell::kUniqueIdFile));
    }
    fresh_device();
    {
        // Signed in at launch, the sign-in after the logo fails: the dialog
        // says so and waits, however long the player takes.
        cfg.games_mode = "signed-in";
        engine::Game g(nullptr);
        boot(g, cfg);
        for (int f = 0; f < 1500; ++f) g.run_frame();
        EXPECT_EQ(g.room().name(), "room_start");
        auto* dialog = g.room().first<shell::obj_no_internet>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->cloud_off, 1);
        EXPECT_EQ(G().PlayerName, "Player");   // from the launch sign-in, never "Not logged in"

        // A tap outside goes on 10 frames later.
        dialog->user_event(1);
        for (int f = 0; f < 11; ++f) g.run_frame();
        EXPECT_EQ(g.room().name(), "room_study");
        EXPECT_EQ(G().use_cloud_saving, 0);
    }
}

TEST_F(StartupChoice, AFreshDeviceThatMissedTheCloudNeverReplacesTheCloudCopy) {
    // The player's progress lives in the cloud. A new install misses it on
    // its first run, starts from the defaults and saves them (newer than the
    // cloud copy); the next run reads the cloud and must take the cloud copy.
    struct Way {
        const char* what;
        std::function<void(platform::ServicesConfig&)> miss;
    } ways[] = {
        {"the read fails", [](platform::ServicesConfig& c) { c.cloud_status = -1; }},
        {"the read is never answered", [](platform::ServicesConfig& c) { c.cloud_status.reset(); }},
        {"no login answer", [](platform::ServicesConfig& c) { c.login_delay_frames.reset(); }},
        {"offline, continue", [](platform::ServicesConfig& c) { c.device.network = false; }},
        {"games services off", [](platform::ServicesConfig& c) { c.games_mode = "off"; }},
        {"the sign-in fails, continue", [](platform::ServicesConfig& c) {
             c.sign_in_fails = true;
             c.cloud_delay_frames = 5000;   // the launch sign-in's read is still on its way
         }},
    };
    const std::string rich = json{{"gold", 500}, {"coinsRecord", 25}, {"entered_menu", 1}, {"time_stamp", 45000}}.dump();
    auto start = [&](platform::ServicesConfig cfg) {
        auto g = std::make_unique<engine::Game>(nullptr);
        boot(*g, cfg);
        for (int f = 0; f < 1500 && g->room().name() == "room_start"; ++f) {
            if (auto* go_on = g->room().first<shell::obj_btn_continue_load>()) go_on->press();
            g->run_frame();
        }
        EXPECT_NE(g->room().name(), "room_start");
        return g;
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        fresh_device();
        write_cloud(rich);
        {
            platform::ServicesConfig cfg;
            way.miss(cfg);
            auto g = start(cfg);
            EXPECT_EQ(gameProgress.num("gold", -1), 0);
            EXPECT_EQ(gameProgress.get(shell::kUnmetCloudKey), 1);
            // The menu saves the fresh start.
            gameProgress.set("entered_menu", 1);
            shell::saveSettings();
            ASSERT_GT(gameProgress.num("time_stamp"), 45000);
        }
        {
            auto g = start(platform::ServicesConfig{});
            EXPECT_EQ(gameProgress.num("gold", -1), 500);
            EXPECT_EQ(gameProgress.num("coinsRecord", -1), 25);
            EXPECT_FALSE(gameProgress.has(shell::kUnmetCloudKey));
            gameProgress.set("gold", 501);
            shell::saveSettings();
        }
        // The cloud copy went through both runs whole (and took the second run's save).
        std::ifstream in(cloud_dir() / "global_gameprogress.txt");
        const json cloud = json::parse(in, nullptr, false);
        ASSERT_TRUE(cloud.is_object());
        EXPECT_EQ(cloud.value("gold", -1), 501);
        EXPECT_EQ(cloud.value("coinsRecord", -1), 25);
    }
}

TEST_F(StartupChoice, ACopyThatHasMetTheCloudKeepsTheNewerStampRule) {
    // Saved on this device after a good read: the newer local copy still wins.
    write_cloud(json{{"gold", 500}, {"entered_menu", 1}, {"time_stamp", 45000}}.dump());
    ASSERT_TRUE(engine::write_protected_map(engine::data_path(shell::kProgressFile),
                                            {{"gold", 7}, {"entered_menu", 1}, {"time_stamp", 45100}}));
    engine::Game g(nullptr);
    boot(g, platform::ServicesConfig{});
    for (int f = 0; f < 400 && g.room().name() == "room_start"; ++f) g.run_frame();
    EXPECT_EQ(gameProgress.num("gold", -1), 7);
}

}  // namespace
