// The gold exchange dialog in the real game loop: the knob's drag and track
// steps, the settlement by OK, the dim layer it always stands behind, and
// its ways of closing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/game.h"
#include "engine/settings.h"
#include "engine/sprite_loader.h"
#include "engine/storage.h"
#include "meta/exchange_dialog.h"
#include "platform/services/local_services.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/obj_btn.h"
#include "shell/progress.h"
#include "shell/texts.h"
#include "support/log_capture.h"
#include "support/named_as.h"
#include "support/temp_dir.h"

namespace {

using meta::obj_btn_ok;
using meta::obj_dialog_panel;
using meta::obj_polzunok;
using nlohmann::json;
using shell::G;
using shell::gameProgress;


// The classic lose panel's buttons, as the dialog knows them.
struct buy_button : engine::Instance {
    // Carries only the name, which is all that's needed for a lookup by name to find it.
    NAMED_AS("obj_btn_buy")
};
struct token_button : engine::Instance {
    NAMED_AS("obj_get_more_coins")
};
// Any control of the screen behind the dialog.
struct screen_button : shell::obj_btn {
    int clicks = 0;
    void on_create() override {
        obj_btn::on_create();
        // Set after the base class's create so that the base can't overwrite it.
        sprite_index = engine::sprites().get("spr_btn_buy");
    }
    void user_event(int n) override { clicks += n == 15; }
};

constexpr double kCx = 576, kCy = 1024;

class ExchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The data directory is a setting of the whole process. It's remembered here and put back
        // in TearDown so that later tests don't read or write in this test's temporary folder.
        old_dir_ = engine::data_dir();
        engine::set_data_dir(dir_.path());
        engine::load_settings_file(engine::builtin_data_path("settings.json").string());
        platform::ServicesConfig cfg;
        cfg.device.network = false;
        g_.set_services(platform::make_local_services(cfg, g_.async()));
        engine::RoomDef d;
        d.name = "room_play";
        g_.add_room(d);
        // Globals and progress outlive a single test, so they're reset before the room starts, and
        // gold or tokens from an earlier test can't leak in.
        shell::reset_globals();
        gameProgress.clear();
        shell::scr_local_init();
        shell::set_language_from_region("US");
        shell::loadSettings({});
        engine::load_sprites(engine::builtin_data_path("sprites").string());
        g_.start("room_play");
    }
    void TearDown() override { engine::set_data_dir(old_dir_); }

    engine::Room& room() { return g_.room(); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) g_.run_frame();
    }
    // Runs one frame for each touch, so a tap takes two frames, which matters to tests that count
    // frames from the dialog's creation.
    void touch(engine::TouchPhase p, double x, double y) {
        g_.inject_touch({p, 0, x, y});
        g_.run_frame();
    }
    void tap(double x, double y) {
        touch(engine::TouchPhase::Press, x, y);
        touch(engine::TouchPhase::Release, x, y);
    }
    // The gold is set before the dialog exists and the number before its first frame, since the
    // dialog acts on them in the frames that follow. With no gold it has closed by the time this
    // returns, and the reference must not be used.
    obj_dialog_panel& open(int number, double gold) {
        gameProgress.set("gold", gold);
        auto& d = room().create<obj_dialog_panel>(kCx, kCy, -10);
        d.dialog_number = number;
        frames(3);
        return d;
    }
    // Dereferences without a check, so the dialog must be open.
    obj_polzunok& knob() { return *room().first<obj_polzunok>(); }
    // Holds the knob and moves the finger to x for the given frames.
    void drag_knob(double to_x, int hold) {
        touch(engine::TouchPhase::Press, knob().x, knob().y);
        // The move is only queued here; the frames that follow deliver it and then keep the finger
        // resting at that point while the knob steps towards it.
        g_.inject_touch({engine::TouchPhase::Move, 0, to_x, kCy});
        frames(hold);
        touch(engine::TouchPhase::Release, to_x, kCy);
    }
    void press_ok() {
        obj_btn_ok* ok = room().first<obj_btn_ok>();
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(ok, nullptr);
        tap(ok->x, ok->y);
        frames(10);
    }
    double stat(const std::string& category, const std::string& counter) {
        // A category or counter that was never written reads as 0.
        return G().stat.value(category, json::object()).value(counter, 0.0);
    }
    json saved(const std::string& key) {
        // Taken from the file on disk. A missing file or key gives null, which never equals an
        // expected number.
        return shell::read_progress_file().value_or(json::object()).value(key, json());
    }

    testing_support::TempDir dir_{"exchange"};
    engine::fs::path old_dir_;
    testing_support::LogCapture log_;
    // Declared last and therefore destroyed first, while the temporary folder and the log capture
    // still exist.
    engine::Game g_{nullptr};
};

