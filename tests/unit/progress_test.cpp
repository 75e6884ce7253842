// The progress map: defaults, the choice between the local and the cloud
// copy, the save rule with its file and cloud upload, and the reset.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "engine/game.h"
#include "engine/storage.h"
#include "shell/globals.h"
#include "shell/progress.h"
#include "shell/progress_keys.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using shell::G;
using shell::gameProgress;
using shell::ProgressCopies;
using testing_support::LogCapture;
using testing_support::TempDir;

// Progress map, globals and engine hooks are process-wide, so each test gets an empty map, a
// temporary data folder and a clock it sets itself. Tests then drive loadSettings() and
// saveSettings() and judge the result by the map, the stored file, the captured log and the count
// of writes.
class ProgressTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old folder has to be read before it is replaced, or TearDown() would have nothing to
        // go back to.
        old_dir_ = engine::data_dir();
        engine::set_data_dir(dir_.path());
        shell::reset_globals();
        gameProgress.clear();
        shell::set_datetime_source([this] { return now_; });
        // The hook counts an attempt before deciding its fate, so a failed write raises writes_
        // too. Returning true lets the write go ahead.
        engine::set_write_fault_hook([this](std::size_t) {
            ++writes_;
            if (!fail_next_write_) return true;
            fail_next_write_ = false;   // the disk is full this once
            return false;
        });
    }
    // The hooks capture this, and the upload callback of the last test captures locals of its
    // body, so all are detached before the fixture is destroyed. The folder is switched back while
    // dir_ still exists.
    void TearDown() override {
        engine::set_write_fault_hook({});
        shell::set_cloud_upload({});
        shell::set_datetime_source({});
        engine::set_data_dir(old_dir_);
    }

    // When no file can be read this gives a null value, so a lookup on it compares unequal and
    // fails the test instead of throwing.
    static json stored_file() { return shell::read_progress_file().value_or(json()); }

    TempDir dir_{"progress"};
    engine::fs::path old_dir_;
    LogCapture log_;
    // The clock lambda reads this on each call, so assigning it moves time. The fractions used in
    // the tests are exact in binary, which lets stamps be compared with ==.
    double now_ = 45000.25;
    int writes_ = 0;
    bool fail_next_write_ = false;
};

std::set<std::string> keys_of(const json& map) {
    std::set<std::string> out;
    for (auto& [k, v] : map.items()) out.insert(k);
    return out;
}

// The key table a new player starts with: the literal keys, every
// achievement's progress, the long tower series and the stars of 54 levels.
std::set<std::string> expected_new_player_keys() {
    std::set<std::string> keys = {
        "time_stamp", "firstEnterMenu", "firstEnterArcade", "firstEnterWell", "EnterGame", "coinsRecord",
        "starRecord", "arcade_level", "gold", "give_5_coins_tokens", "polka_token", "restore_position_tokens",
        "sound", "music", "coin_skins", "current_coin_skin", "hand_skins", "current_hand_skin", "room_skins",
        "current_room_skin", "entered_menu", "stars_earned", "no_lose_level", "vibration", "grid", "store_in",
        "own_coin", "own_hand", "own_room", "PlayerName", "store_ads_bonus0", "store_ads_bonus1",
        "store_ads_bonus2", "store_ads_counter", "online_push_counter", "ark_hlp_stage", "online_win_bot",
        "online_win", "online_lose", "", "online_lose_bot", "v_28", "bonus_arcade_coins", "well_record",
        "well_show_info", "well_bonus_counter", "well_bonus_restore", "game_mode", "achiv_stady"};
    // A set swallows duplicates, so a literal typed twice would show up here as a count below 49.
    EXPECT_EQ(keys.size(), 49u);
    std::ifstream in(engine::builtin_data_path("achievements.json"));
    for (const auto& record : json::parse(in)) keys.insert(record["achiv"].get<std::string>() + "_progress");
    // Both ends count: Tower_50coins to Tower_70coins makes 21 keys.
    for (int n = 50; n <= 70; ++n) keys.insert("Tower_" + std::to_string(n) + "coins");
    for (int n = 1; n <= 54; ++n) keys.insert("Room_" + std::to_string(n));
    return keys;
}

// ---------------------------------------------------------------- defaults

