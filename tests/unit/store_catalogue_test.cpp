// The store catalogue: the version-gated patches, the rows the store could
// not sell, the cache and the built-in catalogue, and the fetch over real
// HTTP from a local server through the services controller.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>

#include "engine/game.h"
#include "engine/settings.h"
#include "engine/storage.h"
#include "meta/store_catalogue.h"
#include "platform/services/local_services.h"
#include "shell/globals.h"
#include "shell/obj_services.h"
#include "shell/progress.h"
#include "support/http_server.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::HttpServer;
using testing_support::LogCapture;
using testing_support::TempDir;

// Tests the store catalogue first as plain JSON and then through the running services controller.
// Small builders make rows, the catalogue functions patch or filter them in place, and the names
// left are compared in order. The fetch tests set up a cache file and a local HTTP server, run
// game frames until the controller's request id drops to -1, and then look at the cache file and
// the decoded catalogue in meta::sdat. That catalogue, the settings and the data directory are
// global, so the fixture resets or restores them around each test.
std::vector<std::string> names(const json& rows) {
    std::vector<std::string> out;
    for (const json& r : rows) out.push_back(r["name"].get<std::string>());
    return out;
}

// The defaults describe a row that can be sold, so a test spells out only the value it wants to be
// wrong.
json row(const std::string& name, double price = 10, double discount = 0) {
    return {{"name", name}, {"price", price}, {"discount", discount}};
}

// ref names the section the entry should join and ver is the version text that gates it.
json patch(const std::string& name, const std::string& ref, const std::string& ver) {
    json p = row(name);
    p["ref"] = ref;
    p["ver"] = ver;
    return p;
}

TEST(StorePatches, EntriesJoinTheirSectionWhenTheirVersionIsNotNewerAsText) {
    // skin and token list the names expected in those sections afterwards, in order, so a
    // misplaced row fails as well as a missing one.
    struct Case {
        const char* what;
        json kostil;
        std::vector<std::string> skin;
        std::vector<std::string> token;
    } cases[] = {
        {"a chain in order", {patch("Coin5", "Skin", "v_20"), patch("Coin6", "Skin", "v_20")},
         {"Coin4", "Coin5", "Coin6", "Hand1"}, {"Token1"}},
        {"a chain out of order", {patch("Coin6", "Skin", "v_20"), patch("Coin5", "Skin", "v_20")},
         {"Coin4", "Coin5", "Hand1"}, {"Token1"}},
        {"no predecessor", {patch("Coin1", "Skin", "v_1")}, {"Coin4", "Hand1"}, {"Token1"}},
        {"other sections take it at the end", {patch("Token9", "Token", "v_28")}, {"Coin4", "Hand1"}, {"Token1", "Token9"}},
        {"29 is too new", {patch("Token7", "Token", "v_29")}, {"Coin4", "Hand1"}, {"Token1"}},
        {"100 sorts before 28", {patch("Token7", "Token", "v_100")}, {"Coin4", "Hand1"}, {"Token1", "Token7"}},
        {"27 applies", {patch("Hand2", "Skin", "27")}, {"Coin4", "Hand1", "Hand2"}, {"Token1"}},
        {"no ver, no ref, an absent section",
         {json{{"name", "Token5"}, {"ref", "Token"}}, json{{"name", "Token5"}, {"ver", "v_1"}}, patch("X1", "Hats", "v_1")},
         {"Coin4", "Hand1"}, {"Token1"}},
    };
    for (const Case& c : cases) {
        // Skin entries are placed one at a time, each after the row of the same kind numbered one
        // lower. Coin6 fits only once Coin5 is in, so the reversed chain loses Coin6, and Coin1 is
        // dropped because there is no Coin0.
        json catalogue = {{"Skin", {row("Coin4"), row("Hand1")}}, {"Token", {row("Token1")}}, {"Kostil", c.kostil}};
        // Versions compare as text. Against v_28, v_29 is newer and is held back, while v_100 goes
        // in because '1' sorts before '2'.
        meta::apply_store_patches(catalogue, "v_28");
        EXPECT_EQ(names(catalogue["Skin"]), c.skin) << c.what;
        EXPECT_EQ(names(catalogue["Token"]), c.token) << c.what;
        // The patch section goes away even when none of its entries could be used.
        EXPECT_FALSE(catalogue.contains("Kostil")) << c.what;
        // The whole entry became the row.
        if (names(catalogue["Token"]).size() == 2) {
            EXPECT_EQ(catalogue["Token"][1]["ref"], "Token");
        }
    }
}

