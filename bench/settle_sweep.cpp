// How long misses and collapses take in the classic room, over three sweeps of
// straight and sideways pulls at fixed towers (the towers and the replay of
// tests/scenario/settle_replay.h, in the real room, headless). Each shot is
// a landing on top, a collapse (the lose splash) or a miss; per sweep it
// prints the counts, the slowest miss (release to the next coin in the
// hand) and the slowest collapse (release to the loss), and how many run
// over the targets: 300 frames (5 s) for a miss, 360 (6 s) for a collapse.
//
//     cmake --preset bench && cmake --build --preset bench
//     build-bench/bench/settle_sweep [--sweep A|B|C] [--jobs N] [--list]
//
// Shots run in forked worker processes (the game's state is global); the
// figures do not depend on --jobs.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "settle_replay.h"

namespace {

using play_test::Column;

constexpr int kMissTarget = 300, kCollapseTarget = 360;

struct Tower {
    const char* name;
    std::vector<Column> columns;
};

struct Sweep {
    const char* name;
    std::vector<Tower> towers;
};

const std::vector<Sweep>& sweeps() {
    static const std::vector<Sweep> all = {
        {"A", {{"45 straight", {{45}}}, {"22 lean +5", {{22, 5}}}, {"22 lean -5", {{22, -5}}}}},
        {"B",
         {{"22 lean +4", {{22, 4}}},
          {"22 lean -4", {{22, -4}}},
          {"22 lean +6", {{22, 6}}},
          {"22 lean -6", {{22, -6}}},
          {"30 straight", {{30}}},
          {"20 lean -5", {{20, -5}}}}},
        // Towers no rule was tuned on.
        {"C",
         {{"10 straight", {{10}}},
          {"35 straight", {{35}}},
          {"40 straight", {{40}}},
          {"15 lean +5", {{15, 5}}},
          {"15 lean -5", {{15, -5}}},
          {"22 lean +3", {{22, 3}}},
          {"22 lean -3", {{22, -3}}},
          {"26 lean +4", {{26, 4}}},
          {"26 lean -4", {{26, -4}}}}},
    };
    return all;
}

struct Job {
    int tower;
    double pull, side;
};

std::vector<Job> jobs_of(const Sweep& s) {
    std::vector<Job> jobs;
    for (int t = 0; t < int(s.towers.size()); ++t)
        for (int pull = 210; pull <= 400; pull += 10)
            for (double side : {-80.0, 0.0, 80.0}) jobs.push_back({t, double(pull), side});
    return jobs;
}

enum Result : int { kLanding = 0, kMiss = 1, kCollapse = 2, kFailed = 3 };

struct Record {
    int job = 0;
    int result = kFailed;
    int frames = -1;   // miss: to the next coin; collapse: to the loss; landing: to rest
    int lost = 0;
};

Record run_one(const Sweep& s, int index, const Job& j) {
    Record r;
    r.job = index;
    play_test::PlayRoom p;
    const double top = play_test::lay_tower(p, s.towers[j.tower].columns);
    if (std::isnan(top)) return r;
    const play_test::Outcome o = play_test::replay(p, top, j.pull, j.side);
    r.lost = o.lost;
    if (o.on_top) r.result = kLanding, r.frames = o.rest;
    else if (o.lost_run >= 0) r.result = kCollapse, r.frames = o.lost_run;
    else r.result = kMiss, r.frames = o.next_coin;
    return r;
}

// Runs every job of the sweep over `workers` forked processes.
std::vector<Record> run_sweep(const Sweep& s, int workers) {
    const std::vector<Job> jobs = jobs_of(s);
    std::vector<int> pipes;
    std::vector<pid_t> pids;
    for (int w = 0; w < workers; ++w) {
        int fd[2];
        if (pipe(fd) != 0) {
            std::perror("pipe");
            std::exit(1);
        }
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) {
            close(fd[0]);
            for (int i = w; i < int(jobs.size()); i += workers) {
                const Record r = run_one(s, i, jobs[i]);
                if (write(fd[1], &r, sizeof r) != ssize_t(sizeof r)) _exit(1);
            }
            close(fd[1]);
            _exit(0);
        }
        close(fd[1]);
        pipes.push_back(fd[0]);
        pids.push_back(pid);
    }
    std::vector<Record> out(jobs.size());
    for (int fd : pipes) {
        Record r;
        while (read(fd, &r, sizeof r) == ssize_t(sizeof r))
            if (r.job >= 0 && r.job < int(out.size())) out[r.job] = r;
        close(fd);
    }
    for (pid_t pid : pids) waitpid(pid, nullptr, 0);
    return out;
}

