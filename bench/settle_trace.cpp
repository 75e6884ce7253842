// One shot of the settle sweep traced frame by frame: every coin still moving
// (centre, tilt, speed, spin, how many contacts it has), marking the frames
// when every coin rests, the hand holds the next coin and the loss comes.
//     build-bench/bench/settle_trace N LEAN PULL SIDE [FROM]
#include <cstdio>
#include <cstdlib>

#include "settle_replay.h"
#include "shot/coin.h"

using shot::obj_n_coin;
using shot::obj_lose_classic;

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s N LEAN PULL SIDE [FROM]\n", argv[0]);
        return 2;
    }
    const int n = std::atoi(argv[1]);
    const double lean = std::atof(argv[2]), pull = std::atof(argv[3]), side = std::atof(argv[4]);
    const int from = argc > 5 ? std::atoi(argv[5]) : 0;
    play_test::PlayRoom p;
    const double top = play_test::lay_tower(p, {{n, lean}});
    std::printf("tower top %.1f shelf x %.1f [%.1f, %.1f]\n", top, p.shelf().x, p.shelf().bbox().left,
                p.shelf().bbox().right);
    const int id = p.shoot(pull, side);
    for (int f = 0; f < 2400; ++f) {
        const bool rest = p.all_at_rest(), ready = p.ready(), lost = p.room().exists<obj_lose_classic>();
        if (f >= from) {
            std::printf("f %d%s%s%s\n", f, rest ? " REST" : "", ready ? " READY" : "", lost ? " LOST" : "");
            for (obj_n_coin* c : p.room().all<obj_n_coin>()) {
                const phys::Body* b = c->body();
                if (!b || !b->enabled()) continue;
                if (b->speed() < 0.05 && std::fabs(b->angular_velocity()) < 1) continue;
                int touch = 0;
                for (const phys::Contact& ct : p.room().physics()->contacts())
                    if ((ct.body_a == b || ct.body_b == b) && ct.point_count > 0) ++touch;
                std::printf("   coin %d%s x %.1f y %.1f a %.1f v %.2f (%.2f, %.2f) w %.1f touch %d%s\n",
                            c->id(), c->id() == id ? "*" : "", b->center().x, b->center().y, b->rotation(),
                            b->speed(), b->linear_velocity().x, b->linear_velocity().y, b->angular_velocity(), touch,
                            b->awake() ? "" : " asleep");
            }
        }
        if (ready || lost) break;
        p.g.run_frame();
    }
}
