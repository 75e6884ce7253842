// The endless well's cost with height: a 500-shelf run (the real room,
// objects, props and physics in-process, no renderer) climbed by letting the
// waiting coin drop onto each next goal shelf, so every turn has a real
// landing, handover, fly-over, glide, culling and growth. Every 50 shelves it
// reports the instances, physics bodies and level objects alive at the
// turn's end (and their mean over the last 50 turns), the process's resident
// memory, the mean and 99th-percentile cost of a frame, and the mean cost of
// the arrival frames (where culling and growth run) apart.
//
//     cmake --preset bench && cmake --build --preset bench
//     build-bench/bench/well_bench [shelves]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/log.h"
#include "engine/sprite_loader.h"
#include "engine/storage.h"
#include "physics/world.h"
#include "shell/builtin_tables.h"
#include "shell/startup.h"
#include "shot/coin.h"
#include "shot/counter.h"
#include "shot/hand.h"
#include "shot/level_base.h"
#include "well/camera.h"
#include "well/controller.h"

namespace {

double rss_mb() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * 4096.0 / (1024.0 * 1024.0);
}

struct Window {
    std::vector<double> frames, arrivals;   // ms
    double instances = 0, bodies = 0, level = 0;
    int turns = 0;
};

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

}  // namespace

int main(int argc, char** argv) {
    const int shelves = argc > 1 ? std::atoi(argv[1]) : 500;
    engine::log_quiet() = true;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "coinshelf_well_bench";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::set_data_dir(dir);
    shell::start_as_new_player();
    if (engine::sprites().find("spr_coin") == engine::no_sprite)
        engine::load_sprites(engine::builtin_data_path("sprites").string());
    shell::load_well_and_pick_up_tables();
    engine::Game g(nullptr);
    engine::declare_all_rooms(g);
    g.start("room_well");

    using clock = std::chrono::steady_clock;
    auto cam = [&] { return g.room().first<well::well_cam_mover>(); };
    Window w;
    int last_move = 1;
    // One frame, timed; an arrival frame is one where the camera came to rest.
    auto frame = [&] {
        const auto t0 = clock::now();
        g.run_frame();
        const double ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
        w.frames.push_back(ms);
        const int move = cam() ? cam()->move : 0;
        if (last_move == 1 && move == 0) w.arrivals.push_back(ms);
        last_move = move;
    };
    auto hand = [&] { return g.room().first<shot::obj_n_joystick>(); };
    auto settled = [&] {
        shot::obj_n_joystick* h = hand();
        shot::obj_n_coin* c = h ? h->coin.get() : nullptr;
        return h && h->all_stop && h->ex_coin == 1 && c && !c->shot_done && cam() && cam()->move == 0 &&
               !g.room().exists<shot::obj_fake_coin_controller>();
    };
    auto wait = [&](const auto& pred, int limit) {
        for (int n = 0; n < limit; ++n) {
            if (pred()) return true;
            frame();
        }
        return false;
    };

    std::printf("%7s %9s %7s %6s %9s %9s %8s %8s %8s %7s\n", "shelf", "instances", "bodies", "level", "mean inst",
                "mean lvl", "rss MB", "mean ms", "p99 ms", "arr ms");
    std::map<std::string, int> first_types;
    for (int n = 1; n <= shelves; ++n) {
        if (!wait(settled, 4000)) {
            std::printf("shelf %d: the turn never ended\n", n);
            return 1;
        }
        engine::Room& r = g.room();
        shot::obj_n_joystick* h = hand();
        engine::Instance* mine = h->my_table.get();
        shot::obj_data_obj_full_edit* goal = nullptr;
        for (shot::obj_data_obj_full_edit* o : r.all<shot::obj_data_obj_full_edit>())
            if (o != mine && o->object_name() == "obj_shelf" && o->y < mine->y - 100 && (!goal || o->y > goal->y))
                goal = o;
        if (!goal) {
            std::printf("shelf %d: no goal above\n", n);
            return 1;
        }
        // The turn's end, before the shot.
        const int level = int(r.all<shot::obj_data_obj_full_edit>().size());
        w.instances += double(r.instances().size());
        w.bodies += double(r.physics()->body_count());
        w.level += level;
        ++w.turns;
        const int record = r.first<well::obj_well_controller>()->curr_record;
        shot::obj_n_coin& c = *h->coin.get();
        c.place(goal->x, goal->bbox().top - 40, 0);
        c.set_physics(true);
        c.shot_done = 1;
        c.fly = 1;
        h->ex_coin = 0;
        if (!wait([&] { return g.room().first<well::obj_well_controller>()->curr_record > record; }, 2000)) {
            std::printf("shelf %d: the dropped coin did not score\n", n);
            return 1;
        }
        if (n == 5 || n % 50 == 0) {
            std::map<std::string, int> types;
            for (engine::Instance* i : r.instances()) ++types[i->object_name()];
            if (n == 50) first_types = types;
            std::printf("%7d %9zu %7zu %6d %9.1f %9.1f %8.1f %8.3f %8.3f %7.3f\n", n, r.instances().size(),
                        r.physics()->body_count(), level, w.instances / w.turns, w.level / w.turns, rss_mb(),
                        mean(w.frames), p99(w.frames), mean(w.arrivals));
            if (n == shelves) {
                std::printf("kinds alive at shelf %d (at shelf 50):", n);
                for (const auto& [k, count] : types) std::printf(" %s %d (%d)", k.c_str(), count, first_types[k]);
                std::printf("\n");
            }
            w = Window{};
        }
    }
    g.clear_rooms();
    return 0;
}
