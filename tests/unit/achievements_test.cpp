// The achievement table built from its data, progress through ach_complete,
// and the banner that completes a record once it has slid in.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/game.h"
#include "engine/settings.h"
#include "engine/storage.h"
#include "meta/achievements.h"
#include "meta/obj_notificator.h"
#include "platform/services/json_lines.h"
#include "platform/services/local_services.h"
#include "shell/globals.h"
#include "shell/progress.h"
#include "shell/texts.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using meta::ach_struct;
using meta::obj_notificator;
using nlohmann::json;
using shell::G;
using shell::gameProgress;
using testing_support::LogCapture;
using testing_support::TempDir;

// Banner places are measured from this width: they start at 1152 + 800 = 1952 and come to rest at
// 1152 - 235 = 917.
constexpr int kRoomWidth = 1152;

class AchievementsTest : public ::testing::Test {
protected:
    // Order matters: the data folder is switched before anything is read or saved there, and the
    // language is set before ach_init, because the table's texts are composed while it is built.
    void SetUp() override {
        old_dir_ = engine::data_dir();
        engine::set_data_dir(dir_.path());
        engine::load_settings_file(engine::builtin_data_path("settings.json").string());
        platform::ServicesConfig cfg;
        cfg.clock_start = 45000.5;
        g_.set_services(platform::make_local_services(cfg, g_.async()));
        // One menu and two play rooms, since the mode event takes its name from the room a banner
        // arrives in.
        for (const char* name : {"room_main_menu", "room_play", "room_arkade_stage"}) {
            engine::RoomDef d;
            d.name = name;
            d.width = kRoomWidth;
            g_.add_room(d);
        }
        shell::reset_globals();
        gameProgress.clear();
        shell::scr_local_init();
        shell::set_language_from_region("US");
        meta::ach_init();
        shell::loadSettings({});
    }
    void TearDown() override { engine::set_data_dir(old_dir_); }

    // The first call starts the game without running a frame, so frame counts taken after it begin
    // at 0. A later call needs one frame for the room change to happen.
    void enter(const std::string& room) {
        if (!g_.has_current_room()) g_.start(room);
        else {
            g_.goto_room(room);
            g_.run_frame();
        }
    }
    std::vector<obj_notificator*> banners() { return g_.room().all<obj_notificator>(); }
    // -99 stands for a missing key, so it can't be mistaken for 0, -1 or -2, which are real
    // states.
    double progress(const std::string& id) { return gameProgress.num(id + "_progress", -99); }
    // Reads the file and not the map in memory, which tells a saved change from an unsaved one. A
    // missing file or key gives null.
    json saved(const std::string& key) { return shell::read_progress_file().value_or(json::object()).value(key, json()); }
    const std::vector<json>& events() { return g_.services().analytics->sent(); }
    // Frames run until pred holds (at most limit).
    int frames_until(const std::function<bool()>& pred, int limit = 1000) {
        // The condition is tested before the first frame, so 0 means it already held. Running out
        // returns limit without failing, so callers check the state or the count afterwards.
        int n = 0;
        while (!pred() && n < limit) {
            g_.run_frame();
            ++n;
        }
        return n;
    }

    // Destruction runs upwards: the game goes first, then the log capture, and the folder last.
    TempDir dir_{"achievements"};
    engine::fs::path old_dir_;
    LogCapture log_;
    engine::Game g_{nullptr};
};

// ---------------------------------------------------------------- the table

