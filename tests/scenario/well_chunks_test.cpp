// Every stretch of the well can be climbed. Each chunk is laid on a launch
// shelf of its anchor's side (the real room, props and physics at the
// well's rate, no renderer) and the shot grid is fired at it: drags from the
// weakest shot to full power in 2 % steps, straight and leaning 120 px either
// way. Its goal shelf must take a band of at least three neighbouring steps,
// and from the goal shelf a plain shelf 910 px up and 400 aside must take a
// band too, so no chunk is a dead end. The generator's corners (the nearest
// and farthest shelves it makes) must take a band from either side. The grid
// is fired once more with the chunk's obstacles left out: at least a few shots
// that land without them must miss with them, or they stand where no shot goes
// (or only help shots onto the shelf). The later chunks (16 to 25) take
// narrower bands on average than the first ones.
//
// WELL_BARE=1 leaves every chunk's obstacles out. WELL_PROBE=<entry> with WELL_EDIT="<record> <x> <y> <rot>;..." fires one
// chunk with its records moved (x below -5000 leaves a record out) and
// prints its grid: the tool the chunk table was laid out with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "well_fixture.h"

namespace {

using shot::obj_data_obj_full_edit;
using well_test::GridShot;
using well_test::ShotResult;
using well_test::ShotRig;

constexpr int kMinBand = 3;
constexpr int kMinChanged = 3;   // grid shots a chunk's obstacles must change
constexpr int kMinStopped = 3;   // shots landing bare that the obstacles keep off the goal

well::well_record record_of(int entry, std::size_t i) {
    well::well_record r;
    well::read_record(shell::levels_struct[entry]["obj"][i], "chunk check", r);
    return r;
}
well::well_record anchor_of(int entry) { return record_of(entry, shell::levels_struct[entry]["obj"].size() - 1); }

// What the grid made of one target.
struct Sweep {
    int band[3] = {0, 0, 0};   // the longest run of neighbouring steps that landed, by side
    int hits = 0;
    bool try_coin_on_landing = false;
    std::string map;           // one mark a shot: '#' landed, 'T' landed through the try coin, '.' not
    std::string outcome;       // one mark a shot: 'g' on the target, 'x' lost, 'r' came to rest elsewhere
    int best() const { return *std::max_element(band, band + 3); }
};

// Fires the grid at `target`; with `enough` it stops at the first band that long.
// `keep` is called after every shot (to put a collected try coin back).
Sweep sweep(ShotRig& rig, int target, int enough = 0, const std::function<void()>& keep = {}) {
    Sweep out;
    for (int s = 0; s < 3; ++s) {
        int run = 0;
        out.map += s ? " |" : "|";
        for (int k = 1; k <= well_test::kGridSteps; ++k) {
            const ShotResult r = rig.fire({k, well_test::kGridSides[s]});
            const bool hit = r.landed_on == target;
            out.map += hit ? (r.try_coin ? 'T' : '#') : '.';
            out.outcome += hit ? 'g' : r.lost ? 'x' : 'r';
            if (hit) {
                ++out.hits;
                out.band[s] = std::max(out.band[s], ++run);
                out.try_coin_on_landing |= r.try_coin;
            } else {
                run = 0;
            }
            if (keep) keep();
            if (enough && out.best() >= enough) return out;
        }
    }
    return out;
}

// The chunk laid on its launch shelf, the try coin always in.
struct ChunkRig : ShotRig {
    int entry;
    obj_data_obj_full_edit* goal = nullptr;
    std::vector<int> made;   // ids of what laying the chunk created
    well::well_record try_coin;
    bool has_try_coin = false;