TEST(StorePatches, ASkinEntryFollowsEveryRowOfItsPredecessor) {
    json catalogue = {{"Skin", {row("Coin4"), row("Room1"), row("Coin4")}}, {"Kostil", {patch("Coin5", "Skin", "v_2")}}};
    // Coin4 occurs twice, so the single entry is inserted after both and three rows become five.
    // Stopping at the first match would leave the second Coin4 without its follower.
    meta::apply_store_patches(catalogue, "v_28");
    EXPECT_EQ(names(catalogue["Skin"]), (std::vector<std::string>{"Coin4", "Coin5", "Room1", "Coin4", "Coin5"}));
}

TEST(StoreRows, NumbersAndKindsComeFromTheName) {
    EXPECT_EQ(meta::store_row_number("Coin12"), 12);
    EXPECT_EQ(meta::store_row_kind("Coin12"), "Coin");
    EXPECT_EQ(meta::store_row_kind("Token2"), "Token");
    EXPECT_EQ(meta::store_row_number("x5"), 5);
    EXPECT_EQ(meta::store_row_kind("x5"), "x");
    // Without digits at the end there is no number, and -1 says so; 0 would be confused with a
    // name such as Token0.
    EXPECT_EQ(meta::store_row_number("Coins"), -1);
}

TEST(StoreRows, RowsTheStoreCouldNotSellAreLeftOutWithALogLine) {
    LogCapture log;
    // Pairs sit on either side of each limit: Coin22, Hand9 and Room4 stay, while Coin23, Hand10
    // and Room5 are one too many. Coin7 with price 0 and discount 100 shows that both end values
    // are allowed, and two rows lack a price or a name.
    json catalogue = {
        {"Skin",
         {row("Coin22"), row("Coin23"), row("Hand9"), row("Hand10"), row("Room4"), row("Room5"), row("Coin3", -1),
          row("Coin4", 10, 101), row("Coin5", 10, -5), row("Hat1"), json{{"name", "Coin6"}}, json{{"price", 3}},
          row("Coin7", 0, 100)}},
        {"Token", {row("Token1"), row("Token3"), row("Token4"), row("Token0")}},
        {"Coins", {row("Big pile", 5)}},
        {"Broken", "not a list"},
    };
    meta::drop_bad_store_rows(catalogue);
    EXPECT_EQ(names(catalogue["Skin"]), (std::vector<std::string>{"Coin22", "Hand9", "Room4", "Coin7"}));
    EXPECT_EQ(names(catalogue["Token"]), (std::vector<std::string>{"Token1", "Token3"}));
    // Names are matched to known skins or tokens only in those two sections, so a row without a
    // number survives here.
    EXPECT_EQ(names(catalogue["Coins"]), (std::vector<std::string>{"Big pile"}));
    // A section that is not a list is replaced by an empty one, so code that loops over sections
    // still finds an array.
    EXPECT_EQ(catalogue["Broken"], json::array());
    EXPECT_TRUE(log.has("row Coin23 of \"Skin\" names a skin the game does not have"));
    EXPECT_TRUE(log.has("row Coin3 of \"Skin\" has a negative price"));
    EXPECT_TRUE(log.has("row Coin4 of \"Skin\" has a discount outside 0 to 100"));
    EXPECT_TRUE(log.has("row Hat1 of \"Skin\" is a skin of an unknown kind"));
}

