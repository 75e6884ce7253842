// The aiming hand's turn loop in the classic room: when a press is a shot,
// when the next coin is handed, and how a dialog that opens mid-flight is
// survived.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "play_fixture.h"
#include "shell/modal.h"
#include "shell/obj_btn.h"

namespace {

using namespace play_test;

TEST(ShotTurn, NextCoinOnlyOnceEverythingRestsAndNoFlightRuns) {
    PlayRoom p;
    ASSERT_GE(p.wait_ready(), 0);
    build_tower(p, 2, 6);   // the counter shows from here on: coins fly in
    ASSERT_GE(p.wait_ready(), 0);
    ASSERT_TRUE(p.counter().visible);

    const int launched = p.shoot(265, -100);
    ASSERT_NE(launched, 0);
    int handed_at = -1;
    bool flight_seen = false;
    for (int f = 0; f < 900 && handed_at < 0; ++f) {
        // Watch every frame for a new waiting coin and what stood around it.
        const bool was_resting = p.all_at_rest();
        const bool flight_before = p.room().exists<obj_fake_coin_controller>();
        flight_seen = flight_seen || flight_before;
        EXPECT_FALSE(flight_before && !was_resting) << "the flight starts only once every coin rests";
        p.run(1);
        obj_n_coin* waiting = p.hand().coin.get();
        if (waiting && waiting->id() != launched) {
            handed_at = f;
            EXPECT_TRUE(was_resting) << "a coin was handed while coins still moved";
            EXPECT_FALSE(flight_before) << "the flight was over before the coin appeared";
        }
    }
    ASSERT_GE(handed_at, 0);
    EXPECT_TRUE(flight_seen) << "with the counter shown, the coin comes by the supply flight";
}

TEST(ShotTurn, PressesThatAreNoShot) {
    PlayRoom p;
    ASSERT_GE(p.wait_ready(), 0);
    obj_n_coin* waiting = p.hand().coin.get();

    // 200 px or less: the drag is cancelled and the coin stays; the next press is taken at once.
    EXPECT_EQ(p.shoot(200), 0);
    EXPECT_EQ(p.hand().drag, 0);
    EXPECT_EQ(p.hand().coin.get(), waiting);
    EXPECT_EQ(waiting->shot_done, 0);

    // A press on the (hidden) lever of the classic table starts no drag.
    obj_lever& lever = *p.room().first<obj_lever>();
    ASSERT_FALSE(lever.visible);
    p.press(lever.x, lever.y - 30);
    p.run(1);
    EXPECT_EQ(p.hand().drag, 0);
    p.release(lever.x, lever.y - 30);
    p.run(1);

    // While the shot coin flies, and during the post-shot wait, presses are refused.
    ASSERT_NE(p.shoot(265, -100), 0);
    p.press(kPressX, kPressY);
    p.run(1);
    EXPECT_EQ(p.hand().drag, 0) << "a coin is in the air";
    p.release(kPressX, kPressY);
    ASSERT_GE(p.run_until([&] { return p.hand().wait_after_shot_t < 20; }, 600), 0);
    p.press(kPressX, kPressY);
    p.run(1);
    EXPECT_EQ(p.hand().drag, 0) << "the post-shot wait is counting";
    p.release(kPressX, kPressY);
    p.run(1);
}

TEST(ShotTurn, AHiddenRunLongButtonRefusesNoShotStartedOnItsPlace) {
    // Classic entered through the main menu, which makes the run's gold counter.
    PlayRoom p("room_main_menu");
    p.run(3);
    p.g.goto_room("room_play");
    ASSERT_GE(p.wait_ready(), 0);
    std::vector<shell::obj_btn*> hidden;
    for (shell::obj_btn* b : p.room().all<shell::obj_btn>())
        if (b->persistent && !b->visible) hidden.push_back(b);
    ASSERT_FALSE(hidden.empty()) << "the gold counter is hidden in classic";
    for (shell::obj_btn* b : hidden) {
        SCOPED_TRACE(b->object_name());
        ASSERT_GE(p.wait_ready(), 0);
        const double bx = b->x, by = b->y;
        EXPECT_NE(p.shoot(300, 0, bx, by), 0) << "a drag from (" << bx << ", " << by << ") shoots";
    }
}

TEST(ShotTurn, ACoinKnockedLooseWhileThePlayerAimsMeetsTheWaitingCoin) {
    PlayRoom p;
    ASSERT_GE(p.wait_ready(), 0);
    obj_n_coin* waiting = p.hand().coin.get();
    ASSERT_NE(waiting, nullptr);
    const double hx = waiting->x, hy = waiting->y;
    // A coin falls straight onto the one in the hand.
    obj_n_coin& loose = p.drop_coin(hx, hy - 90);
    const int id = loose.id();
    bool met = false;
    double lowest = loose.y;
    for (int f = 0; f < 40 && p.find_coin(id); ++f) {
        p.run(1);
        obj_n_coin* c = p.find_coin(id);
        if (!c) break;
        met = met || p.touching(*waiting);
        if (std::abs(c->x - hx) < 40) lowest = std::max(lowest, c->y);
    }
    EXPECT_TRUE(met) << "the waiting coin is a body in the world";
    EXPECT_LT(lowest, hy) << "the falling coin did not pass through it";
    // It stays in the hand, put back on its place every frame (the load on
    // it presses it down by a pixel within a frame, no more).
    p.run(30);
    EXPECT_EQ(p.hand().coin.get(), waiting);
    EXPECT_EQ(waiting->shot_done, 0);
    EXPECT_NEAR(waiting->x, hx, 3);
    EXPECT_NEAR(waiting->y, hy, 3);
}

TEST(ShotTurn, ADialogDuringTheFlightCancelsItAndTheTurnEndRunsAgain) {
    PlayRoom p;
    ASSERT_GE(p.wait_ready(), 0);
    build_tower(p, 1, 6);
    ASSERT_GE(p.wait_ready(), 0);
    ASSERT_TRUE(p.counter().visible);

    p.shoot(205);   // a miss: the next coin is charged and flies in
    ASSERT_GE(p.run_until([&] { return p.room().exists<obj_fake_coin_controller>(); }, 900), 0);
    const int charged_once = p.counter().cnt;
    p.run(10);

    shell::obj_scr_block& blocker = shell::modal_block(engine::colors::black, 0.6);
    p.run(1);
    EXPECT_FALSE(p.room().exists<obj_fake_coin_controller>()) << "the dialog cancels the flight";
    EXPECT_EQ(p.hand().can_create_coin, 0);
    EXPECT_EQ(p.hand().ex_coin, 0);
    p.run(120);
    EXPECT_EQ(p.hand().coin.get(), nullptr) << "no coin while the dialog stands";
    EXPECT_EQ(p.counter().cnt, charged_once) << "no pass runs behind a dialog";

    blocker.destroy();
    ASSERT_GE(p.run_until([&] { return p.room().exists<obj_fake_coin_controller>(); }, 5), 0)
        << "once the dialog is gone the turn end runs again";
    EXPECT_EQ(p.counter().cnt, charged_once - 1) << "and charges again";
    ASSERT_GE(p.wait_ready(), 0);
}

}  // namespace
