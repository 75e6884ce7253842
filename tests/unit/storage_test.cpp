// Saves, settings and date-time numbers: the parts a player's progress
// depends on across runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <tuple>

#include "engine/services.h"
#include "engine/settings.h"
#include "engine/storage.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::LogCapture;
using testing_support::TempDir;

// Runs the engine's storage, settings, date-time and locale helpers against literal expected
// results, with real files in temporary folders where files matter. The storage fixture points the
// engine's data directory at its own folder, and the settings fixture copies the settings and puts
// them back, because both are process-wide and would leak into later tests. Damage checks share
// one path: write a good file, spoil its bytes on disk, read it, then see what the folder holds.
// The date-time and locale checks are plain tables of inputs and results and need no fixture.
class StorageTest : public ::testing::Test {
protected:
    // The old directory has to be read before the new one is set, or TearDown would have nothing
    // to go back to.
    void SetUp() override {
        old_dir_ = engine::data_dir();
        engine::set_data_dir(dir_.path());
    }
    // Runs even when an ASSERT ends a test early. A hook left installed could still refer to local
    // variables of the finished test and would affect the writes of later ones.
    void TearDown() override {
        engine::set_write_fault_hook(nullptr);
        engine::set_data_dir(old_dir_);
    }
    // Directory order is unspecified, so the names are sorted to let a test compare the complete
    // list at once.
    std::vector<std::string> files() const {
        std::vector<std::string> out;
        for (auto& e : fs::directory_iterator(dir_.path())) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::string slurp(const fs::path& p) { return engine::read_file(p).value_or("<missing>"); }

    TempDir dir_{"storage"};
    fs::path old_dir_;
    LogCapture log_;
};

// Mixes the kinds that are easy to lose in a save: zero, empty text, a long fraction, non-ASCII
// text, a text that looks like an array, and an empty map two levels down.
json sample_progress() {
    return {
        {"gold", 150},
        {"gold_as_text", "150"},          // a text that looks like a number stays a text
        {"zero", 0},
        {"empty", ""},
        {"time_stamp", 45351.5000123456789},
        {"PlayerName", "Игрок №1"},
        {"own_coin", "[0,3,7]"},
        {"stats", {{"arcade", {{"stars", 12}, {"last", "Room_3"}}}, {"well", json::object()}}},
    };
}

TEST_F(StorageTest, ProtectedMapRoundTripKeepsValueKindsAndNestedMaps) {
    const fs::path file = dir_ / "config_new.bin";
    const json map = sample_progress();
    ASSERT_TRUE(engine::write_protected_map(file, map));
    auto back = engine::read_protected_map(file);
    ASSERT_TRUE(back.has_value());
    // nlohmann compares integers and floats by value, so 150 coming back as 150.0 would pass here
    // and in the is_number check below. A text does not equal a number, which is what separates
    // the two gold entries.
    EXPECT_EQ(*back, map);
    EXPECT_TRUE((*back)["gold_as_text"].is_string());
    EXPECT_TRUE((*back)["gold"].is_number());
    EXPECT_EQ((*back)["time_stamp"].get<double>(), 45351.5000123456789);   // bit for bit
    EXPECT_EQ((*back)["stats"]["arcade"]["last"], "Room_3");

    EXPECT_EQ(files(), std::vector<std::string>{"config_new.bin"});   // no temp files left behind
    EXPECT_FALSE(engine::read_protected_map(dir_ / "never_written.bin").has_value());
    // Also covers the read of never_written.bin just above: a file that is absent gives an empty
    // optional without a log line, while a damaged one is reported.
    EXPECT_TRUE(log_.lines().empty());
}

TEST_F(StorageTest, WriteFailingHalfWayKeepsTheOldCopy) {
    const fs::path file = dir_ / "config_new.bin";
    ASSERT_TRUE(engine::write_protected_map(file, {{"gold", 1}}));

    std::size_t asked = 0;
    // Answering false makes the write fail. The byte count is stored so the test can tell that the
    // hook was asked about the whole padded map, over 5000 bytes; it is checked before the next
    // write overwrites it.
    engine::set_write_fault_hook([&](std::size_t n) {
        asked = n;
        return false;
    });
    EXPECT_FALSE(engine::write_protected_map(file, {{"gold", 999}, {"padding", std::string(5000, 'x')}}));
    EXPECT_GT(asked, 5000u);
    // Plain text goes through the same hook. The folder listing below holds only config_new.bin,
    // so this failed write must not leave notes.txt behind either.
    EXPECT_FALSE(engine::write_text("notes.txt", "new"));
    engine::set_write_fault_hook(nullptr);

    auto back = engine::read_protected_map(file);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, json({{"gold", 1}}));
    EXPECT_EQ(files(), std::vector<std::string>{"config_new.bin"});   // the half-written temp is gone
    EXPECT_TRUE(log_.has("write failed"));
}

