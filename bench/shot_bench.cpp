// What a classic frame costs with a tall tower: a 60-coin tower standing on
// the shelf and 10 coins in the air, stepped by the real game (every coin's
// rules, the hand's turn loop, the physics and its contact events; no
// drawing), against the raw physics step of the same bodies.
//
//     cmake --preset bench && cmake --build --preset bench
//     build-bench/bench/shot_bench
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/log.h"
#include "engine/sprite_loader.h"
#include "engine/storage.h"
#include "physics/body.h"
#include "physics/world.h"
#include "shell/globals.h"
#include "shell/progress.h"
#include "shell/progress_keys.h"
#include "shot/coin.h"
#include "shot/table.h"
#include "shot/tuning.h"

namespace {

constexpr int kTower = 60, kFlying = 10;

// The flying coins: ten edge-on coins in columns 80 px apart between the
// tower and the room's right edge, rising and falling above the table.
double flying_x(int i) { return 340 + 80 * i; }
double flying_y(int i) { return 300 + 90 * i; }
constexpr double kFallLimit = 1350;

struct ClassicWithTower {
    engine::Game g{nullptr};
    std::vector<engine::Ref<shot::obj_n_coin>> flying, tower;

    ClassicWithTower() {
        engine::log_quiet() = true;
        const auto dir = std::filesystem::temp_directory_path() / "coinshelf_bench";
        std::filesystem::create_directories(dir);
        engine::set_data_dir(dir);
        shell::gameProgress.clear();
        shell::default_setting();
        if (engine::sprites().find("spr_coin") == engine::no_sprite)
            engine::load_sprites(engine::builtin_data_path("sprites").string());
        engine::declare_all_rooms(g);
        g.start("room_play");
        engine::Room& r = g.room();
        shot::obj_shelf& shelf = *r.first<shot::obj_shelf>();
        const double top = shelf.y - 18;
        for (int i = 0; i < kTower; ++i) {
            auto& c = r.create<shot::obj_n_coin>(shelf.x, top - 15.5 - 30.5 * i, -1);
            c.place(c.x, c.y, 0);
            c.shot_done = 1;
            c._score = 1;
            c._new = 0;
            tower.push_back(&c);
        }
        for (int i = 0; i < 600; ++i) g.run_frame();   // the tower settles and sleeps
        for (int i = 0; i < kFlying; ++i) {
            auto& c = r.create<shot::obj_n_coin>(flying_x(i), flying_y(i), -1);
            c.place(c.x, c.y, 90);
            c.shot_done = 1;
            c.fly = 1;
            flying.push_back(&c);
        }
    }

    // A coin that fell to the table's height is thrown up again, so ten stay
    // in the air; with `awake` the tower is kept awake too, as it is right
    // after a coin lands on it.
    void frame_setup(bool awake) {
        for (auto& ref : flying)
            if (shot::obj_n_coin* c = ref.get(); c && c->y > kFallLimit) {
                c->place(c->x, kFallLimit - 1, 90);
                c->body()->set_linear_velocity({0, -30});
            }
        if (awake)
            for (auto& ref : tower)
                if (shot::obj_n_coin* c = ref.get()) c->body()->set_awake(true);
    }
};

void BM_ClassicFrame(benchmark::State& state) {
    ClassicWithTower w;
    const bool awake = state.range(0) == 1;
    for (auto _ : state) {
        w.frame_setup(awake);
        w.g.run_frame();
    }
    int awake_now = 0, in_air = 0;
    for (shot::obj_n_coin* c : w.g.room().all<shot::obj_n_coin>()) awake_now += c->body() && c->body()->awake();
    for (auto& ref : w.flying) in_air += ref.get() != nullptr;
    state.counters["coins"] = double(w.g.room().count<shot::obj_n_coin>());
    state.counters["awake"] = awake_now;
    state.counters["in_air"] = in_air;
}
BENCHMARK(BM_ClassicFrame)->ArgName("tower_awake")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The same bodies in a bare world: the table, the shelf, the tower as it
// settled in the game, and ten falling coins.
void BM_RawPhysics(benchmark::State& state) {
    ClassicWithTower w;
    const bool awake = state.range(0) == 1;
    phys::WorldDef wd;
    wd.gravity_y = shot::tuning::kGravity;
    wd.pixels_per_metre = shot::tuning::kPixelsPerMetre;
    wd.updates_per_second = shot::tuning::kPhysicsRate;
    phys::World world(wd);
    for (engine::Instance* i : w.g.room().instances()) {
        const phys::Body* b = i->body();
        if (!b || !b->enabled()) continue;
        phys::BodyDef d;
        d.kind = b->kind();
        d.position = b->position();
        d.rotation = b->rotation();
        d.awake = b->awake();
        d.linear_damping = b->kind() == phys::BodyKind::dynamic ? shot::tuning::kCoinLinearDamping : 0;
        d.angular_damping = b->kind() == phys::BodyKind::dynamic ? shot::tuning::kCoinAngularDamping : 0;
        d.fixtures = b->fixtures();
        phys::Body* copy = world.create_body(d);
        copy->set_linear_velocity(b->linear_velocity());
    }
    std::vector<phys::Body*> falling, stack;
    for (phys::Body* b : world.overlap(phys::Shape::box(820, 1400), {720, 700}, 0))
        if (b->kind() == phys::BodyKind::dynamic) falling.push_back(b);
    for (phys::Body* b : world.overlap(phys::Shape::box(160, 3000), {190, 0}, 0))
        if (b->kind() == phys::BodyKind::dynamic) stack.push_back(b);
    for (auto _ : state) {
        for (phys::Body* b : falling)
            if (b->position().y > kFallLimit) {
                b->set_transform({b->position().x, kFallLimit - 1}, 90);
                b->set_linear_velocity({0, -30});
            }
        if (awake)
            for (phys::Body* b : stack) b->set_awake(true);
        world.step_frame();
    }
    state.counters["bodies"] = double(world.body_count());
    state.counters["falling"] = double(falling.size());
    state.counters["stack"] = double(stack.size());
}
BENCHMARK(BM_RawPhysics)->ArgName("tower_awake")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Prints the ratio of the two after the usual table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) times_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const char* arg : {"tower_awake:0", "tower_awake:1"}) {
            const std::string tail = std::string("/") + arg + "/min_time:2.000";
            const auto f = times_.find("BM_ClassicFrame" + tail), p = times_.find("BM_RawPhysics" + tail);
            if (f != times_.end() && p != times_.end() && p->second > 0)
                std::printf("%s: classic frame %.1f us, raw physics step %.1f us, ratio %.2f\n", arg, f->second,
                            p->second, f->second / p->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