// ---------------------------------------------------------------- the settlement

TEST_F(ExchangeTest, OkSettlesTheChosenStepsSavesClosesAndClearsTheBuyButtons) {
    enum class Move { None, DragFullRight, TrackPress200Right, TrackPressRightEnd };
    struct Case {
        int dialog;
        double gold;
        Move move;
        const char* token_key;
        int steps;
        const char* category;
        const char* spent_in;
        bool buy_buttons_go;
    };
    // The knob stops at 10 steps however much gold there is: both 25 and 12 gold end there. Where
    // nothing is moved, the count stays at its starting value of 1.
    const Case cases[] = {
        {0, 25, Move::DragFullRight, "give_5_coins_tokens", 10, "x5_coin", "classic", true},
        {1, 4, Move::TrackPress200Right, "restore_position_tokens", 3, "restore_tower", "classic", true},
        {2, 1, Move::None, "polka_token", 1, "polka_token", "arcade", false},
        {1, 12, Move::TrackPressRightEnd, "restore_position_tokens", 10, "restore_tower", "classic", true},
        {0, 3, Move::None, "give_5_coins_tokens", 1, "x5_coin", "classic", true},
    };
    for (const Case& k : cases) {
        // Clears out what the previous case left behind without running destroy events. The frame
        // after it lets the instances leave before new ones are made.
        for (engine::Instance* i : room().instances()) i->remove_silently();
        g_.run_frame();
        // The statistics add up, and the checks below compare totals, so each case has to start
        // from nothing.
        G().stat = json::object();
        for (const char* key : {"give_5_coins_tokens", "restore_position_tokens", "polka_token"}) gameProgress.set(key, 0);
        room().create<buy_button>(300, 1500, 0);

        obj_dialog_panel& d = open(k.dialog, k.gold);
        switch (k.move) {
            case Move::None: break;
            // Going from 1 to 10 takes nine steps at one a frame, so 15 frames are enough to get
            // there and stay at the end.
            case Move::DragFullRight: drag_knob(kCx + 600, 15); break;
            case Move::TrackPress200Right: tap(knob().x + 200, kCy); break;
            // The track's travel ends at kCx + 190, so this press lies 40 px beyond it and the
            // count must stop at the last step.
            case Move::TrackPressRightEnd: tap(kCx + 230, kCy); break;
        }
        EXPECT_EQ(knob().exchange_count, k.steps) << k.dialog << " " << k.gold;
        EXPECT_TRUE(room().exists<obj_dialog_panel>());
        EXPECT_EQ(d.gold_count, 1);
        EXPECT_EQ(d.token_count, 3);
        press_ok();

        const std::string what = std::to_string(k.dialog) + " with " + std::to_string(int(k.gold)) + " gold";
        // Each step pays 1 gold for 3 tokens: in the first case 10 steps give 30 tokens and leave
        // 15 of the 25 gold.
        EXPECT_EQ(gameProgress.num(k.token_key), 3 * k.steps) << what;
        EXPECT_EQ(gameProgress.num("gold"), k.gold - k.steps) << what;
        EXPECT_EQ(saved(k.token_key), json(3 * k.steps)) << what;
        EXPECT_EQ(saved("gold"), json(k.gold - k.steps)) << what;
        EXPECT_EQ(stat(k.category, "gold_exchange"), k.steps) << what;   // the gold paid, not the tokens
        EXPECT_EQ(stat("Spend_gold", k.spent_in), k.steps) << what;
        // Compares two truths, so it also fails if the button vanishes in the polka_token case,
        // where it must remain.
        EXPECT_EQ(room().first_named("obj_btn_buy") == nullptr, k.buy_buttons_go) << what;
        for (const char* part : {"obj_dialog_panel", "obj_btn_ok", "obj_btn_cross", "obj_polzunok", "obj_dialog_los_line",
                                 "obj_scr_block"})
            EXPECT_EQ(room().first_named(part), nullptr) << what << " " << part;
    }
}