    explicit ChunkRig(int e, bool bare = std::getenv("WELL_BARE") != nullptr)
        : ShotRig(anchor_of(e).hand_dir, anchor_of(e).x, anchor_of(e).y), entry(e) {
        probe_edits();
        std::vector<int> before;
        for (engine::Instance* i : room().instances()) before.push_back(i->id());
        goal = dynamic_cast<obj_data_obj_full_edit*>(well::generate_well_objects_from_exsist(room(), e, launch, 1));
        for (engine::Instance* i : room().instances())
            if (std::find(before.begin(), before.end(), i->id()) == before.end()) made.push_back(i->id());
        // Bare: the chunk's obstacles left out (what its shelf takes without them).
        if (bare)
            for (obj_data_obj_full_edit* o : room().all<obj_data_obj_full_edit>())
                if (o != goal && o != launch) o->destroy();
        for (std::size_t i = 0; i + 1 < shell::levels_struct[e]["obj"].size(); ++i)
            if (record_of(e, i).obj == "obj_pick_up_well_try_coin") try_coin = record_of(e, i), has_try_coin = true;
        run(2);
    }
    // The try coin back at its place once a shot has collected it.
    void keep_try_coin() {
        if (!has_try_coin || room().first_named("obj_pick_up_well_try_coin")) return;
        const double x = try_coin.x + launch_x0 - anchor_of(entry).x, y = try_coin.y + launch_y0 - anchor_of(entry).y;
        auto* p = dynamic_cast<arcade::obj_pick_up_item*>(room().create_named("obj_pick_up_well_try_coin", x, y, -2));
        p->st_x = x, p->st_y = y;
    }
    double launch_x0 = launch->x, launch_y0 = launch->y;

private:
    void probe_edits() {
        const char* only = std::getenv("WELL_PROBE");
        const char* edit = std::getenv("WELL_EDIT");
        if (!only || !edit || std::atoi(only) != entry) return;
        const std::string s = edit;
        for (std::size_t p = 0; p < s.size();) {
            std::size_t q = s.find(';', p);
            if (q == std::string::npos) q = s.size();
            int i = 0;
            double x = 0, y = 0, rot = 0;
            if (std::sscanf(s.substr(p, q - p).c_str(), "%d %lf %lf %lf", &i, &x, &y, &rot) == 4) {
                auto& rec = shell::levels_struct[entry]["obj"][i];
                if (x < -5000) rec["obj"] = "none";
                else rec["x"] = x, rec["y"] = y, rec["rot"] = rot;
            }
            p = q + 1;
        }
    }
};

class ChunkIsFair : public testing::TestWithParam<int> {};

TEST_P(ChunkIsFair, ItsGoalAndTheShelfAfterItCanBeHit) {
    shell::load_well_and_pick_up_tables();
    const int e = GetParam();
    const well::well_record anchor = anchor_of(e);
    // The records keep to the room's width and stand above the anchor.
    for (std::size_t i = 0; i + 1 < shell::levels_struct[e]["obj"].size(); ++i) {
        const well::well_record r = record_of(e, i);
        EXPECT_GE(r.x, 0) << r.obj;
        EXPECT_LE(r.x, 1152) << r.obj;
        EXPECT_LT(r.y, anchor.y) << r.obj;
    }
    ChunkRig rig(e);
    ASSERT_NE(rig.goal, nullptr);
    ASSERT_NE(rig.goal, rig.launch);
    // Nothing of the chunk stands on the launch shelf or the hand.
    engine::Rect clear = rig.launch->bbox();
    const engine::Rect h = rig.hand().bbox();
    clear.left = std::min(clear.left, h.left), clear.right = std::max(clear.right, h.right);
    clear.top = std::min({clear.top, h.top, rig.hand().y - 100});
    for (int id : rig.made) {
        engine::Instance* i = rig.g.find(id);
        if (!i || !i->body()) continue;
        const engine::Rect b = i->bbox();
        EXPECT_FALSE(b.left < clear.right && b.right > clear.left && b.top < clear.bottom && b.bottom > clear.top)
            << i->object_name() << " at " << i->x << "," << i->y << " stands on the launch shelf or the hand";
    }

    const Sweep goal = sweep(rig, rig.goal->id(), 0, [&] { rig.keep_try_coin(); });
    std::printf("chunk %d goal bands %d/%d/%d hits %d try coin on a landing path %s\n  %s\n", e, goal.band[0],
                goal.band[1], goal.band[2], goal.hits, goal.try_coin_on_landing ? "yes" : "no", goal.map.c_str());
    EXPECT_GE(goal.best(), kMinBand) << "the goal shelf of chunk " << e << " takes no band of the grid";
    // The given entries keep their try coin where it was given.
    if (e != 2 && e != 10) {
        EXPECT_TRUE(goal.try_coin_on_landing) << "chunk " << e << ": no landing takes the try coin";
    }

    // From the goal shelf on: the next plain shelf in the middle of the generator's range.
    rig.launch = rig.goal;
    rig.launch->user_event(15);
    rig.launch->goal = 0;
    rig.put_view();
    ASSERT_GE(rig.wait_ready(), 0);
    const double d = rig.goal->hand_dir == "left" ? 1 : -1;
    obj_data_obj_full_edit* next = rig.add("obj_shelf", rig.goal->x + d * 400, rig.goal->y - 910, "left");
    rig.run(2);
    const Sweep on = sweep(rig, next->id(), kMinBand);
    std::printf("  the shelf after it: band %d\n", on.best());
    EXPECT_GE(on.best(), kMinBand) << "chunk " << e << " is a dead end: the shelf after its goal takes no band";

    // The obstacles matter: with them left out (the try coin and fire stay), some of the grid's
    // shots that land on the goal no longer do with them in. Walls that only catch shots flying
    // past and drop them onto the shelf make the chunk easier, not harder; they count as
    // changed, not as stopped. The given entries 2 and 10 are printed, not held to it.
    if (!std::getenv("WELL_BARE")) {
        ChunkRig bare_rig(e, true);
        const Sweep bare = sweep(bare_rig, bare_rig.goal->id(), 0, [&] { bare_rig.keep_try_coin(); });
        int changed = 0, stopped = 0;
        std::string diff;
        for (std::size_t i = 0; i < goal.outcome.size(); ++i) {
            const char with = goal.outcome[i], without = i < bare.outcome.size() ? bare.outcome[i] : with;
            const bool stop = without == 'g' && with != 'g';
            changed += with != without;
            stopped += stop;
            diff += stop ? 'S' : with != without ? '^' : ' ';
        }
        std::printf("  hits with %d without %d, stopped %d, changed %d\n  %s\n  %s\n  %s\n", goal.hits, bare.hits,
                    stopped, changed, goal.outcome.c_str(), bare.outcome.c_str(), diff.c_str());
        EXPECT_GE(changed, kMinChanged) << "chunk " << e << ": its obstacles change only " << changed
                                        << " of the grid's shots";
        if (e != 2 && e != 10) {
            EXPECT_GE(stopped, kMinStopped) << "chunk " << e << ": its obstacles stop only " << stopped
                                            << " of the shots that land without them";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(WellChunks, ChunkIsFair, testing::Range(2, 26),
                         [](const testing::TestParamInfo<int>& i) { return "entry_" + std::to_string(i.param); });

// Chunks 16 to 25 come only past shelf 50 and are the harder ones: on average
// their goals take a narrower band of straight pulls than those of 2 to 15
// (the first band of three or more steps; the column stops once it has ended).
TEST(WellChunks, TheLaterChunksTakeNarrowerBands) {
    shell::load_well_and_pick_up_tables();
    double sum[2] = {0, 0};
    int count[2] = {0, 0};
    std::string bands;
    for (int e = 2; e <= 25; ++e) {
        ChunkRig rig(e);
        int best = 0, run = 0;
        for (int k = 1; k <= well_test::kGridSteps && (run || best < kMinBand); ++k) {
            run = rig.fire({k, 0}).landed_on == rig.goal->id() ? run + 1 : 0;
            best = std::max(best, run);
            rig.keep_try_coin();
        }
        sum[e > 15] += best, ++count[e > 15];
        bands += " " + std::to_string(e) + ":" + std::to_string(best);
    }
    const double early = sum[0] / count[0], late = sum[1] / count[1];
    std::printf("straight bands%s\nmean 2-15 %.1f, 16-25 %.1f\n", bands.c_str(), early, late);
    EXPECT_LT(late, early);
}

// The generator's nearest and farthest shelves, from either side.
TEST(WellChunks, TheGeneratorsCornersCanBeHit) {
    struct Corner {
        double up, aside;
    };
    for (const char* side : {"left", "right"})
        for (const Corner c : {Corner{785, 270}, Corner{785, 295}, Corner{1035, 520}, Corner{1035, 545}}) {
            SCOPED_TRACE(std::string(side) + " " + std::to_string(int(c.up)) + " up " + std::to_string(int(c.aside)));
            const double x = std::string(side) == "left" ? 376.5 : 717.5, d = std::string(side) == "left" ? 1 : -1;
            ShotRig rig(side, x, 1513.6);
            obj_data_obj_full_edit* shelf = rig.add("obj_shelf", x + d * c.aside, 1513.6 - c.up, "left");
            rig.run(2);
            const Sweep s = sweep(rig, shelf->id(), kMinBand);
            std::printf("corner %s %g up %g aside: band %d\n", side, c.up, c.aside, s.best());
            EXPECT_GE(s.best(), kMinBand);
        }
}

}  // namespace