TEST_F(ProgressTest, ANewPlayersMapHoldsExactlyTheKeyTableWithItsDefaults) {
    // A device that missed the cloud marks its fresh start on top of the table.
    shell::loadSettings({});
    EXPECT_EQ(gameProgress.get(shell::kUnmetCloudKey), 1);
    shell::ProgressCopies met;
    met.cloud_compared = true;
    // The map is not cleared between the two loads, so the exact key comparison below also demands
    // that this load removes the mark set by the first one.
    shell::loadSettings(met);

    const auto expected = expected_new_player_keys();
    // 49 literal keys, 21 tower keys and 54 room keys make 124, so the achievements file has to
    // add 75 distinct ones.
    EXPECT_EQ(expected.size(), 199u);
    EXPECT_EQ(keys_of(gameProgress.json()), expected);

    const std::set<std::string> ones = {"sound", "music", "vibration", "grid"};
    for (const auto& key : expected) {
        json expected_value = ones.count(key) ? 1 : 0;
        // The owned lists are stored as text, not as arrays. Loading parses them into the vectors
        // in G() that are checked below.
        if (key == "own_coin" || key == "own_hand" || key == "own_room") expected_value = "[0]";
        if (key == "PlayerName") expected_value = "_";
        EXPECT_EQ(gameProgress.get(key), expected_value) << key;
    }
    EXPECT_FALSE(gameProgress.has("game_mod"));
    EXPECT_EQ(G().owned_coin_list, std::vector<int>{0});
    EXPECT_EQ(G().owned_room_list, std::vector<int>{0});
    EXPECT_EQ(G().owned_hand_list, std::vector<int>{0});
    EXPECT_EQ(G().bonus_arcade_coins, json(0));
}

TEST_F(ProgressTest, LoadingFillsOnlyAbsentKeysAndKeepsEverythingElseAsStored) {
    const json stored = {{"gold", 25},          {"sound", 0},           {"PlayerName", ""},
                         {"Room_5", "2"},       {"from_a_newer_game", "kept"},
                         {"own_coin", "[0,3,7]"}, {"own_room", "[0,2]"},  {"own_hand", "[]"},
                         {"bonus_arcade_coins", "[[0,1],[1]]"},         {"time_stamp", 45000.5}};
    // The fields are the local copy, its grade, the cloud copy and its grade. With no cloud copy
    // and a local grade of 3, the local map is taken.
    shell::loadSettings({stored, 3, std::nullopt, 0});

    EXPECT_EQ(gameProgress.get("gold"), json(25));
    EXPECT_EQ(gameProgress.get("sound"), json(0));            // 0 is a value, not an absence
    EXPECT_EQ(gameProgress.get("PlayerName"), json(""));      // so is the empty text
    EXPECT_EQ(gameProgress.get("Room_5"), json("2"));         // a value of another kind stays too
    EXPECT_EQ(gameProgress.get("from_a_newer_game"), json("kept"));
    EXPECT_EQ(gameProgress.get("achiv_stady"), json(0));
    EXPECT_EQ(gameProgress.get("v_28"), json(0));             // a map from before this version
    EXPECT_EQ(G().owned_coin_list, (std::vector<int>{0, 3, 7}));
    EXPECT_EQ(G().owned_room_list, (std::vector<int>{0, 2}));
    // A well-formed empty list stays empty. The default skin 0 is put back only when the text is
    // damaged, as the next test shows.
    EXPECT_EQ(G().owned_hand_list, std::vector<int>{});
    EXPECT_EQ(G().bonus_arcade_coins, json::parse("[[0,1],[1]]"));
}

TEST_F(ProgressTest, DamagedListKeysAreLoggedAndFallBackWithoutLosingNamedSkins) {
    struct Case {
        json own_coin;
        std::vector<int> list;
    } cases[] = {
        {"[0,3,7", {0, 3, 7}},   // cut short: every skin it names is kept
        {"[4,x]", {0, 4}},       // the default skin is always owned
        {5, {0}},                // not a text at all
    };
    for (const auto& c : cases) {
        gameProgress.clear();
        // Both keys are damaged in each pass, so one bad value must not stop the other from
        // getting its fallback.
        shell::loadSettings({json{{"own_coin", c.own_coin}, {"bonus_arcade_coins", "{oops"}}, 2, std::nullopt, 0});
        // For "[4,x]" the 4 is salvaged and 0 is added in front, giving {0, 4}. "[0,3,7" already
        // names 0, so it is not doubled, and the number 5 yields just {0}.
        EXPECT_EQ(G().owned_coin_list, c.list) << c.own_coin;
        EXPECT_EQ(gameProgress.get("own_coin"), c.own_coin);   // the stored text itself is left alone
        EXPECT_EQ(G().bonus_arcade_coins, json::array());
    }
    EXPECT_TRUE(log_.has("\"own_coin\" is not a list"));
    EXPECT_TRUE(log_.has("\"bonus_arcade_coins\" is not a table"));
}

