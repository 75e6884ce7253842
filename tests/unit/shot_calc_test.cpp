// The shot maths: cutting to three decimals, the aiming sector, the shot
// values of a drag and the impulse they give. These are exact numbers: a
// battle replays them on the other side.
#include <gtest/gtest.h>

#include <string>

#include "shot/coin_effects.h"
#include "shot/shot_calc.h"

namespace {

using shot::round_3;

TEST(ShotCalc, Round3CutsTowardMinusInfinity) {
    struct Case {
        double in, out;
    };
    for (const Case c : {Case{1.2349, 1.234}, Case{-0.0004, -0.001}, Case{-2.0001, -2.001}, Case{0.005, 0.005},
                         Case{400.0 / 3, 133.333}, Case{2.0, 2.0}, Case{-2.0, -2.0}})
        EXPECT_DOUBLE_EQ(round_3(c.in), c.out) << c.in;
}

// A drag from the press point (500, 300) to the finger at (500 + fx, 300 + fy).
TEST(ShotCalc, ShotValuesOfTheSectorsEdgeCases) {
    struct Case {
        const char* what;
        double fx, fy;
        double ppx, ppy;   // relative to the press point
        double power, dx, dy;
    };
    const Case cases[] = {
        {"exactly 200 px: no shot", 0, 200, 0, 200, 0, 0, 133.333},
        {"201 px straight below", 0, 201, 0, 201, 0.005, 0, 133.333},
        {"600 px below: onto the arc", 0, 600, 0, 400, 1, 0, 133.333},
        {"500 above, 10 right: onto the right edge line", 10, -500, 10, 10, 1, 0.4, 71.38},
        {"300 above: inside the circle, unchanged", 0, -300, 0, -300, 0.5, 0, 133.333},
        {"450 right, 10 below: the edge end", 450, 10, 282.843, 282.843, 1, 5, 133.333},
        {"straight above, beyond 400: the press point", 0, -500, 0, 0, 1, 0, 66.666},
        {"left and below beyond the radius: the arc", -100, 420, -100, 387.298, 1, -4, 133.333},
    };
    for (const Case& c : cases) {
        const shot::ShotValues v = shot::shot_values(500, 300, 500 + c.fx, 300 + c.fy);
        EXPECT_NEAR(v.pp.x - 500, c.ppx, 1e-3) << c.what;
        EXPECT_NEAR(v.pp.y - 300, c.ppy, 1e-3) << c.what;
        EXPECT_DOUBLE_EQ(v.power_percent, c.power) << c.what;
        EXPECT_DOUBLE_EQ(v.dx, c.dx) << c.what;
        EXPECT_DOUBLE_EQ(v.dy, c.dy) << c.what;
    }
}

TEST(ShotCalc, ImpulseOfATiltedTableAndTheStrongHand) {
    struct Case {
        double angle;
        double tilt;   // what the tilt adds inside the 0.45 × (...)
    };
    // Tilt counts from 350° up and 10° down; a table angle outside is level.
    for (const Case c : {Case{0, 0}, Case{5, -600}, Case{10, -1200}, Case{11, 0}, Case{349, 0}, Case{350, 2400},
                         Case{355, 1200}, Case{-5, 1200}}) {
        const shot::ShotImpulse s = shot::shot_impulse(100, 200, 0.5, 2, 133.333, c.angle, false);
        EXPECT_DOUBLE_EQ(s.impulse.x, round_3(0.45 * (-1200 - 133.333 * 10 * 0.5 + c.tilt))) << c.angle;
        EXPECT_DOUBLE_EQ(s.impulse.y, round_3(0.3 * (-15000 - 133.333 * 37 * 0.5))) << c.angle;
        // 9 to 25 px right of the centre by dx, 10 below.
        EXPECT_DOUBLE_EQ(s.point.x, round_3(100 + 15 + 2 * 1.6 + 2)) << c.angle;
        EXPECT_DOUBLE_EQ(s.point.y, 210) << c.angle;
    }
    const shot::ShotImpulse plain = shot::shot_impulse(0, 0, 1, 0, 133.333, 0, false);
    const shot::ShotImpulse strong = shot::shot_impulse(0, 0, 1, 0, 133.333, 0, true);
    EXPECT_DOUBLE_EQ(strong.impulse.x, round_3(0.45 * (-1200 - 133.333 * 10 * 1) * 1.2));
    EXPECT_DOUBLE_EQ(strong.impulse.y, round_3(0.3 * (-15000 - 133.333 * 37 * 1) * 1.2));
    EXPECT_LT(strong.impulse.y, plain.impulse.y);
}

TEST(ShotCalc, MirroredWellHandSwapsTiltFactorsAndPushesFromTheLeft) {
    // A mirrored hand pulled right of its press point has a negative dx (mirrored by calc_shot).
    const double dx = -2;
    const shot::ShotImpulse m = shot::shot_impulse_new(300, 400, 0.5, dx, 133.333, 5, -1);
    EXPECT_DOUBLE_EQ(m.impulse.x, round_3(-0.45 * (-1200 - 133.333 * 10 * 0.5 + 5 * 240)));
    EXPECT_LT(m.point.x, 300) << "the push lands left of the coin's centre";
    EXPECT_DOUBLE_EQ(m.point.x, round_3(300 - 15 - dx * 1.6 - 2));
    const shot::ShotImpulse tilted = shot::shot_impulse_new(300, 400, 0.5, dx, 133.333, 355, -1);
    EXPECT_DOUBLE_EQ(tilted.impulse.x, round_3(-0.45 * (-1200 - 133.333 * 10 * 0.5 - 5 * 120)));
    // An unmirrored well hand pushes exactly as the classic one.
    const shot::ShotImpulse r = shot::shot_impulse_new(300, 400, 0.5, 2, 133.333, 5, 1);
    const shot::ShotImpulse c = shot::shot_impulse(300, 400, 0.5, 2, 133.333, 5, false);
    EXPECT_DOUBLE_EQ(r.impulse.x, c.impulse.x);
    EXPECT_DOUBLE_EQ(r.point.x, c.point.x);
}

TEST(ShotCalc, CoinSoundsBySkinAndContact) {
    struct Case {
        int skin, kind;
        const char* sound;
    };
    for (const Case c : {Case{0, 0, "snd_coin_launch"}, Case{0, 1, "snd_coin_hit"}, Case{0, 2, "snd_coin_table"},
                         Case{12, 2, "snd_coin_table"}, Case{11, 0, "snd_coin_11_launch"},
                         Case{13, 2, "snd_coin_13_hit"}, Case{22, 1, "snd_coin_22_hit"}, Case{23, 1, "snd_coin_hit"}})
        EXPECT_EQ(shot::choose_coin_sound(c.skin, c.kind), c.sound) << c.skin << "/" << c.kind;
}

}  // namespace
