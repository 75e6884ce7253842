// Analytics events as the service receives them, and the statistics map
// with its file and its two-minute report.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/game.h"
#include "engine/storage.h"
#include "platform/services/local_services.h"
#include "shell/analytics.h"
#include "shell/globals.h"
#include "shell/statistics.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using shell::G;
using testing_support::LogCapture;
using testing_support::TempDir;

// A game with the local services writing into a temporary folder.
class WithServices : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir_ = engine::data_dir();
        engine::set_data_dir(dir_.path());
        g_.set_services(platform::make_local_services({}, g_.async()));
        shell::reset_globals();
    }
    void TearDown() override {
        // The hook is shared by the whole engine and the one StatisticsTest sets captures this, so
        // it has to go before the fixture does.
        engine::set_write_fault_hook({});
        engine::set_data_dir(old_dir_);
    }
    const std::vector<json>& sent() { return g_.services().analytics->sent(); }

    TempDir dir_{"analytics"};
    engine::fs::path old_dir_;
    LogCapture log_;
    engine::Game g_{nullptr};
};

// ---------------------------------------------------------------- send_event

using AnalyticsTest = WithServices;

// The first argument is the event's name, the last its value as text, and those between become
// nested keys. With two arguments the last is a key with an empty text; with one, the params are
// null.
TEST_F(AnalyticsTest, ArgumentsNestOneKeyPerLevelAroundTheLastAsAText) {
    shell::send_event("main_menu");
    shell::send_event("main_menu", "enter");
    shell::send_event("btn", "classic", 3);
    shell::send_event("classic", "progress", "tower", 12.0);
    shell::send_event("a", "b", "c", "d", -2.5);
    shell::send_event("a", "b", "c", "d", "e", "f");
    shell::send_event("a", "b", "c", "d", "e", "f", "g");   // seven: nothing goes out

    const json expected[] = {
        {{"name", "main_menu"}, {"params", nullptr}},
        {{"name", "main_menu"}, {"params", {{"enter", ""}}}},
        {{"name", "btn"}, {"params", {{"classic", "3"}}}},
        {{"name", "classic"}, {"params", {{"progress", {{"tower", "12"}}}}}},
        {{"name", "a"}, {"params", json::parse(R"({"b":{"c":{"d":"-2.5"}}})")}},
        {{"name", "a"}, {"params", json::parse(R"({"b":{"c":{"d":{"e":"f"}}}})")}},
    };
    // Six entries for seven calls, which shows that the seven-argument one sent nothing; it also
    // keeps the loop within bounds.
    ASSERT_EQ(sent().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(sent()[i]["name"], expected[i]["name"]) << i;
        EXPECT_EQ(sent()[i]["params"], expected[i]["params"]) << i;
    }
}

TEST(NumberText, WholeNumbersCarryNoFraction) {
    EXPECT_EQ(shell::number_text(7), "7");
    // Negative zero compares equal to 0 but would print with its sign.
    EXPECT_EQ(shell::number_text(-0.0), "0");
    EXPECT_EQ(shell::number_text(2.5), "2.5");
    EXPECT_EQ(shell::number_text(45000.0), "45000");
    EXPECT_EQ(shell::number_text(0.1), "0.1");
}

// ---------------------------------------------------------------- statistics

class StatisticsTest : public WithServices {
protected:
    void SetUp() override {
        WithServices::SetUp();
        // Counts the writes; returning true lets them go on to the file, as the tests that read it
        // back rely on.
        engine::set_write_fault_hook([this](std::size_t) {
            ++writes_;
            return true;
        });
    }
    // Null when the file is missing or can't be read as a protected map.
    static json stored() { return engine::read_protected_map(engine::data_path(shell::kStatFile)).value_or(json()); }
    // Puts a file in place and sets the count back to 0, so a test counts just the writes that
    // follow. The ASSERT leaves this helper, not the calling test.
    void store(const json& stat) {
        ASSERT_TRUE(engine::write_protected_map(engine::data_path(shell::kStatFile), stat));
        writes_ = 0;
    }
    int writes_ = 0;
};

