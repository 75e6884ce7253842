// Classic played through the real program, as a player would: the same
// touches are first played in-process, where the test can see when the hand
// is ready and where a button stands, and written down as an input script
// counted from each room's entry; the headless game then plays that script
// from its own start-up. The world is deterministic, so the program's state
// dump must end where the in-process run did, and a second start of the
// program must find the record, the tokens and the gold in the save.
#include <iomanip>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "play_fixture.h"
#include "program_run.h"
#include "recorder.h"
#include "meta/exchange_dialog.h"
#include "shot/lose_flow.h"
#include "shot/restore_token.h"

namespace {

using namespace play_test;
using nlohmann::json;
using Recorder = program_test::Recorder;

// The program runs at a quarter of the room's size: a touch in display
// pixels is exactly a quarter of its room position, so the program sees the
// very touches the in-process run had.
constexpr const char* kSize = "288x512";
constexpr double kDisplay = 0.25;

// The program with the recorded script, at the display size the script was written for.
program_test::Run run_recorded(const testing_support::TempDir& dir, const Recorder& rec, const std::string& room,
                               const std::vector<std::string>& sets, int frames) {
    return program_test::run_program(dir.path(), room, sets, rec.script(), frames, kSize);
}

// A second start of the program on the same data folder.
json restart(const testing_support::TempDir& dir) { return program_test::run_program(dir.path(), "", {}, {}, 300).last; }

// Builds a small tower, then misses until the counter is spent: the lose
// panel of an empty counter; a retry gives a fresh tower. The program ends
// the same way, and its next start still has the record.
TEST(ClassicBinary, OutOfCoinsThenRetryAndTheRecordIsKept) {
    PlayRoom p;
    Recorder rec(p);
    for (int i = 0; i < 12 && p.hand().points < 3; ++i) {
        ASSERT_GE(rec.wait_ready(), 0);
        rec.shoot(265, -100);
    }
    ASSERT_GE(rec.wait_ready(), 0);
    const int record = p.hand().points;
    ASSERT_GE(record, 3);
    while (!p.room().exists<obj_lose_classic>()) {
        ASSERT_GE(rec.run_until([&] { return p.ready() || p.room().exists<obj_lose_classic>(); }), 0);
        if (p.ready()) rec.shoot(205);   // short: off the shelf
    }
    EXPECT_EQ(p.room().first<obj_lose_classic>()->lose_cause, 0);
    ASSERT_GE(rec.run_until([&] {
        const obj_retry* r = p.room().first<obj_retry>();
        return r && r->countdown == 0;
    }),
              0);
    rec.run(5);
    rec.tap(*p.room().first<obj_retry>());
    ASSERT_GE(rec.run_until([&] { return p.room().exists<obj_n_joystick>() && p.hand().points == 0 &&
                                         !p.room().exists<obj_no_coins_panel>(); },
                            600),
              0);
    rec.run(30);
    const int in_process_frames = p.g.frame();

    testing_support::TempDir dir("coinshelf_classic_bin");
    const json last = run_recorded(dir, rec, "room_play", {"entered_menu=1", "Room_6=3"}, in_process_frames + 400).last;
    ASSERT_TRUE(last.is_object());
    EXPECT_EQ(last["room"], "room_play");
    EXPECT_EQ(last["progress"]["coinsRecord"], record);
    const json* hand = program_test::instance(last, "obj_n_joystick");
    ASSERT_NE(hand, nullptr);
    EXPECT_EQ((*hand)["points"], 0) << "a fresh tower after the retry";
    EXPECT_EQ(program_test::instance(last, "obj_no_coins_panel"), nullptr);

    const json again = restart(dir);
    ASSERT_TRUE(again.is_object());
    EXPECT_EQ(again["progress"]["coinsRecord"], record);
}

// The progress both runs start from: classic open, a little gold, one
// rebuild token, the store open and its news seen.
const std::vector<std::pair<std::string, double>> kStart = {
    {"entered_menu", 1}, {"Room_1", 3}, {"Room_6", 3}, {"v_28", 1},
    {"gold", 1},         {"restore_position_tokens", 1}, {"give_5_coins_tokens", 0},
};

std::vector<std::string> start_sets() {
    std::vector<std::string> out;
    for (const auto& [k, v] : kStart) out.push_back(k + "=" + std::to_string(int(v)));
    return out;
}

// One panel of the run: a fallen tower rebuilt by a token, a lose paid with
// gold through the exchange, a free offer, and a trip to the store from the
// restore token and back into the same run; the save keeps what was spent.
TEST(ClassicBinary, TokensGoldAFreeOfferAndAStoreTripThroughTheProgram) {
    PlayRoom p("room_play", [](engine::Game&) {
        for (const auto& [k, v] : kStart) shell::gameProgress.set(k, v);
    });
    testing_support::TempDir dir("coinshelf_classic_bin2");
    Recorder rec(p);
    auto lose = [&] { return p.room().first<obj_lose_classic>(); };
    // Shoots with one pull until the run is lost: 252.5 stacks a tower that
    // leans until it falls, 500 flies past the shelf, 203 falls short beside the tower.
    auto play_until_lost = [&](double pull) {
        for (int i = 0; i < 60 && !lose(); ++i) {
            if (rec.run_until([&] { return p.ready() || lose(); }) < 0) return;
            if (!lose()) rec.shoot(pull, -100);
        }
    };
    auto panel_buttons = [&] {
        return rec.run_until([&] { return p.room().exists<obj_no_coins_panel>() && p.room().exists<obj_retry>(); },
                             600) >= 0;
    };

    // 1. A tower that leans until it falls; the one rebuild token puts it back.
    play_until_lost(252.5);
    ASSERT_NE(lose(), nullptr);
    ASSERT_EQ(lose()->lose_cause, 1);
    const int fallen_at = p.hand().points;
    ASSERT_TRUE(panel_buttons());
    rec.run(5);
    ASSERT_EQ(p.room().first<obj_get_more_coins>()->_select, 1);
    rec.tap(*p.room().first<obj_get_more_coins>());
    ASSERT_FALSE(p.room().exists<obj_no_coins_panel>());
    EXPECT_EQ(shell::gameProgress.num("restore_position_tokens"), 0);

    // 2. Out of coins, paid with gold: the token button opens the exchange,
    //    OK trades the gold for five-shot tokens, and one is spent.
    play_until_lost(500);
    ASSERT_NE(lose(), nullptr);
    ASSERT_EQ(lose()->lose_cause, 0);
    ASSERT_TRUE(panel_buttons());
    rec.run(5);
    rec.tap(*p.room().first<obj_get_more_coins>());
    ASSERT_NE(p.room().first<meta::obj_dialog_panel>(), nullptr);
    ASSERT_GE(rec.run_until([&] { return p.room().exists<meta::obj_btn_ok>(); }, 30), 0);
    rec.run(5);
    rec.tap(*p.room().first<meta::obj_btn_ok>());
    EXPECT_EQ(shell::gameProgress.num("gold"), 0);
    const double bought = shell::gameProgress.num("give_5_coins_tokens");
    ASSERT_GT(bought, 0);
    rec.tap(*p.room().first<obj_get_more_coins>());
    ASSERT_FALSE(p.room().exists<obj_no_coins_panel>());
    EXPECT_EQ(shell::gameProgress.num("give_5_coins_tokens"), bought - 1);

    // 3. The next lose (the leaning tower falls again), with no gold: no
    //    token button; the free offer of its cause.
    play_until_lost(203);
    ASSERT_NE(lose(), nullptr);
    ASSERT_TRUE(panel_buttons());
    rec.run(5);
    EXPECT_FALSE(p.room().first<obj_get_more_coins>()->visible);
    rec.tap(*p.room().first<obj_get_more_coins_ads>());
    ASSERT_FALSE(p.room().exists<obj_no_coins_panel>());

    // 4. With the rebuild tokens spent and no gold, the restore token leads
    //    to the store; Back returns to the very same run.
    ASSERT_GE(rec.wait_ready(), 0);
    rec.run(30);
    {
        ASSERT_EQ(shell::gameProgress.num("restore_position_tokens"), 0);
        const int hand = p.hand().id(), points = p.hand().points;
        rec.tap(*p.room().first<obj_restore_token>());
        rec.run(5);
        ASSERT_EQ(p.room().name(), "room_store");
        rec.dump("store");
        rec.run(60);
        rec.back();
        rec.run(10);
        ASSERT_EQ(p.room().name(), "room_play");
        EXPECT_EQ(p.hand().id(), hand);
        EXPECT_EQ(p.hand().points, points);
    }
    ASSERT_GE(rec.wait_ready(), 0);
    rec.shoot(250, -100);
    ASSERT_GE(rec.run_until([&] { return p.ready() || lose(); }), 0);
    rec.run(20);

    const int points = p.hand().points, cnt = p.counter().cnt;
    const double record = shell::gameProgress.num("coinsRecord");
    const double five = shell::gameProgress.num("give_5_coins_tokens");
    const double rebuild = shell::gameProgress.num("restore_position_tokens");
    EXPECT_GE(record, fallen_at);

    const program_test::Run run = run_recorded(dir, rec, "room_play", start_sets(), p.g.frame() + 400);
    const json& last = run.last;
    ASSERT_TRUE(last.is_object());
    EXPECT_EQ(last["room"], "room_play");
    const json* hand = program_test::instance(last, "obj_n_joystick");
    const json* counter = program_test::instance(last, "obj_counter");
    ASSERT_NE(hand, nullptr);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ((*hand)["points"], points);
    EXPECT_EQ((*counter)["cnt"], cnt);
    // The store opened on its coins tab.
    const json& store = run.at.at("store");
    ASSERT_TRUE(store.is_object());
    int open_tab = -1;
    for (const json& i : store["instances"])
        if (i["type"] == "obj_choose_store_panel" && i["enable"] == 1) open_tab = i["ind"];
    EXPECT_EQ(open_tab, 2);
    for (const json& dump : {last, restart(dir)}) {
        ASSERT_TRUE(dump.is_object());
        const json& prog = dump["progress"];
        EXPECT_EQ(prog["coinsRecord"], record);
        EXPECT_EQ(prog["gold"], 0);
        EXPECT_EQ(prog["give_5_coins_tokens"], five);
        EXPECT_EQ(prog["restore_position_tokens"], rebuild);
    }
}

}  // namespace