TEST_F(AchievementsTest, TheTableHoldsTheRecordsWithTheirTextsParentsAndRewards) {
    ASSERT_EQ(ach_struct.size(), 75u);
    struct Row {
        int index;
        const char* achiv;
        int reward;
        int parent;
        const char* goal;
        const char* unlocked;
    } rows[] = {
        {0, "show_unlock_rating", 0, -1, "Complete 2nd level of arcade mode", "Rating unlocked"},
        {2, "show_unlock_achiev", 18, -1, "Complete 1st level of arcade mode", "Achievements unlocked"},
        {4, "show_unlock_battle", 18, 64, "Complete the levels of arcade mode: 12", "Online mode is unlocked"},
        {17, "Rib_5", 73, 16, "Place coin vertical 5 times", "Coin stands vertical 5 times"},
        {36, "Tower_45coins", 105, 35, "Build stack of 45 coins", "Tower of 45 coins"},
        {37, "Tower_50coins", 106, 36, "Build tower of 50 coins", "Tower of 50 coins"},
        {40, "Tower_53coins", 106, 39, "Build tower of 53 coins", "Tower of 53 coins"},
        {58, "openStage2", 1, -1, "Build stack of 8 coins", "Stage 2 unlocked"},
        {62, "openStage6", 1, 61, "Win multiplayer game 10 times", "Stage 6 unlocked"},
        {64, "show_unlock_classic", 18, 63, "Complete the levels of arcade mode: 6", "Classic mode is unlocked"},
        {65, "perfect_5_coins", 0, -1, "Make 5 perfect throws", "Done 5 perfect throws"},
        {74, "well_1000_targets", 0, 73, "Complete 1000 shelves in endless mode",
         "Completed 1000 shelves in endless mode"},
    };
    // The data names a parent by identifier; the table holds its index, with -1 for none, so
    // record 17 (Rib_5) follows 16.
    for (const auto& r : rows) {
        const auto& rec = ach_struct[r.index];
        EXPECT_EQ(rec.achiv, r.achiv) << r.index;
        EXPECT_EQ(rec.achiv_reward, r.reward) << r.index;
        EXPECT_EQ(rec.parents, r.parent) << r.index;
        EXPECT_EQ(rec.achiv_goal, r.goal) << r.index;
        EXPECT_EQ(rec.achiv_unlocked, r.unlocked) << r.index;
    }
    // Games-service codes: records 3 and 5 to 57, from the build's settings.
    for (int i = 0; i < 75; ++i) {
        const bool carries = i == 3 || (i >= 5 && i <= 57);
        EXPECT_EQ(meta::ach_has_service_code(ach_struct[i]), carries) << i;
        if (carries) {
            const json& codes = engine::settings()["games_services_achievement_codes"];
            EXPECT_EQ(ach_struct[i].achiv_code, codes.value(ach_struct[i].achiv, "?")) << i;
        }
    }
    // Every record's progress is a key of a new player's map.
    for (const auto& rec : ach_struct) EXPECT_EQ(gameProgress.get(rec.achiv + "_progress"), json(0)) << rec.achiv;
    EXPECT_FALSE(log_.has("achievements:"));
}

TEST_F(AchievementsTest, TextsAreComposedInTheRunsLanguage) {
    shell::set_language_from_region("RU");
    // SetUp has already built the table in English, so it is built again after the change of
    // language.
    meta::ach_init();
    EXPECT_EQ(ach_struct[40].achiv_goal, shell::txt("ach_37") + " 53 " + shell::txt("ach_37_1"));
    // Catches the case where both lookups above fall back to English and agree with each other.
    EXPECT_NE(ach_struct[40].achiv_goal, "Build tower of 53 coins");
    EXPECT_EQ(ach_struct[59].achiv_unlocked, shell::txt("stg") + " 3 " + shell::txt("unlocked"));
}