std::string shot_name(const Sweep& s, const Job& j) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s, pull %d, side %+d", s.towers[j.tower].name, int(j.pull), int(j.side));
    return buf;
}

void report(const Sweep& s, const std::vector<Record>& records, bool list) {
    const std::vector<Job> jobs = jobs_of(s);
    int count[4] = {0, 0, 0, 0}, miss_over = 0, collapse_over = 0;
    const Record* slowest_miss = nullptr;
    const Record* slowest_collapse = nullptr;
    for (const Record& r : records) {
        ++count[r.result];
        if (r.result == kMiss) {
            if (r.frames < 0 || r.frames > kMissTarget) ++miss_over;
            if (!slowest_miss || r.frames < 0 || r.frames > slowest_miss->frames) slowest_miss = &r;
        } else if (r.result == kCollapse) {
            if (r.frames > kCollapseTarget) ++collapse_over;
            if (!slowest_collapse || r.frames > slowest_collapse->frames) slowest_collapse = &r;
        }
        if (list) {
            static const char* kinds[] = {"landing", "miss", "collapse", "FAILED"};
            std::printf("  %-32s %-8s %5d frames, %2d lost\n", shot_name(s, jobs[r.job]).c_str(), kinds[r.result],
                        r.frames, r.lost);
        }
    }
    std::printf("sweep %s: %zu shots: %d landings, %d misses, %d collapses", s.name, records.size(), count[kLanding],
                count[kMiss], count[kCollapse]);
    if (count[kFailed]) std::printf(", %d skipped (the tower fell or never rested as it was laid)", count[kFailed]);
    std::printf("\n");
    if (slowest_miss)
        std::printf("  slowest miss     %4d frames (%s); %d over %d\n", slowest_miss->frames,
                    shot_name(s, jobs[slowest_miss->job]).c_str(), miss_over, kMissTarget);
    if (slowest_collapse)
        std::printf("  slowest collapse %4d frames (%s); %d over %d\n", slowest_collapse->frames,
                    shot_name(s, jobs[slowest_collapse->job]).c_str(), collapse_over, kCollapseTarget);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    std::string only;
    int workers = 4;
    bool list = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--sweep") && i + 1 < argc) only = argv[++i];
        else if (!std::strcmp(argv[i], "--jobs") && i + 1 < argc) workers = std::max(1, std::atoi(argv[++i]));
        else if (!std::strcmp(argv[i], "--list")) list = true;
        else {
            std::fprintf(stderr, "usage: %s [--sweep A|B|C] [--jobs N] [--list]\n", argv[0]);
            return 2;
        }
    }
    bool any = false;
    for (const Sweep& s : sweeps()) {
        if (!only.empty() && only != s.name) continue;
        any = true;
        const auto t0 = std::chrono::steady_clock::now();
        const std::vector<Record> records = run_sweep(s, workers);
        report(s, records, list);
        std::printf("  (%.1f s with %d workers)\n",
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), workers);
    }
    if (!any) {
        std::fprintf(stderr, "no sweep named %s (A, B or C)\n", only.c_str());
        return 2;
    }
    return 0;
}