TEST_F(StorageTest, DamagedProtectedFileIsSetAsideAndReadsAsAbsent) {
    struct Case {
        const char* name;
        std::function<void(std::string&)> damage;
    };
    // Both flips change the byte whatever it was: XOR with 1 toggles a bit, and the check byte
    // becomes 'a' unless it already is 'a', when it becomes 'b'. The plain JSON case is well
    // formed and is still refused, because it has no header.
    const std::vector<Case> cases = {
        {"flipped body byte", [](std::string& s) { s[s.size() - 5] ^= 0x01; }},
        {"flipped check byte", [](std::string& s) { s[10] = s[10] == 'a' ? 'b' : 'a'; }},
        {"truncated", [](std::string& s) { s.resize(s.size() / 2); }},
        {"plain JSON, no header", [](std::string& s) { s = R"({"gold": 5})"; }},
        {"bad JSON", [](std::string& s) { s = "{not json at all"; }},
        {"empty file", [](std::string& s) { s.clear(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case keeps the set-aside name at corrupt-1; in a shared folder
        // the second case would get the next number.
        TempDir dir("damaged");
        const fs::path file = dir / "config_new.bin";
        ASSERT_TRUE(engine::write_protected_map(file, sample_progress()));
        std::string bytes = slurp(file);
        c.damage(bytes);
        // The temporary stream is flushed and closed at the end of this statement, before the
        // read. Binary mode keeps the bytes unchanged on platforms that translate line ends.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;

        // A file of zero length counts as damaged, not as absent: it is moved aside like the
        // others.
        EXPECT_FALSE(engine::read_protected_map(file).has_value());
        EXPECT_FALSE(fs::exists(file));
        EXPECT_EQ(slurp(dir / "config_new.bin.corrupt-1"), bytes);   // kept, byte for byte
        EXPECT_TRUE(log_.has("config_new.bin"));
    }
}

TEST_F(StorageTest, SaveUnderAnotherKeyIsSetAsideAndLaterDamageGetsTheNextNumber) {
    const fs::path file = dir_ / "sts.mp";
    const std::string key = engine::setting_text("save_integrity_key");
    ASSERT_FALSE(key.empty());
    ASSERT_TRUE(engine::write_protected_map(file, {{"a", 1}}));

    // Only the key changes and the file stays as written, so a mismatch of keys is handled in the
    // same way as damaged bytes.
    engine::set_setting("save_integrity_key", "some-other-build");
    EXPECT_FALSE(engine::read_protected_map(file).has_value());
    // StorageTest does not restore settings, so the key is put back by hand; otherwise later tests
    // in the same process would run under the other one.
    engine::set_setting("save_integrity_key", key);
    EXPECT_TRUE(fs::exists(dir_ / "sts.mp.corrupt-1"));

    // The first file was moved away, so this creates a new one at the same path. Number 1 is
    // taken, so the next damaged copy becomes corrupt-2 and the earlier one is not overwritten.
    std::ofstream(file) << "garbage";
    EXPECT_FALSE(engine::read_protected_map(file).has_value());
    EXPECT_TRUE(fs::exists(dir_ / "sts.mp.corrupt-1"));
    EXPECT_EQ(slurp(dir_ / "sts.mp.corrupt-2"), "garbage");
}

TEST_F(StorageTest, TextFilesAndAtomicWrites) {
    EXPECT_FALSE(engine::file_exists("store_file.json"));
    EXPECT_FALSE(engine::read_text("store_file.json").has_value());
    // The explicit length 3 keeps the zero byte and the 'b' after it; built from the literal
    // alone, the string would end at "a".
    ASSERT_TRUE(engine::write_text("store_file.json", std::string("a\0b", 3)));
    ASSERT_TRUE(engine::write_text("store_file.json", "second"));
    EXPECT_TRUE(engine::file_exists("store_file.json"));
    EXPECT_EQ(engine::read_text("store_file.json"), "second");
    // A target in a folder that does not exist yet.
    ASSERT_TRUE(engine::write_file_atomic(dir_ / "cloud" / "slot.txt", std::string("x\0y", 3)));
    EXPECT_EQ(slurp(dir_ / "cloud" / "slot.txt"), std::string("x\0y", 3));
    EXPECT_FALSE(engine::write_protected_map(dir_ / "list.bin", json::array({1, 2})));   // not a map
}

// ---------------------------------------------------------------- settings

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override { saved_ = engine::settings(); }
    // Assigning through the returned reference replaces the whole map, so names a test added
    // disappear along with changed values.
    void TearDown() override { engine::settings() = saved_; }
    json saved_;
    TempDir dir_{"settings"};
    LogCapture log_;
};

TEST_F(SettingsTest, BuiltInDefaults) {
    engine::reset_settings();   // whatever earlier tests set
    EXPECT_EQ(engine::setting_text("catalogue_host"), "store.coinshelf.example");
    EXPECT_EQ(engine::setting_text("battle_server_host"), "battle.coinshelf.example");
    EXPECT_EQ(engine::setting_number("battle_server_port"), 60801);
    EXPECT_EQ(engine::setting_text("battle_server_port"), "60801");
    EXPECT_EQ(engine::setting_text("other_games_url"), "https://coinshelf.example/games");
    // The fallback 7 is not used because the setting exists; a stored 0 is a value, not a gap.
    // Only the unknown names below fall back.
    EXPECT_EQ(engine::setting_number("developer_status", 7), 0);
    EXPECT_FALSE(engine::setting_text("battle_password").empty());
    EXPECT_EQ(engine::setting_text("no_such_setting", "fb"), "fb");
    EXPECT_EQ(engine::setting_number("no_such_setting", 3.5), 3.5);
}

TEST_F(SettingsTest, FileOverridesDefaultsAndCommandLineWinsWhateverTheOrder) {
    // Set before the file is loaded, and the file offers 1 for the same name. Reading 1234
    // afterwards shows that the later load does not win.
    engine::set_setting("test_cli_port", "1234");
    const fs::path file = dir_ / "settings.json";
    std::ofstream(file) << R"({"catalogue_host": "cat.test", "test_cli_port": 1,
                               "games_services_achievement_codes": {"Rib_1": "CODE_RIB_1"}})";
    engine::load_settings_file(file.string());
    EXPECT_EQ(engine::setting_text("catalogue_host"), "cat.test");
    EXPECT_EQ(engine::setting_number("test_cli_port"), 1234);
    EXPECT_EQ(engine::settings()["games_services_achievement_codes"]["Rib_1"], "CODE_RIB_1");
    EXPECT_EQ(engine::setting_text("battle_server_host"), "battle.coinshelf.example");   // untouched default
}

