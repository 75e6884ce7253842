// What frames, pictures and start-up cost the program, set up as the program
// sets itself up (the boot, local services, the software renderer headless):
//
//   - a headless frame nobody looks at against the same frame in-process
//     without a renderer, in the main menu, the classic room with a 30-coin
//     tower and the store (1080x1920);
//   - a frame drawn in full at 1080x1920 against one at 270x480;
//   - peak memory after visiting the menu, settings, the mode selector, the
//     classic room with a 30-coin tower, the store's three tabs, the
//     achievements and the collection, every frame drawn as in a window
//     (1080x1920 and 1536x2048; each in a fresh process);
//   - CPU time from the process start to the first frame of room_start and to
//     the first frame of the main menu (1080x1920, a fresh process).
//
//     cmake --preset bench && cmake --build --preset bench
//     build-bench/bench/frame_bench
//
// The ratios use CPU time: on a shared machine the wall clock mostly measures
// the neighbours.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/game.h"
#include "meta/store.h"
#include "shot/coin.h"
#include "shot/table.h"
#include "support/program_game.h"

namespace {

namespace fs = std::filesystem;

double cpu_seconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
}

double peak_rss_mb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// The benches' program game, with the frame bench's own visits.
struct ProgramGame : bench_support::ProgramGame {
    using bench_support::ProgramGame::ProgramGame;
    // A 30-coin tower on the classic room's shelf, settled.
    void classic_with_tower() {
        enter("room_play", 60);
        engine::Room& r = g().room();
        shot::obj_shelf* shelf = r.first<shot::obj_shelf>();
        if (!shelf) return;
        const double top = shelf->y - 18;
        for (int i = 0; i < 30; ++i) {
            auto& c = r.create<shot::obj_n_coin>(shelf->x, top - 15.5 - 30.5 * i, -1);
            c.place(c.x, c.y, 0);
            c.shot_done = 1;
            c._score = 1;
            c._new = 0;
        }
        frames(300);
    }
    void click(const std::string& type, int after = 30) {
        for (engine::Instance* i : g().room().all_named(type)) {
            i->event_user(15);
            break;
        }
        frames(after);
    }
};

enum Screen { kMenu, kClassic, kStore };
const char* screen_name(int s) { return s == kMenu ? "menu" : s == kClassic ? "classic_tower" : "store"; }

void open(ProgramGame& p, int screen) {
    p.reach("room_main_menu", 120);
    if (screen == kClassic) p.classic_with_tower();
    if (screen == kStore) p.enter("room_store", 120);
}