TEST_F(ExchangeTest, TheSettlementNeverSpendsGoldThePlayerLacks) {
    struct Case {
        int dialog, steps, gold_per_step, tokens_per_step;
        double gold;
        int paid;
    };
    const Case cases[] = {
        {0, 5, 2, 3, 7, 3},   // the gold pays for three steps
        {1, 2, 1, 3, 0, 0},
        {7, 1, 1, 3, 10, 0},  // no such token
        {2, 1, 0, 3, 10, 0},  // a free rate is refused
    };
    for (const Case& k : cases) {
        gameProgress.set("gold", k.gold);
        gameProgress.set("polka_token", 0);
        gameProgress.set("give_5_coins_tokens", 0);
        // The return value is the number of steps paid for, not the gold. In the first case 5
        // steps would cost 10, but 7 gold at 2 a step covers 3, costing 6 and leaving 1.
        EXPECT_EQ(meta::exchange_settle(k.dialog, k.steps, k.gold_per_step, k.tokens_per_step), k.paid) << k.dialog;
        EXPECT_EQ(gameProgress.num("gold"), k.gold - k.paid * k.gold_per_step) << k.dialog;
        EXPECT_GE(gameProgress.num("gold"), 0);
    }
}

// ---------------------------------------------------------------- the knob

TEST_F(ExchangeTest, WithOneGoldTheKnobHasASinglePositionAndNeverMoves) {
    open(2, 1);
    obj_polzunok& k = knob();
    EXPECT_EQ(k.step_count, 1);
    // The step width is the travel divided by the count less one, which for a single position
    // would divide by zero. It must be 0 instead, and the position must stay finite.
    EXPECT_EQ(k.step_x, 0);
    const double home = k.x;
    drag_knob(kCx + 600, 10);
    tap(kCx + 230, kCy);
    EXPECT_EQ(k.exchange_count, 1);
    EXPECT_EQ(k.x, home);
    EXPECT_TRUE(std::isfinite(k.x));
}

TEST_F(ExchangeTest, TheKnobMovesAStepAFrameByDragAndToTheNearestStepByATrackPress) {
    open(0, 4);
    obj_polzunok& k = knob();
    // The knob travels 380 px, from kCx - 190 to kCx + 190. Four positions have three gaps between
    // them, each about 126.67 px.
    const double home = kCx - 190, step = 380.0 / 3;
    EXPECT_EQ(k.step_count, 4);
    EXPECT_DOUBLE_EQ(k.step_x, step);
    EXPECT_DOUBLE_EQ(k.x, home);

    // 200 px right of the knob: one step and a remainder of more than half a step.
    tap(home + 200, kCy + 60);
    // 200 px is one step of 126.67 and 73.33 over. That is more than half a step (63.33), so the
    // knob goes two steps, from 1 to 3. The press 60 px below the track still counts.
    EXPECT_EQ(k.exchange_count, 3);
    EXPECT_DOUBLE_EQ(k.x, home + 2 * step);
    tap(home + 10, kCy);   // 243 px left: two steps, at least down to 1
    EXPECT_EQ(k.exchange_count, 1);
    tap(home + 200, kCy + 120);   // too far below the track
    EXPECT_EQ(k.exchange_count, 1);

    // A drag far to the right takes one step a frame and stops at the largest count.
    touch(engine::TouchPhase::Press, k.x, k.y);
    g_.inject_touch({engine::TouchPhase::Move, 0, kCx + 800, kCy});
    std::vector<int> counts;
    // No further move is injected: the finger rests far to the right, and the knob still takes one
    // step in each frame until it reaches 4.
    for (int i = 0; i < 5; ++i) g_.run_frame(), counts.push_back(k.exchange_count);
    EXPECT_EQ(counts, (std::vector<int>{2, 3, 4, 4, 4}));
    g_.inject_touch({engine::TouchPhase::Move, 0, 0, kCy});
    // Only three of the five frames are needed to step from 4 down to 1; the other two show that
    // it goes no lower.
    frames(5);
    EXPECT_EQ(k.exchange_count, 1);
    EXPECT_DOUBLE_EQ(k.x, home);
    touch(engine::TouchPhase::Release, 0, kCy);   // outside, but the knob was held
    EXPECT_TRUE(room().exists<obj_dialog_panel>());
    EXPECT_EQ(k.down, 0);
}

