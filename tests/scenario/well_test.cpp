// The endless well in-process: the real room, coin, hands, shelves, chunks
// and camera, no renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "well_fixture.h"
#include "platform/headless/silent_audio.h"
#include "platform/sdl/sdl_audio.h"
#include "shell/builtin_tables.h"
#include "shot/level_base.h"
#include "shot/shot_calc.h"
#include "well/camera.h"
#include "well/controller.h"
#include "well/generator.h"
#include "well/lose_flow.h"
#include "well/well_coin.h"
#include "well/well_hands.h"

namespace {

using play_test::PlayRoom;
using shot::obj_data_obj_full_edit;
using well_test::WellRoom;

// One table is moved to the same spot for both sides and given its side by name; the hand it gets
// must have the matching type, stand at a set distance from it (204 px left of x 600, or 260 px
// right) and turn the same drag into opposite dx.
TEST(Well, HandsStandBesideTheirTableAndMirrorTheDrag) {
    WellRoom w;
    ASSERT_GE(w.wait_ready(), 0);
    shot::obj_table& table = *w.room().first<shot::obj_table>();
    struct Case {
        const char* side;
        const char* type;
        double hand_x, coin_dx, dx;
    };
    for (const Case& c : {Case{"left", "obj_n_joystick_left", 396, 80, -4}, Case{"right", "obj_n_joystick_right", 860, -66, 4}}) {
        SCOPED_TRACE(c.side);
        table.set_pose(600, 1500, 0);
        table.hand_dir = c.side;
        // The event comes after the pose and the side are set, since the new hand's type and place
        // are checked against both.
        table.user_event(15);
        w.run(1);
        // The hand is fetched again in each pass: its type differs between the two cases, so a
        // reference kept from the first would not do for the second.
        shot::obj_n_joystick& h = w.hand();
        EXPECT_EQ(h.object_name(), c.type);
        EXPECT_NEAR(h.x, c.hand_x, 0.01);
        EXPECT_NEAR(h.coin_point().x - h.x, c.coin_dx, 0.1);
        // The drag's start is written straight into the hand, so calc_shot sees a drag of 100 px
        // right and 300 px down without a press.
        h.start_touch_x = 500, h.start_touch_y = 300;
        shot::calc_shot(h, 600, 600);
        EXPECT_DOUBLE_EQ(h.dx, c.dx);
        EXPECT_GT(h.power_percent, 0);
    }
}

// Each seed extends the same chain in two ways, ten calls for one shelf each and then one call for
// ten, and checks the spacing on the first and the torch count over both.
TEST(Well, GeneratedShelvesRiseBySideAndCarryFourTorches) {
    WellRoom w;
    ASSERT_GE(w.wait_ready(), 0);
    for (unsigned seed = 1; seed <= 40; ++seed) {
        w.g.seed(seed);
        engine::Instance* end = w.ctl().st_obj.get();
        // st_obj is the end of the chain built so far, the shelf the next one is placed from.
        ASSERT_NE(end, nullptr);
        const int torches_before = int(w.room().all_named("obj_fire").size());
        for (int i = 0; i < 10; ++i) {
            // The side is read before the call because it tells which way the next shelf must lie:
            // right of a left shelf, left of a right one.
            const std::string side = well::chain_side(end);
            engine::Instance* next = well::generate_well_objects(w.room(), 1, end, i == 0 && seed % 2 == 0);
            // The sign makes aside positive for both sides. A shelf further aside must also be
            // higher: at aside 300 the rise has to lie between 790 and 815.
            const double aside = (next->x - end->x) * (side == "left" ? 1 : -1), rise = end->y - next->y;
            EXPECT_GE(aside, 270);
            EXPECT_LE(aside, 545);
            EXPECT_GE(rise - aside, 490);
            EXPECT_LE(rise - aside, 515);
            end = next;
        }
        engine::Instance* top = well::generate_well_objects(w.room(), 10, end, true);
        // The call for ten shelves with its last argument true brings 4 torches. On even seeds the
        // first single call passes true as well and adds one, so 5 are expected there.
        EXPECT_EQ(int(w.room().all_named("obj_fire").size()) - torches_before, 4 + (seed % 2 == 0 ? 1 : 0));
        // The next seed goes on from this shelf, so its shelves rise above the ones already built.
        w.ctl().st_obj = top;
    }
}

TEST(Well, ChunkChoiceFollowsTheRecordAndTheSide) {
    WellRoom w;
    ASSERT_EQ(shell::levels_struct.size(), 26u);
    // Records 50 and 51 lie on the two sides of the step at which chunks above 15 join the choice.
    for (const char* side : {"left", "right"})
        for (int record : {50, 51}) {
            std::set<int> seen;
            for (int i = 0; i < 300; ++i) {
                w.run(1);   // a new clock for the reseed
                const int e = well::choose_chunk(side, record);
                ASSERT_GE(e, 2);
                ASSERT_LE(e, well::chunk_range_top(record));
                // The last record of a chunk is its anchor, and its side must be that of the shelf
                // the chunk is to be joined to.
                const auto& anchor = shell::levels_struct[e]["obj"].back();
                EXPECT_EQ(anchor["hand_dir"], side);
                seen.insert(e);
            }
            // With 300 draws the highest chunk seen shows the range: at record 50 it must stay at
            // 15 or below, at 51 at least one draw must go beyond.
            EXPECT_EQ(*seen.rbegin() > 15, record > 50) << side << " " << record;
        }
    // The side has to match exactly, capitals included; other strings give -1, so a caller must
    // check before using the result as an index.
    for (const char* odd : {"", "up", "Left"}) EXPECT_EQ(well::choose_chunk(odd, 0), -1) << odd;
}

TEST(Well, RewardStepsByRecord) {
    struct Case {
        int record, total;
    };
    // The totals are running sums, so the steps show as differences: record 10 pays 1, 11 to 14
    // pay nothing, 15 pays 2, and the next two groups of five add 3 and 5.
    for (const Case& c : {Case{9, 0}, Case{10, 1}, Case{14, 1}, Case{15, 3}, Case{20, 6}, Case{25, 11}}) {
        int sum = 0;
        for (int r = 1; r <= c.record; ++r) sum += well::next_rew(r);
        EXPECT_EQ(sum, c.total) << c.record;
    }
}

TEST(Well, AClimbByDroppedCoinsStaysBoundedAndKeepsTheBest) {
    WellRoom w;
    const int kShelves = 300;
    for (int n = 1; n <= kShelves; ++n) {
        ASSERT_GE(w.run_until([&] { return w.settled(); }, 3000), 0) << "shelf " << n;
        obj_data_obj_full_edit* goal = w.next_goal();
        ASSERT_NE(goal, nullptr) << "shelf " << n;
        // The id is noted before the drop, so the hand's new shelf can be compared by identity
        // after the camera has moved.
        const int goal_id = goal->id();
        w.drop_waiting(goal->x, goal->bbox().top - 40);
        // The record rises as soon as the coin scores, while the hand and the camera still have to
        // move; hence a second wait for the settled state before places are checked.
        ASSERT_GE(w.run_until([&] { return w.ctl().curr_record == n; }, 1200), 0)
            << "shelf " << n << " cnt " << w.counter().cnt << " goal alive " << (w.g.find(goal_id) != nullptr)
            << " coins " << w.coins().size() << " coin " << w.coins()[0]->x << "," << w.coins()[0]->y << " fly "
            << w.coins()[0]->fly << " view " << w.room().view.x << "," << w.room().view.y << " goal " << goal->x << "," << goal->y << " body " << goal->body()->enabled() << " vis " << goal->visible;
        ASSERT_GE(w.run_until([&] { return w.settled(); }, 3000), 0) << "shelf " << n;
        ASSERT_EQ(w.hand().my_table.get() ? w.hand().my_table.get()->id() : 0, goal_id)
            << w.room().all<shot::obj_n_joystick>().size() << " " << w.hand().object_name() << " " << w.hand().id() << " alive " << (w.g.find(goal_id) != nullptr) << " y " << goal->y << " view " << w.room().view.y;
        // The hand is back at its place on the screen.
        const engine::View& v = w.room().view;
        const bool right = w.hand().object_name() == "obj_n_joystick_right";
        EXPECT_NEAR(w.hand().x - v.x, (right ? 0.8 : 0.2) * v.w, 1.0);
        EXPECT_NEAR(w.hand().y - v.y, 0.7 * v.h, 1.0);
        // Nothing far below; shelves above.
        for (obj_data_obj_full_edit* o : w.room().all<obj_data_obj_full_edit>())
            EXPECT_LE(o->y, v.y + v.h / 2 + 1500) << o->object_name();
        EXPECT_NE(w.next_goal(), nullptr);
        // The best is checked after every shelf, so it has to be kept up to date during the climb
        // and not just when the run ends.
        EXPECT_EQ(shell::gameProgress.num("well_record"), n);
        // The limits stay the same from shelf 50 to shelf 300, so objects that pile up as the
        // climb goes on would break them.
        if (n % 50 == 0) {
            EXPECT_LT(int(w.room().all<obj_data_obj_full_edit>().size()), 60) << "shelf " << n;
            EXPECT_LT(int(w.room().instances().size()), 120) << "shelf " << n;
        }
    }
    EXPECT_GE(w.counter().cnt, 2);   // scoring never costs a try (try coins may add some)
}

// Loses the waiting coin out of the view's left side, once the hand is ready.
void lose_a_coin(WellRoom& w) {
    // A failed ASSERT leaves this helper alone, not the test that called it, and it needs the
    // function to return void.
    ASSERT_GE(w.run_until([&] { return w.settled(); }, 3000), 0);
    const engine::View& v = w.room().view;
    // The coin starts 200 px beyond the edge, so it is already out of view when it is let go.
    w.drop_waiting(v.x - 200, w.hand().y - 300);
    w.run(3);
}

// A magnet or a laser gun above the view is culled: its hum stays paused,
// with no pause and resume sent to the mixer frame after frame; back in the
// view it hums again.
TEST(Well, ACulledMagnetOrLaserGunLeavesItsHumAlone) {
    platform::init_audio(true);   // the silent backend, which writes down every change
    for (const char* kind : {"obj_magnet", "obj_lazer_gun"}) {
        SCOPED_TRACE(kind);
        WellRoom w;
        w.run(5);
        engine::Room& r = w.room();
        auto* prop = dynamic_cast<obj_data_obj_full_edit*>(r.create_named(kind, 600, r.view.y - 1500, 0));
        ASSERT_NE(prop, nullptr);
        // The prop is switched on, so being out of view is what keeps it quiet here.
        prop->turn_on = 1;
        w.run(3);
        ASSERT_FALSE(prop->visible);
        // The log is cleared after the prop has been hidden, so changes made while it was created
        // and culled don't count.
        platform::clear_audio_log();
        w.run(60);
        int changes = 0;
        for (const platform::AudioRecord& a : platform::audio_log())
            if (a.action == engine::AudioAction::Pause || a.action == engine::AudioAction::Resume) ++changes;
        EXPECT_EQ(changes, 0);
        // Back in the view it hums again: one resume.
        prop->set_pose(600, r.view.y + r.view.h / 2, 0);
        platform::clear_audio_log();
        w.run(5);
        int resumes = 0;
        for (const platform::AudioRecord& a : platform::audio_log()) resumes += a.action == engine::AudioAction::Resume;
        EXPECT_EQ(resumes, 1);
    }
}

TEST(Well, LostCoinsCostTriesThenContinuesUntilTheButtonGreys) {
    WellRoom w;
    // Three losses must bring the count to -1, which means a run opens with 2 and the panel comes
    // with the loss that takes it below zero.
    for (int i = 0; i < 3; ++i) lose_a_coin(w);
    EXPECT_EQ(w.counter().cnt, -1);
    // Rounds 0 to 2 each spend one continue, so tries_left reads 3, 2, 1; round 3 finds 0 and
    // presses the grey button.
    for (int round = 0; round <= 3; ++round) {
        SCOPED_TRACE(round);
        w.run(30);
        auto* panel = dynamic_cast<well::obj_well_lose_panel*>(w.room().first_named("obj_well_lose_panel"));
        ASSERT_NE(panel, nullptr);
        nlohmann::json j;
        panel->dump_fields(j);
        EXPECT_EQ(j["tries_left"], 3 - round);
        auto* more = dynamic_cast<well::obj_btn_well_watch_ads*>(w.room().first_named("obj_btn_well_watch_ads"));
        ASSERT_NE(more, nullptr);
        EXPECT_EQ(more->available(), round < 3);
        more->user_event(15);
        w.run(2);
        if (round == 3) {
            EXPECT_NE(w.room().first_named("obj_well_lose_panel"), nullptr) << "grey: nothing happens";
            break;
        }
        EXPECT_EQ(w.room().first_named("obj_well_lose_panel"), nullptr);
        // A continue puts the count at 0, not back at 2, so a single lost coin is enough to bring
        // the panel up for the next round.
        EXPECT_EQ(w.counter().cnt, 0);
        lose_a_coin(w);
    }
}

TEST(Well, BackDuringARunWarnsAndLeaveReachesTheMenu) {
    struct Case {
        const char* name;
        std::function<void(WellRoom&)> act;
        const char* room_after;
    };
    // The first Back opens the warning in each case; a second Back while it is open must act like
    // Leave.
    const std::vector<Case> cases = {
        {"Continue", [](WellRoom& w) { w.room().first_named("obj_btn_well_att_cont")->user_event(15); }, "room_well"},
        {"Leave", [](WellRoom& w) { w.room().first_named("obj_btn_well_att_exit")->user_event(15); }, "room_main_menu"},
        {"Back again", [](WellRoom& w) { w.room().first_named("obj_btn_back")->user_event(15); }, "room_main_menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WellRoom w;
        ASSERT_GE(w.run_until([&] { return w.settled(); }, 3000), 0);
        w.room().first_named("obj_btn_back")->user_event(15);
        w.run(30);
        ASSERT_NE(w.room().first_named("obj_well_att_panel"), nullptr);
        c.act(w);
        w.run(3);
        EXPECT_EQ(w.room().name(), c.room_after);
        if (std::string(c.room_after) == "room_well") {
            EXPECT_EQ(w.room().first_named("obj_well_att_panel"), nullptr);
            // Continue has to take the obj_scr_block away along with the panel.
            EXPECT_FALSE(w.room().exists<shell::obj_scr_block>());
        }
    }
}

TEST(Well, TheBestIsOnDiskHoweverTheRunEnds) {
    for (const char* ending : {"retry", "leave", "lose back"}) {
        SCOPED_TRACE(ending);
        WellRoom w;
        // Two shelves are scored first, so each ending must leave a best of 2.
        for (int n = 1; n <= 2; ++n) {
            ASSERT_GE(w.run_until([&] { return w.settled(); }, 3000), 0);
            obj_data_obj_full_edit* goal = w.next_goal();
            w.drop_waiting(goal->x, goal->bbox().top - 40);
            ASSERT_GE(w.run_until([&] { return w.ctl().curr_record == n; }, 1200), 0);
        }
        const std::string e = ending;
        if (e == "leave") {
            w.room().first_named("obj_btn_back")->user_event(15);
            w.run(30);
            w.room().first_named("obj_btn_well_att_exit")->user_event(15);
        } else {
            for (int i = 0; i < 3; ++i) lose_a_coin(w);
            w.run(30);
            ASSERT_NE(w.room().first_named("obj_well_lose_panel"), nullptr);
            if (e == "retry") w.room().first_named("obj_btn_well_restart")->user_event(15);
            else w.room().first_named("obj_btn_back")->user_event(15);
        }
        w.run(3);
        // The value is read back from the file, since gameProgress in memory would hold it even if
        // nothing had been written.
        const auto saved = shell::read_progress_file();
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ((*saved)["well_record"], 2);
    }
}

using well_test::free_flights;
using well_test::pull_for;

// The generated stretch of a run (the ten shelves before the first chunk) by real shots.
TEST(Well, AScriptedPlayerClimbsByRealShots) {
    // The flights are measured before the climbing room is made, because each of the 19 pulls, 220
    // to 400 in tens, plays in a WellRoom of its own.
    const std::vector<well_test::Flight> flights = free_flights();
    WellRoom w;
    int shots = 0;
    while (w.ctl().curr_record < 10 && shots < 40) {
        if (w.room().first_named("obj_well_lose_panel")) {
            auto* more = w.room().first_named("obj_btn_well_watch_ads");
            ASSERT_TRUE(more && dynamic_cast<well::obj_btn_well_watch_ads*>(more)->available())
                << "out of tries at record " << w.ctl().curr_record << " after " << shots << " shots";
            more->user_event(15);
            w.run(2);
        }
        ASSERT_GE(w.run_until([&] { return w.settled() || w.room().first_named("obj_well_lose_panel"); }, 3000), 0);
        // The wait also ends when the lose panel opens; then the loop starts over and spends a
        // continue at its top.
        if (!w.settled()) continue;
        obj_data_obj_full_edit* goal = w.next_goal();
        ASSERT_NE(goal, nullptr);
        const bool right = w.hand().object_name() == "obj_n_joystick_right";
        // The flights come from a left hand, so a right hand's offset is mirrored: a goal 300 px
        // to its left counts as 300 aside.
        const double aside = (goal->x - w.hand().x) * (right ? -1 : 1);
        // The aim is 12 px above the shelf's top, measured upward from the hand: hand at 1500 and
        // top at 700 give 812.
        const double up = w.hand().y - (goal->bbox().top - 12);
        // The press may start anywhere but on a prop or a button.
        const double pull = pull_for(flights, aside, up);
        int launched = 0;
        // shoot returns 0 when no coin was launched, so the next point is tried until one gives an
        // id.
        for (engine::Vec2 at : {engine::Vec2{500, 300}, engine::Vec2{700, 1100}, engine::Vec2{300, 900}})
            if (!launched) launched = w.shoot(pull, 0, at.x, at.y);
        ASSERT_NE(launched, 0) << "no press point free at record " << w.ctl().curr_record;
        ++shots;
        w.run_until([&] { return w.settled() || w.room().first_named("obj_well_lose_panel"); }, 3000);
    }
    EXPECT_GE(w.ctl().curr_record, 10) << shots << " shots";
    EXPECT_EQ(shell::gameProgress.num("well_record"), w.ctl().curr_record);
}

}  // namespace

namespace {

// The spin assist: a shot coin spinning fast either way gets a push by its
// hand's side and its table's angle (a level table pushes toward the side
// the hand shoots to).
TEST(Well, TheSpinAssistPushesByHandSideAndTableAngle) {
    WellRoom w;
    ASSERT_GE(w.run_until([&] { return w.settled(); }, 3000), 0);
    shot::obj_table& table = *w.room().first<shot::obj_table>();
    struct Case {
        const char* side;
        double angle, spin;
        int push;   // sign of the push on x, 0 none
    };
    // The angle counts as a plain number, not wrapped: for a right hand -5 pushes left but 355
    // pushes right. The cases without a push have a table tilted by 20 or 90, or a spin of just
    // 100.
    const Case cases[] = {
        {"right", 0, 300, -1}, {"right", 5, -300, -1}, {"right", -5, 300, -1}, {"right", 355, 300, 1},
        {"right", 20, 300, 0}, {"right", 0, 100, 0},   {"left", 0, 300, 1},    {"left", 0, -300, 1},
        {"left", 5, 300, -1},  {"left", 355, -300, 1}, {"left", 90, 300, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.side) + " " + std::to_string(c.angle) + " " + std::to_string(c.spin));
        table.set_pose(600, 1500, 0);
        table.hand_dir = c.side;
        table.user_event(15);
        ASSERT_GE(w.wait_ready(), 0);
        // The tilt is set once the hand is ready, so the hand has been placed beside a level
        // table.
        table.image_angle = c.angle;
        // The coin hangs 900 px above the table, so in the single frame that follows the table
        // itself can't push it.
        shot::obj_n_coin& coin = w.drop_waiting(600, 600);
        coin.body()->set_angular_velocity(c.spin);
        w.run(1);
        const double vx = coin.body()->linear_velocity().x;
        // Multiplying by the expected sign lets one check serve both directions: vx -0.5 with push
        // -1 gives 0.5.
        if (c.push == 0) EXPECT_NEAR(vx, 0, 1e-9);
        else EXPECT_GT(vx * c.push, 0.001);
        table.image_angle = 0;
    }
}

// Hand skin 6: a drag held still shows a preview coin, a well coin made by
// the hand whose loss costs no try.
TEST(Well, TheSkinSixPreviewIsAWellCoinThatCostsNoTry) {
    WellRoom w;
    ASSERT_GE(w.run_until([&] { return w.settled(); }, 3000), 0);
    shell::gameProgress.set("current_hand_skin", 6);
    const int tries = w.counter().cnt;
    w.press(500, 300);
    w.run(1);
    // The drag goes 260 px down and is not released, so the hand keeps holding its own coin while
    // the preview appears.
    w.move(500, 560);
    well::obj_n_coin_well* preview = nullptr;
    for (int i = 0; i < 120 && !preview; ++i) {
        w.run(1);
        // ghost_coin tells the preview from the waiting coin, which is a well coin too.
        for (well::obj_n_coin_well* c : w.room().all<well::obj_n_coin_well>())
            if (c->ghost_coin) preview = c;
    }
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->well_take_coin, 0);
    // The preview is followed by its id, as the pointer can't be used once the coin is gone.
    const int id = preview->id();
    ASSERT_GE(w.run_until([&] { return w.g.find(id) == nullptr; }, 600), 0) << "the preview flies off and goes";
    // The count is compared before the release, so the real shot can't change it.
    EXPECT_EQ(w.counter().cnt, tries);
    w.release(500, 560);
    w.run(2);
}

}  // namespace
