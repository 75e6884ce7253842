// The reward well and the bonus entry in-process: the real well room, menu,
// mode dialog, chest and save file, no renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/async.h"
#include "engine/input.h"
#include "engine/sequence.h"
#include "meta/chest.h"
#include "play_fixture.h"
#include "shell/builtin_tables.h"
#include "shell/globals.h"
#include "shell/mode_select.h"
#include "shell/obj_services.h"
#include "shell/tooltip.h"
#include "support/log_capture.h"
#include "well/bonus_entry.h"
#include "well/controller.h"
#include "well/reward_well.h"

namespace {

using play_test::PlayRoom;
using shell::G;
using shell::gameProgress;

// Clock values are in days, so seconds are divided by this: a bonus period of 10800 s is 0.125.
constexpr double kDay = 86400;

using Keys = std::vector<std::pair<std::string, double>>;

// The game started in a room with progress keys set and, for the well, the
// next run of the reward variant.
struct Game : PlayRoom {
    // Keys and variant are captured by value and applied in the setup callback given to the base,
    // so a test describes the save before it plays. Menu tests pass variant 0, which means that a
    // reward run seen there was started by the tile.
    Game(const std::string& room, const Keys& keys, int variant = 1)
        : PlayRoom(room, [keys, variant](engine::Game&) {
              shell::load_well_and_pick_up_tables();
              for (const auto& [k, v] : keys) gameProgress.set(k, v);
              G().remoute_well_type = variant;
          }) {}

    engine::Instance* named(const std::string& type) { return room().first_named(type); }
    well::obj_well_controller* ctl() { return room().first<well::obj_well_controller>(); }
    // Null in an endless run, which has no such button; tests use that to tell the two variants
    // apart.
    well::obj_well_reward* button() { return room().first<well::obj_well_reward>(); }
    // Sends the button's action event straight to it, with no touch and no squash. back_key below
    // goes through the input layer instead, and the two lead to different places once the dialog
    // is open.
    void back() { named("obj_btn_back")->user_event(15); }
    void back_key() {
        // Press and release each get a frame of their own, so the game's step sees the key go down
        // before it comes up.
        g.input().key(engine::Key::Back, true);
        run(1);
        g.input().key(engine::Key::Back, false);
        run(1);
    }
    // A tap at a point of the room (touches come in display units).
    void tap_at(double x, double y, int after = 3) {
        const engine::Vec2 p = g.room_to_display(x, y);
        press(p.x, p.y);
        // The frame between press and release lets the object under the finger notice the press.
        run(1);
        release(p.x, p.y);
        run(after);
    }
    // Aims at the middle of the bounding box as it is now, so a moving object has to come to rest
    // first. A button acts only when its squash is over, hence the twelve frames; callers that
    // pass 0 wait for the outcome themselves.
    void tap(engine::Instance& i, int after = 12) {
        const engine::Rect b = i.bbox();
        tap_at((b.left + b.right) / 2, (b.top + b.bottom) / 2, after);
    }
    // Shelves reached as the coin would report them; the reward steps follow.
    void reach(int shelves) {
        // Shelves may be skipped: going straight to 15 still earns the steps of both 10 and 15, 3
        // gold in all.
        ctl()->curr_record = shelves;
        run(1);
    }
    // Opens the chest and closes it with taps, as a player would.
    void close_chest() {
        meta::obj_chest* chest = room().first<meta::obj_chest>();
        ASSERT_NE(chest, nullptr);
        // The taps count only once the chest's opening is done, which start == 0 marks. The loop
        // looks the chest up again before each tap, because a tap may have removed it and the
        // pointer would then be stale.
        run_until([&] { return chest->start == 0; }, 600);
        for (int i = 0; i < 6 && room().first<meta::obj_chest>(); ++i) tap_at(chest->x, chest->y, 120);
        ASSERT_EQ(room().first<meta::obj_chest>(), nullptr);
    }
    // A key of the save file (absent: its default).
    double saved(const std::string& key, double absent = 0) {
        // Reads the file anew on each call, so a value changed only in memory does not show here.
        // That difference is how the tests tell a save from a mere set. A value that is not a
        // number also gives the default.
        const auto file = shell::read_progress_file();
        return file && file->contains(key) && (*file)[key].is_number() ? (*file)[key].get<double>() : absent;
    }
};

// A reward run that has passed the intro.
struct RewardRun : Game {
    explicit RewardRun(const Keys& keys = {}) : Game("room_well", with_intro_seen(keys)) { wait_ready(); }
    // Static because it builds the base's argument, before any part of this object exists.
    static Keys with_intro_seen(Keys k) {
        k.push_back({"well_show_info", 1});
        return k;
    }
};

TEST(RewardWell, TheTextBlockAnnouncesTheNextReward) {
    struct Case {
        int shelves, collected, next, in;
    };
    // The rewards grow by step: 1 gold at shelf 10, 2 more at 15, 3 more at 20, then 5 at 25,
    // which makes 1, 3, 6 and 11 collected. Shelf 14 is one short of 15, so the next reward of 2
    // is 1 shelf away; at 27 the next 5 come at shelf 30, 3 shelves away.
    for (const Case& c : {Case{10, 1, 2, 5}, Case{14, 1, 2, 1}, Case{15, 3, 3, 5}, Case{20, 6, 5, 5}, Case{27, 11, 5, 3}}) {
        SCOPED_TRACE(c.shelves);
        RewardRun w;
        for (int s = 1; s <= c.shelves; ++s) w.reach(s);   // one shelf a frame, as a climb reports them
        EXPECT_EQ(w.ctl()->rew_record, c.collected);
        w.button()->user_event(15);
        w.run(2);
        auto* text = w.room().first<well::obj_well_reward_text>();
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->collected, c.collected);
        EXPECT_EQ(text->G, c.next);
        EXPECT_EQ(text->K, c.in);
        nlohmann::json j;
        // The dump holds the finished lines, so the wording can be checked without a renderer.
        text->dump_fields(j);
        EXPECT_EQ(j["lines"][0], "Pick up the reward?");
        EXPECT_EQ(j["lines"][1], "You have collected: " + std::to_string(c.collected));
        EXPECT_EQ(j["lines"][2], "Next reward " + std::to_string(c.next));
        EXPECT_EQ(j["lines"][3], "in " + std::to_string(c.in));
    }
}