// A frame nobody looks at: the headless program (renderer 1) against the
// same game in-process without a renderer (renderer 0).
void BM_UnwatchedFrame(benchmark::State& state) {
    const bool program = state.range(1) == 1;
    ProgramGame p(program ? 1080 : 0, program ? 1920 : 0, false);
    open(p, int(state.range(0)));
    for (auto _ : state) p.g().run_frame();
    state.SetLabel(std::string(screen_name(int(state.range(0)))) + (program ? " program" : " in-process"));
}
// Frames of ten to a hundred microseconds: the fastest of five runs is the
// one the neighbours on a shared machine disturbed least.
BENCHMARK(BM_UnwatchedFrame)
    ->ArgNames({"screen", "renderer"})
    ->ArgsProduct({{kMenu, kClassic, kStore}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(false);

// A frame drawn in full, at 1080x1920 (size 1) and 270x480 (size 0).
void BM_DrawnFrame(benchmark::State& state) {
    const bool big = state.range(1) == 1;
    ProgramGame p(big ? 1080 : 270, big ? 1920 : 480, true);
    open(p, int(state.range(0)));
    for (auto _ : state) p.g().run_frame();
    state.SetLabel(std::string(screen_name(int(state.range(0)))) + (big ? " 1080x1920" : " 270x480"));
}
BENCHMARK(BM_DrawnFrame)
    ->ArgNames({"screen", "size"})
    ->ArgsProduct({{kMenu, kClassic, kStore}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(1.0);

// ---------------------------------------------------------------- child processes

// The visit, every frame drawn; prints the peak memory and the pictures kept.
int child_visit(int w, int h) {
    {
        ProgramGame p(w, h, true);
        p.reach("room_main_menu", 30);
        p.enter("room_settings");
        p.enter("room_main_menu");
        p.click("obj_btn_mod", 60);
        p.classic_with_tower();
        p.enter("room_store");
        for (int tab = 1; tab <= 2; ++tab) {
            for (meta::obj_choose_store_panel* panel : p.g().room().all<meta::obj_choose_store_panel>())
                if (panel->ind == tab) {
                    panel->event_user(15);
                    break;
                }
            p.frames(30);
        }
        p.enter("room_achievements");
        p.enter("room_collection");
        std::printf("%.1f %.1f\n", peak_rss_mb(), double(p.renderer->picture_bytes()) / (1024.0 * 1024.0));
    }
    return 0;
}

// A frame nobody looks at, in a process of its own: the fastest of slices
// of 20 frames (at least 300 of them and 2 s of CPU), in microseconds of this
// thread's CPU.
double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

int child_unwatched(int screen, bool program) {
    ProgramGame p(program ? 1080 : 0, program ? 1920 : 0, false);
    open(p, screen);
    constexpr int kSlices = 300, kFrames = 20;
    constexpr double kSeconds = 2;
    double best = 1e9;
    const double start = thread_cpu_seconds();
    for (int i = 0; i < kSlices || thread_cpu_seconds() - start < kSeconds; ++i) {
        const double t0 = thread_cpu_seconds();
        p.frames(kFrames);
        best = std::min(best, (thread_cpu_seconds() - t0) / kFrames);
    }
    std::printf("%.3f\n", best * 1e6);
    return 0;
}

int child_startup() {
    ProgramGame p(1080, 1920, true);
    const double booted = cpu_seconds();
    p.g().run_frame();
    const double first = cpu_seconds();
    p.reach("room_main_menu", 0);
    const double menu = cpu_seconds();
    std::printf("%.3f %.3f %.3f\n", booted, first, menu);
    return 0;
}

std::string run_child(const std::string& args) {
    // popen runs a shell: name this program by its own path.
    const std::string cmd = fs::read_symlink("/proc/self/exe").string() + " " + args;
    std::string out;
    if (FILE* f = popen(cmd.c_str(), "r")) {
        char buf[256];
        while (std::fgets(buf, sizeof buf, f)) out += buf;
        pclose(f);
    }
    return out;
}

// The program and the in-process game side by side, each in its own
// process at the same time, so both meet the same neighbours.
bool paired_unwatched(int screen, double& program_us, double& none_us) {
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    FILE* a = popen((self + " --unwatched " + std::to_string(screen) + " 1").c_str(), "r");
    FILE* b = popen((self + " --unwatched " + std::to_string(screen) + " 0").c_str(), "r");
    bool ok = a && b;
    if (a) ok = std::fscanf(a, "%lf", &program_us) == 1 && ok, pclose(a);
    if (b) ok = std::fscanf(b, "%lf", &none_us) == 1 && ok, pclose(b);
    return ok && none_us > 0;
}

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Iteration) continue;
            // The fastest repetition of each.
            auto [it, fresh] = times_.emplace(r.run_name.str(), r.GetAdjustedCPUTime());
            if (!fresh) it->second = std::min(it->second, r.GetAdjustedCPUTime());
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto time = [&](const std::string& prefix) {
            for (auto& [name, t] : times_)
                if (name.rfind(prefix, 0) == 0) return t;
            return 0.0;
        };
        std::printf("\nFrame nobody looks at, headless program / in-process without a renderer (1080x1920):\n");
        for (int s : {kMenu, kClassic, kStore}) {
            const double prog = time("BM_UnwatchedFrame/screen:" + std::to_string(s) + "/renderer:1");
            const double none = time("BM_UnwatchedFrame/screen:" + std::to_string(s) + "/renderer:0");
            if (none > 0) std::printf("  %-14s %8.1f us / %8.1f us = %.2f x\n", screen_name(s), prog, none, prog / none);
        }
        std::printf("The same, the two side by side in processes of their own (the fastest slice of 20 frames "
                    "in 2 s of each):\n");
        for (int s : {kMenu, kClassic, kStore}) {
            double prog = 0, none = 0;
            if (paired_unwatched(s, prog, none))
                std::printf("  %-14s %8.1f us / %8.1f us = %.2f x\n", screen_name(s), prog, none, prog / none);
            else
                std::printf("  %-14s the pair failed\n", screen_name(s));
        }
        std::printf("Frame drawn in full, 1080x1920 / 270x480:\n");
        for (int s : {kMenu, kClassic, kStore}) {
            const double big = time("BM_DrawnFrame/screen:" + std::to_string(s) + "/size:1");
            const double small = time("BM_DrawnFrame/screen:" + std::to_string(s) + "/size:0");
            if (small > 0) std::printf("  %-14s %8.1f us / %8.1f us = %.2f x\n", screen_name(s), big, small, big / small);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--visit") == 0) {
        int w = 0, h = 0;
        if (std::sscanf(argv[2], "%dx%d", &w, &h) != 2) return 2;
        return child_visit(w, h);
    }
    if (argc == 2 && std::strcmp(argv[1], "--startup") == 0) return child_startup();
    if (argc == 4 && std::strcmp(argv[1], "--unwatched") == 0)
        return child_unwatched(std::atoi(argv[2]), std::strcmp(argv[3], "1") == 0);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("Peak memory after the visit, every frame drawn (a fresh process each):\n");
    for (const char* size : {"1080x1920", "1536x2048"}) {
        double rss = 0, pictures = 0;
        if (std::sscanf(run_child(std::string("--visit ") + size).c_str(), "%lf %lf", &rss, &pictures) == 2)
            std::printf("  %-10s peak RSS %.0f MB (pictures kept at the end %.1f MB)\n", size, rss, pictures);
        else
            std::printf("  %-10s the visit failed\n", size);
    }
    double booted = 0, first = 0, menu = 0;
    if (std::sscanf(run_child("--startup").c_str(), "%lf %lf %lf", &booted, &first, &menu) == 3)
        std::printf("CPU from the process start (1080x1920): game made %.3f s, first frame of room_start %.3f s, "
                    "main menu %.3f s\n",
                    booted, first, menu);
    return 0;
}
