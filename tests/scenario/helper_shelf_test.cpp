// The shelf token and the helper shelf in a bare arcade room: what a tap on
// the token does by tokens and gold, and how the shelf is held, dragged,
// freed and turned without ever overlapping a coin or the launch table.
#include <gtest/gtest.h>

#include "arcade/props/fan.h"
#include "arcade/props/helper_shelf.h"
#include "meta/exchange_dialog.h"
#include "props_fixture.h"
#include "shell/globals.h"
#include "shell/progress.h"

namespace {

using namespace props_test;
using namespace arcade;
using shell::gameProgress;

void finger(PropsRoom& p, engine::TouchPhase ph, int f, double x, double y) { p.g.inject_touch({ph, f, x, y}); }

obj_polka_help& make_shelf(PropsRoom& p) {
    gameProgress.set("Room_6", 3);
    gameProgress.set("polka_token", 1);
    auto& token = p.room().create<obj_polka_token>(345, 1900, -90);
    p.run(1);
    p.tap(token.x, token.y - 50);
    p.run(10);
    obj_polka_help* s = p.room().first<obj_polka_help>();
    EXPECT_NE(s, nullptr);
    return *s;
}

// Holds the shelf at its centre and drags finger 0 to (x, y) over n frames.
void drag_shelf(PropsRoom& p, obj_polka_help& s, double x, double y, int n = 20) {
    const double x0 = s.x, y0 = s.y;
    finger(p, engine::TouchPhase::Press, 0, x0, y0);
    p.run(1);
    for (int i = 1; i <= n; ++i) {
        finger(p, engine::TouchPhase::Move, 0, x0 + (x - x0) * i / n, y0 + (y - y0) * i / n);
        p.run(1);
    }
}

TEST(ShelfToken, ATapUsesATokenOrOffersTheExchangeOrTheStore) {
    struct Case {
        std::string name;
        int tokens, gold, room6;
        bool shelf, exchange, store, visible;
    };
    const std::vector<Case> cases = {
        {"a token makes the shelf", 3, 0, 3, true, false, false, true},
        {"no token, gold: the exchange for shelf tokens", 0, 5, 3, false, true, false, true},
        {"no token, no gold: the store's tokens", 0, 0, 3, false, false, true, true},
        {"hidden until level 6 is passed", 3, 0, 0, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropsRoom p;
        gameProgress.set("polka_token", c.tokens);
        gameProgress.set("gold", c.gold);
        gameProgress.set("Room_6", c.room6);
        ASSERT_GE(p.wait_ready(), 0);
        auto& token = p.room().create<obj_polka_token>(345, 1900, -90);
        p.run(2);
        EXPECT_EQ(token.visible, c.visible);
        EXPECT_NEAR(token.y, p.counter().y - 50, 1e-9);
        p.tap(token.x, token.y);
        p.run(12);
        if (c.store) {
            EXPECT_EQ(p.g.room().name(), "room_store");
            EXPECT_EQ(shell::G().store_select, 1);
            EXPECT_EQ(shell::G()._arch_pers, 1);
            continue;
        }
        EXPECT_EQ(p.room().exists<obj_polka_help>(), c.shelf);
        EXPECT_EQ(p.room().exists<meta::obj_dialog_panel>(), c.exchange);
        if (c.exchange) {
            EXPECT_EQ(p.room().first<meta::obj_dialog_panel>()->dialog_number, 2);
        }
        if (c.shelf) {
            obj_polka_help& s = *p.room().first<obj_polka_help>();
            EXPECT_NEAR(s.x, p.room().width() / 2.0, 1e-3);
            EXPECT_NEAR(s.y, p.room().height() / 2.0, 1e-3);
            EXPECT_EQ(gameProgress.num("polka_token"), c.tokens - 1);
            EXPECT_FALSE(p.room().exists<obj_polka_token>()) << "the button goes with its use";
        }
        EXPECT_EQ(p.hand().drag, 0) << "the tap is no shot";
    }
}

TEST(HelperShelf, SlidesAlongACoinAxisByAxisAndPassesOverLevelObjects) {
    PropsRoom p;
    ASSERT_GE(p.wait_ready(), 0);
    obj_polka_help& s = make_shelf(p);
    // A goal shelf in the way is passed over.
    p.place<obj_shelf>(400, 900);
    drag_shelf(p, s, 400, 900);
    EXPECT_NEAR(s.x, 400, 1);
    EXPECT_NEAR(s.y, 900, 1);
    EXPECT_EQ(s.down, 1);
    EXPECT_EQ(s.frame, 1);
    finger(p, engine::TouchPhase::Release, 0, 400, 900);
    p.run(1);
    EXPECT_EQ(s.down, 0);
    EXPECT_EQ(s.frame, 0);

    // A coin below: dragging down and right stops the fall at the coin's top, the sideways move goes on.
    obj_n_coin& c = p.resting_coin(400, 1100);
    c.fly = 0;
    drag_shelf(p, s, 460, 1100);
    EXPECT_NEAR(s.x, 460, 1) << "the free axis keeps moving";
    EXPECT_LT(s.y, 1100 - 15 - 20 + 1) << "it stops at the coin's edge";
    EXPECT_TRUE(s.pose_free(s.x, s.y, s.image_angle));
    finger(p, engine::TouchPhase::Release, 0, 460, 1100);
    p.run(1);
}

TEST(HelperShelf, IsFreedFromTheTableAndRefusedWhileACoinFlies) {
    PropsRoom p;
    ASSERT_GE(p.wait_ready(), 0);
    obj_polka_help& s = make_shelf(p);
    // Put right into the launch table: the next press steps it out first.
    s.set_pose(660, 1680, 0);
    EXPECT_FALSE(s.pose_free(s.x, s.y, 0));
    EXPECT_LE(s.free_it(), 40);
    EXPECT_TRUE(s.pose_free(s.x, s.y, 0));

    // While a coin flies the shelf cannot be taken.
    p.drop_coin(200, 300);
    p.run(1);
    finger(p, engine::TouchPhase::Press, 0, s.x, s.y);
    p.run(1);
    EXPECT_EQ(s.down, 0);
    finger(p, engine::TouchPhase::Release, 0, s.x, s.y);
    p.run(1);
}

TEST(HelperShelf, TurnsWithTwoFingersOnlyToFreePosesAndEndsBeams) {
    PropsRoom p;
    ASSERT_GE(p.wait_ready(), 0);
    obj_polka_help& s = make_shelf(p);
    // Two fingers turning 45 degrees counterclockwise about the shelf.
    const double cx = s.x, cy = s.y;
    finger(p, engine::TouchPhase::Press, 0, cx - 100, cy);
    finger(p, engine::TouchPhase::Press, 1, cx + 100, cy);
    p.run(1);
    EXPECT_EQ(s.rotating, 1);
    EXPECT_EQ(s.frame, 2);
    for (int i = 1; i <= 9; ++i) {
        const double a = engine::degtorad(5.0 * i);
        finger(p, engine::TouchPhase::Move, 0, cx - 100 * std::cos(a), cy + 100 * std::sin(a));
        finger(p, engine::TouchPhase::Move, 1, cx + 100 * std::cos(a), cy - 100 * std::sin(a));
        p.run(1);
    }
    EXPECT_NEAR(s.image_angle, 45, 0.5);
    finger(p, engine::TouchPhase::Release, 1, cx + 70, cy - 70);
    finger(p, engine::TouchPhase::Release, 0, cx - 70, cy + 70);
    p.run(1);
    EXPECT_EQ(s.rotating, 0);

    // Next to a coin a turn that would swing into it is not made.
    obj_n_coin& c = p.resting_coin(s.x + 120, s.y - 45);
    c.fly = 0;
    const double before = s.image_angle;
    p.g.input().key(engine::Key::Right, true);
    p.run(1);
    p.g.input().key(engine::Key::Right, false);
    p.run(1);
    if (!s.pose_free(s.x, s.y, before + 5)) {
        EXPECT_EQ(s.image_angle, before);
    } else {
        EXPECT_NEAR(s.image_angle, before + 5, 1e-9);
    }
    c.remove_quietly();
    p.run(1);

    // A fan blowing up under the shelf: its beam ends at the shelf.
    s.set_pose(500, 900, 0);
    obj_fan& fan = p.place<obj_fan>(500, 1200, -180);
    p.run(2);
    EXPECT_EQ(fan.fan_field->coll, 1);
    EXPECT_NEAR(fan.fan_field->dist_to_coll, 300, 30);
}

}  // namespace

// ---------------------------------------------------------------- the store trip from a level

#include "arcade_fixture.h"

namespace {

TEST(ShelfTokenStoreTrip, BackReturnsIntoTheSameNightLevelWithItsCounterAndDarkness) {
    arcade_test::ArcadeGame a;
    a.passed(6);
    gameProgress.set("polka_token", 0);
    gameProgress.set("gold", 0);
    a.level(4);   // a night level
    a.enter("room_arkade_stage");
    a.skip_banner();
    ASSERT_GE(a.run_until([&] { return shell::G().drw_fade == 1; }, 400), 0) << "the night began";
    const int cnt = a.counter().cnt;
    const int level_entries = a.g.room_entries();
    obj_polka_token* token = a.first<obj_polka_token>();
    ASSERT_NE(token, nullptr);
    ASSERT_TRUE(token->visible);
    a.tap(*token);
    ASSERT_EQ(a.room().name(), "room_store");
    EXPECT_EQ(shell::G().store_select, 1) << "on its tokens tab";
    EXPECT_EQ(shell::G().drw_fade, 1) << "the kept level keeps its night";
    a.g.input().key(engine::Key::Back, true);
    a.run(1);
    a.g.input().key(engine::Key::Back, false);
    a.run(5);
    ASSERT_EQ(a.room().name(), "room_arkade_stage");
    EXPECT_GT(a.g.room_entries(), level_entries);
    EXPECT_EQ(a.counter().cnt, cnt) << "the same attempt";
    EXPECT_EQ(shell::G().drw_fade, 1);
    EXPECT_TRUE(a.first<obj_polka_token>()) << "the button is still there";
}

}  // namespace
