#pragma once
// Fixed towers and one shot replayed onto them in the real classic room,
// timed in frames: shared by the settling tests and the settling sweep
// (bench/settle_sweep.cpp).
#include <cmath>
#include <vector>

#include "play_fixture.h"
#include "shot/lose_flow.h"

namespace play_test {

// A column of n coins lying flat on the shelf, the coin i at x0 + lean × i
// (x0 < 0: the shelf's middle), as if scored. Settles it in the world and
// waits for the hand. Returns the y of the last column's top coin (the
// shelf's top for no coins), or NaN when the tower never rests.
struct Column {
    int n = 0;
    double lean = 0;
    double x0 = -1;
};

inline double lay_tower(PlayRoom& p, const std::vector<Column>& columns) {
    const double none = std::nan("");
    if (p.wait_ready() < 0) return none;
    const double top = p.shelf().bbox().top;
    int laid = 0;
    obj_n_coin* last = nullptr;
    for (const Column& col : columns) {
        const double x0 = col.x0 < 0 ? p.shelf().x : col.x0;
        for (int i = 0; i < col.n; ++i, ++laid) {
            auto& c = p.room().create<obj_n_coin>(x0 + col.lean * i, top - 15.5 - 30.5 * i, -1);
            c.place(c.x, c.y, 0);
            c.shot_done = 1;
            c._score = 1;
            c._new = 0;
            c.score_inst_id = 0;
            last = &c;
        }
    }
    const int id = last ? last->id() : 0;
    if (p.run_until([&] { return p.all_at_rest(); }, 1500) < 0 || p.wait_ready() < 0) return none;
    if (int(p.shot_coins().size()) != laid) return none;
    return last ? p.find_coin(id)->y : top;
}

// What one shot did, in frames after its release (-1: never).
struct Outcome {
    int touch = -1;       // the shot coin first touched something
    int rest = -1;        // every coin rests (or is gone)
    int next_coin = -1;   // the hand holds the next coin
    int lost_run = -1;    // the lose splash of a fallen tower
    int lost = 0;         // coins broken, the shot coin included
    bool on_top = false;  // the shot coin rests scored, above the top it was aimed at
};

inline Outcome replay(PlayRoom& p, double top, double pull, double side, int limit = 2400) {
    Outcome o;
    const int broken = p.hand().destroyedCoins;
    const int id = p.shoot(pull, side);
    for (int f = 0; f < limit && o.next_coin < 0 && o.lost_run < 0; ++f) {
        obj_n_coin* c = p.find_coin(id);
        if (o.touch < 0 && c && p.touching(*c)) o.touch = f;
        if (o.rest < 0 && p.all_at_rest()) o.rest = f;
        if (p.ready()) o.next_coin = f;
        if (p.room().exists<obj_lose_classic>()) o.lost_run = f;
        p.g.run_frame();
    }
    o.lost = p.hand().destroyedCoins - broken;
    obj_n_coin* c = p.find_coin(id);
    o.on_top = c && c->_score && c->at_rest() && c->y < top;
    return o;
}

}  // namespace play_test