TEST(StoreAddress, HttpsExceptOnAndroidBelow25AndOnlyForAPlainHost) {
    LogCapture log;
    engine::DeviceProfile phone;
    phone.os_version = 30;
    EXPECT_EQ(meta::store_catalogue_url("cdn.example.com", phone), "https://cdn.example.com/res/coins/store.json");
    // 24 is the last version that gets plain HTTP, and the port stays part of the address.
    phone.os_version = 24;
    EXPECT_EQ(meta::store_catalogue_url("cdn.example.com:8080", phone), "http://cdn.example.com:8080/res/coins/store.json");
    engine::DeviceProfile desk;
    desk.os = "windows";
    // 10 is below 25 as well, but the limit counts for Android only, so this address keeps HTTPS.
    desk.os_version = 10;
    EXPECT_EQ(meta::store_catalogue_url("cdn.example.com", desk), "https://cdn.example.com/res/coins/store.json");
    // An empty address means refusal. Anything that could shift where the host ends, such as a
    // slash, '@', a scheme or a space, is rejected, while the host:port form above is accepted.
    for (const char* bad : {"", "evil.example/x?", "user@host", "http://host", "host name"})
        EXPECT_EQ(meta::store_catalogue_url(bad, phone), "") << bad;
}

// ---------------------------------------------------------------- the cache and the fetch

class StoreFetch : public ::testing::Test {
protected:
    void SetUp() override {
        old_dir_ = engine::data_dir();
        engine::set_data_dir(dir_.path());
        shell::reset_globals();
        shell::gameProgress.clear();
        shell::loadSettings({});
        // Emptied so that a catalogue decoded by an earlier test cannot satisfy a check in this
        // one.
        meta::sdat = json();
        // The copy must come before the two overrides below, or TearDown would restore the test
        // server's address.
        saved_settings_ = engine::settings();
        engine::settings()["catalogue_host"] = "127.0.0.1:" + std::to_string(server_.port());
        // Keeps the stalled case short: the request gives up long before the ten-second limit of
        // the waiting loops.
        engine::settings()["catalogue_timeout_seconds"] = 0.5;
        // Here the hook only watches: it notes each size and answers true, so the writes go ahead.
        engine::set_write_fault_hook([this](std::size_t bytes) {
            written_.push_back(bytes);
            return true;
        });
    }
    void TearDown() override {
        // The hook holds a pointer to this fixture, so it has to be removed before the fixture is
        // destroyed.
        engine::set_write_fault_hook({});
        engine::settings() = saved_settings_;
        engine::set_data_dir(old_dir_);
    }

    static void write_cache(const std::string& text) { ASSERT_TRUE(engine::write_text(meta::kStoreCacheFile, text)); }
    static std::string cache() { return engine::read_text(meta::kStoreCacheFile).value_or("<none>"); }

    // Runs the services controller's creation and its frames until its
    // catalogue request has been answered.
    shell::obj_services& fetch() {
        platform::ServicesConfig cfg;
        cfg.device.os_version = 24;   // plain HTTP, so the local server serves it
        cfg.clock_start = 45000;
        // The services post their answers to this game's async queue, so a reply reaches the
        // controller only while frames run.
        g_.set_services(platform::make_local_services(cfg, g_.async()));
        engine::RoomDef d;
        d.name = "fetch_room";
        g_.add_room(d);
        g_.start("fetch_room");
        shell::obj_services& s = shell::ensure_services();
        // An id of 0 or more means a request is under way, so this also checks that creating the
        // controller sends one.
        EXPECT_GE(s.store_request, 0);
        // The HTTP exchange takes real time, so the limit is on the steady clock and not on a
        // number of frames. If no answer comes, the loop ends and the check below fails instead of
        // hanging.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (s.store_request >= 0 && std::chrono::steady_clock::now() < deadline) g_.run_frame();
        EXPECT_EQ(s.store_request, -1) << "no answer to the catalogue request";
        return s;
    }

    TempDir dir_{"store"};
    engine::fs::path old_dir_;
    json saved_settings_;
    HttpServer server_;
    LogCapture log_;
    // Members are destroyed in reverse order, so the game goes before the log, the server and the
    // folder it was using.
    engine::Game g_{nullptr};
    std::vector<std::size_t> written_;   // sizes of every file written
};

