// The arcade's costs on one core: a level played in-process (real rooms,
// objects and physics, no renderer) from its start through one shot until
// the turn ends, as the level solver plays every candidate. Reported: the
// time of one candidate shot (so candidates a second), and frames a second
// (so the frame cost of a level in-process).
#include <benchmark/benchmark.h>

#include "engine/log.h"
#include "level_solver/arcade_play.h"

namespace {

void BM_ArcadeCandidateShot(benchmark::State& state) {
    engine::log_quiet() = true;
    arcade_play::LevelPlayer player;
    const int level = int(state.range(0));
    arcade_play::Turn t;
    t.pull = 260, t.side = -80;
    long frames = 0;
    for (auto _ : state) {
        const arcade_play::Result r = player.play(level, {t});
        frames += r.frames;
        benchmark::DoNotOptimize(r.stars);
    }
    state.counters["candidates/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["frames/s"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ArcadeCandidateShot)->Arg(1)->Arg(9)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