TEST_F(AchievementsTest, ADamagedTableIsLoggedAndKeepsEveryIndexInPlace) {
    // The unnamed stream is closed at the end of the statement, so the file is complete before
    // ach_load reads it.
    std::ofstream(dir_ / "bad.json") << R"([{"achiv": "a", "achiv_reward": "x", "achiv_unlocked": "@no_key"},
        {"achiv_reward": 5}, {"achiv": "c", "parents": "zzz", "achiv_code": "@c"}])";
    meta::ach_load(dir_ / "bad.json");
    ASSERT_EQ(ach_struct.size(), 3u);
    // Each fault falls back on its own: a reward that is no number becomes 0, an unknown text key
    // shows as the key without its @, a record without identifier keeps an empty slot, and an
    // unknown parent becomes -1.
    EXPECT_EQ(ach_struct[0].achiv_reward, 0);
    EXPECT_EQ(ach_struct[0].achiv_unlocked, "no_key");
    EXPECT_EQ(ach_struct[1].achiv, "");
    EXPECT_EQ(ach_struct[2].parents, -1);
    EXPECT_FALSE(meta::ach_has_service_code(ach_struct[2]));
    for (const char* line : {"reward that is not a number", "record 1 has no identifier", "follows unknown \"zzz\"",
                             "no games-service code for \"c\""})
        EXPECT_TRUE(log_.has(line)) << line;

    std::ofstream(dir_ / "notalist.json") << "{}";
    // Loading replaces the three records from before, so data that isn't a list leaves an empty
    // table.
    meta::ach_load(dir_ / "notalist.json");
    EXPECT_TRUE(ach_struct.empty());
    EXPECT_TRUE(log_.has("not a list of records"));
}

TEST(AchievementBannerText, LongTextsBreakAfterTheThirdBlankOrElseTheSecond) {
    // Length is counted in characters, not bytes: the Cyrillic text has three blanks and stays
    // whole at 23 characters, while 28 characters with two blanks break. The blank stays in front
    // of the line break.
    const std::pair<std::string, std::string> cases[] = {
        {"Tower of 50 coins", "Tower of 50 coins"},                             // 17 characters
        {"abcdef ghijk lmnop qrstu vwxyz", "abcdef ghijk lmnop \nqrstu vwxyz"},  // 30, four blanks
        {"abcdefghij klmnopqrst uvwxyz", "abcdefghij klmnopqrst \nuvwxyz"},      // two blanks
        {"abcdefghijklmn opqrstuvwxyz0", "abcdefghijklmn opqrstuvwxyz0"},        // one blank
        {"Башня из двадцати монет", "Башня из двадцати монет"},                  // 23 letters, 42 bytes
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(meta::ach_banner_text(in), out) << in;
}

// ---------------------------------------------------------------- progress and the banner

TEST_F(AchievementsTest, ReachingAGoalRaisesABannerSavesAndTheArrivingBannerMarksTheReward) {
    enter("room_main_menu");
    gameProgress.set("Rib_5_progress", 80);
    // 80 + 20 reaches the goal of 100, which saves and raises the banner at once; the change to -1
    // waits until the banner arrives.
    meta::ach_complete("Rib_5", 20);

    EXPECT_EQ(progress("Rib_5"), 100);
    EXPECT_EQ(saved("Rib_5_progress"), json(100));
    ASSERT_EQ(banners().size(), 1u);
    obj_notificator& b = *banners()[0];
    EXPECT_EQ(b.x, kRoomWidth + 800);
    EXPECT_EQ(b.y, 200);
    EXPECT_EQ(b.depth, -100);
    EXPECT_EQ(b.draw_notification, 1);
    EXPECT_EQ(b.ach_nmb, 17);
    EXPECT_EQ(b.text, "Coin stands vertical \n5 times");   // 28 characters: broken after the third blank
    EXPECT_EQ(G().ach_btn_start_blink, 0);

    // One frame to start, then it slides in 0, 1, 2, ... px a frame.
    const int frames = frames_until([&] { return progress("Rib_5") != 100; });
    // The way from 1952 to 917 is 1035 px = 0 + 1 + ... + 45, which takes 46 frames, and the
    // starting frame makes 47.
    EXPECT_EQ(frames, 47);
    EXPECT_EQ(b.x, kRoomWidth - 235);
    EXPECT_EQ(progress("Rib_5"), -1);   // its reward (key 73) waits
    EXPECT_EQ(G().ach_btn_start_blink, 1);
    EXPECT_EQ(saved("Rib_5_progress"), json(100));   // the banner itself does not save

    ASSERT_EQ(events().size(), 2u);
    EXPECT_EQ(events()[0]["name"], "achievments");
    EXPECT_EQ(events()[0]["params"], json({{"Rib_5", ""}}));
    EXPECT_EQ(events()[1]["name"], "");   // the menu is no play mode
    EXPECT_EQ(events()[1]["params"], json::parse(R"({"progress":{"achivments":"Rib_5"}})"));

    auto posts = platform::read_json_lines(engine::data_path("achievements_posted.jsonl"));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts[0]["code"], "CgkIcoinshelf_Rib_5");
    EXPECT_EQ(posts[0]["percent"], json(100));
    EXPECT_FALSE(g_.services().device_services->log().empty());   // the 300 ms vibration

    // Holds 61 frames, slides out in 42.
    EXPECT_EQ(frames_until([&] { return banners().empty(); }), 61 + 42);
}

