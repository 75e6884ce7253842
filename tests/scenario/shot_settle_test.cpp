// How long things take once they move, in the real classic room: recorded
// shots replayed onto fixed towers (columns of coins laid on the shelf and
// left to settle), each timed in frames from the release until everything
// rests, with the coins it cost; a falling pair against gravity; a resting
// tower that must not creep; and the landing band at three tower heights.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "play_fixture.h"
#include "settle_replay.h"
#include "shot/lose_flow.h"
#include "shot/tuning.h"

namespace {

using namespace play_test;

int median(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The recorded shots. A clean landing is timed from its touch-down (a shot
// flies 1.3 to 1.9 s first); a miss until the next coin is in the hand; a
// collapse until the run is lost.
enum class Kind { landing, miss, hit, collapse };
struct Shot {
    const char* name;
    std::vector<Column> tower;
    double pull, side;
    Kind kind;
    int bound;      // frames: landing from touch-down to rest; miss to the next coin; hit to rest; collapse to the loss
    int max_lost;   // coins it may cost
};

const Shot kShots[] = {
    {"clean landing on 1 coin", {{1}}, 256, 0, Kind::landing, 180, 0},
    {"clean landing on 20 coins", {{20}}, 315, 0, Kind::landing, 180, 0},
    {"clean landing on 45 coins (columns of 25 and 20)", {{25, 0, 105}, {20, 0, 230}}, 311, 0, Kind::landing, 180, 0},
    {"miss past a 45-coin tower", {{45}}, 290, 0, Kind::miss, 300, 1},
    {"miss past a 22-coin tower leaning right", {{22, 5}}, 280, 0, Kind::miss, 300, 1},
    {"hit on a 45-coin tower", {{45}}, 245, 0, Kind::hit, 300, 3},
    {"hit that topples a 22-coin tower leaning left", {{22, -5}}, 320, 0, Kind::collapse, 360, 22},
    // The coin bounces about first and leaves the tower rocking at its
    // tipping point, where it comes to rest (it fell after 423 frames while
    // the rest rule waited for 0.1 px a frame).
    {"late hit on a 22-coin tower leaning left, which stands", {{22, -5}}, 260, 0, Kind::hit, 300, 3},
    // The slowest of the sweeps in tuning.h (bench/settle_sweep), both now
    // within their targets. The collapse: the coin lands beside the tower's
    // foot and leaves it rocking at its tipping point, from where it falls
    // at gravity's pace (loss at 354 frames). The miss: the coin comes down
    // beside the shelf's end, slides to its edge and tips over, then drops
    // past the table's shorter end out of the room (next coin at 297; 346
    // while it teetered on the longer table's corner and the supply flight
    // took 12 frames more).
    {"slowest collapse: a 22-coin tower leaning left", {{22, -5}}, 310, -80, Kind::collapse, 360, 22},
    {"slowest sideways miss: past a 45-coin tower", {{45}}, 400, -80, Kind::miss, 300, 1},
};

TEST(ShotSettle, RecordedShotsResolveInSeconds) {
    std::vector<int> landings;
    for (const Shot& s : kShots) {
        PlayRoom p;
        const double top = lay_tower(p, s.tower);
        ASSERT_FALSE(std::isnan(top)) << s.name;
        const Outcome o = replay(p, top, s.pull, s.side);
        std::printf("%-50s touch %4d rest %5d next coin %5d loss %5d lost %2d%s\n", s.name, o.touch, o.rest,
                    o.next_coin, o.lost_run, o.lost, o.on_top ? " (on top)" : "");
        EXPECT_LE(o.lost, s.max_lost) << s.name;
        switch (s.kind) {
            case Kind::landing:
                EXPECT_TRUE(o.on_top) << s.name;
                EXPECT_EQ(o.lost, 0) << s.name;
                ASSERT_GE(o.touch, 0) << s.name;
                ASSERT_GE(o.rest, o.touch) << s.name;
                landings.push_back(o.rest - o.touch);
                EXPECT_LE(o.rest - o.touch, s.bound) << s.name;
                break;
            case Kind::miss:
                EXPECT_FALSE(o.on_top) << s.name;
                ASSERT_GE(o.next_coin, 0) << s.name;
                EXPECT_LE(o.next_coin, s.bound) << s.name;
                break;
            case Kind::hit:
                ASSERT_GE(o.rest, 0) << s.name;
                EXPECT_LE(o.rest, s.bound) << s.name;
                EXPECT_LT(o.lost_run, 0) << s.name << ": the tower stands";
                break;
            case Kind::collapse:
                ASSERT_GE(o.lost_run, 0) << s.name << ": the run is lost";
                EXPECT_LE(o.lost_run, s.bound) << s.name;
                break;
        }
    }
    ASSERT_FALSE(landings.empty());
    EXPECT_LE(median(landings), 90) << "a clean landing rests within 1.5 s of its touch-down, as a rule";
}

// Straight pulls past a 45-coin tower and a 22-coin tower leaning right,
// weak to strong: every one that neither lands on top nor fells the tower
// (it drops past, bounces off, or comes down on the shelf beside it) gives
// the next coin within 5 s of its release.
TEST(ShotSettle, MissesOverASweepOfPullsGiveTheNextCoinWithinFiveSeconds) {
    const std::vector<Column> towers[] = {{{45}}, {{22, 5}}};
    int misses = 0, worst = 0;
    for (const std::vector<Column>& tower : towers)
        for (double pull = 210; pull <= 400; pull += 10) {
            PlayRoom p;
            const double top = lay_tower(p, tower);
            ASSERT_FALSE(std::isnan(top));
            const Outcome o = replay(p, top, pull, 0);
            if (o.on_top || o.lost_run >= 0) continue;
            ++misses;
            const std::string shot = std::to_string(tower[0].n) + " coins, pull " + std::to_string(int(pull));
            ASSERT_GE(o.next_coin, 0) << shot;
            EXPECT_LE(o.next_coin, 300) << shot;
            worst = std::max(worst, o.next_coin);
        }
    std::printf("%d misses, the slowest gives the next coin %d frames after its release\n", misses, worst);
    EXPECT_GE(misses, 20) << "most of the sweep must miss for the bound to mean anything";
}

// A coin dropped onto the top of a 60-coin column: the column rests soon after.
TEST(ShotSettle, DropOntoASixtyCoinColumnRestsWithinASecondAndAHalf) {
    PlayRoom p;
    ASSERT_FALSE(std::isnan(lay_tower(p, {{60}})));
    obj_n_coin* top = tower_top(p);
    ASSERT_NE(top, nullptr);
    p.drop_coin(top->x, top->y - 60);
    const int rest = p.run_until([&] { return p.all_at_rest(); }, 1200);
    std::printf("drop onto a 60-coin column: rest %d\n", rest);
    ASSERT_GE(rest, 0);
    EXPECT_LE(rest, 90);
    EXPECT_EQ(p.hand().destroyedCoins, 0);
}

// Two coins touching fall together as fast as one alone: touching is no brake in the air.
TEST(ShotSettle, ATouchingPairFallsFreely) {
    PlayRoom p;
    ASSERT_GE(p.wait_ready(), 0);
    obj_n_coin& lower = p.drop_coin(760, 330);
    obj_n_coin& upper = p.drop_coin(760, 300);
    obj_n_coin& alone = p.drop_coin(1000, 300);
    const int frames = 60;
    const double g = shot::tuning::kGravity * shot::tuning::kPixelsPerMetre;   // px/s²
    int touching = 0;
    for (int i = 0; i < frames; ++i) {
        p.run(1);
        touching += p.touching(upper);
    }
    EXPECT_GT(touching, frames / 2) << "the pair must stay in touch to mean anything";
    std::printf("in 1 s: a coin alone falls %.1f px, a touching pair %.1f and %.1f\n", alone.y - 300, upper.y - 300,
                lower.y - 330);
    const double free_fall = 0.5 * g * 1.0 * 1.0;
    EXPECT_NEAR(alone.y - 300, free_fall, 0.01 * free_fall);
    EXPECT_GE(upper.y - 300, 0.9 * free_fall);
    EXPECT_GE(lower.y - 330, 0.9 * free_fall);
}

// A coin sliding off either end of the shelf is not braked once its centre
// is past the edge: it tips over and leaves at gravity's pace, keeping its
// way across (damped there, one sliding out at 6 px a frame took 36 frames
// to drop below the shelf and came down 33 px past its end).
TEST(ShotSettle, ACoinSlidingOffTheShelfsEndIsNotBraked) {
    for (const double speed : {6.0, -6.0, 8.0, -8.0}) {
        PlayRoom p;
        ASSERT_GE(p.wait_ready(), 0);
        const engine::Rect shelf = p.shelf().bbox();
        const double edge = speed > 0 ? shelf.right : shelf.left;
        obj_n_coin& c = p.drop_coin(edge - std::copysign(8, speed), shelf.top - 15.2);
        c.body()->set_linear_velocity({speed, 0});
        const int id = c.id();
        bool rested = false;
        double past = 0;
        const int off = p.run_until([&] {
            obj_n_coin* k = p.find_coin(id);
            rested = rested || (k && k->at_rest());
            if (k) past = std::copysign(1, speed) * (k->x - edge);
            return !k || k->y > shelf.bottom + 60;
        },
                                    600);
        std::printf("a coin sliding off the shelf at %+.0f px a frame: below it after %d frames, %.1f px past its end\n",
                    speed, off, past);
        EXPECT_FALSE(rested) << speed;
        ASSERT_GE(off, 0) << speed;
        EXPECT_LE(off, 30) << speed;
        EXPECT_GE(past, 50) << speed;
    }
}

// A tower at rest stays exactly where it is.
TEST(ShotSettle, ARestingTowerDoesNotCreep) {
    for (const std::vector<Column>& tower :
         {std::vector<Column>{{60}}, std::vector<Column>{{22, -5}}, std::vector<Column>{{25, 0, 105}, {20, 0, 230}}}) {
        PlayRoom p;
        ASSERT_FALSE(std::isnan(lay_tower(p, tower)));
        std::vector<std::array<double, 3>> before;
        for (obj_n_coin* c : p.shot_coins()) before.push_back({c->x, c->y, c->body()->rotation()});
        p.run(300);
        const std::vector<obj_n_coin*> after = p.shot_coins();
        ASSERT_EQ(after.size(), before.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i]->x, before[i][0]) << tower.size() << " columns, coin " << i;
            EXPECT_EQ(after[i]->y, before[i][1]) << tower.size() << " columns, coin " << i;
            EXPECT_EQ(after[i]->body()->rotation(), before[i][2]) << tower.size() << " columns, coin " << i;
            EXPECT_TRUE(after[i]->at_rest());
        }
    }
}

// Straight pulls onto an empty shelf and onto columns of 20 and 35 coins:
// some land on top and rest there, weaker and stronger ones do not, and the
// band of pulls that land narrows as the tower grows.
TEST(ShotSettle, LandingBandNarrowsAsTheTowerGrows) {
    struct Height {
        int coins;
        double from, to, step;
    };
    const Height heights[] = {{0, 200, 320, 5}, {20, 280, 345, 5}, {35, 370, 400, 2.5}};
    std::vector<double> widths;
    for (const Height& h : heights) {
        std::vector<double> landed;
        for (double pull = h.from; pull <= h.to; pull += h.step) {
            PlayRoom p;
            const double top = lay_tower(p, h.coins ? std::vector<Column>{{h.coins}} : std::vector<Column>{});
            ASSERT_FALSE(std::isnan(top));
            const int id = p.shoot(pull, 0);
            // Until the coin lands or is lost.
            p.run_until([&] {
                obj_n_coin* c = p.find_coin(id);
                return !c || (c->fly == 0 && c->at_rest());
            },
                        900);
            obj_n_coin* c = p.find_coin(id);
            if (c && c->_score && c->y < top && p.hand().destroyedCoins == 0) landed.push_back(pull);
        }
        std::string list;
        for (double l : landed) list += " " + std::to_string(int(l));
        std::printf("band at %d coins:%s\n", h.coins, list.c_str());
        ASSERT_FALSE(landed.empty()) << h.coins << " coins: some pull must land";
        EXPECT_GT(landed.front(), h.from) << h.coins << " coins: the weakest pull must not";
        EXPECT_LT(landed.back(), h.to) << h.coins << " coins: the strongest pull must not";
        widths.push_back(landed.back() - landed.front());
    }
    EXPECT_GT(widths[0], widths[1]);
    EXPECT_GT(widths[1], widths[2]);
}

}  // namespace
