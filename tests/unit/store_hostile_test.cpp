// The store against hostile catalogues: a reply nested far beyond any real
// document, one that empties the store, and one with thousands of rows.
#include <string>

#include "meta/store.h"
#include "shell/tooltip.h"
#include "meta_screen_fixture.h"

namespace {

using nlohmann::json;

// Feeds unusable or oversized replies to meta::take_store_reply and checks the cache file, the log
// and the rows the store room then shows. The helpers share the global catalogue meta::sdat and
// that cache file. Tests clear sdat before opening the store, so its rows must be loaded again
// instead of coming from memory.
class StoreHostile : public meta_test::MetaScreen {
protected:
    int built_in_skins() {
        meta::sdat = json();
        engine::fs::remove(engine::data_path(meta::kStoreCacheFile));
        meta::load_store_json();
        // If nothing loads, "Skin" is null with size 0, and the caller's ASSERT_GT stops the test
        // there.
        const int n = int(meta::sdat["Skin"].size());
        meta::sdat = json();
        return n;
    }
    int rows_in_store() {
        shell::G().store_select = 0;
        enter("room_blank", 1);
        enter("room_store", 3);
        return room().count<meta::obj_store_row>();
    }
    std::string cache() { return engine::read_text(meta::kStoreCacheFile).value_or("<none>"); }
};

TEST_F(StoreHostile, ABadReplyIsNeverCachedAndTheStoreOpensOnTheBuiltInCatalogue) {
    const int built_in = built_in_skins();
    ASSERT_GT(built_in, 20);
    // The brackets balance, so this is well-formed JSON, 70,002 levels deep with the object and
    // its list: it is refused for its depth, not its syntax.
    const std::string nested = R"({"Skin": [)" + std::string(70000, '[') + std::string(70000, ']') + "]}";
    struct Case {
        const char* what;
        std::string reply;
        const char* log;
    } cases[] = {
        {"70 000 nested lists", nested, "nests deeper than 64 levels"},
        {"an empty object", "{}", "has none of the store's sections"},
        {"a section that is not a list", R"({"Skin": {"name": "Coin3"}})", "is not a list"},
        {"an error reply", R"({"err": "busy", "Skin": []})", "reports an error (busy)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::fs::remove(engine::data_path(meta::kStoreCacheFile));
        meta::sdat = json();
        EXPECT_FALSE(meta::take_store_reply(0, 200, c.reply));
        EXPECT_TRUE(log_.has(c.log));
        EXPECT_EQ(cache(), "<none>");
        EXPECT_EQ(rows_in_store(), built_in);
        // The same text already in the cache (from an older version) is not used either.
        engine::write_text(meta::kStoreCacheFile, c.reply);
        meta::sdat = json();
        EXPECT_EQ(rows_in_store(), built_in);
    }
    // The nested reply alone has 140,012 characters, so a message quoting it whole would break
    // this limit.
    for (const std::string& line : log_.lines()) EXPECT_LT(line.size(), 400u) << "a log line prints the whole reply";
}

TEST_F(StoreHostile, ThousandsOfRowsAreCutToTheBoundAndTheStoreKeepsRunning) {
    json skins = json::array();
    // The names run from Coin2 to Coin21 and then repeat, so rows sharing a name count separately
    // towards the bound.
    for (int i = 0; i < 3000; ++i) skins.push_back({{"name", "Coin" + std::to_string(2 + i % 20)}, {"price", 10 + i}, {"discount", 0}});
    const std::string reply = json{{"Skin", skins}}.dump();
    EXPECT_TRUE(meta::take_store_reply(0, 200, reply));
    EXPECT_EQ(cache(), reply);
    // The cache holds the reply uncut, with its 3000 rows, so the bound must also hold when the
    // store loads from there.
    meta::sdat = json();
    EXPECT_EQ(rows_in_store(), 500);
    EXPECT_TRUE(log_.has("\"Skin\" has 3000 rows; the first 500 are kept, the other 2500 dropped"));
    frames(100);
    EXPECT_EQ(room().count<meta::obj_store_row>(), 500);
    EXPECT_EQ(room().count<shell::obj_item_info>(), 500);   // every row has its info button
}

}  // namespace