TEST(RewardWell, TheButtonIsInertWithoutGoldAndLightsAtShelfTen) {
    RewardRun w;
    well::obj_well_reward* b = w.button();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(w.named("obj_restore_token"), nullptr) << "the reward run has no extra-try button";
    EXPECT_NEAR(b->x, w.room().view.centre_x(), 1e-9);
    EXPECT_NEAR(b->y, w.counter().y, 1e-9);
    EXPECT_EQ(b->depth, -5);
    EXPECT_DOUBLE_EQ(b->image_xscale, 1.5);
    w.reach(9);
    EXPECT_FALSE(b->lit());
    const engine::Rect r = b->bbox();
    // The touch is done by hand rather than with tap, because the button has to be looked at while
    // the finger is still down.
    const engine::Vec2 p = w.g.room_to_display((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    w.press(p.x, p.y);
    w.run(1);
    EXPECT_EQ(b->down, 0) << "not even the squash";
    w.release(p.x, p.y);
    w.run(12);
    EXPECT_FALSE(well::reward_dialog_open(w.room()));
    w.reach(10);
    EXPECT_TRUE(b->lit());
    w.tap(*b);
    EXPECT_TRUE(well::reward_dialog_open(w.room()));
    // The dialog was opened by its own button, so closing it is not meant to lead to the menu;
    // Back would have set this to 1.
    EXPECT_EQ(b->to_back, 0);
    // A second request while it is open makes no second dialog.
    b->user_event(15);
    w.run(1);
    EXPECT_EQ(w.room().all<well::obj_well_reward_panel>().size(), 1u);
}

// Where the player ends after a short sequence on a reward run with 1 gold,
// and whether the gold was paid.
TEST(RewardWell, BackAndTheDialogLeadWhereTheyShould) {
    using Step = std::function<void(RewardRun&)>;
    // These steps are combined in the table below. The thirty frames after each opening let the
    // dialog appear, yet stay within the first second, when a tap outside is still ignored.
    const Step button = [](RewardRun& w) {
        w.button()->user_event(15);
        w.run(30);
    };
    const Step back = [](RewardRun& w) {
        w.back();
        w.run(30);
    };
    // The chest is closed only if there is one, because close_chest asserts that it exists.
    const Step take = [](RewardRun& w) {
        w.tap(*w.named("obj_btn_well_reward_accept"));
        if (w.room().first<meta::obj_chest>()) w.close_chest();
    };
    const Step cont = [](RewardRun& w) { w.tap(*w.named("obj_btn_well_reward_reject")); };
    const Step key = [](RewardRun& w) {
        w.back_key();
        w.run(3);
    };
    // A tap outside the panel N frames after the dialog opened.
    const auto outside_at = [](int n) {
        // The tap lands at the middle of the view, 60 units under its top edge and so off the
        // panel. Frames 59 and 61 lie on either side of the one-second guard: the first tap leaves
        // the dialog open, the second closes it.
        return [n](RewardRun& w) {
            w.button()->user_event(15);
            w.run(n);
            w.tap_at(w.room().view.centre_x(), w.room().view.y + 60);
        };
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        const char* room;
        bool paid;
        bool dialog_open;
        int to_back;   // in the well afterwards; -1 not checked
    };
    // Back sets to_back, even on a dialog the button opened, and Take then ends in the menu
    // instead of a new run. Continue and a tap outside clear it and stay in the well. A second
    // Back, or the back key after Back, leaves without the gold. The back key on a dialog the
    // button opened only closes it but sets to_back, so the next Back leaves at once.
    const std::vector<Case> cases = {
        {"button, Take", {button, take}, "room_well", true, false, 0},
        {"button, Back, Take", {button, back, take}, "room_main_menu", true, false, -1},
        {"Back, Take", {back, take}, "room_main_menu", true, false, -1},
        // After the guard a tap on Take is on the panel, not outside it: to_back holds.
        {"Back, Take after a second", {back, [](RewardRun& w) { w.run(40); }, take}, "room_main_menu", true, false, -1},
        {"Back, Continue", {back, cont}, "room_well", false, false, 0},
        {"Back twice", {back, back}, "room_main_menu", false, false, -1},
        {"Back, back key", {back, key}, "room_main_menu", false, false, -1},
        {"button, back key", {button, key}, "room_well", false, false, 1},
        {"button, back key, Back", {button, key, back}, "room_main_menu", false, false, -1},
        {"tap outside at 59", {outside_at(59)}, "room_well", false, true, 0},
        {"tap outside at 61", {outside_at(61)}, "room_well", false, false, 0},
        {"Back, tap outside at 61", {back, [](RewardRun& w) { w.run(31); w.tap_at(w.room().view.centre_x(), w.room().view.y + 60); }},
         "room_well", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RewardRun w;
        w.reach(10);
        // The controller's id stands for the run: a new run in the same room has a new controller,
        // so the room's name alone would not show that Take ended the old one.
        const int first_run = w.ctl()->id();
        for (const Step& s : c.steps) s(w);
        // Stops at a change of room or run. Where nothing is due to change it uses up the 60
        // frames, which gives a wrong exit time to show itself. The null check comes before the id
        // is read, since the controller may be gone in between.
        w.run_until([&] { return w.room().name() != "room_well" || !w.ctl() || w.ctl()->id() != first_run; }, 60);
        w.run(2);
        EXPECT_EQ(w.room().name(), c.room);
        EXPECT_EQ(gameProgress.num("gold"), c.paid ? 1 : 0);
        EXPECT_EQ(w.saved("gold"), c.paid ? 1 : 0) << "the gold is on disk as it is in the game";
        // What follows reads the controller and the button, which exist only in the well.
        if (w.room().name() != "room_well") continue;
        if (c.paid) {
            EXPECT_NE(w.ctl()->id(), first_run) << "Take ends the run";
            EXPECT_EQ(w.ctl()->well_type, 0) << "the next run is endless";
            EXPECT_EQ(w.button(), nullptr);
            continue;
        }
        EXPECT_EQ(w.ctl()->id(), first_run);
        EXPECT_EQ(well::reward_dialog_open(w.room()), c.dialog_open);
        if (c.to_back >= 0) { EXPECT_EQ(w.button()->to_back, c.to_back); }
        if (!c.dialog_open) { EXPECT_FALSE(w.room().exists<shell::obj_scr_block>()) << "no dimming left behind"; }
    }
}

// The run's gold is paid once, however the two offers of it meet.
TEST(RewardWell, TheRunsGoldIsPaidOnce) {
    RewardRun w;
    w.reach(15);
    w.button()->user_event(15);
    w.run(30);
    // Eight frames are enough for the button to act and too few for the chest to be finished, so
    // the checks below fall between the payment and the end of the run.
    w.tap(*w.named("obj_btn_well_reward_accept"), 8);
    ASSERT_EQ(gameProgress.num("gold"), 3);
    EXPECT_EQ(w.saved("gold"), 3) << "saved in the tap's own step";
    EXPECT_EQ(G().stat["gold"]["well"], 3) << "counted as income from the well";
    // The lose dialog's gold offer while the chest is still on its way pays nothing more.
    well::grant_well_gold();
    // False reports that this run's gold is already spoken for, so a second caller neither adds to
    // the total nor starts another chest.
    EXPECT_FALSE(well::pay_run_gold(w.room()));
    // A coin still in flight that reaches shelf 20 adds nothing the chest would not pay.
    w.reach(20);
    // In an unpaid run shelf 20 would bring the record to 6. Once the gold is paid the count is
    // frozen, so the amount shown and the amount paid cannot drift apart.
    EXPECT_EQ(w.ctl()->rew_record, 3);
    w.close_chest();
    w.run(40);
    EXPECT_EQ(gameProgress.num("gold"), 3);
    EXPECT_EQ(w.ctl()->rew_record, 0) << "a new run";
}

TEST(RewardWell, TheIntroShowsOnceAndBackClosesOnlyIt) {
    // Uses Game and not RewardRun, which marks the intro as seen.
    Game w("room_well", {});
    w.run(2);
    auto* panel = w.room().first<well::obj_well_enter_panel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(w.saved("well_show_info"), 1) << "saved before the intro opens";
    auto* holder = w.room().first<well::obj_enter_kostil>();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->title.text(), "Receive as a reward");
    EXPECT_EQ(holder->depth, panel->depth - 1);
    w.run(30);
    // By now the title has come to rest at its fixed place, 250 above the panel's origin.
    EXPECT_NEAR(holder->y, panel->y - 250, 1e-9);
    nlohmann::json j;
    panel->dump_fields(j);
    EXPECT_EQ(j["rules"][0], "- For every 5 shelves, starting from the 10th shelf");
    // Capturing starts before the intro is closed, as that is when a second freeing of the image
    // would be logged. Neither panel nor holder may be used after this point, since closing
    // removes both objects.
    testing_support::LogCapture log;
    w.back();
    w.run(3);
    EXPECT_EQ(w.room().first<well::obj_well_enter_panel>(), nullptr);
    EXPECT_EQ(w.room().first<well::obj_enter_kostil>(), nullptr);
    // The sequence has to be let go along with the objects it showed.
    EXPECT_EQ(w.ctl()->enter_seq.get(), nullptr);
    EXPECT_EQ(w.room().name(), "room_well");
    EXPECT_EQ(w.named("obj_well_att_panel"), nullptr) << "no leave warning";
    EXPECT_FALSE(w.room().exists<shell::obj_scr_block>());
    EXPECT_FALSE(log.has("refused")) << "the title image is freed once";
    // The next reward run shows none.
    G().remoute_well_type = 1;
    // The save from the first run stays in force, and its well_show_info is now 1. The variant has
    // to be 1 again for the check to mean anything, because an endless run would have no intro in
    // any case.
    w.g.room_restart();
    G().remoute_well_type = 1;   // the room end set it back
    w.run(3);
    EXPECT_EQ(w.room().first<well::obj_well_enter_panel>(), nullptr);
}

TEST(RewardWell, TheIntroClosesOnATapOutsideAfterItsFirstSecondOrTheBackKey) {
    for (const char* how : {"tap", "key"}) {
        SCOPED_TRACE(how);
        Game w("room_well", {});
        w.run(1);
        ASSERT_NE(w.room().first<well::obj_well_enter_panel>(), nullptr);
        if (std::string(how) == "tap") {
            w.tap_at(w.room().view.centre_x(), w.room().view.y + 60);
            EXPECT_NE(w.room().first<well::obj_well_enter_panel>(), nullptr) << "within the first second";
            // The first tap took four frames, so with these 60 the second one comes after the
            // guard has run out.
            w.run(60);
            w.tap_at(w.room().view.centre_x(), w.room().view.y + 60);
        } else {
            w.back_key();
            w.run(2);
        }
        EXPECT_EQ(w.room().first<well::obj_well_enter_panel>(), nullptr);
        EXPECT_EQ(w.room().first<well::obj_enter_kostil>(), nullptr);
        EXPECT_EQ(w.room().name(), "room_well");
    }
}

// ---------------------------------------------------------------- the bonus timer

// A clock the test sets, as a date-time number.
struct TestClock {
    double now = 46000.5;   // a day in 2025, midday
    TestClock() {
        // The source points at this object, so a test declares its clock before its Game: the game
        // is then destroyed first and cannot ask a clock that is gone.
        shell::set_datetime_source([this] { return now; });
    }
    // Clears the source, which would otherwise go on pointing at a destroyed clock in the next
    // test.
    ~TestClock() { shell::set_datetime_source({}); }
    void advance(double seconds) { now += seconds / kDay; }
};

TEST(BonusTimer, TakesTheTimeLeftFromTheStoredEnd) {
    struct Case {
        const char* name;
        double end_from_now;   // seconds; 0 with both keys 0
        bool keys;
        double seconds_left;
    };
    // An end that has passed leaves 0, and one 1800 s ahead leaves 1800. An end 25 h ahead is not
    // believed, and the stored counter of 3600 s is used instead. An end 32400 s ahead is cut to
    // one period, 10800 s.
    const std::vector<Case> cases = {
        {"both keys 0", 0, false, 0},
        {"1 h left, closed 30 min", 1800, true, 1800},
        {"1 h left, closed 2 h", -3600, true, 0},
        {"the clock set back a day", 25 * 3600, true, 3600},
        {"exactly a period ahead", 3 * 10800, true, 10800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestClock clock;
        Keys keys;
        // The two keys differ in unit: the end is a date in days, the counter is plain seconds.
        if (c.keys) keys = {{"well_bonus_restore", clock.now + c.end_from_now / kDay}, {"well_bonus_counter", 3600}};
        Game m("room_main_menu", keys, 0);
        m.run(1);
        auto* t = m.room().first<well::obj_well_bonus_timer>();
        ASSERT_NE(t, nullptr);
        // The timer counts frames, 60 to the second, so a full period is 648000. The tolerance of
        // 0.05 s allows for the frames already played.
        EXPECT_NEAR(t->well_bonus_timer / 60.0, c.seconds_left, 0.05);
        EXPECT_EQ(t->bonus_open, c.seconds_left == 0 ? 1 : 0);
        EXPECT_LE(t->well_bonus_timer, 10800 * 60);
    }
}

TEST(BonusTimer, AResumePastTheEndMakesItReady) {
    TestClock clock;
    Game m("room_main_menu", {{"well_bonus_restore", clock.now + 600 / kDay}}, 0);
    m.run(5);
    auto* t = m.room().first<well::obj_well_bonus_timer>();
    EXPECT_GT(t->well_bonus_timer, 0);
    clock.advance(900);
    // Only a few frames have been played, far too few to count down 600 s, so the timer can reach
    // 0 only by being worked out again from the stored end when this event arrives. The event is
    // queued and is handled in the frames run next.
    m.g.async().post({engine::AsyncKind::System, {{"event_type", "afterResume"}}});
    m.run(2);
    EXPECT_EQ(t->well_bonus_timer, 0);
    EXPECT_EQ(t->bonus_open, 1);
}

TEST(BonusTimer, StoresEverySixtyOneFramesAndSavesAtTheFirstAndEveryTwentiethStore) {
    TestClock clock;
    const double end = clock.now + 3600 / kDay;
    Game m("room_main_menu", {{"well_bonus_restore", end}}, 0);
    auto* t = m.room().first<well::obj_well_bonus_timer>();
    std::vector<int> store_frames, saved_stores;
    for (int f = 1; store_frames.size() < 25 && f < 2000; ++f) {
        gameProgress.set("probe", f);   // in memory only: on disk it shows a save in this frame
        // The clock moves exactly one frame's worth per frame. Were it to stand still, each store
        // of now plus the time left would move the end earlier.
        clock.advance(1.0 / 60);
        m.run(1);
        // The counter reads 60 only in the frame of a store, where it is reset. It then runs down
        // through 0, which makes the distance 61 frames and not 60; 25 stores need about 1525
        // frames, within the loop's limit.
        if (t->bonus_min_timer != 60) continue;
        store_frames.push_back(f);
        EXPECT_NEAR(gameProgress.num("well_bonus_restore"), end, 0.5 / kDay) << "the end stays put";
        if (m.saved("probe") == f) saved_stores.push_back(int(store_frames.size()));
    }
    ASSERT_EQ(store_frames.size(), 25u);
    for (std::size_t i = 1; i < store_frames.size(); ++i) EXPECT_EQ(store_frames[i] - store_frames[i - 1], 61);
    // Stores 1 and 21 are 20 apart, or 1220 frames, so the file is written about every 20 seconds
    // while memory is updated about once a second.
    EXPECT_EQ(saved_stores, (std::vector<int>{1, 21}));
}

// A returning player who has seen the menu's hints (a hint hand holds every other button).
const Keys kSeen = {{"firstEnterMenu", 1}, {"firstEnterWell", 1}, {"v_28", 1}, {"entered_menu", 1}};
Keys seen(Keys k) {
    k.insert(k.end(), kSeen.begin(), kSeen.end());
    return k;
}

// The mode dialog open in the menu, the bonus tile come to rest.
well::obj_btn_bonus& open_bonus_tile(Game& m) {
    // Opens the dialog by its button's event and waits 30 frames, since tap aims at where the tile
    // is at that moment. The reference is good only while the menu lasts; after the room changes
    // it must not be used.
    m.run(2);
    m.room().first<shell::obj_btn_mod>()->user_event(15);
    m.run(30);
    return *m.room().first<well::obj_btn_bonus>();
}

TEST(BonusTile, ATapWhileReadyStartsARewardRunWithTheNewPeriodAlreadyOnDisk) {
    TestClock clock;
    Game m("room_main_menu", seen({{"Room_3", 1}}), 0);
    well::obj_btn_bonus& tile = open_bonus_tile(m);
    EXPECT_EQ(tile.bonus_open, 1);
    const double tapped = clock.now;
    m.tap(tile, 0);
    // Waits for the room itself rather than a set number of frames, so the checks run as soon as
    // the well is entered.
    m.run_until([&] { return m.room().name() == "room_well"; }, 20);
    ASSERT_EQ(m.room().name(), "room_well");
    // The clock stands still here, so the new end is 46000.5 + 0.125 = 46000.625, give or take two
    // seconds.
    EXPECT_NEAR(m.saved("well_bonus_restore"), tapped + 10800 / kDay, 2 / kDay);
    EXPECT_EQ(m.saved("game_mod"), 1);
    // The test began with variant 0, so the 1 can only come from the tile.
    EXPECT_EQ(m.ctl()->well_type, 1);
    EXPECT_NE(m.button(), nullptr);
}

TEST(BonusTile, ATapWhileTheBonusWaitsIsTheFreeOfferAndLeavesTheDateAlone) {
    TestClock clock;
    const double end = clock.now + 3600 / kDay;
    Game m("room_main_menu", seen({{"Room_3", 1}, {"well_bonus_restore", end}}), 0);
    well::obj_btn_bonus& tile = open_bonus_tile(m);
    EXPECT_EQ(tile.bonus_open, 0);
    nlohmann::json j;
    tile.dump_fields(j);
    EXPECT_EQ(j["badge"], true);
    m.tap(tile, 0);
    m.run_until([&] { return m.room().name() == "room_well"; }, 20);
    ASSERT_EQ(m.room().name(), "room_well");
    EXPECT_EQ(shell::services_controller()->current_reward, 11);
    EXPECT_EQ(m.ctl()->well_type, 1);
    // A new period would have put the end at 10800 s from now, 7200 s later than the stored one,
    // far outside the one-second tolerance.
    EXPECT_NEAR(m.saved("well_bonus_restore"), end, 1 / kDay);
}

TEST(BonusTile, LockedUntilArcadeLevelThreeItExplainsItself) {
    Game m("room_main_menu", seen({}), 0);
    well::obj_btn_bonus& tile = open_bonus_tile(m);
    // Without the key Room_3 the tile is locked, though the hints count as seen, so no hint hand
    // gets in the way of the tap.
    EXPECT_TRUE(tile.locked());
    m.tap(tile, 3);
    EXPECT_EQ(m.room().name(), "room_main_menu");
    auto* tip = m.room().first<shell::obj_tooltip_big>();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->drw_text, "Complete the levels of arcade mode: 3");
    EXPECT_EQ(tip->room_to, 2);
    EXPECT_EQ(tip->font, 42);
    // The tap on the locked tile must not choose the well either, or Play would start it later.
    EXPECT_EQ(gameProgress.num("game_mod"), 0);
}

// ---------------------------------------------------------------- the remote variant

struct FixedRemote : engine::RemoteConfig {
    nlohmann::json value;
    explicit FixedRemote(nlohmann::json v) : value(std::move(v)) {}
    void set_defaults(const nlohmann::json&) override {}
    void fetch() override {}
    // Answers for one key and gives a null value for any other. As fetch does nothing, the test
    // has to post the event that says an answer has come.
    nlohmann::json get(const std::string& key) const override { return key == "well_type" ? value : nlohmann::json(); }
    void frame(int) override {}
};

TEST(RemoteWellType, OnlyTheTwoVariantsAreTaken) {
    struct Case {
        nlohmann::json value;
        int variant;
    };
    // Only the number 1 selects the reward variant. Values a plain conversion would let through,
    // such as 0.5 cut to 0 or the text "1", count as errors and fall back to 0, and so does 1e10,
    // which does not fit an int.
    const std::vector<Case> cases = {{1, 1}, {0, 0}, {2, 0}, {-1, 0}, {0.5, 0}, {1e10, 0}, {"1", 0}, {nullptr, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.dump());
        Game m("room_main_menu", {{"game_mod", 2}}, 0);
        m.run(2);
        // Capturing begins after the menu's first frames, so that only lines caused by the posted
        // answer count.
        testing_support::LogCapture log;
        m.g.services().remote_config = std::make_unique<FixedRemote>(c.value);
        m.g.async().post({engine::AsyncKind::RemoteConfig, {{"type", "fetched"}, {"succeeded", true}}});
        m.run(1);
        EXPECT_EQ(G().remoute_well_type, c.variant);
        // An error is expected when the result is 0 although the answer was not the number 0: 0.5,
        // -1 and null are logged, while a real 0 is a valid choice and stays silent.
        EXPECT_EQ(log.has("remote_well_type error"), c.variant == 0 && !(c.value.is_number() && c.value == 0));
    }
}

}  // namespace
