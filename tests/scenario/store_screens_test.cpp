// The store, its free rows, the achievements and the collection as a player
// meets them: the real program, headless, with scripted taps; the state
// dumps show the rooms, the instances and the progress.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "program_run.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::TempDir;

// The logo hands over at about frame 170; scripts start after it.
constexpr int kIn = 240;
// The display is 360 × 640: room units × 0.3125.
constexpr double kScale = 0.3125;

const std::vector<std::string> kReturning = {"firstEnterMenu=1", "v_28=1", "entered_menu=1", "Room_1=1"};

std::string at(int frame, const std::string& command) { return std::to_string(frame) + " " + command; }
// A finger tap at a point given in room units.
std::vector<std::string> tap_room(int frame, double x, double y) {
    const std::string p = std::to_string(x * kScale) + " " + std::to_string(y * kScale);
    return {at(frame, "press " + p), at(frame + 1, "release " + p)};
}

class StoreScreens : public ::testing::Test {
protected:
    using Run = program_test::Run;

    // Runs the game (in `room`, the main menu when empty) with progress keys set and a script of
    // "FRAME command" lines; "FRAME dump NAME" writes a dump read back as at[NAME].
    Run play(const std::string& room, const std::vector<std::string>& sets, const std::vector<std::string>& script,
             int frames, const std::string& extra = "") {
        return program_test::run_program(dir_.path(), room.empty() ? "room_main_menu" : room, sets, script,
                                         frames, "360x640", extra);
    }
    static std::vector<json> all(const json& dump, const std::string& type) {
        std::vector<json> out;
        for (const json& i : dump["instances"])
            if (i["type"] == type) out.push_back(i);
        return out;
    }
    static json first(const json& dump, const std::string& type) {
        const std::vector<json> v = all(dump, type);
        return v.empty() ? json() : v.front();
    }
    static std::vector<std::string> with(std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    // The countdown as seconds.
    static int seconds(const std::string& hhmmss) {
        return std::stoi(hhmmss.substr(0, 2)) * 3600 + std::stoi(hhmmss.substr(3, 2)) * 60 + std::stoi(hhmmss.substr(6, 2));
    }

    TempDir dir_{"store-scenario"};
};

TEST_F(StoreScreens, APlayerBuysASkinThenTokensAndIsSentToTheCoinsTabWhenShort) {
    std::vector<std::string> script = {at(kIn, "tap obj_btn_store"), at(kIn + 60, "tap obj_store_row"),
                                       at(kIn + 80, "dump skin")};
    // The chest is opened and closed with taps in the middle of the screen.
    for (int i = 0; i < 5; ++i) script = with(script, tap_room(kIn + 140 + 80 * i, 576, 1500));
    script = with(script, tap_room(kIn + 600, 576, 512));   // the tokens tab
    script.push_back(at(kIn + 640, "tap obj_store_row"));
    script.push_back(at(kIn + 660, "dump tokens"));
    const Run r = play("", with(kReturning, {"gold=20"}), script, kIn + 700);

    const json& skin = r.at.at("skin");
    EXPECT_EQ(skin["room"], "room_store");
    EXPECT_EQ(skin["progress"]["gold"], 8) << "Coin1 costs 12";
    EXPECT_EQ(skin["progress"]["own_coin"], "[0,1]");
    EXPECT_FALSE(first(skin, "obj_chest").is_null()) << "the skin comes out of a chest";

    const json& tokens = r.at.at("tokens");
    EXPECT_TRUE(first(tokens, "obj_chest").is_object());
    EXPECT_EQ(first(tokens, "obj_store_control")["spr_ind"], 1);
    EXPECT_EQ(tokens["progress"]["gold"], 6) << "Token1 costs 2";
    EXPECT_EQ(tokens["progress"]["restore_position_tokens"], 3);

    // Too little gold: the store opens again, on its coins tab.
    std::filesystem::remove_all(dir_ / "data");
    const Run poor = play("", with(kReturning, {"gold=5"}), {at(kIn, "tap obj_btn_store"), at(kIn + 60, "tap obj_store_row")},
                          kIn + 100);
    EXPECT_EQ(poor.last["room"], "room_store");
    EXPECT_EQ(first(poor.last, "obj_store_control")["spr_ind"], 2);
    EXPECT_EQ(poor.last["progress"]["gold"], 5);
    EXPECT_EQ(poor.last["progress"]["own_coin"], "[0]");
    EXPECT_TRUE(first(poor.last, "obj_chest").is_null());
}

TEST_F(StoreScreens, AFreeRowCoolsDownForFiveMinutesAcrossARestart) {
    // The coins tab: its only row is the free row.
    const std::vector<std::string> take =
        with(tap_room(kIn, 936, 512), {at(kIn + 40, "tap obj_get_for_ads"), at(kIn + 70, "dump taken")});
    const Run first_run = play("room_store", with(kReturning, {"gold=0"}), take, kIn + 120,
                               "--clock 2030-01-01T12:00:00");
    const json taken = first(first_run.at.at("taken"), "obj_get_for_ads");
    EXPECT_EQ(taken["ads_ready"], 0);
    EXPECT_TRUE(taken["string_to_draw"] == "00:05:00" || taken["string_to_draw"] == "00:04:59")
        << taken["string_to_draw"];
    EXPECT_EQ(first_run.at.at("taken")["progress"]["gold"], 5) << "free offer 6 grants five gold";

    // Two minutes later (the clock at frame 0) the wait goes on; a tap grants nothing.
    const Run later = play("room_store", {}, take, kIn + 120, "--clock 2030-01-01T12:02:00");
    const json waiting = first(later.at.at("taken"), "obj_get_for_ads");
    EXPECT_EQ(waiting["ads_ready"], 0);
    EXPECT_NEAR(seconds(waiting["string_to_draw"]), 300 - 120, 6);
    EXPECT_EQ(later.last["progress"]["gold"], 5);

    // Six minutes after the take it is ready again and grants again.
    const Run ready = play("room_store", {}, with(tap_room(kIn, 936, 512), {at(kIn + 30, "dump ready"),
                                                                           at(kIn + 40, "tap obj_get_for_ads")}),
                           kIn + 120, "--clock 2030-01-01T12:06:00");
    EXPECT_EQ(first(ready.at.at("ready"), "obj_get_for_ads")["ads_ready"], 1);
    EXPECT_EQ(ready.last["progress"]["gold"], 10);
    EXPECT_EQ(first(ready.last, "obj_get_for_ads")["ads_ready"], 0);
}

// What a tap in the store gives, with the device's back key released a few
// frames after the tap's release, and what a second start on the same data finds.
struct BackKeyFlow {
    const char* what;
    std::vector<std::string> sets;
    std::vector<std::string> before_tap;   // room_store+N lines that lead to the row
    const char* row;                       // the type tapped at room_store+80
    const char* key;                       // the progress key that shows what was given
    json given;                            // its value once given (nothing given: the default)
    json not_given;
    const char* wait_key;                  // the cool-down started by the take, or ""
};

TEST_F(StoreScreens, NothingBoughtOrTakenIsLostToTheBackKeyAfterTheTap) {
    const std::string tokens_tab = "press " + std::to_string(576 * kScale) + " " + std::to_string(512 * kScale);
    const std::string coins_tab = "press " + std::to_string(936 * kScale) + " " + std::to_string(512 * kScale);
    auto tab = [](const std::string& press_line) {
        std::string release_line = press_line;
        release_line.replace(0, 5, "release");
        return std::vector<std::string>{"room_store+40 " + press_line, "room_store+41 " + release_line};
    };
    const BackKeyFlow flows[] = {
        {"Coin1 bought for 12 of 40 gold", {"gold=40"}, {}, "obj_store_row", "own_coin", "[0,1]", "[0]", ""},
        {"the skins free row's first take grants Coin3", {}, {}, "obj_get_for_ads", "own_coin", "[0,3]", "[0]",
         "store_ads_bonus0"},
        {"the tokens free row", {}, tab(tokens_tab), "obj_get_for_ads", "give_5_coins_tokens", 1, 0,
         "store_ads_bonus1"},
        {"the coins free row", {}, tab(coins_tab), "obj_get_for_ads", "gold", 5, 0, "store_ads_bonus2"},
    };
    // The frames around the click, which ends the row's squash.
    const int afters[] = {7, 8, 9};
    const json catalogue = {{"Skin",
                             {{{"name", "Coin1"}, {"price", 12}, {"discount", 0}},
                              {{"name", "Coin3"}, {"price", 15}, {"discount", 0}, {"for_ads", 1}}}}};

    struct Job {
        const BackKeyFlow* flow;
        int after;
        std::filesystem::path dir;
        Run first, second;
    };
    std::vector<Job> jobs;
    int n = 0;
    for (const BackKeyFlow& f : flows)
        for (int after : afters) jobs.push_back({&f, after, dir_ / ("run" + std::to_string(n++)), {}, {}});
    auto play_job = [&](Job& j) {
        std::filesystem::create_directories(j.dir / "data");
        std::ofstream(j.dir / "data" / "store_file.json") << catalogue.dump();
        std::vector<std::string> script = j.flow->before_tap;
        // The tap presses at +80 and releases at +81; the key goes up `after` frames later.
        script.push_back("room_store+80 tap " + std::string(j.flow->row));
        script.push_back("room_store+" + std::to_string(80 + j.after) + " key back down");
        script.push_back("room_store+" + std::to_string(81 + j.after) + " key back up");
        // Back in the menu, the store again: no free row shown there gives anything away.
        script.push_back("room_main_menu+40 tap obj_btn_store");
        script.push_back("room_store+30 dump again");
        script.push_back("room_store+31 quit");
        j.first = program_test::run_program(j.dir, "room_store", with(kReturning, j.flow->sets), script, kIn + 400);
        j.second = program_test::run_program(j.dir, "room_store", {}, {"room_store+30 dump restarted", "room_store+31 quit"},
                                             kIn + 200);
    };
    // Four programs at a time.
    for (std::size_t from = 0; from < jobs.size(); from += 4) {
        std::vector<std::future<void>> running;
        for (std::size_t i = from; i < std::min(jobs.size(), from + 4); ++i)
            running.push_back(std::async(std::launch::async, play_job, std::ref(jobs[i])));
        for (auto& r : running) r.get();
    }

    for (const Job& j : jobs) {
        const BackKeyFlow& f = *j.flow;
        SCOPED_TRACE(std::string(f.what) + ", the back key up " + std::to_string(j.after) + " frames after the release");
        ASSERT_TRUE(j.first.at.count("again") && j.first.at.at("again").is_object());
        const json& again = j.first.at.at("again");
        ASSERT_TRUE(j.second.at.count("restarted") && j.second.at.at("restarted").is_object());
        const json& restarted = j.second.at.at("restarted");
        EXPECT_EQ(again["room"], "room_store") << "the back key left the store and the menu's button came back to it";

        const bool given = again["progress"][f.key] == f.given;
        EXPECT_EQ(given, j.after >= 8) << "given once the row's click has run";
        EXPECT_EQ(again["progress"][f.key], given ? f.given : f.not_given);
        EXPECT_EQ(restarted["progress"][f.key], again["progress"][f.key]) << "saved as it was given";
        if (std::string(f.row) == "obj_store_row") {
            EXPECT_EQ(restarted["progress"]["gold"], given ? 28 : 40) << "charged exactly when granted";
        } else {
            const bool cooling = restarted["progress"][f.wait_key].get<double>() > 0;
            EXPECT_EQ(cooling, given) << "the cool-down runs exactly when the reward was given";
        }
        EXPECT_TRUE(first(again, "obj_chest").is_null()) << "the next visit pops no chest";
    }
}

TEST_F(StoreScreens, AWaitingAchievementIsPointedAtAndPaysItsChest) {
    const Run r = play("room_achievements", with(kReturning, {"Tower_20coins_progress=-1"}),
                       {at(kIn, "dump hint"), at(kIn + 10, "tap obj_achievements_instance"), at(kIn + 40, "dump paid")},
                       kIn + 60);
    const json hint = r.at.at("hint");
    const json row = first(hint, "obj_achievements_instance");
    ASSERT_TRUE(row.is_object());
    EXPECT_EQ(row["achiv"], "Tower_20coins");
    EXPECT_EQ(row["_switch"], -1);
    const json hand = first(hint, "obj_hand_click");
    ASSERT_TRUE(hand.is_object()) << "the first visit shows the hand on the waiting row";
    EXPECT_NEAR(hand["y"].get<double>(), row["y"].get<double>(), 1);

    const json& paid = r.at.at("paid");
    EXPECT_EQ(paid["progress"]["Tower_20coins_progress"], -2);
    EXPECT_EQ(paid["progress"]["achiv_stady"], 1);
    EXPECT_TRUE(first(paid, "obj_chest").is_object());
    EXPECT_TRUE(first(paid, "obj_hand_click").is_null());
    EXPECT_EQ(first(paid, "obj_achievements_instance")["_switch"], -2);
    EXPECT_EQ(json::parse(paid["progress"]["own_hand"].get<std::string>()).size(), 2u) << "reward 7: a hand skin";
}

TEST_F(StoreScreens, AnOwnedSkinIsEquippedInTheCollectionAndPlayedInClassic) {
    // Coin skin 4: the second row of coins, middle column.
    std::vector<std::string> script = {at(kIn, "tap obj_btn_collection")};
    script = with(script, tap_room(kIn + 60, 576, 1406));
    script.push_back(at(kIn + 90, "dump equipped"));
    script.push_back(at(kIn + 100, "back"));
    script.push_back(at(kIn + 160, "tap obj_btn_just_play"));
    const Run r = play("", with(kReturning, {"own_coin=[0,4]", "game_mod=2", "Room_6=1", "firstEnterArcade=1"}),
                       script, kIn + 420);
    const json& equipped = r.at.at("equipped");
    EXPECT_EQ(equipped["room"], "room_collection");
    EXPECT_EQ(equipped["progress"]["current_coin_skin"], 4);
    for (const json& c : all(equipped, "obj_collection_instance"))
        if (c["kind"] == "Coin" && c["dtn_nmb"] == 4) {
            EXPECT_EQ(c["select"], 1);
        }

    EXPECT_EQ(r.last["room"], "room_play");
    EXPECT_EQ(r.last["progress"]["current_coin_skin"], 4);
    const std::vector<json> coins = all(r.last, "obj_n_coin");
    ASSERT_FALSE(coins.empty());
    for (const json& c : coins) EXPECT_EQ(c["image_index"], 4) << "the classic coin wears the skin";
}

}  // namespace