TEST_F(StatisticsTest, AStoredMapGainsMissingIncomeCountersAndLaterCountersCountFromZero) {
    // The stored gold lacks well and Spend_gold lacks arcade: loading fills the gap in income and
    // skin maps but leaves a stored spending map, and gives absent categories their full set of
    // zeros.
    store({{"timer", 600},
           {"gold", {{"ads", 12}, {"achiev", 0}, {"store", 0}, {"arcade_lvl", 0}, {"gold_exchange", 0}}},
           {"Spend_gold", {{"store", 1}, {"classic", 0}}},
           {"coin_scin", {{"ads", 2}}}});
    shell::stat_load();
    const json& stat = G().stat;

    EXPECT_EQ(stat["timer"], json(600));
    EXPECT_EQ(stat["gold"]["ads"], json(12));
    EXPECT_EQ(stat["gold"]["well"], json(0));
    EXPECT_FALSE(stat["Spend_gold"].contains("arcade"));   // a stored spending map is left as it is
    EXPECT_EQ(stat["coin_scin"], json::parse(R"({"ads":2,"achiev":0,"store":0})"));
    EXPECT_EQ(stat["x5_coin"].size(), 6u);
    EXPECT_EQ(stat["Spend_x5_coin"], json::parse(R"({"classic":0})"));
    EXPECT_EQ(stat["Spend_gold"].size(), 2u);

    // arcade is not in the stored Spend_gold, so the first addition creates it: 0 + 3.
    shell::stat_add("Spend_gold", "arcade", 3);
    shell::stat_add("gold", "well", 5);
    shell::stat_add("gold", "well", 5);
    EXPECT_EQ(G().stat["Spend_gold"]["arcade"], json(3.0));
    EXPECT_EQ(G().stat["gold"]["well"], json(10.0));
}

TEST_F(StatisticsTest, AMissingOrDamagedFileStartsAgainFromZero) {
    // The empty text writes no file, which is the missing case; the second writes one that can't
    // be read.
    for (const char* content : {"", "CSMAP1 garbage"}) {
        if (*content) std::ofstream(dir_ / shell::kStatFile) << content;
        shell::stat_load();
        EXPECT_EQ(G().stat["timer"], json(0)) << content;
        EXPECT_EQ(G().stat["gold"]["ads"], json(0)) << content;
        EXPECT_EQ(G().stat["Spend_gold"].size(), 3u) << content;
    }
    EXPECT_TRUE(engine::fs::exists(dir_ / "sts.mp.corrupt-1"));
}

TEST_F(StatisticsTest, WritesComeEvery300FramesAndNoReportBeforeTwoMinutes) {
    shell::stat_load();
    // Frames 300 and 600 write, 899 is one short of the third write, and timer counts frames. 900
    // is also well below the 7200 frames of two minutes.
    for (int f = 1; f <= 899; ++f) shell::stat_frame();
    EXPECT_EQ(writes_, 2);
    shell::stat_frame();
    EXPECT_EQ(writes_, 3);
    EXPECT_EQ(stored()["timer"], json(900));
    EXPECT_TRUE(sent().empty());
}

TEST_F(StatisticsTest, TheReportSendsEveryCounterAndTotalThenResetsAndTheZerosReachTheFile) {
    // One frame short of 14400 = 2 x 7200, so the next frame makes the second report, and that
    // number is the key "2" in its params.
    store({{"timer", 14399}, {"gold", {{"ads", 12}, {"store", 3}}}});
    shell::stat_load();
    shell::stat_frame();   // timer 14400: the second report

    // Saved before the reset, so the file still holds the counts.
    EXPECT_EQ(stored()["gold"]["ads"], json(12));

    // An event carries one counter or total of one category, so the pairs are gathered per
    // category before comparing.
    std::map<std::string, json> by_category;   // category -> {source: value}
    for (const auto& e : sent()) {
        ASSERT_EQ(e["name"], "2_min_stat");
        const json& inner = e["params"]["2"];
        ASSERT_EQ(inner.size(), 1u);
        for (auto& [category, pair] : inner.items()) by_category[category].update(pair);
    }
    EXPECT_EQ(by_category["gold"], json::parse(R"({"Source_ads":"12","Source_store":"3","Source_achiev":"0",
        "Source_arcade_lvl":"0","Source_gold_exchange":"0","Source_well":"0","total":"15"})"));
    EXPECT_EQ(by_category["Spend_polka_token"], json::parse(R"({"Source_arcade":"0","total":"0"})"));
    EXPECT_EQ(by_category.size(), 11u);   // four income, four spending, three skin categories
    // Each counter and a total: income 4 x (6 + 1), spending 4 + 2 + 2 + 2, skins 3 x (3 + 1).
    EXPECT_EQ(sent().size(), 28u + 10u + 12u);
    EXPECT_EQ(G().stat["gold"]["ads"], json(0));

    // The reset touched memory alone: the next write falls 300 frames after the last, at 14700,
    // and until then the file keeps 12.
    const int writes = writes_;
    for (int f = 1; f < 300; ++f) shell::stat_frame();
    EXPECT_EQ(writes_, writes);
    EXPECT_EQ(stored()["gold"]["ads"], json(12));
    shell::stat_frame();
    EXPECT_EQ(stored()["gold"]["ads"], json(0));
}

}  // namespace