// ---------------------------------------------------------------- the dialog around it

TEST_F(ExchangeTest, OpenedWithoutADimLayerItMakesOneAndNothingBehindItTakesAPress) {
    auto& behind = room().create<screen_button>(kCx, kCy + 60, -40);   // in front of where the dialog was made
    auto& panel_button = room().create<token_button>(kCx, 1600, 0);
    panel_button.visible = false;
    obj_dialog_panel& d = open(0, 5);
    auto* dim = room().first<shell::obj_scr_block>();
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(d.own_block, 1);
    // A lower depth is nearer the front. The button is at -40 and the dialog was made at -10, so
    // the dialog has to move itself forward far enough that the layer just behind it still covers
    // the button.
    EXPECT_EQ(dim->depth, d.depth + 1);
    EXPECT_LT(dim->depth, behind.depth);
    EXPECT_LT(room().first<obj_btn_ok>()->depth, d.depth);
    EXPECT_LT(knob().depth, d.depth);

    // The button refuses a press while the dim layer is up, and accepts one again after the dialog
    // has closed.
    EXPECT_FALSE(behind.press());
    // The cross closes it, takes its dim layer and shows the panel's token button again.
    shell::obj_btn_cross* cross = room().first<shell::obj_btn_cross>();
    ASSERT_NE(cross, nullptr);
    tap(cross->x, cross->y);
    frames(10);
    EXPECT_FALSE(room().exists<obj_dialog_panel>());
    EXPECT_FALSE(room().exists<shell::obj_scr_block>());
    EXPECT_TRUE(panel_button.visible);
    EXPECT_TRUE(behind.press());
    // Closing by the cross settles nothing, so the gold is unchanged.
    EXPECT_EQ(gameProgress.num("gold"), 5);
}

TEST_F(ExchangeTest, AnOpenersDimLayerIsKeptAndRemovedWithTheDialog) {
    gameProgress.set("gold", 3);
    // Built by hand rather than with open(), because the layer has to be handed over before the
    // dialog's first frame; otherwise it would make its own.
    auto& d = room().create<obj_dialog_panel>(kCx, kCy, -10);
    d.dialog_number = 2;
    shell::obj_scr_block& dim = shell::modal_block(engine::colors::black, 0.6);
    dim.depth = d.depth + 1;
    d.block = &dim;
    frames(3);
    // The dialog doesn't count the layer as its own and adds no second one, yet closing it still
    // removes the layer.
    EXPECT_EQ(d.own_block, 0);
    EXPECT_EQ(room().count<shell::obj_scr_block>(), 1);
    d.user_event(1);
    g_.run_frame();
    EXPECT_FALSE(room().exists<shell::obj_scr_block>());
}

TEST_F(ExchangeTest, AReleaseOutsideClosesItOnlyAfterItsFirstTwoFrames) {
    gameProgress.set("gold", 5);
    room().create<obj_dialog_panel>(kCx, kCy, -10).dialog_number = 1;
    // No frame has run since the dialog was created, so this press and release fall in its first
    // two frames. A tap that opened it therefore can't close it again with its own release.
    touch(engine::TouchPhase::Press, 50, 100);
    touch(engine::TouchPhase::Release, 50, 100);
    EXPECT_TRUE(room().exists<obj_dialog_panel>());
    frames(2);
    tap(kCx, kCy - 300);   // on the dialog
    EXPECT_TRUE(room().exists<obj_dialog_panel>());
    tap(50, 100);
    EXPECT_FALSE(room().exists<obj_dialog_panel>());
}

TEST_F(ExchangeTest, WithNoGoldTheDialogClosesAtOnce) {
    // The returned reference is dropped on purpose: the dialog is destroyed within the frames that
    // open() runs.
    open(0, 0);
    EXPECT_FALSE(room().exists<obj_dialog_panel>());
    EXPECT_FALSE(room().exists<obj_polzunok>());
    EXPECT_TRUE(log_.has("opened with no gold"));
}

}  // namespace