TEST_F(ProgressTest, ListToStringWritesNumbersWithoutSpaces) {
    // This is the same form that loadSettings() parses from own_coin, own_room and own_hand.
    EXPECT_EQ(shell::list_to_string({0, 3, 7}), "[0,3,7]");
    EXPECT_EQ(shell::list_to_string({}), "[]");
    EXPECT_EQ(shell::list_to_string({12}), "[12]");
}

// ---------------------------------------------------------------- the choice of copy

TEST_F(ProgressTest, TheCopyIsChosenByGradesAndStampsAndBecomesTheMapUnmerged) {
    enum Pick { Local, Cloud, Current };
    // Grade 3 beats grade 2 whatever the stamps say. With both at 3 the later stamp wins and a tie
    // goes to the local copy; with both at 2 the cloud wins even when older. A copy graded below 2
    // is not used, so with no better one the current map stays.
    struct Case {
        const char* name;
        int loc_grade;
        double loc_stamp;
        int cloud_grade;
        double cloud_stamp;
        Pick pick;
    } cases[] = {
        {"both 3, cloud later", 3, 100, 3, 200, Cloud},
        {"both 3, cloud earlier", 3, 200, 3, 100, Local},
        {"both 3, equal stamps", 3, 150, 3, 150, Local},
        {"local 3, cloud 2", 3, 100, 2, 900, Local},
        {"local 2, cloud 3", 2, 900, 3, 100, Cloud},
        {"both 2", 2, 900, 2, 100, Cloud},
        {"local 2 only", 2, 100, 1, 900, Local},
        {"neither good enough", 1, 100, 1, 900, Current},
        {"no copies", 0, 0, 0, 0, Current},
    };
    for (const auto& c : cases) {
        gameProgress.clear();
        gameProgress.set("only_in_current", 1);
        // Each source carries a key of its own, so a merge of two maps would show as a marker that
        // should not be there.
        const json local = {{"time_stamp", c.loc_stamp}, {"gold", 1}, {"only_in_local", 1}};
        const json cloud = {{"time_stamp", c.cloud_stamp}, {"gold", 2}, {"only_in_cloud", 1}};
        shell::loadSettings({local, c.loc_grade, cloud, c.cloud_grade});

        // The current map has no gold, so when it is kept the default fill supplies 0.
        const double gold = c.pick == Local ? 1 : c.pick == Cloud ? 2 : 0;
        EXPECT_EQ(gameProgress.num("gold"), gold) << c.name;
        EXPECT_EQ(gameProgress.has("only_in_local"), c.pick == Local) << c.name;
        EXPECT_EQ(gameProgress.has("only_in_cloud"), c.pick == Cloud) << c.name;
        EXPECT_EQ(gameProgress.has("only_in_current"), c.pick == Current) << c.name;
        EXPECT_TRUE(gameProgress.has("achiv_stady")) << c.name;
    }
}

TEST_F(ProgressTest, AGradedCopyThatIsNotAMapIsPassedOverForTheOther) {
    // json("{not a map") builds a text value and parses nothing, so the copy is valid JSON of the
    // wrong kind. Its grade alone must not get it chosen.
    shell::loadSettings({json{{"gold", 7}}, 3, json("{not a map"), 3});
    EXPECT_EQ(gameProgress.num("gold"), 7);
    EXPECT_TRUE(log_.has("cloud copy is graded 3 but is not a map"));
}

TEST_F(ProgressTest, ThePlayersServiceNameIsTakenOverUnlessItIsAPlaceholder) {
    struct Case {
        const char* run_name;
        const char* stored;
    } cases[] = {{"Ann", "Ann"}, {"_", "Bob"}, {"Name", "Bob"}, {"", "Bob"}};
    for (const auto& c : cases) {
        gameProgress.clear();
        // The name known to this run is set before loading, because loadSettings() is what weighs
        // it against the stored one.
        G().PlayerName = c.run_name;
        shell::loadSettings({json{{"PlayerName", "Bob"}}, 3, std::nullopt, 0});
        EXPECT_EQ(gameProgress.text("PlayerName"), c.stored) << c.run_name;
    }
}

// ---------------------------------------------------------------- saving