TEST_F(SettingsTest, BrokenOrMissingFileKeepsTheValues) {
    const fs::path file = dir_ / "settings.json";
    // The first text is not JSON; the second is valid JSON but a list, which cannot hold named
    // settings. Neither may disturb the current values.
    for (const char* text : {"{broken", "[1, 2]"}) {
        std::ofstream(file, std::ios::trunc) << text;
        engine::load_settings_file(file.string());
        EXPECT_EQ(engine::setting_text("catalogue_host"), "store.coinshelf.example") << text;
    }
    EXPECT_TRUE(log_.has("settings.json"));
    engine::load_settings_file((dir_ / "absent.json").string());
    EXPECT_EQ(engine::setting_text("catalogue_host"), "store.coinshelf.example");
}

TEST_F(SettingsTest, CommandLineValuesTakeTheirKind) {
    struct Case {
        const char* text;
        json expected;
    };
    // A text becomes a number only when all of it reads as a decimal one, so "12abc" and "0x10"
    // stay texts, as does the empty text.
    const std::vector<Case> cases = {
        {"42", 42}, {"-1.5", -1.5}, {"true", true}, {"false", false},
        {"host.example", "host.example"}, {"12abc", "12abc"}, {"", ""}, {"0x10", "0x10"},
    };
    for (const auto& c : cases) {
        engine::set_setting("test_kind", c.text);
        EXPECT_EQ(engine::settings()["test_kind"], c.expected) << c.text;
        const json& got = engine::settings()["test_kind"];
        EXPECT_EQ(got.is_number() ? "number" : got.type_name(),
                  c.expected.is_number() ? "number" : c.expected.type_name())
            << c.text;
    }
    // A boolean can be read through the number getter, with true giving 1.
    engine::set_setting("test_kind", "true");
    EXPECT_EQ(engine::setting_number("test_kind"), 1);
}

// ---------------------------------------------------------------- date-time numbers

