// The text table: the built-in texts in both languages, the language of the
// region, and what a damaged table or a missing key gives.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>

#include "engine/storage.h"
#include "shell/globals.h"
#include "shell/texts.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using shell::G;
using testing_support::LogCapture;
using testing_support::TempDir;

// Checks the text table in the shared globals: G().local maps a key with its language suffix to a
// text, and shell::txt looks up a plain key in the language that set_language_from_region chose. A
// test therefore loads a table first, then picks a region if the language matters, then asks for
// texts. The byte scan here lets the tests recognise Russian without comparing whole texts.
bool has_cyrillic(const std::string& s) {
    // U+0400..U+04FF are two bytes in UTF-8, led by 0xD0..0xD3.
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        // Plain char may be signed, which would make these bytes negative and the range test fail.
        // For example, the first letter of "Далее" is 0xD0 0x94: the lead is in range, and 0x94 &
        // 0xC0 gives 0x80, a continuation byte.
        const auto lead = static_cast<unsigned char>(s[i]), next = static_cast<unsigned char>(s[i + 1]);
        if (lead >= 0xD0 && lead <= 0xD3 && (next & 0xC0) == 0x80) return true;
    }
    return false;
}

// The table and language outlive a test, so SetUp resets them. GoogleTest builds a new fixture for
// each test, which gives each its own log_.
class TextsTest : public ::testing::Test {
protected:
    void SetUp() override { shell::reset_globals(); }
    LogCapture log_;
};

TEST_F(TextsTest, EveryBaseKeyHasAnEnglishAndARussianText) {
    shell::load_text_table(engine::builtin_data_path("texts.json"));
    std::map<std::string, std::set<std::string>> languages;
    for (const auto& [key, text] : G().local) {
        // A shorter key would make size() - 3 wrap around in the substr calls below, so the test
        // stops here.
        ASSERT_GT(key.size(), 3u);
        // The last three characters are the suffix: "next_ru" files "_ru" under "next".
        languages[key.substr(0, key.size() - 3)].insert(key.substr(key.size() - 3));
        EXPECT_FALSE(text.empty()) << key;
        if (key.ends_with("_ru")) {
            EXPECT_TRUE(has_cyrillic(text)) << key << ": " << text;
        }
    }
    // The 238 texts of the game and the arcade's collect button.
    EXPECT_EQ(languages.size(), 239u);
    EXPECT_TRUE(languages.count("collect_coins"));
    // Comparing whole sets catches an unexpected suffix as well as a missing language.
    for (const auto& [base, suffixes] : languages)
        EXPECT_EQ(suffixes, (std::set<std::string>{"_en", "_ru"})) << base;
    EXPECT_FALSE(log_.has("texts:"));
}

TEST_F(TextsTest, EnglishTextsStandExactlyAsTheGameShowsThem) {
    shell::scr_local_init();
    shell::set_language_from_region("US");
    const std::pair<const char*, const char*> cases[] = {
        {"next", "Next"},
        {"no_int", "Without logging into\r\n Google Play Services you will\r\n not be able to play online modes\r\n"
                   " neither save your results\r\n across your devices!"},
        {"tow_h", "Tower heigth"},
        {"ach_un_23", "Builded  tower of 10 coins without loses"},
        {"ach_26", "Complete 3 levels  for one try"},
        {"unlock_new", "Complete the levels of arcade mode:"},
        {"ach_37", "Build tower of"},
        {"want_bet", "The bet is 3 coins.\n Victory will bring 5 coins.\n Proceed?"},
        {"desc_13", "\"Bathroom\" style room"},
        {"try_lft", "Tryes left-"},
    };
    // The match is exact, down to double spaces, \r\n breaks and spelling, so changing one of
    // these texts means changing it here too.
    for (const auto& [key, text] : cases) EXPECT_EQ(shell::txt(key), text) << key;
    EXPECT_TRUE(shell::txt("w_new").starts_with("\n\n"));
}

TEST_F(TextsTest, TheRegionChoosesTheLanguageAndThePictureFrame) {
    shell::scr_local_init();
    struct Case {
        const char* region;
        const char* loc;
        int frame;
    } cases[] = {{"RU", "_ru", 1}, {"US", "_en", 0}, {"UA", "_en", 0}, {"ru", "_en", 0}, {"", "_en", 0}};
    // RU comes first, so the US case also shows the language and frame switching back. Lower-case
    // "ru" and an empty region both give English.
    for (const auto& c : cases) {
        shell::set_language_from_region(c.region);
        EXPECT_EQ(G().loc, c.loc) << c.region;
        EXPECT_EQ(G().spr_loc_index, c.frame) << c.region;
        EXPECT_EQ(shell::txt("next"), G().local.at(std::string("next") + c.loc)) << c.region;
    }
    // The last case left the language English, so Russian is chosen again.
    shell::set_language_from_region("RU");
    EXPECT_TRUE(has_cyrillic(shell::txt("int_play")));
}

TEST_F(TextsTest, AMissingKeyShowsItselfAndIsLoggedOnce) {
    shell::scr_local_init();
    EXPECT_EQ(shell::txt("no_such_text"), "no_such_text");
    EXPECT_EQ(shell::txt("no_such_text"), "no_such_text");
    int lines = 0;
    // Each log line adds 1 if it names the key, so two lookups must leave a total of 1.
    for (const auto& l : log_.lines()) lines += l.find("no_such_text") != std::string::npos;
    EXPECT_EQ(lines, 1);
}

TEST_F(TextsTest, ADamagedTableIsLoggedAndTheGameRunsOnKeys) {
    TempDir dir{"texts"};
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // table is loaded.
    std::ofstream(dir / "broken.json") << "{\"next\": {\"en\": \"Next\"";
    std::ofstream(dir / "partial.json")
        << R"({"next": {"en": "Next", "ru": "Далее"}, "half": {"en": "Only English"}, "odd": 5})";

    EXPECT_FALSE(shell::load_text_table(dir / "broken.json"));
    EXPECT_TRUE(G().local.empty());
    EXPECT_EQ(shell::txt("next"), "next");
    EXPECT_TRUE(log_.has("is not a JSON object of texts"));

    EXPECT_FALSE(shell::load_text_table(dir / "missing.json"));
    EXPECT_TRUE(log_.has("cannot read"));

    EXPECT_TRUE(shell::load_text_table(dir / "partial.json"));
    // Only next_en and next_ru are stored. "half" lacks a Russian text and "odd" is a number, so
    // both are left out and logged, yet the load still succeeds.
    EXPECT_EQ(G().local.size(), 2u);
    EXPECT_EQ(shell::txt("next"), "Next");
    EXPECT_TRUE(log_.has("\"half\" needs an English and a Russian text"));
    EXPECT_TRUE(log_.has("\"odd\" needs an English and a Russian text"));
}

}  // namespace