TEST_F(ProgressTest, ALoadedMapCountsAsSavedAndEachChangeWritesOnce) {
    // The copy has only two keys and the load fills in the rest. Those added defaults must not
    // count as a change, or the save below would write.
    shell::loadSettings({json{{"gold", 3}, {"time_stamp", 10}}, 3, std::nullopt, 0});
    shell::saveSettings();
    EXPECT_EQ(writes_, 0);
    EXPECT_FALSE(engine::file_exists(shell::kProgressFile));

    gameProgress.set("gold", 4);
    now_ = 45001.5;
    shell::saveSettings();
    EXPECT_EQ(writes_, 1);
    EXPECT_EQ(gameProgress.num("time_stamp"), 45001.5);

    // Time passing is not a change. If the stamp were renewed before the comparison, each save
    // would find a difference and write.
    now_ = 45002.5;
    shell::saveSettings();   // nothing changed: no write, the stamp stays
    EXPECT_EQ(writes_, 1);
    EXPECT_EQ(gameProgress.num("time_stamp"), 45001.5);

    // The loaded copy had no sound key, so it was filled with 1, and 0 is a real change.
    gameProgress.set("sound", 0);   // a settings toggle goes out with the next save
    shell::saveSettings();
    EXPECT_EQ(writes_, 2);
    EXPECT_EQ(stored_file()["sound"], json(0));
    EXPECT_EQ(stored_file()["time_stamp"], json(45002.5));
}

TEST_F(ProgressTest, TheSavedFileReloadsToTheSameMapWithNumbersAndTextsApart) {
    shell::loadSettings({});
    gameProgress.set("gold", 5);
    gameProgress.set("PlayerName", "5");
    // The sum is 0.30000000000000004, which survives only if the number is written with full
    // precision.
    gameProgress.set("ratio", 0.1 + 0.2);
    gameProgress.set("whole", 12.0);
    shell::saveSettings();
    const std::string saved = G().gameProgressString;

    gameProgress.clear();
    // Map and globals are both emptied, so what is compared below can come only from the file.
    shell::reset_globals();
    auto file = shell::read_progress_file();
    ASSERT_TRUE(file);
    shell::loadSettings({file, 3, std::nullopt, 0});
    EXPECT_EQ(gameProgress.dump(), saved);
    EXPECT_TRUE(gameProgress.is_number("gold"));
    EXPECT_TRUE(gameProgress.is_text("PlayerName"));
    EXPECT_EQ(gameProgress.text("PlayerName"), "5");
    EXPECT_EQ(gameProgress.num("ratio"), 0.1 + 0.2);
    const auto whole = saved.find("\"whole\":");
    ASSERT_NE(whole, std::string::npos);
    // The key with its quotes and colon takes 8 characters, leaving 3 for "12}". The closing brace
    // proves that no ".0" follows and that this key is written last.
    EXPECT_EQ(saved.substr(whole, 11), "\"whole\":12}");   // whole numbers carry no fraction

    shell::saveSettings();   // reloaded counts as saved
    EXPECT_EQ(writes_, 1);
}

TEST_F(ProgressTest, TheSameContentGivesTheSameTextWhateverItsHistory) {
    shell::ProgressMap a, b;
    a.set("x", 1);
    a.set("b", "t");
    b.set("b", "t");
    // The order of setting is reversed and the 1 is a floating value here, yet neither may show in
    // the text. The last saved state is held as text, so equal maps have to read alike.
    b.set("x", 1.0);
    EXPECT_EQ(a.dump(), b.dump());
    b.assign(json::parse(R"({"x": 1.0, "b": "t"})"));
    EXPECT_EQ(a.dump(), b.dump());
    // Negative zero equals zero but would normally print with its sign, so it has to be brought to
    // plain 0.
    b.set("x", -0.0);
    a.set("x", 0);
    EXPECT_EQ(a.dump(), b.dump());
}

TEST_F(ProgressTest, AFailedWriteDoesNotCountAsSavedAndTheNextSaveTriesAgain) {
    shell::loadSettings({});
    const std::string loaded = G().gameProgressString;
    gameProgress.set("gold", 9);
    fail_next_write_ = true;
    shell::saveSettings();
    EXPECT_EQ(writes_, 1);
    // The remembered text moves on only after a successful write. As it still differs from the
    // map, the next save has something to do.
    EXPECT_EQ(G().gameProgressString, loaded);
    EXPECT_FALSE(engine::file_exists(shell::kProgressFile));
    EXPECT_TRUE(log_.has("next save tries again"));

    now_ = 45003.0;
    // Nothing is set between the two saves, so the retry comes from the unsaved difference alone,
    // and it carries its own, later stamp.
    shell::saveSettings();
    EXPECT_EQ(writes_, 2);
    EXPECT_EQ(stored_file()["gold"], json(9));
    EXPECT_EQ(stored_file()["time_stamp"], json(45003.0));
    EXPECT_EQ(G().gameProgressString, gameProgress.dump());
}

