// The editors write the tables back in the layout of the repository's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>


#include "editors/table_files.h"
#include "engine/storage.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;

// Checks the text that editors::table_text produces and how editors::save_table_file replaces a
// file. The layout tests read the repository's tables and compare text in memory; the saving test
// works in a temporary directory chosen through an environment variable. An unreadable file comes
// back from slurp as an empty string, which json::parse then rejects with an exception.
std::string slurp(const std::filesystem::path& p) { return engine::read_file(p).value_or(""); }

// The two literals are joined at compile time, so COINSHELF_SOURCE_DIR must expand to a quoted
// string.
const std::filesystem::path kData = COINSHELF_SOURCE_DIR "/data";

TEST(TableFiles, EveryTableWrittenBackUnchangedIsByteForByteTheFile) {
    for (const char* name : {"levels.json", "pickups.json", "decorations.json", "well_chunks.json"}) {
        SCOPED_TRACE(name);
        const std::string text = slurp(kData / name);
        const json table = json::parse(text);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing two whole files; the trace
        // gives the table's name.
        EXPECT_TRUE(editors::table_text(name, table, text) == text);
    }
}

TEST(TableFiles, AnEditReadsAsASmallDiffAndRoundTrips) {
    const std::string text = slurp(kData / "levels.json");
    json table = json::parse(text);
    table["1"]["obj_shelf"]["1"]["_x"] = editors::stored_value(390.0000076);   // written as 390
    table["1"]["obj_shelf"]["1"]["_goal"] = "2";          // digit text stays text
    table["11"]["obj_table"]["1"] = {{"_exist", 1}, {"_goal", 0}, {"_phyrot", 0}, {"_dep", -2}, {"_y", 1640.5}, {"_x", 690}};
    const std::string out = editors::table_text("levels.json", table, text);
    EXPECT_EQ(json::parse(out), json::parse(table.dump()));
    EXPECT_NE(out.find("\"_x\": 390,"), std::string::npos);
    EXPECT_NE(out.find("\"_goal\": \"2\""), std::string::npos);
    // Level 11 comes between 10 and 14, its record fields in the file's order.
    EXPECT_LT(out.find("\"10\": {"), out.find("\"11\": {"));
    EXPECT_LT(out.find("\"11\": {"), out.find("\"14\": {"));
    // Earlier levels have the same field names, so the search starts at level 11. A json object
    // sorts its keys, which would put _exist before _x; the writer has to restore the file's
    // order.
    const auto at11 = out.find("\"11\": {");
    EXPECT_LT(out.find("\"_x\"", at11), out.find("\"_exist\"", at11));
    EXPECT_TRUE(editors::table_text("levels.json", json::parse(out), out) == out) << "a second save changes nothing";
}

TEST(TableFiles, AChunkTableKeepsOneEntryALine) {
    json chunks = json::array({{{"obj", json::array({{{"x", 376.5}, {"y", 1513.6}, {"depth", -1}, {"rot", 0},
                                                     {"obj", "obj_table"}, {"hand_dir", "left"}}})}},
                               {{"obj", json::array()}}});
    // The old text is empty, so the field order cannot come from it; sorted keys would start with
    // depth instead of x.
    EXPECT_EQ(editors::table_text("well_chunks.json", chunks, ""),
              "[\n{\"obj\": [{\"x\": 376.5, \"y\": 1513.6, \"depth\": -1, \"rot\": 0, \"obj\": \"obj_table\", "
              "\"hand_dir\": \"left\"}]},\n{\"obj\": []}\n]\n");
}

TEST(TableFiles, AFailedWriteKeepsTheOldFileAndSaysSo) {
    testing_support::TempDir dir("coinshelf-tables");
    const auto file = dir / "levels.json";
    { std::ofstream(file) << "{\"1\": {}}"; }
    // The variable holds for the whole process, so it is unset at the end to keep later tests off
    // this directory.
    setenv("COINSHELF_DATA", dir.path().c_str(), 1);
    std::string error;
    EXPECT_TRUE(editors::save_table_file("levels.json", json{{"2", json::object()}}, error));
    EXPECT_EQ(json::parse(slurp(file)), (json{{"2", json::object()}}));

    // A write that fails half-way (a full disk, a pulled card).
    engine::set_write_fault_hook([](std::size_t) { return false; });
    EXPECT_FALSE(editors::save_table_file("levels.json", json{{"3", json::object()}}, error));
    // The hook is global too and would go on failing writes after this test.
    engine::set_write_fault_hook({});
    EXPECT_NE(error.find("old file is kept"), std::string::npos);
    // The kept content is table "2" from the successful save, not the "1" the file began with.
    EXPECT_EQ(json::parse(slurp(file)), (json{{"2", json::object()}}));
    unsetenv("COINSHELF_DATA");
}

TEST(TableFiles, StoredNumbersDropWhatThePhysicsAddedButKeepRealFractions) {
    EXPECT_EQ(editors::stored_number(190.00000762939453), 190);
    EXPECT_EQ(editors::stored_number(-133.884), -133.884);
    EXPECT_EQ(editors::stored_number(-0.0000001), 0);
    // Negative zero compares equal to 0, so the check above cannot tell them apart; only the sign
    // bit shows that no minus is left to be written.
    EXPECT_FALSE(std::signbit(editors::stored_number(-0.0000001)));
}

}  // namespace
