// The coin's rest test and scoring in the real physics world of the classic
// room (and a small arcade room for the arcade-only crediting).
#include <gtest/gtest.h>

#include <cmath>

#include "play_fixture.h"
#include "shell/progress.h"
#include "shot/coin_effects.h"
#include "shot/level_base.h"
#include "shot/obstacles.h"
#include "shot/seams.h"

namespace {

using namespace play_test;

// A gold counter as the rewards' counter will be: the mixin the flying gold reads.
class test_gold_counter : public engine::Instance, public shot::gold_counter_fields {
    OBJECT(test_gold_counter, engine::Instance)
};
REGISTER_OBJECT(test_gold_counter);

void other_room(engine::Game& g) {
    engine::RoomDef d;
    d.name = "test_other";
    g.add_room(d);
}

// Where a coin lies flat on the empty shelf: the lowest goal slot.
engine::Vec2 shelf_slot(PlayRoom& p) {
    obj_shelf& s = p.shelf();
    return goal_slot(s.x, s.bbox().top, std::max(1.0, s.start_goal), 0);
}

TEST(ShotCoin, FlatLandingOnTheGoalScoresAndCreditsOnce) {
    PlayRoom p;
    ASSERT_GE(p.wait_ready(), 0);
    const int cnt = p.counter().cnt;
    const engine::Vec2 slot = shelf_slot(p);
    obj_n_coin& c = p.drop_coin(slot.x + 30, slot.y - 60);
    const int id = c.id();
    ASSERT_GE(p.run_until([&] { return p.find_coin(id)->fly == 0; }, 600), 0);

    obj_n_coin& landed = *p.find_coin(id);
    EXPECT_TRUE(landed.at_rest());
    EXPECT_EQ(landed._score, 1);
    EXPECT_EQ(landed._new, 0);
    EXPECT_EQ(landed.score_inst_id, 0) << "the shelf is the only level object";
    EXPECT_EQ(p.counter().cnt, cnt + 1);
    EXPECT_EQ(p.shelf().goal, 0);
    EXPECT_EQ(p.shelf().source, 1) << "a filled goal still scores";

    // Knocked awake and landing again, it is checked again but credited no more.
    landed.body()->apply_impulse({landed.x, landed.y}, {0, -300});
    ASSERT_GE(p.run_until([&] { return p.find_coin(id)->fly == 1; }, 10), 0);
    ASSERT_GE(p.run_until([&] { return p.find_coin(id)->fly == 0; }, 600), 0);
    EXPECT_EQ(p.find_coin(id)->_score, 1);
    EXPECT_EQ(p.counter().cnt, cnt + 1);
}

TEST(ShotCoin, PerfectOnlyWithinTheSlotTolerance) {
    struct Case {
        double dx;
        bool perfect;
    };
    for (const Case k : {Case{0, true}, Case{7, true}, Case{8, false}, Case{-8, false}}) {
        PlayRoom p;
        ASSERT_GE(p.wait_ready(), 0);
        const engine::Vec2 slot = shelf_slot(p);
        obj_n_coin& c = p.drop_coin(slot.x + k.dx, slot.y - 2);
        const int id = c.id();
        ASSERT_GE(p.run_until([&] { return p.find_coin(id)->fly == 0; }, 600), 0);
        EXPECT_EQ(p.room().exists<obj_perfect>(), k.perfect) << "offset " << k.dx;
        EXPECT_EQ(shell::gameProgress.num("perfect_5_coins_progress") > 0, k.perfect) << "offset " << k.dx;
    }
}

TEST(ShotCoin, EdgeLandingCreditsFiveInClassic) {
    PlayRoom p;
    ASSERT_GE(p.wait_ready(), 0);
    const int cnt = p.counter().cnt;
    obj_n_coin& c = p.drop_coin(p.shelf().x, p.shelf().bbox().top - 61, 90);
    const int id = c.id();
    ASSERT_GE(p.run_until([&] { return p.find_coin(id)->fly == 0; }, 600), 0);
    obj_n_coin& landed = *p.find_coin(id);
    ASSERT_NEAR(std::fabs(std::sin(landed.body()->rotation() * engine::kPi / 180)), 1, 0.01) << "it must still stand";
    EXPECT_EQ(landed.add_coin, 5);
    EXPECT_EQ(p.counter().cnt, cnt + 5);
    for (const char* a : {"Rib_5", "Rib_10", "Rib_20"}) EXPECT_GT(shell::gameProgress.num(std::string(a) + "_progress"), 0) << a;
    EXPECT_NE(shell::gameProgress.num("Rib_1_progress"), 0) << "Rib_1 completes at once";
}

TEST(ShotCoin, ComingToRestOnTheLaunchTableBreaksAndTheNextCoinIsCharged) {
    PlayRoom p;
    ASSERT_GE(p.wait_ready(), 0);
    p.counter().visible = true;   // as after the first tower change
    const int cnt = p.counter().cnt;
    obj_table& table = *p.room().first<obj_table>();
    // The player's coin, as if launched so that it drops back onto the table.
    obj_n_coin* waiting = p.hand().coin.get();
    ASSERT_NE(waiting, nullptr);
    waiting->set_physics(true);
    waiting->place(table.x - 100, table.y - 40, 0);
    waiting->shot_done = 1;
    waiting->fly = 1;
    p.hand().ex_coin = 0;
    p.hand().wait_after_shot = 1;
    const int broke = p.run_until([&] { return !p.find_coin(waiting->id()); }, 600);
    ASSERT_GE(broke, 0) << "a coin resting on the launch table breaks";
    EXPECT_EQ(p.hand().was_des, 1);
    EXPECT_EQ(p.hand().destroyedCoins, 1);
    EXPECT_EQ(p.room().count<obj_coin_part>(), 6) << "shards of every mask part";
    // The turn ends with the next coin flown in from the counter, one shot charged.
    ASSERT_GE(p.run_until([&] { return p.room().exists<obj_fake_coin_controller>(); }, 120), 0);
    EXPECT_EQ(p.counter().cnt, cnt - 1);
    ASSERT_GE(p.wait_ready(), 0);
    EXPECT_EQ(p.counter().cnt, cnt - 1);
}

TEST(ShotCoin, InClassicACoinAboveTheRoomFallsBack) {
    PlayRoom p;
    ASSERT_GE(p.wait_ready(), 0);
    obj_n_coin& c = p.drop_coin(400, -300);
    c.body()->set_linear_velocity({0, -5});
    const int id = c.id();
    p.run(30);
    ASSERT_NE(p.find_coin(id), nullptr) << "above the top it stays";
    EXPECT_LT(p.find_coin(id)->y, 0);
    ASSERT_GE(p.run_until([&] { return !p.find_coin(id) || p.find_coin(id)->y > 100; }, 300), 0);
    ASSERT_NE(p.find_coin(id), nullptr) << "and falls back in";
    // Out past the side it breaks.
    obj_n_coin& d = p.drop_coin(-200, 900);
    const int gone = d.id();
    p.run(2);
    EXPECT_EQ(p.find_coin(gone), nullptr);
}

TEST(ShotCoin, ACoinAtRestOnTheGlassBottomBreaksOneOnAPaneDoesNot) {
    struct Case {
        const char* where;
        double dx, dy, rotation;   // from the glass's origin; physics rotation
        bool breaks;
    };
    const Case cases[] = {
        {"on the glass's bottom", 0, 60, 0, true},
        {"along the right pane", 128, 0, -60, false},
        {"along the left pane", -128, 0, -120, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.where);
        PlayRoom p;
        ASSERT_GE(p.wait_ready(), 0);
        auto& glass = p.room().create<obj_glass_start>(300, 700, 0);
        p.run(1);   // the panes take their places
        obj_n_coin& c = p.drop_coin(glass.x + k.dx, glass.y + k.dy, k.rotation);
        c.body()->set_awake(false);   // at rest where it was put
        const int id = c.id();
        p.run(2);
        EXPECT_EQ(p.find_coin(id) == nullptr, k.breaks);
    }
}

// A small arcade level: launch table, one goal shelf, the counter.
void arcade_room(engine::Game& g) {
    engine::RoomDef d = *g.room_def("room_play");
    d.name = "room_arkade_stage";
    d.creation_code = nullptr;
    g.add_room(d);
}

TEST(ShotCoin, ArcadeCoinGivesBackOnlyWhatItWasCredited) {
    struct Case {
        double goal_before;   // open goals on the shelf when the coin lands
        double goal_after_break;
        int cnt_change_after_break;   // against the count before the landing
    };
    // An open goal: credited (+1 shot, goal 1 -> 0), and its loss gives both back.
    // A full goal: scored but not credited, so its loss reopens nothing.
    for (const Case k : {Case{1, 1, 0}, Case{0, 0, 0}}) {
        PlayRoom p("room_arkade_stage", arcade_room);
        ASSERT_GE(p.wait_ready(), 0);
        p.shelf().goal = k.goal_before;
        p.shelf().source = 1;
        p.shelf().start_goal = 1;
        const int cnt = p.counter().cnt;
        const engine::Vec2 slot = shelf_slot(p);
        obj_n_coin& c = p.drop_coin(slot.x + 20, slot.y - 40);
        const int id = c.id();
        ASSERT_GE(p.run_until([&] { return p.find_coin(id)->fly == 0; }, 600), 0);
        ASSERT_EQ(p.find_coin(id)->_score, 1);
        EXPECT_EQ(p.counter().cnt, cnt + (k.goal_before > 0 ? 1 : 0)) << "goal " << k.goal_before;
        p.find_coin(id)->break_coin();
        EXPECT_EQ(p.shelf().goal, k.goal_after_break) << "goal " << k.goal_before;
        EXPECT_EQ(p.counter().cnt, cnt + k.cnt_change_after_break) << "goal " << k.goal_before;
    }
}

TEST(ShotCoin, PickedUpGoldIsNeverLost) {
    // No gold counter to fly to: the gold is added at once and saved.
    {
        PlayRoom p;
        auto& gold = p.room().create<obj_visual_coin>(300, 300, -10);
        gold.add_coin = 1;
        gold.add_count = 1;
        gold.destroy();
        EXPECT_EQ(shell::gameProgress.num("gold"), 1);
        auto saved = shell::read_progress_file();
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ((*saved)["gold"], 1);
    }
    // The room ends while it flies: added once, on the way out.
    {
        PlayRoom p("room_play", other_room);
        auto& counter = p.room().create<test_gold_counter>(1000, 100, -10);
        auto& gold = p.room().create<obj_visual_coin>(300, 300, -10);
        gold.add_coin = 1;
        gold.add_count = 2;
        gold.target = &counter;
        p.run(10);
        EXPECT_EQ(shell::gameProgress.num("gold"), 0) << "still flying";
        EXPECT_EQ(counter.dir, 0) << "the counter holds its number during the flight";
        p.g.goto_room("test_other");
        p.run(1);
        EXPECT_EQ(shell::gameProgress.num("gold"), 2);
    }
}

}  // namespace