TEST_F(ProgressTest, NothingIsWrittenBeforeTheFirstLoad) {
    gameProgress.set("gold", 1);   // the empty start-up map, touched early
    // Writing now would replace the stored progress with a map of a single key.
    shell::saveSettings();
    EXPECT_EQ(writes_, 0);
    EXPECT_TRUE(log_.has("before the progress was loaded"));
}

TEST_F(ProgressTest, ACorruptLocalFileIsSetAsideAndANewPlayerStartsFromDefaults) {
    {
        // The unnamed stream closes at the end of the statement, so the text is on disk before it
        // is read back.
        std::ofstream(dir_ / shell::kProgressFile) << "CSMAP1 0000\n{\"gold\": 99999}";
    }
    auto file = shell::read_progress_file();
    EXPECT_FALSE(file);
    EXPECT_TRUE(engine::fs::exists(dir_ / "config_new.bin.corrupt-1"));
    // With no file the grade is 0, so the cleared map is kept and filled with defaults. The last
    // value says the cloud was compared, which keeps the extra mark out of the exact key check
    // below.
    shell::loadSettings({file, file ? 3 : 0, std::nullopt, 0, true});
    EXPECT_EQ(gameProgress.num("gold"), 0);
    EXPECT_EQ(keys_of(gameProgress.json()), expected_new_player_keys());
}

TEST_F(ProgressTest, AfterAResetTheNextSaveWritesTheDefaultMapWithANewStamp) {
    shell::loadSettings({json{{"gold", 40}, {"PlayerName", "Ann"}, {"extra", 1}, {"own_coin", "[0,5]"}}, 3,
                         std::nullopt, 0});
    shell::clearSettings();
    EXPECT_EQ(G().owned_coin_list, std::vector<int>{0});
    // The clock moves after the reset, so finding 45100.0 in the file shows that the save wrote
    // it, not clearSettings().
    now_ = 45100.0;
    shell::saveSettings();
    EXPECT_EQ(writes_, 1);
    json file = stored_file();
    EXPECT_EQ(file["gold"], json(0));
    EXPECT_EQ(file["PlayerName"], json("_"));
    EXPECT_EQ(file["time_stamp"], json(45100.0));
    EXPECT_FALSE(file.contains("extra"));
}

// ---------------------------------------------------------------- the cloud upload

TEST_F(ProgressTest, TheUploadIsAskedForBeforeTheWriteOnlyOnAndroidWithCloudSavingAndASignedInPlayer) {
    // Each refused row differs from the first in one condition, so each condition is shown to
    // block the upload alone. The local write is expected in all rows.
    struct Case {
        const char* os;
        int use_cloud_saving;
        int connected;
        bool uploads;
    } cases[] = {
        {"android", 1, 1, true},
        {"android", 0, 1, false},
        {"android", 1, 0, false},
        {"windows", 1, 1, false},
    };
    engine::Game g(nullptr);
    for (const auto& c : cases) {
        g.services().device.os = c.os;
        gameProgress.clear();
        shell::loadSettings({});
        G().use_cloud_saving = c.use_cloud_saving;
        G().PlayerConnected = c.connected;

        std::vector<std::string> uploads;
        json file_at_upload;
        shell::set_cloud_upload([&](const std::string& text) {
            uploads.push_back(text);
            // Reading the file inside the callback records what was on disk at the moment of
            // upload, which is how the order of upload and write is proved.
            file_at_upload = stored_file();
        });
        gameProgress.set("gold", gameProgress.num("gold") + 1);
        // The files of earlier passes stay in the folder, so each pass needs a stamp of its own to
        // tell its save from the previous one.
        now_ += 1;
        const int before = writes_;
        shell::saveSettings();

        EXPECT_EQ(writes_, before + 1) << c.os << c.use_cloud_saving << c.connected;
        // This has to be an ASSERT, as uploads[0] is read below.
        ASSERT_EQ(uploads.size(), c.uploads ? 1u : 0u) << c.os << c.use_cloud_saving << c.connected;
        if (c.uploads) {
            // Same stamp in both copies; the file still held the previous save.
            EXPECT_EQ(json::parse(uploads[0])["time_stamp"], json(now_));
            EXPECT_EQ(uploads[0], G().gameProgressString);
            // The first pass has no earlier file, so the recorded value is null and the
            // is_object() test ends the check before the lookup.
            EXPECT_FALSE(file_at_upload.is_object() && file_at_upload["time_stamp"] == json(now_));
            EXPECT_EQ(stored_file()["time_stamp"], json(now_));
        }
    }
}

}  // namespace