TEST_F(AchievementsTest, ARecordWithoutRewardGoesStraightToDoneAndPlaceholderCodesAreNotPosted) {
    enter("room_main_menu");
    // This record has reward 0, so there is nothing to wait for: it goes from 100 to -2 and the
    // button doesn't blink.
    meta::ach_complete("perfect_5_coins", 100);
    frames_until([&] { return progress("perfect_5_coins") != 100; });
    EXPECT_EQ(progress("perfect_5_coins"), -2);
    EXPECT_EQ(G().ach_btn_start_blink, 0);
    EXPECT_TRUE(platform::read_json_lines(engine::data_path("achievements_posted.jsonl")).empty());
}

TEST_F(AchievementsTest, FinishedOrWaitingRecordsNeverChange) {
    enter("room_main_menu");
    for (double state : {-1.0, -2.0}) {
        gameProgress.set("Victory_1_progress", state);
        shell::saveSettings();
        meta::ach_complete("Victory_1", 100);
        meta::ach_complete("Victory_1", 101);
        EXPECT_EQ(progress("Victory_1"), state);
        EXPECT_TRUE(banners().empty());
        EXPECT_EQ(saved("Victory_1_progress"), json(state));
    }
    meta::ach_complete("no_such_record", 100);
    EXPECT_FALSE(gameProgress.has("no_such_record_progress"));
    EXPECT_TRUE(log_.has("no achievement \"no_such_record\""));
}

TEST_F(AchievementsTest, BelowTheGoalTheChangeWaitsForTheNextSave) {
    enter("room_main_menu");
    meta::ach_complete("Tower_20coins", 5.1);
    // Amounts add up, 5.1 + 5.1 = 10.2, and stay in memory: the goal isn't reached, so nothing
    // writes the file and saved() gives null.
    meta::ach_complete("Tower_20coins", 5.1);
    EXPECT_DOUBLE_EQ(progress("Tower_20coins"), 10.2);
    EXPECT_TRUE(banners().empty());
    EXPECT_EQ(saved("Tower_20coins_progress"), json());
}

TEST_F(AchievementsTest, BannersRaisedTogetherQueueTwoSecondsApart) {
    enter("room_main_menu");
    meta::ach_complete("Victory_1", 100);
    meta::ach_complete("Victory_1", 100);   // the same record twice in one step
    meta::ach_complete("Rib_1", 100);
    ASSERT_EQ(banners().size(), 3u);
    EXPECT_EQ(banners()[0]->queue, 1);
    EXPECT_EQ(banners()[1]->queue, 2);
    EXPECT_EQ(banners()[2]->queue, 3);
    // The second call came before the first banner arrived, when the record still stood at 100, so
    // it added another 100.
    EXPECT_EQ(progress("Victory_1"), 200);

    // The pointers are kept in a copy because banners() shrinks as banners leave. The first is
    // gone after 47 + 61 + 42 = 150 frames, before the second arrives at 167, so a banner is read
    // just until its own arrival.
    auto b = banners();
    auto arrived = [](obj_notificator* n) { return n->steps >= 2; };
    EXPECT_EQ(frames_until([&] { return arrived(b[0]); }), 47);
    EXPECT_EQ(frames_until([&] { return arrived(b[1]); }), 120);
    EXPECT_EQ(frames_until([&] { return arrived(b[2]); }), 120);
    // Victory_1 had two banners, yet its reward waits once: the second arrival leaves -1 as it is.
    EXPECT_EQ(progress("Victory_1"), -1);
    EXPECT_EQ(progress("Rib_1"), -1);
}