TEST_F(StoreFetch, WithoutACacheTheBuiltInCatalogueSellsEverySkinAndToken) {
    // The data directory is a fresh folder without a cache file, so loading has only the built-in
    // catalogue to use.
    meta::load_store_json();
    const json& c = meta::sdat;
    ASSERT_TRUE(c.is_object());
    EXPECT_FALSE(c.contains("Kostil"));
    int coins = 0, hands = 0, rooms = 0;
    for (const json& r : c["Skin"]) {
        const std::string kind = meta::store_row_kind(r["name"]);
        // Each comparison adds 0 or 1, so one pass counts the three kinds.
        coins += kind == "Coin", hands += kind == "Hand", rooms += kind == "Room";
        EXPECT_TRUE(r.contains("loc")) << r;
    }
    EXPECT_EQ(coins, meta::skins_of_kind("Coin") - 1);   // every skin but the default one
    EXPECT_EQ(hands, meta::skins_of_kind("Hand") - 1);
    EXPECT_EQ(rooms, meta::skins_of_kind("Room") - 1);
    EXPECT_EQ(names(c["Token"]), (std::vector<std::string>{"Token1", "Token2", "Token3"}));
    // The description numbers follow the text table: Ice is desc_2, Glass desc_12, the shelf token desc_28.
    auto loc_of = [&](const std::string& section, const std::string& name) {
        for (const json& r : c[section])
            if (r["name"] == name) return r["loc"].get<int>();
        // -1 marks a name that is not in the section, so a lost row fails the comparison with its
        // number.
        return -1;
    };
    EXPECT_EQ(loc_of("Skin", "Coin11"), 2);
    EXPECT_EQ(loc_of("Skin", "Coin13"), 3);
    // The numbers run on from kind to kind: Coin13 to Coin22 end at 12, rooms start at 13 and
    // hands at 17, so Hand9 is 17 + 8 = 25, and the last token has 28.
    EXPECT_EQ(loc_of("Skin", "Coin22"), 12);
    EXPECT_EQ(loc_of("Skin", "Room1"), 13);
    EXPECT_EQ(loc_of("Skin", "Hand1"), 17);
    EXPECT_EQ(loc_of("Skin", "Hand9"), 25);
    EXPECT_EQ(loc_of("Token", "Token3"), 28);
}

TEST_F(StoreFetch, TheCacheIsMergedOnLoadAndAnUnreadableOneFallsBackToTheBuiltIn) {
    write_cache(R"({"Skin": [{"name": "Coin4", "price": 9, "discount": 0}],
                    "Kostil": [{"name": "Coin5", "price": 9, "discount": 0, "ver": "v_28", "ref": "Skin"}]})");
    meta::load_store_json();
    EXPECT_EQ(names(meta::sdat["Skin"]), (std::vector<std::string>{"Coin4", "Coin5"}));
    meta::load_store_json();   // the file still holds its patch section; the result is the same
    EXPECT_EQ(names(meta::sdat["Skin"]), (std::vector<std::string>{"Coin4", "Coin5"}));

    write_cache("{not json");
    meta::load_store_json();
    EXPECT_TRUE(log_.has("store_file.json is not JSON"));
    // More than 20 rows can only be the built-in list; the two rows from the earlier loads must
    // not linger after the unreadable cache.
    EXPECT_GT(meta::sdat["Skin"].size(), 20u);
}

TEST_F(StoreFetch, AGoodReplyReplacesTheCacheAndTakesEffectAtOnce) {
    // The old cache differs from the reply, so the comparison below proves that the file was
    // rewritten.
    write_cache(R"({"Skin": []})");
    const std::string reply = R"({"Skin": [{"name": "Coin9", "price": 30, "discount": 10}], "Token": []})";
    server_.serve(meta::kStorePath, 200, reply);
    shell::obj_services& s = fetch();
    EXPECT_EQ(s.enable, 1);
    EXPECT_EQ(cache(), reply);
    // No load call stands between the reply and this check: handling the answer decodes it
    // straight into meta::sdat.
    EXPECT_EQ(names(meta::sdat["Skin"]), std::vector<std::string>{"Coin9"});
    ASSERT_EQ(server_.requests().size(), 1u);
    EXPECT_EQ(server_.requests()[0], "/res/coins/store.json");
}

