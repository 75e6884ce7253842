// The services controller: what its creation does to the progress (opened
// stages, the what's-new mark, the mode key), the store's free offers of its
// custom event 4, and the remote configuration's answer.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/game.h"
#include "engine/settings.h"
#include "engine/storage.h"
#include "platform/services/local_services.h"
#include "shell/globals.h"
#include "shell/obj_services.h"
#include "shell/progress.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "well/lose_flow.h"

namespace {

using nlohmann::json;
using shell::G;
using shell::gameProgress;
using testing_support::LogCapture;
using testing_support::TempDir;

// Creates the services controller over local services in a temporary data directory, then reads
// its effects back from the shared progress map, the globals, the saved progress file and the
// captured log. Progress has to be prepared before start(), because the controller acts on it
// while it is being created. The reward tests then set current_reward and fire user event 4, while
// the remote configuration tests run frames until the delayed answer has had time to arrive.
// Settings, globals and progress belong to the process, so SetUp resets them before a test.
constexpr double kNow = 45000.5;

class ServicesController : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir_ = engine::data_dir();
        engine::set_data_dir(dir_.path());
        // Settings are shared by the whole process; this copy is what TearDown puts back after the
        // host is overwritten.
        saved_settings_ = engine::settings();
        engine::settings()["catalogue_host"] = "bad host";   // no request leaves the test
        shell::reset_globals();
        gameProgress.clear();
        shell::loadSettings({});
    }
    void TearDown() override {
        engine::settings() = saved_settings_;
        engine::set_data_dir(old_dir_);
    }

    shell::obj_services& start(const std::string& os = "android") {
        platform::ServicesConfig cfg;
        cfg.clock_start = kNow;
        cfg.device.os = os;
        // The tests that wait for the remote answer run 10 frames, so a delay of 5 leaves room for
        // it to arrive.
        cfg.remote_config_delay_frames = 5;
        g_.set_services(platform::make_local_services(cfg, g_.async()));
        engine::RoomDef d;
        d.name = "menu";
        g_.add_room(d);
        g_.start("menu");
        return shell::ensure_services();
    }

    // A missing file reads as an empty object, so contains() and value() work even when nothing
    // was saved.
    static json saved() { return shell::read_progress_file().value_or(json::object()); }

    TempDir dir_{"services"};
    json saved_settings_;
    engine::fs::path old_dir_;
    LogCapture log_;
    engine::Game g_{nullptr};
};

TEST_F(ServicesController, PassedLevelsOpenTheirStagesOnlyAboveEachNine) {
    // Stage s opens once more than 9 * (s - 1) levels are passed: 28 is above 9, 18 and 27, so
    // stages 2, 3 and 4 open, while exactly 9 opens none.
    struct Case {
        int passed;
        std::vector<int> open;   // stages marked done
    } cases[] = {{9, {}}, {10, {2}}, {28, {2, 3, 4}}, {46, {2, 3, 4, 5, 6}}};
    for (const Case& c : cases) {
        gameProgress.clear();
        shell::loadSettings({});
        for (int n = 1; n <= c.passed; ++n) gameProgress.set("Room_" + std::to_string(n), 1);
        // Partial progress on stage 2 shows both outcomes: it stays 40 while the stage is closed
        // and becomes -2 when it opens.
        gameProgress.set("openStage2_progress", 40);
        {
            // A fresh game per case makes ensure_services() create the controller again; the
            // progress map outlives the game and is checked after it is gone.
            engine::Game g(nullptr);
            engine::RoomDef d;
            d.name = "menu";
            g.add_room(d);
            g.start("menu");
            shell::ensure_services();
        }
        for (int stage = 2; stage <= 6; ++stage) {
            const bool open = std::find(c.open.begin(), c.open.end(), stage) != c.open.end();
            const double before = stage == 2 ? 40 : 0;
            EXPECT_EQ(gameProgress.num("openStage" + std::to_string(stage) + "_progress"), open ? -2 : before)
                << c.passed << " passed, stage " << stage;
        }
    }
    EXPECT_FALSE(saved().contains("openStage2_progress"));   // nothing is saved here
}

TEST_F(ServicesController, ANewPlayerNeverGetsThisVersionsWhatsNew) {
    gameProgress.set("firstEnterMenu", 0);
    start();
    EXPECT_EQ(gameProgress.num("v_28"), 1);
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(gameProgress.num("game_mod", -1), 0);   // the mode key appears with the controller
    // A second call must hand back the existing controller instead of adding another one to the
    // room.
    EXPECT_EQ(&shell::ensure_services(), g_.room().first<shell::obj_services>());
    EXPECT_EQ(g_.room().count<shell::obj_services>(), 1);
}