TEST_F(AchievementsTest, TheModeEventNamesThePlayRoomAndNewPlayersGetAFirstStepToo) {
    struct Case {
        const char* room;
        const char* key;
        double value;
        std::vector<std::string> names;
    } cases[] = {
        {"room_arkade_stage", "ark_hlp_stage", 1, {"achievments", "first_step", "arcade"}},
        {"room_arkade_stage", "ark_hlp_stage", 2, {"achievments", "arcade"}},
        {"room_play", "coinsRecord", 4, {"achievments", "first_step", "classic"}},
        {"room_play", "coinsRecord", 5, {"achievments", "classic"}},
    };
    for (const auto& c : cases) {
        enter(c.room);
        gameProgress.set(c.key, c.value);
        // The case before left Rib_10 at -1 or -2, where ach_complete changes nothing.
        gameProgress.set("Rib_10_progress", 0);
        // Sent events pile up over the cases, so the names are read from here on.
        const std::size_t before = events().size();
        meta::ach_complete("Rib_10", 100);
        frames_until([&] { return progress("Rib_10") != 100; });
        std::vector<std::string> names;
        for (std::size_t i = before; i < events().size(); ++i) names.push_back(events()[i]["name"]);
        EXPECT_EQ(names, c.names) << c.room << " " << c.value;
        if (names.size() == 3) {
            // first_step wraps the mode event's parameters in the mode's name, as in {"arcade":
            // {"progress": {"achivments": "Rib_10"}}}.
            EXPECT_EQ(events()[before + 1]["params"],
                      json({{names[2], {{"progress", {{"achivments", "Rib_10"}}}}}}));
        }
        // Leaves the play room, which takes the banner away and makes the next enter a fresh
        // start.
        enter("room_main_menu");
    }
}

TEST_F(AchievementsTest, ABannerCutOffByARoomChangeIsRaisedAgainByTheMainMenu) {
    enter("room_play");
    gameProgress.set("Tower_25coins_progress", 98);
    meta::ach_complete("Tower_25coins", 4.1);
    ASSERT_EQ(banners().size(), 1u);
    // One frame is far short of the 47 the banner needs to arrive and mark the reward.
    g_.run_frame();
    enter("room_main_menu");   // left before it slid in
    EXPECT_TRUE(banners().empty());
    EXPECT_DOUBLE_EQ(progress("Tower_25coins"), 102.1);

    gameProgress.set("Victory_5_progress", -1);   // a reward waiting
    gameProgress.set("Rib_20_progress", 99);      // not yet reached
    ASSERT_EQ(gameProgress.num("entered_menu"), 0);
    // Goes through the records: a waiting one turns on the blinking, a reached but unmarked one
    // gets 101 added, 102.1 + 101 = 203.1, which raises its banner again, and one at 99 is left
    // alone. It also sets entered_menu to 1 and saves.
    meta::ach_main_menu_steps();

    EXPECT_EQ(G().ach_btn_start_blink, 1);
    EXPECT_EQ(gameProgress.num("entered_menu"), 1);
    EXPECT_EQ(saved("entered_menu"), json(1));
    EXPECT_DOUBLE_EQ(progress("Tower_25coins"), 203.1);
    EXPECT_EQ(progress("Rib_20"), 99);
    ASSERT_EQ(banners().size(), 1u);
    EXPECT_EQ(banners()[0]->ach_nmb, 6);
    frames_until([&] { return progress("Tower_25coins") < 0; });
    EXPECT_EQ(progress("Tower_25coins"), -1);
}

}  // namespace
