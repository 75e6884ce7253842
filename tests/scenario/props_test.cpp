// The arcade props in the real physics world of a bare arcade room: the fan
// and laser beams, their switches, bubbles and emitters, the piston and the
// spear table.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "arcade/props/bubble.h"
#include "arcade/props/fan.h"
#include "arcade/props/laser.h"
#include "arcade/props/piston.h"
#include "arcade/props/torch.h"
#include "arcade_fixture.h"
#include "props_fixture.h"
#include "shot/obstacles.h"
#include "shot/table.h"

namespace {

using namespace props_test;
using namespace arcade;

// ---------------------------------------------------------------- beams

// A fan at (500, 1200) blowing straight up (rotation -180, as level 14 has it).
constexpr double kFanX = 500, kFanY = 1200;

// Runs one fan against five scenes and reads where its middle beam ends. The beam tests points 30
// px apart, so a coin 300 px away is met by point 10, and an empty path ends after 19 points, at
// 570 px.
TEST(FanBeam, MarchesAndEndsAsTheBoxesSay) {
    struct Case {
        std::string name;
        std::function<void(PropsRoom&)> scene;
        int points;        // points tested by the middle beam
        // coll is 1 when the beam ended on something, and coin is 1 when that something was a
        // coin: a shelf gives 1, 0 and a coin gives 1, 1.
        int coll, coin;
    };
    const std::vector<Case> cases = {
        {"nothing in range", [](PropsRoom&) {}, 19, 0, 0},
        {"a coin in range", [](PropsRoom& p) { p.resting_coin(kFanX, kFanY - 300).set_physics(false); }, 10, 1, 1},
        {"a coin behind a shelf",
         [](PropsRoom& p) {
             // The shelf's origin is 240 px up, the eighth point, while the coin at 330 px would
             // be the eleventh. The beam stops at the shelf, so coin stays 0.
             p.place<obj_shelf>(kFanX, kFanY - 240);
             p.resting_coin(kFanX, kFanY - 330).set_physics(false);
         },
         8, 1, 0},
        {"a point in a level object and a coin: the object wins",
         [](PropsRoom& p) {
             // The wall shares the coin's origin 300 px up, but its box is met at point 7, 210 px
             // from the fan, three points before the coin's centre.
             p.place<obj_walls_3>(kFanX, kFanY - 300);
             p.resting_coin(kFanX, kFanY - 300).set_physics(false);
         },
         7, 1, 0},
        {"the fan's own box passes only while its origin is the nearest",
         [](PropsRoom& p) { p.place<obj_green_element>(kFanX, kFanY - 50); }, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropsRoom p;
        obj_fan& fan = p.place<obj_fan>(kFanX, kFanY, -180);
        c.scene(p);
        p.run(2);   // off on its first frame, blowing on the second
        obj_fan_impact& beam = *fan.fan_field.get();
        // place() negates the rotation, so -180 becomes an angle of 180. The beam's dir is that
        // angle less 90, which gives 90, straight up with angles counted counter-clockwise.
        EXPECT_NEAR(beam.dir, 90, 1e-3);
        EXPECT_EQ(beam.points_tested, c.points);
        // The distance is counted from the fan's origin in whole 30 px steps, so it names the
        // point that hit and not the exact edge of the box.
        EXPECT_DOUBLE_EQ(beam.dist_to_coll, 30.0 * c.points);
        EXPECT_EQ(beam.coll, c.coll);
        EXPECT_EQ(beam.coin, c.coin);
        if (!c.coin) {
            EXPECT_EQ(beam.sf, 0) << "no force without a coin at the end";
        }
    }
}

// With rotation 0 the middle direction is -90, straight down. The side beams lean 5 degrees away
// from it, to -85 and -95, and start 85 px right and 95 px left of the fan's centre. One frame is
// enough, because the geometry is set even while the fan is still off.
TEST(FanBeam, SideBeamsStartOffCentreAndLeanOut) {
    PropsRoom p;
    obj_fan& fan = p.place<obj_fan>(500, 1000, 0);
    p.run(1);
    obj_fan_impact& b2 = *fan.fan_field2.get();
    obj_fan_impact& b3 = *fan.fan_field3.get();
    EXPECT_NEAR(b2.start_beam_x, 585, 1e-9);
    EXPECT_NEAR(b2.dir, -85, 1e-3);
    EXPECT_NEAR(b3.start_beam_x, 405, 1e-9);
    EXPECT_NEAR(b3.dir, -95, 1e-3);
    EXPECT_NEAR(b2.start_beam_y, 1000, 1e-9);
}

TEST(FanBeam, WorkedExampleForces) {
    // The fan of level 14: (500, 1440), rotation -180; a coin met at 150 px.
    const engine::Vec2 end{500, 890}, rem{0, -400};
    // The input is the case where the coin is met 150 px into a reach of 550: the reach ends at
    // 1440 - 550 = 890, and 400 px of it remain beyond the coin, pointing up. The flag chooses
    // between two force rules.
    const engine::Vec2 arcade = fan_coin_force(false, end, rem);
    const engine::Vec2 well = fan_coin_force(true, end, rem);
    EXPECT_DOUBLE_EQ(arcade.x, 500);
    EXPECT_DOUBLE_EQ(arcade.y, -2710);
    EXPECT_DOUBLE_EQ(well.x, 0);
    EXPECT_DOUBLE_EQ(well.y, -5200);

    PropsRoom p;
    obj_fan& fan = p.place<obj_fan>(500, 1440, -180);
    // 1440 - 1290 = 150 px, the fifth point of the beam, so the room repeats the worked numbers
    // above.
    p.resting_coin(500, 1290).set_physics(false);
    p.run(2);
    obj_fan_impact& beam = *fan.fan_field.get();
    EXPECT_EQ(beam.coin, 1);
    EXPECT_NEAR(beam.dist_to_coll, 150, 1e-9);
    // In the arcade room the beam must carry the result for the flag false: sf holds its x part
    // and sff its y part.
    EXPECT_NEAR(beam.sf, 500, 0.01);
    EXPECT_NEAR(beam.sff, -2710, 0.01);
}

TEST(LaserBeam, HeatsTheCoinItEndsOnAndStopsAtShelves) {
    // A coin lying on a shelf in the beam breaks in about 11 frames; with a
    // shelf between it and the gun it keeps cool.
    for (bool shielded : {false, true}) {
        SCOPED_TRACE(shielded ? "behind a shelf" : "in the open");
        PropsRoom p;
        p.place<obj_shelf>(700, 1100);
        // 18 px from the shelf's origin up to its top and 15 px from the coin's centre down to its
        // underside. The gun stands 33 px above the shelf's origin as well, so the beam runs
        // through the coin's centre.
        obj_n_coin& c = p.resting_coin(700, 1100 - 18 - 15);
        // The coin is looked up by id from here on, since the reference is no use once the coin
        // has broken.
        const int id = c.id();
        obj_lazer_gun& gun = p.place<obj_lazer_gun>(250, 1100 - 33, 0);
        // The wall stands at the beam's height, 1067, between the gun at 250 and the coin at 700.
        if (shielded) p.place<obj_walls>(450, 1067);
        const int frames = p.run_until([&] { return p.find_coin(id) == nullptr; }, 40);
        if (shielded) {
            // -1 means that the limit of 40 frames passed with the coin still there, which is also
            // why it can be looked up on the next line.
            EXPECT_EQ(frames, -1);
            EXPECT_EQ(p.find_coin(id)->heat, 0);
            EXPECT_EQ(gun.lazer_impact->coin, 0);
            EXPECT_EQ(gun.lazer_impact->coll, 1);
        } else {
            // The range leaves room for the frames before the heating starts, as the laser is off
            // on its first frame.
            EXPECT_GE(frames, 11);
            EXPECT_LE(frames, 13);
        }
    }
}

// The beam's length is measured from the gun, not from the room's edge. Starting at x 100 it still
// grows to the room's width of 1152 px, and may pass that by less than 28 px.
TEST(LaserBeam, NothingInTheWayReachesTheRoomsWidth) {
    PropsRoom p;
    obj_lazer_gun& gun = p.place<obj_lazer_gun>(100, 700, 0);
    p.run(2);
    obj_lazer_impact& beam = *gun.lazer_impact.get();
    EXPECT_EQ(beam.coll, 0);
    EXPECT_GE(beam.dist_to_coll, p.room().width());
    EXPECT_LT(beam.dist_to_coll, p.room().width() + 28);
    // The gun keeps a copy of its beam's length, and the two must agree within the same frame.
    EXPECT_EQ(gun.dist_to_coll, beam.dist_to_coll);
}

TEST(LaserBeam, PopsABubbleAndReachesPastItNextFrame) {
    PropsRoom p;
    obj_lazer_gun& gun = p.place<obj_lazer_gun>(150, 900, 0);
    obj_bubble& b = p.place<obj_bubble>(600, 900);
    const int bid = b.id();
    p.run(2);
    EXPECT_EQ(p.g.find(bid), nullptr) << "popped by the beam";
    // The bubble stands 450 px from the gun. It ends the beam on the frame in which it pops, and
    // the beam grows past its place on the following frame.
    EXPECT_LT(gun.dist_to_coll, 600);
    p.run(1);
    EXPECT_GT(gun.dist_to_coll, 700);
}

// ---------------------------------------------------------------- switches

TEST(PropSwitch, FanAndLaserCounters) {
    using Runs = std::vector<std::pair<int, int>>;
    // The expected value is a list of runs, each a turn_on state with the number of frames it
    // lasted, so the frames of a case add up to its total: 1 + 8 + 301 + 90 = 400.
    struct Case {
        std::string name;
        bool laser;
        std::vector<int> taps;   // frames of the taps (before that frame)
        int frames;
        Runs expect;
    };
    // A tap before frame 10 takes effect in that frame, so the fan is on for frames 2 to 9, off
    // for 10 to 310 and on again from 311. The tap at 100 falls in the off stretch and does not
    // restart the count. The laser tapped at 50 is on for frames 2 to 49 and off for 50 to 200.
    const std::vector<Case> cases = {
        {"fan: off on its first frame, then on", false, {}, 50, {{0, 1}, {1, 49}}},
        {"fan: a tap, 301 off; a second tap meanwhile changes nothing", false, {10, 100}, 400,
         {{0, 1}, {1, 8}, {0, 301}, {1, 90}}},
        {"laser: 1 off, 299 on, 151 off, 299 on", true, {}, 800, {{0, 1}, {1, 299}, {0, 151}, {1, 299}, {0, 50}}},
        {"laser: a tap while on starts 151 off", true, {50}, 400, {{0, 1}, {1, 48}, {0, 151}, {1, 200}}},
        {"laser: a tap while off does nothing", true, {350}, 800, {{0, 1}, {1, 299}, {0, 151}, {1, 299}, {0, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PropsRoom p;
        // The cast gives both arms of the choice the same base type, so one reference can serve
        // the fan and the laser.
        shot::obj_data_obj_full_edit& prop = c.laser ? static_cast<shot::obj_data_obj_full_edit&>(
                                                           p.place<obj_lazer_gun>(600, 800, 0))
                                                     : p.place<obj_fan>(600, 800, 0);
        Runs got;
        for (int i = 1; i <= c.frames; ++i) {
            const bool tap = std::find(c.taps.begin(), c.taps.end(), i) != c.taps.end();
            // The finger is down for exactly one frame, and the state is read after that frame has
            // run.
            if (tap) p.press(prop.x, prop.y);
            p.run(1);
            if (tap) p.release(prop.x, prop.y);
            // A new run starts when the state differs from that of the last one; otherwise the
            // last run grows by one frame.
            if (got.empty() || got.back().first != prop.turn_on) got.push_back({prop.turn_on, 0});
            ++got.back().second;
        }
        EXPECT_EQ(got, c.expect);
        EXPECT_EQ(p.hand().drag, 0) << "a tap on the prop starts no shot";
    }
}

// ---------------------------------------------------------------- bubbles

TEST(Bubble, PopsInTheRoomsMargin) {
    struct Case {
        double x, y;
        bool pops;
    };
    // The room is 1152 by 2048, so the popping spots lie 50 px from the left edge, 52 from the
    // right, 90 from the top and 58 from the bottom. The spot at 110, 110 is clear of the margin,
    // although the Back button stands there.
    const std::vector<Case> cases = {
        {50, 1000, true}, {1100, 1000, true}, {500, 90, true}, {500, 1990, true}, {500, 1000, false}, {110, 110, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        PropsRoom p;
        const int id = p.place<obj_bubble>(c.x, c.y).id();
        p.run(1);
        EXPECT_EQ(p.g.find(id) == nullptr, c.pops);
    }
}

TEST(Bubble, BlownIntoTheMarginItsEmitterMakesANewOneNextFrame) {
    PropsRoom p;
    obj_bubble_emit& emit = p.place<obj_bubble_emit>(300, 900);
    p.place<obj_fan>(560, 900, 90);   // blows to the left
    p.run(1);
    ASSERT_TRUE(emit.bub);
    // The id outlives the bubble, so it can tell the first bubble from the one that replaces it.
    const int first = emit.bub->id();
    const int frames = p.run_until([&] { return p.g.find(first) == nullptr; }, 600);
    ASSERT_GE(frames, 0) << "the fan drives the bubble into the margin";
    // On the frame the bubble goes, the emitter's handle is empty and its count still 1. The
    // replacement comes in the next frame's run.
    EXPECT_EQ(emit.made, 1);
    EXPECT_FALSE(emit.bub);
    p.run(1);
    ASSERT_TRUE(emit.bub) << "a new one the next frame";
    EXPECT_EQ(emit.made, 2);
    EXPECT_NEAR(emit.bub->x, 300, 10) << "at the emitter's spot";
    EXPECT_NEAR(emit.bub->y, 900, 10);
}

// The bubble can end in two ways, popped by hand or by its own time limit, and the coin must come
// free in both.
TEST(Bubble, CarriesACoinAndAlwaysLetsItGo) {
    for (bool popped : {true, false}) {
        SCOPED_TRACE(popped ? "popped" : "left alone");
        PropsRoom p;
        obj_bubble& b = p.place<obj_bubble>(500, 1000);
        const int bid = b.id();
        obj_n_coin& c = p.drop_coin(500, 880);
        const int cid = c.id();
        p.run(3);
        // The coin is dropped 120 px above the bubble and within three frames must sit at its
        // centre, give or take 20 px.
        ASSERT_NEAR(c.x, b.x, 20);
        ASSERT_NEAR(c.y, b.y, 20);
        p.run(30);
        EXPECT_LT(b.y, 1000 - 60) << "a bubble carrying a coin rises";
        EXPECT_NEAR(p.find_coin(cid)->y, b.y, 20);
        if (popped) b.pop();
        // The limit is the carrying time plus 5 frames, so a bubble that held its coin any longer
        // would fail here.
        const int gone = p.run_until([&] { return p.g.find(bid) == nullptr; }, shot::tuning::kBubbleCarryFrames + 5);
        ASSERT_GE(gone, 0) << "the bubble goes in bounded time";
        const double y0 = p.find_coin(cid)->y;
        p.run(20);
        obj_n_coin* after = p.find_coin(cid);
        // The coin may have left the game within these 20 frames, and then there is no fall to
        // measure.
        if (after) {
            EXPECT_GT(after->y, y0 + 20) << "the coin falls free";
        }
    }
}

// ---------------------------------------------------------------- piston

TEST(Piston, KicksTheFrameAfterACoinTouchesAndAgainOnItsReturn) {
    PropsRoom p;
    obj_porshen& piston = p.place<obj_porshen>(400, 1400, -90);
    p.run(2);
    EXPECT_EQ(piston.image_angle, 0) << "upright whatever the level stored";
    EXPECT_NEAR(piston.y, 1400, 1) << "rests at home";
    obj_n_coin& c = p.drop_coin(400, 1250);
    const int cid = c.id();
    // The touch is noted by the piston's field, and the kick follows from that flag one frame
    // later, so the count is still 0 when this wait ends.
    const int touched = p.run_until([&] { return piston.porshen_field->sensor == 1; }, 200);
    ASSERT_GE(touched, 0);
    EXPECT_EQ(piston.kicks, 0);
    p.run(1);
    EXPECT_EQ(piston.kicks, 1) << "the next frame";
    double top = 1e9;
    // Smaller y is higher, so the minimum is the top of the flight. The loop stops early if the
    // coin is gone.
    for (int i = 0; i < 120 && p.find_coin(cid); ++i) {
        top = std::min(top, p.find_coin(cid)->y);
        p.run(1);
    }
    // 1400 - 58 - 15 = 1327, so the coin's highest point must lie between y 727 and 1127.
    const double resting_y = 1400 - 58 - 15;   // on the plate's top
    EXPECT_LT(top, resting_y - 200) << "the kick throws the coin a few hundred px up";
    EXPECT_GT(top, resting_y - 600);
    // Back home it kicks again for the touch it had meanwhile.
    const int again = p.run_until([&] { return piston.kicks >= 2; }, 400);
    EXPECT_GE(again, 0);
    EXPECT_NEAR(piston.x, 400, 2) << "it moves only up and down (pinned to its line every frame)";
}

TEST(Piston, AKickWithNothingOnItRisesLittleHigherThanOneWithACoin) {
    // The plate's rise after one kick: with a coin lying on it, and after a
    // touch that left nothing on it.
    auto rise = [](bool loaded) {
        PropsRoom p;
        obj_porshen& piston = p.place<obj_porshen>(400, 1400);
        p.run(30);
        // A coin at rest on the plate has its centre at 1327, so it is dropped from 7 px above
        // that. The empty case sets the touch flag by hand, which starts the same kick with no
        // weight on the plate.
        if (loaded) p.drop_coin(400, 1320);
        else piston.porshen_field->sensor = 1;
        EXPECT_GE(p.run_until([&] { return piston.kicks >= 1; }, 200), 0) << (loaded ? "loaded" : "empty") << ": it kicks";
        double top = piston.y;
        for (int i = 0; i < 200; ++i, p.run(1)) top = std::min(top, piston.y);
        return 1400 - top;
    };
    const double with_coin = rise(true), empty = rise(false);
    EXPECT_GT(with_coin, 200);
    EXPECT_LT(with_coin, 400);
    EXPECT_GT(empty, with_coin) << "nothing on it, the same kick lifts it higher";
    // If the loaded plate rises 300 px, the empty one must rise more than 300 but less than 420.
    EXPECT_LT(empty, with_coin * 1.4) << "an empty plate must not fly off (at a coin's mass it left the room)";
}

// A coin that lands on a piston does not stay there to be kicked for ever:
// wherever it lands, the kicks send it off and its turn can end.
TEST(Piston, ACoinThatLandsOnItIsThrownOffWithinAFewKicks) {
    for (double dx : {-60.0, -25.0, 0.0, 25.0, 60.0}) {
        SCOPED_TRACE("dropped " + std::to_string(dx) + " px off the middle");
        PropsRoom p;
        obj_porshen& piston = p.place<obj_porshen>(400, 1400);
        p.run(30);
        const int cid = p.drop_coin(400 + dx, 1250).id();
        const int off = p.run_until([&] {
            const obj_n_coin* c = p.find_coin(cid);
            // A coin that has left the game counts as off the piston too.
            return !c || std::fabs(c->x - 400) > 95 + 60;   // beyond the plate's edge
        }, 1200);
        EXPECT_GE(off, 0) << "still on the piston after 20 s";
        EXPECT_GE(piston.kicks, 1);
    }
}

// A piston in a level just above the coin's spot: every shot meets its
// underside first. The coin must not lift the plate far, a kick must stay
// a few hundred px, and the turn must end with the plate at home.
TEST(Piston, ShotsIntoItsUndersideInTheLevelRoom) {
    // Replaces level 8 for as long as this object lives, which covers all nine games started in
    // the loops below.
    arcade_test::LevelData data([](nlohmann::json& levels) {
        using arcade_test::LevelData;
        levels["8"] = {{"obj_table", {{"1", LevelData::rec(660, 1660)}}},
                       {"obj_porshen", {{"1", LevelData::rec(815, 1480)}}},
                       {"obj_shelf", {{"1", LevelData::rec(300, 600, 0, 1)}}}};
    });
    for (int pull : {200, 300, 400})
        for (int side : {-120, 0, 120}) {
            SCOPED_TRACE("pull " + std::to_string(pull) + " side " + std::to_string(side));
            arcade_test::ArcadeGame a;
            a.passed(7);
            shell::gameProgress.set("ark_hlp_stage", 3);
            a.level(8);
            a.enter("room_arkade_stage");
            a.skip_banner();
            a.run(30);
            obj_porshen* piston = a.first<obj_porshen>();
            ASSERT_NE(piston, nullptr);
            a.press(500, 300);
            a.run(1);
            for (int i = 1; i <= 10; ++i) {
                // The drag goes in ten equal moves with a frame after each, and ends on the
                // release point. With side 120 and pull 300, move 5 is at 560, 450.
                a.g.inject_touch({engine::TouchPhase::Move, 0, 500.0 + side * i / 10.0, 300.0 + pull * i / 10.0});
                a.run(1);
            }
            a.release(500 + side, 300 + pull);
            a.run(3);
            double before_kick = 0, after_kick = 0;
            shot::obj_n_joystick* hand = a.first<shot::obj_n_joystick>();
            const int ended = a.run_until([&] {
                // The condition also does the measuring: it is asked as the frames go by, so the
                // plate's greatest height is recorded separately for the time before the first
                // kick and after it.
                const double h = 1480 - piston->y;
                (piston->kicks ? after_kick : before_kick) = std::max(piston->kicks ? after_kick : before_kick, h);
                return hand->all_stop && hand->ex_coin == 1;
            }, 1200);
            EXPECT_GE(ended, 0) << "the turn ends";
            EXPECT_LT(before_kick, 30) << "a coin from below barely lifts the plate";
            EXPECT_LT(after_kick, 450) << "a kick stays a few hundred px";
            EXPECT_NEAR(piston->y, 1480, 2) << "back at home";
        }
}

// ---------------------------------------------------------------- spears

TEST(SpearTable, PutsItsSpearsOnceAndTheyPopBubbles) {
    PropsRoom p;
    obj_spear_table& t = p.place<obj_spear_table>(600, 1200);
    p.run(1);
    obj_spear& s = *t.spear.get();
    EXPECT_NEAR(s.x, 600, 1e-9);
    EXPECT_NEAR(s.y, 1200, 1e-9);
    // The spears were put in place on the table's first frame, so this shift checks that the place
    // is not worked out again later.
    t.x += 100;   // a move in play does not take the spears along
    p.run(1);
    EXPECT_NEAR(s.x, 600, 1e-9);
    t.x -= 100;
    // The bubble is placed 80 px above the table's origin, where the spears reach it.
    const int bid = p.place<obj_bubble>(600, 1120).id();
    p.run(3);
    EXPECT_EQ(p.g.find(bid), nullptr) << "a spear pops a bubble";
}

// ---------------------------------------------------------------- torch

TEST(Torch, SettlesOnItsThirdFrameBurnsAndIsNeverCollected) {
    PropsRoom p;
    // The particle systems must exist before torch_particles() is asked for the fire one.
    init_particles();
    auto& torch = p.room().create<obj_fire>(300, 1000, -2);
    engine::ParticleSystem* fire = torch_particles().partsys_fire.get();
    ASSERT_NE(fire, nullptr);
    // The torch starts at depth -2 and counts its frames in stp. On the third it takes a depth one
    // below the table's and gives its particle system the same.
    p.run(2);
    EXPECT_EQ(torch.stp, 1);
    p.run(1);
    const int table_depth = p.room().first<obj_table>()->depth;
    EXPECT_EQ(torch.depth, table_depth - 1) << "settled on its third frame";
    EXPECT_EQ(fire->depth, table_depth - 1);
    // Each drawing bursts two flames (and now and then a cinder) in its square.
    fire->clear();
    // draw() is called directly, without running frames, so the particles do not age or drift: ten
    // calls leave at least 20 of them, still within 20 px of the torch on both axes.
    for (int i = 0; i < 10; ++i) torch.draw();
    EXPECT_GE(fire->count(), 20);
    for (const auto& part : fire->particles()) {
        EXPECT_LE(std::fabs(part.x - 300), 20.01);
        EXPECT_LE(std::fabs(part.y - 1000), 20.01);
    }
    // A coin falling through it leaves it as it was.
    obj_n_coin& c = p.drop_coin(300, 900);
    const int cid = c.id();
    p.run(20);
    // The coin starts 100 px above the torch and ends below it, so it has passed through, yet the
    // torch's col and alpha are unchanged.
    EXPECT_EQ(torch.col, 0);
    EXPECT_EQ(torch.image_alpha, 1);
    ASSERT_NE(p.find_coin(cid), nullptr);
    EXPECT_GT(p.find_coin(cid)->y, 1000);
}

}  // namespace