TEST_F(ServicesController, AReturningPlayerIsDueTheWhatsNewPanel) {
    gameProgress.set("firstEnterMenu", 1);
    gameProgress.set("game_mod", 2);
    start();
    EXPECT_EQ(gameProgress.num("game_mod"), 2);
    // Whether the panel object is registered depends on what is linked into the test program, so
    // without it the log line is the evidence.
    if (engine::TypeRegistry::get().find("obj_whats_new")) {
        EXPECT_NE(g_.room().first_named("obj_whats_new"), nullptr);   // it marks the version seen itself
    } else {
        EXPECT_EQ(gameProgress.num("v_28"), 0);
        EXPECT_TRUE(log_.has("what's-new panel is due"));
    }
}

TEST_F(ServicesController, TheStoresFreeRowsCoolDownForFiveMinutesAndSave) {
    shell::obj_services& s = start();
    struct Case {
        int code;
        const char* key;
        // Only code 4 raises the shared counter: codes 5 and 6 leave it at 1, and the second 4
        // brings it to 2.
        double counter;
        const char* event;
    } cases[] = {{4, "store_ads_bonus0", 1, "skin_for_ads"},
                 {5, "store_ads_bonus1", 1, "token_for_ads"},
                 {6, "store_ads_bonus2", 1, "gold_for_ads"},
                 {4, "store_ads_bonus0", 2, "skin_for_ads"}};
    for (const Case& c : cases) {
        G().reward_for_ads = 0;
        s.current_reward = c.code;
        s.user_event(4);
        const double until = gameProgress.num(c.key);
        // Date-times count days, so the difference times 24 * 60 is in minutes.
        EXPECT_NEAR((until - shell::current_datetime()) * 24 * 60, 5, 1e-6) << c.code;
        EXPECT_EQ(gameProgress.num("store_ads_counter"), c.counter) << c.code;
        EXPECT_EQ(G().reward_for_ads, 1);
        EXPECT_EQ(saved().value(c.key, 0.0), until);
        EXPECT_EQ(g_.services().analytics->sent().back()["params"], json({{c.event, ""}}));
    }
}

TEST_F(ServicesController, OffersOfLaterModesRunTheirRegisteredGrantThenSave) {
    shell::obj_services& s = start();
    shell::set_free_offer_grant(9, {});   // the well's own grant is put back at the end
    s.current_reward = 9;
    s.user_event(4);
    EXPECT_TRUE(log_.has("free offer 9 has no grant"));

    int granted = 0;
    shell::set_free_offer_grant(9, [&] {
        ++granted;
        gameProgress.set("gold", 3);
    });
    s.user_event(4);
    // Grants are kept outside this test's game, and the lambda refers to the local counter, so it
    // must be replaced before the test returns.
    shell::set_free_offer_grant(9, well::grant_well_try);
    EXPECT_EQ(granted, 1);
    // Finding the gold in the file proves that the save comes after the grant.
    EXPECT_EQ(saved().value("gold", 0), 3);

    s.current_reward = 11;   // the bonus well: the next well run pays
    s.user_event(4);
    EXPECT_EQ(G().remoute_well_type, 1);
}

TEST_F(ServicesController, TheRemoteWellTypeIsTakenWhenTheFetchSucceeds) {
    // The temporary stream closes at the end of this statement, so the file is complete before
    // start() builds the services.
    std::ofstream(dir_ / "remote_config.json") << R"({"well_type": 1})";
    start();
    for (int f = 0; f < 10; ++f) g_.run_frame();
    EXPECT_EQ(G().remoute_well_type, 1);
    EXPECT_TRUE(log_.has("remote_well_type = 1"));
}

TEST_F(ServicesController, TheDevelopersBuildPlaysUnderItsOwnNameWithoutRemoteConfiguration) {
    std::ofstream(dir_ / "remote_config.json") << R"({"well_type": 1})";
    // The same file that yields 1 on the default system must leave the well type at 0 here.
    start("windows");
    for (int f = 0; f < 10; ++f) g_.run_frame();
    EXPECT_EQ(gameProgress.text("PlayerName"), "WiUser");
    EXPECT_EQ(G().remoute_well_type, 0);
}

}  // namespace
