// The arcade props' cost in steady play: a bare level room (the real rooms,
// objects and physics in-process, no renderer) with four fans, two lasers
// and six bubbles, a coin resting in each laser's beam's way and one riding
// a fan. Reported: the time of a frame and the heap allocations a frame
// (every operator new counted while the frames run), against the same room
// without the props.
//
//     cmake --preset bench && cmake --build --preset bench
//     build-bench/bench/props_bench
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "arcade/props/bubble.h"
#include "arcade/props/fan.h"
#include "arcade/props/laser.h"
#include "engine/game.h"
#include "engine/log.h"
#include "engine/sprite_loader.h"
#include "engine/storage.h"
#include "meta/achievements.h"
#include "shell/globals.h"
#include "shell/progress.h"
#include "shell/progress_keys.h"
#include "shell/startup.h"
#include "shell/texts.h"
#include "shot/coin.h"
#include "shot/tuning.h"

namespace {

std::atomic<long> g_allocations{0};

}  // namespace

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
    ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

template <class T>
T& place(engine::Room& r, double x, double y, double rot) {
    T& o = *dynamic_cast<T*>(r.create_named(T::static_type().name, 576, 1024, -1));
    o.set_pose(x, y, -rot);
    o.st_ob_editX = x, o.st_ob_editY = y;
    return o;
}

void BM_PropsSteadyFrame(benchmark::State& state) {
    engine::log_quiet() = true;
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "coinshelf_props_bench";
    std::filesystem::create_directories(dir);
    engine::set_data_dir(dir);
    shell::start_as_new_player();
    if (engine::sprites().find("spr_coin") == engine::no_sprite)
        engine::load_sprites(engine::builtin_data_path("sprites").string());
    engine::Game g(nullptr);
    engine::RoomDef d;
    d.name = "room_arkade_stage";
    d.physics_rate = 60;
    d.gravity_y = shot::tuning::kGravity;
    d.pixels_per_metre = shot::tuning::kPixelsPerMetre;
    d.placed = {{"obj_table", 660, 1660, 0, "", {}}, {"obj_counter", 140, 1900, -100, "", {}}};
    g.add_room(d);
    g.start("room_arkade_stage");
    engine::Room& r = g.room();
    const bool props = state.range(0) != 0;
    if (props) {
    for (int i = 0; i < 4; ++i) place<arcade::obj_fan>(r, 200 + 250 * i, 1500, -180);
    place<arcade::obj_lazer_gun>(r, 100, 600, 0);
    place<arcade::obj_lazer_gun>(r, 100, 300, 0);
    for (int i = 0; i < 6; ++i) place<arcade::obj_bubble>(r, 200 + 150 * i, 900 + 60 * (i % 2), 0);
    for (double y : {600.0, 300.0}) {
        auto& c = r.create<shot::obj_n_coin>(1000, y, -1);
        c.place(1000, y, 0);
        c.set_physics(false);
    }
    }
    for (int i = 0; i < 120; ++i) g.run_frame();
    long frames = 0;
    const long before = g_allocations.load();
    for (auto _ : state) {
        g.run_frame();
        ++frames;
    }
    state.counters["allocations/frame"] = double(g_allocations.load() - before) / double(std::max(1L, frames));
    g.clear_rooms();
}
// 0: the bare room (the baseline), 1: with the props.
BENCHMARK(BM_PropsSteadyFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
