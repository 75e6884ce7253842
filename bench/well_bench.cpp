// The endless well's cost with height: a 500-shelf run (the real room,
// objects, props and physics, set up as the program sets itself up) climbed
// by letting the waiting coin drop onto each next goal shelf, so every turn
// has a real landing, handover, fly-over, glide, culling and growth.
//
// The climb runs twice, each in a process of its own:
//   - in-process without a renderer: every 50 shelves the instances, physics
//     bodies, live particles and level objects at that turn's end and their
//     mean over the last 50 turns' ends, the resident memory, the mean and
//     99th-percentile cost of a frame, and the mean cost of the arrival
//     frames (where culling and growth run) apart;
//   - headless through the software renderer at 1080x1920, frames unwatched
//     except at shelf 5 and every 50 shelves, where every frame is drawn in
//     full: 60 frames of the waiting view (after 20 that rasterise what it
//     shows), then the whole turn (the drop, landing, handover, fly-over,
//     glide and arrival).
//
//     cmake --preset bench && cmake --build --preset bench
//     build-bench/bench/well_bench [shelves]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/particles.h"
#include "physics/world.h"
#include "shot/coin.h"
#include "shot/counter.h"
#include "shot/hand.h"
#include "shot/level_base.h"
#include "support/program_game.h"
#include "well/camera.h"
#include "well/controller.h"

namespace {

double rss_mb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * 4096.0 / (1024.0 * 1024.0);
}

double mean(const std::vector<double>& v) {
    double s = 0;
    for (double x : v) s += x;
    return v.empty() ? 0 : s / double(v.size());
}
double p99(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(double(v.size()) * 0.99))];
}

bool measured(int n) { return n == 5 || n % 50 == 0; }

// One climb of the well: the turn's end, the drop onto the next goal shelf,
// every frame timed and handed to on_frame (its cost in ms, and whether the
// view came to rest in it).
class Climber {
public:
    explicit Climber(engine::Game& g) : g_(g) {}
    std::function<void(double, bool)> on_frame;

    engine::Room& room() { return g_.room(); }
    well::well_cam_mover* cam() { return room().first<well::well_cam_mover>(); }
    shot::obj_n_joystick* hand() { return room().first<shot::obj_n_joystick>(); }
    int record() {
        well::obj_well_controller* c = room().first<well::obj_well_controller>();
        return c ? c->curr_record : -1;
    }
    int level_objects() { return int(room().all<shot::obj_data_obj_full_edit>().size()); }
    int particles() {
        int n = 0;
        for (engine::ParticleSystem* s : room().all<engine::ParticleSystem>()) n += s->count();
        return n;
    }