TEST_F(StoreFetch, AReplyEqualToTheCacheLeavesTheFileAlone) {
    const std::string text = R"({"Skin": [{"name": "Coin2", "price": 12, "discount": 0}]})";
    write_cache(text);
    server_.serve(meta::kStorePath, 200, text);
    // Setting up the cache was itself a write of exactly this size, so the record is cleared
    // before the run or the count below would be 1.
    written_.clear();
    fetch();
    // The run writes its statistics meanwhile; nothing of the cache's size.
    EXPECT_EQ(std::count(written_.begin(), written_.end(), text.size()), 0);
    EXPECT_EQ(names(meta::sdat["Skin"]), std::vector<std::string>{"Coin2"});   // decoded again all the same
}

TEST_F(StoreFetch, AnythingButAGoodReplyKeepsTheCache) {
    // Three of the cases come with status 200, so the status alone cannot decide and the body has
    // to be judged. In the time-out case the status and body are unused, because the server
    // stalls.
    struct Case {
        const char* what;
        int http_status;
        const char* body;
        bool stall;
    } cases[] = {
        {"an error reply", 200, R"({"err": "maintenance"})", false},
        {"not JSON", 200, "IOException", false},
        {"JSON that is not an object", 200, R"([{"name": "Coin1"}])", false},
        {"an HTTP failure", 503, R"({"Skin": []})", false},
        {"a time-out", 200, "", true},
    };
    const std::string kept = R"({"Skin": [{"name": "Coin3", "price": 15, "discount": 0}]})";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        write_cache(kept);
        HttpServer server;
        // Replaces the address from SetUp and must be set before the controller exists, since
        // creating it sends the request.
        engine::settings()["catalogue_host"] = "127.0.0.1:" + std::to_string(server.port());
        if (c.stall) server.stall(meta::kStorePath);
        else server.serve(meta::kStorePath, c.http_status, c.body);
        {
            // A new game for each case gives a new controller and with it a new request. The inner
            // block ends the game before the cache is checked and before its server goes.
            engine::Game g(nullptr);
            platform::ServicesConfig cfg;
            cfg.device.os_version = 24;
            cfg.clock_start = 45000;
            g.set_services(platform::make_local_services(cfg, g.async()));
            engine::RoomDef d;
            d.name = "fetch_room";
            g.add_room(d);
            g.start("fetch_room");
            shell::obj_services& s = shell::ensure_services();
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (s.store_request >= 0 && std::chrono::steady_clock::now() < deadline) g.run_frame();
            EXPECT_EQ(s.store_request, -1);
            // A failed fetch turns enable to 0, whereas the good reply above leaves it at 1.
            EXPECT_EQ(s.enable, 0);
        }
        EXPECT_EQ(cache(), kept);
        // Loading from the file again shows that the kept cache is still usable and not merely
        // present.
        meta::load_store_json();
        EXPECT_EQ(names(meta::sdat["Skin"]), std::vector<std::string>{"Coin3"});
    }
}

TEST_F(StoreFetch, OtherHttpAnswersAreNotTheCatalogues) {
    // The real request stays open, so the only answer that can arrive in the next frame is the one
    // posted by hand.
    server_.stall(meta::kStorePath);
    platform::ServicesConfig cfg;
    cfg.device.os_version = 24;
    g_.set_services(platform::make_local_services(cfg, g_.async()));
    engine::RoomDef d;
    d.name = "fetch_room";
    g_.add_room(d);
    g_.start("fetch_room");
    shell::obj_services& s = shell::ensure_services();
    // Apart from the id, this is a good catalogue reply. If the controller did not compare ids, it
    // would write the cache and close its own request.
    g_.async().post({engine::AsyncKind::Http, {{"id", s.store_request + 100}, {"status", 0}, {"http_status", 200},
                                               {"result", R"({"Skin": []})"}}});
    g_.run_frame();
    EXPECT_GE(s.store_request, 0);
    EXPECT_EQ(s.enable, 1);
    EXPECT_EQ(cache(), "<none>");
    EXPECT_EQ(&shell::ensure_services(), &s);   // one controller for the run
}

}  // namespace