TEST(DateTime, KnownDayNumbers) {
    struct Case {
        int y, mo, d, h, mi;
        double s;
        double expected;
    };
    // Whole days count from the epoch and the time of day is added as a fraction: six hours on day
    // 1 give 1.25. Before the epoch the fraction still runs forward, so 18:00 on day -1 is -1 +
    // 0.75 = -0.25.
    const std::vector<Case> cases = {
        {1899, 12, 30, 0, 0, 0, 0.0},      // the epoch
        {1899, 12, 31, 6, 0, 0, 1.25},
        {1900, 1, 1, 0, 0, 0, 2.0},
        {2000, 1, 1, 0, 0, 0, 36526.0},
        {2024, 2, 29, 12, 0, 0, 45351.5},  // a leap day
        {2024, 3, 1, 0, 0, 0, 45352.0},
        {2023, 13, 1, 0, 0, 0, 45292.0},   // month 13 carries into 2024-01-01
        {2024, 1, 0, 0, 0, 0, 45291.0},    // day 0 is the last of December
        {1899, 12, 29, 18, 0, 0, -0.25},   // before the epoch: floor day plus fraction
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(engine::datetime_from_civil(c.y, c.mo, c.d, c.h, c.mi, c.s), c.expected)
            << c.y << "-" << c.mo << "-" << c.d;
    }
}

TEST(DateTime, CivilRoundTrip) {
    struct Case {
        int y, mo, d, h, mi;
        double s;
    };
    // 1900 and 2100 are not leap years, so 1900-03-01 is day 61: January 1 is day 2, and 31 + 28
    // days follow. The 59.999 case must not round up into the next year.
    const std::vector<Case> cases = {
        {2024, 2, 29, 12, 0, 0},    {2023, 12, 31, 23, 59, 59.999}, {1999, 12, 31, 23, 59, 59},
        {2030, 7, 15, 0, 0, 0.001}, {1900, 3, 1, 8, 30, 15.5},      {1899, 12, 29, 18, 0, 0},
        {2100, 2, 28, 12, 34, 56},
    };
    for (const auto& c : cases) {
        const auto t = engine::civil_from_datetime(engine::datetime_from_civil(c.y, c.mo, c.d, c.h, c.mi, c.s));
        EXPECT_EQ(std::tuple(t.year, t.month, t.day, t.hour, t.minute), std::tuple(c.y, c.mo, c.d, c.h, c.mi))
            << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi;
        // Near day 45000 neighbouring doubles lie about 0.6 microseconds apart, far more than this
        // tolerance, so the conversion back is expected to round the seconds.
        EXPECT_NEAR(t.second, c.s, 1e-9);
    }
}

TEST(DateTime, Parse) {
    // The result is an optional, so the epoch's 0.0 on the next line stays distinct from a failed
    // parse.
    EXPECT_EQ(engine::parse_datetime("2024-02-29T12:00:00"), 45351.5);
    EXPECT_EQ(engine::parse_datetime("1899-12-30T00:00:00"), 0.0);
    auto t = engine::parse_datetime("2021-06-01T08:15:30");
    ASSERT_TRUE(t.has_value());
    auto c = engine::civil_from_datetime(*t);
    EXPECT_EQ(std::tuple(c.year, c.month, c.day, c.hour, c.minute), std::tuple(2021, 6, 1, 8, 15));
    EXPECT_DOUBLE_EQ(c.second, 30);

    // Out-of-range fields are refused, not carried over: datetime_from_civil turns month 13 into
    // the next January, but here it gives no value. The layout is strict too, with two-digit
    // fields, a 'T' and nothing after the seconds.
    for (const char* bad : {"", "2024-02-29", "2024-02-29 12:00:00", "2023-02-29T00:00:00", "2024-13-01T00:00:00",
                            "2024-01-01T24:00:00", "2024-01-01T00:60:00", "2024-1-01T00:00:00",
                            "abcd-01-01T00:00:00", "2024-01-01T00:00:00Z", "2024-00-10T00:00:00"}) {
        EXPECT_FALSE(engine::parse_datetime(bad).has_value()) << bad;
    }
}

TEST(Region, FromLocale) {
    // The region is the two letters after '_' or '-', upper-cased, with any '.' or '@' suffix
    // ignored. "es_419" has an area number there, so it yields an empty region, like names without
    // a separator.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ru_RU.UTF-8", "RU"}, {"en_US", "US"}, {"de_DE@euro", "DE"}, {"uk_UA.utf8", "UA"}, {"en-gb", "GB"},
        {"", ""},              {"C", ""},       {"POSIX", ""},        {"C.UTF-8", ""},      {"es_419", ""},
    };
    for (const auto& [locale, region] : cases) EXPECT_EQ(engine::region_from_locale(locale), region) << locale;
}

}  // namespace