    void frame() {
        const auto t0 = std::chrono::steady_clock::now();
        g_.run_frame();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        const int move = cam() ? cam()->move : 0;
        if (on_frame) on_frame(ms, last_move_ == 1 && move == 0);
        last_move_ = move;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // The turn's end: the view rests and the hand holds a fresh coin.
    bool settled() {
        shot::obj_n_joystick* h = hand();
        shot::obj_n_coin* c = h ? h->coin.get() : nullptr;
        return h && h->all_stop && h->ex_coin == 1 && c && !c->shot_done && cam() && cam()->move == 0 &&
               !room().exists<shot::obj_fake_coin_controller>();
    }
    bool wait(const std::function<bool()>& pred, int limit) {
        for (int n = 0; n < limit; ++n) {
            if (pred()) return true;
            frame();
        }
        return false;
    }
    bool wait_turn_end() { return wait([&] { return settled(); }, 4000); }

    // Lets the waiting coin drop onto the lowest goal shelf above the launch
    // shelf; false (with a line saying why) when there is none or it does not score.
    bool drop_and_score(int n) {
        shot::obj_n_joystick* h = hand();
        engine::Instance* mine = h->my_table.get();
        shot::obj_data_obj_full_edit* goal = nullptr;
        for (shot::obj_data_obj_full_edit* o : room().all<shot::obj_data_obj_full_edit>())
            if (o != mine && o->object_name() == "obj_shelf" && o->y < mine->y - 100 && (!goal || o->y > goal->y))
                goal = o;
        if (!goal) {
            std::printf("shelf %d: no goal above\n", n);
            return false;
        }
        const int before = record();
        shot::obj_n_coin& c = *h->coin.get();
        c.place(goal->x, goal->bbox().top - 40, 0);
        c.set_physics(true);
        c.shot_done = 1;
        c.fly = 1;
        h->ex_coin = 0;
        if (!wait([&] { return record() > before; }, 2000)) {
            std::printf("shelf %d: the dropped coin did not score\n", n);
            return false;
        }
        return true;
    }

private:
    engine::Game& g_;
    int last_move_ = 1;
};

// The climb in-process without a renderer: counts, memory and frame costs.
int climb_in_process(int shelves) {
    bench_support::ProgramGame p(0, 0, false);
    p.reach("room_main_menu", 30);
    p.enter("room_well", 0);
    Climber c(p.g());
    struct Window {
        std::vector<double> frames, arrivals;   // ms
        double instances = 0, bodies = 0, particles = 0, level = 0;
        int turns = 0;
    } w;
    c.on_frame = [&](double ms, bool arrival) {
        w.frames.push_back(ms);
        if (arrival) w.arrivals.push_back(ms);
    };
    std::printf("In-process, no renderer (counts at the turn's end; means over the last 50 turns):\n");
    std::printf("%7s %9s %9s %7s %9s %9s %6s %9s %8s %8s %8s %7s\n", "shelf", "instances", "mean inst", "bodies",
                "particles", "mean part", "level", "mean lvl", "rss MB", "mean ms", "p99 ms", "arr ms");
    std::map<std::string, int> first_types;
    for (int n = 1; n <= shelves; ++n) {
        if (!c.wait_turn_end()) {
            std::printf("shelf %d: the turn never ended\n", n);
            return 1;
        }
        engine::Room& r = c.room();
        const std::size_t instances = r.instances().size(), bodies = r.physics()->body_count();
        const int level = c.level_objects(), particles = c.particles();
        w.instances += double(instances);
        w.bodies += double(bodies);
        w.particles += particles;
        w.level += level;
        ++w.turns;
        std::map<std::string, int> types;
        if (n == 50 || n == shelves)
            for (engine::Instance* i : r.instances()) ++types[i->object_name()];
        if (n == 50) first_types = types;
        if (!c.drop_and_score(n)) return 1;
        if (measured(n)) {
            std::printf("%7d %9zu %9.1f %7zu %9d %9.1f %6d %9.1f %8.1f %8.3f %8.3f %7.3f\n", n, instances,
                        w.instances / w.turns, bodies, particles, w.particles / w.turns, level, w.level / w.turns,
                        rss_mb(), mean(w.frames), p99(w.frames), mean(w.arrivals));
            w = Window{};
        }
        if (n == shelves && n >= 50) {
            std::printf("kinds alive at the end of turn %d (of turn 50):", n);
            for (const auto& [k, count] : types) std::printf(" %s %d (%d)", k.c_str(), count, first_types[k]);
            std::printf("\n");
        }
    }
    return 0;
}

// The climb through the software renderer at 1080x1920: drawn frames at
// shelf 5 and every 50 shelves.
int climb_drawn(int shelves) {
    bench_support::ProgramGame p(1080, 1920, false);
    p.reach("room_main_menu", 30);
    p.enter("room_well", 0);
    Climber c(p.g());
    std::vector<double> still, turn, arrivals;
    std::vector<double>* into = nullptr;
    c.on_frame = [&](double ms, bool arrival) {
        if (!into) return;
        into->push_back(ms);
        if (arrival && into == &turn) arrivals.push_back(ms);
    };
    std::printf("Drawn in full through the software renderer, 1080x1920 (ms):\n");
    std::printf("%7s %9s %10s %9s %7s %10s %9s %8s %7s %8s\n", "shelf", "particles", "still mean", "still p99",
                "frames", "turn mean", "turn p99", "turn max", "arr ms", "rss MB");
    for (int n = 1; n <= shelves; ++n) {
        if (!c.wait_turn_end()) {
            std::printf("shelf %d: the turn never ended\n", n);
            return 1;
        }
        if (!measured(n)) {
            if (!c.drop_and_score(n)) return 1;
            continue;
        }
        const int particles = c.particles();
        p.g().draw_every_frame = true;
        c.frames(20);   // what the view shows is rasterised once
        still.clear(), turn.clear(), arrivals.clear();
        into = &still;
        c.frames(60);
        into = &turn;
        if (!c.drop_and_score(n) || !c.wait_turn_end()) return 1;
        into = nullptr;
        p.g().draw_every_frame = false;
        std::printf("%7d %9d %10.3f %9.3f %7zu %10.3f %9.3f %8.3f %7.3f %8.1f\n", n, particles, mean(still), p99(still),
                    turn.size(), mean(turn), p99(turn), turn.empty() ? 0 : *std::max_element(turn.begin(), turn.end()),
                    mean(arrivals), rss_mb());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--drawn") == 0) return climb_drawn(std::atoi(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--in-process") == 0) return climb_in_process(std::atoi(argv[2]));
    const int shelves = argc > 1 ? std::atoi(argv[1]) : 500;
    if (shelves < 1) return 2;
    // Each climb in a fresh process: the program's globals and pictures start anew.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string n = std::to_string(shelves);
    const int a = std::system((self + " --in-process " + n).c_str());
    std::fflush(stdout);
    const int b = std::system((self + " --drawn " + n).c_str());
    return a == 0 && b == 0 ? 0 : 1;
}
