/*
 * Finds a winning sequence of turns for a level by playing candidate shots, and surveys how the
 * first turn's shots fare. Both start from coarse_grid and judge each shot by the Result that
 * LevelPlayer returns. survey_first_turn can split the grid over child processes, which report
 * through temporary files that the parent merges. search_level runs a depth-first search in
 * Searcher, whose best result, play count and done flag are shared by all depths. Each depth plays
 * the grid, refines around its fills and recurses into the sturdiest ones.
 */
#include "level_solver/search.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <tuple>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace arcade_play {

using nlohmann::json;

bool lever_shows(int level) { return level >= 7; }

namespace {

constexpr int kPullMin = 200, kPullMax = 400, kPullStep = 20;
constexpr int kSideMin = -120, kSideMax = 120, kSideStep = 40;
constexpr int kFineFills = 10;   // fills refined per turn

}  // namespace

// 11 pulls times 7 sides make 77 shots for each tilt, so 385 where the lever shows. Tilt 0 comes
// first, so a budget that runs out mid-grid has spent itself on the untilted shots before the
// others.
std::vector<Turn> coarse_grid(int level) {
    std::vector<int> tilts = {0};
    if (lever_shows(level)) tilts = {0, -5, 5, -10, 10};
    std::vector<Turn> out;
    for (int tilt : tilts)
        for (int pull = kPullMin; pull <= kPullMax; pull += kPullStep)
            for (int side = kSideMin; side <= kSideMax; side += kSideStep) {
                Turn t;
                t.tilt = tilt, t.pull = pull, t.side = side;
                out.push_back(t);
            }
    return out;
}

// A shot that fills a goal but loses is no fill. The survey's child processes and Searcher::extend
// apply the same test, and all three must agree or the hit rates stop being comparable. unfinished
// and unfinished_turns grow together, so a non-zero count means the list has a front.
void GridSurvey::add(const Turn& t, const Result& r) {
    ++shots;
    if (r.goals_filled_last > 0 && !r.lose) ++fills;
    if (r.unfinished) ++unfinished, unfinished_turns.push_back(t);
    pick_ups_touched.insert(r.pick_ups.begin(), r.pick_ups.end());
}

GridSurvey survey_first_turn(LevelPlayer& player, int level, int jobs) {
    const std::vector<Turn> grid = coarse_grid(level);
    GridSurvey s;
    if (jobs <= 1) {
        for (const Turn& t : grid) s.add(t, player.play(level, {t}));
        return s;
    }
    // Child k plays shots k, k + jobs, ... and writes one line a shot:
    // index, filled, unfinished, then the pick-ups it collected.
    const std::filesystem::path tmp =
        std::filesystem::temp_directory_path() / ("coinshelf_survey_" + std::to_string(getpid()) + "_" + std::to_string(level));
    // The process id and level in the name keep concurrent runs and levels out of each other's
    // files.
    std::filesystem::create_directories(tmp);
    std::vector<pid_t> children;
    std::fflush(nullptr);   // nothing buffered is written twice by a child
    for (int k = 0; k < jobs; ++k) {
        const pid_t pid = fork();
        if (pid == 0) {
            // The inner block ends before _exit, which runs no destructors: leaving it closes the
            // file and so flushes the lines still buffered.
            int code = 0;
            {
                LevelPlayer own;
                std::ofstream out(tmp / std::to_string(k));
                // With 4 jobs, child 1 plays shots 1, 5, 9 and so on, which spreads each tilt over
                // the children.
                for (std::size_t i = k; i < grid.size(); i += jobs) {
                    const Result r = own.play(level, {grid[i]});
                    out << i << " " << (r.goals_filled_last > 0 && !r.lose) << " " << r.unfinished;
                    for (int p : r.pick_ups) out << " " << p;
                    out << "\n";
                }
                if (!out) code = 1;
            }
            // _exit rather than exit, so the child does not run the exit handlers it inherited
            // from the parent.
            _exit(code);
        }
        if (pid > 0) children.push_back(pid);
    }
    // A failed fork adds no child, so the count falls short and the parallel result is dropped.
    bool ok = int(children.size()) == jobs;
    // Every started child is waited for, even after one has failed, so the files are complete
    // before they are read or removed.
    for (pid_t pid : children) {
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
    }
    // Keyed by grid index, so the shots are added in grid order whichever child played them, just
    // as in the serial run.
    std::map<std::size_t, std::pair<Turn, Result>> shots;
    for (int k = 0; k < jobs && ok; ++k) {
        std::ifstream in(tmp / std::to_string(k));
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream l(line);
            std::size_t i = 0;
            int filled = 0, unfinished = 0, p = 0;
            if (!(l >> i >> filled >> unfinished) || i >= grid.size()) continue;
            // Only what GridSurvey::add needs is restored. The filled value is 0 or 1 and already
            // leaves out lost shots, so it can stand in for the goal count.
            Result r;
            r.goals_filled_last = filled;
            r.unfinished = unfinished;
            while (l >> p) r.pick_ups.push_back(p);
            shots[i] = {grid[i], r};
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(tmp, ec);
    // The size check also catches lines that were missing or unreadable. The retry starts from a
    // fresh survey, and with one job it cannot recurse again.
    if (!ok || shots.size() != grid.size()) return survey_first_turn(player, level, 1);   // a child failed: play it here
    for (const auto& [i, shot] : shots) s.add(shot.first, shot.second);
    return s;
}

namespace {

struct Searcher {
    LevelPlayer& player;
    int level;
    SearchLimits limits;
    SearchResult best;
    bool done = false;

    bool budget() const { return best.candidates < limits.max_candidates; }

    Result try_turns(const std::vector<Turn>& turns) {
        ++best.candidates;
        return player.play(level, turns);
    }

    // Ranks wins by stars first, then by fewer turns; a tie keeps the earlier one.
    void consider(const std::vector<Turn>& turns, const Result& r) {
        if (!r.win) return;
        if (!best.won || r.stars > best.stars || (r.stars == best.stars && turns.size() < best.turns.size())) {
            best.won = true;
            best.stars = r.stars;
            best.turns = turns;
            best.last = r;
        }
        if (r.stars == 3) done = true;
    }

    // With the default limits there are at most 1 + 3 + 9 + 27 = 40 calls that play a grid. At 77
    // coarse and 80 fine shots each that is 6280 plays, so the budget of 4000 can end the search
    // first.
    void extend(std::vector<Turn> prefix, int depth) {
        if (done || !budget() || depth >= limits.max_turns) return;
        const std::vector<Turn> grid = coarse_grid(level);
        // Kept per call, because the same shot can end differently after another prefix.
        std::map<std::tuple<int, int, int>, bool> filled;   // (tilt, pull, side) -> filled a goal
        std::vector<Turn> fills;
        std::vector<std::pair<Turn, Result>> wins;
        auto run = [&](const Turn& t, bool coarse) {
            prefix.push_back(t);
            const Result r = try_turns(prefix);
            consider(prefix, r);
            prefix.pop_back();
            const bool fill = r.goals_filled_last > 0 && !r.lose;
            if (std::getenv("LEVEL_SOLVER_TRACE"))
                std::fprintf(stderr, "  depth %d tilt %d pull %d side %d: filled %d win %d lose %d stars %d open %g frames %d\n",
                             depth, t.tilt, t.pull, t.side, r.goals_filled_last, r.win, r.lose, r.stars, r.goals_open,
                             r.frames);
            if (std::getenv("LEVEL_SOLVER_PATH") && !r.path.empty()) {
                double top = 1e9, top_x = 0;
                for (auto [px, py] : r.path)
                    if (py < top) top = py, top_x = px;
                std::fprintf(stderr, "    apex (%.0f, %.0f) end (%.0f, %.0f)\n", top_x, top, r.path.back().first,
                             r.path.back().second);
            }
            filled[{t.tilt, t.pull, t.side}] = fill;
            // Fine shots and deeper turns stay out of the survey, as they would skew the
            // first-shot hit rate.
            if (coarse && depth == 0) best.grid.add(t, r);
            // A shot that already wins is left to consider and is not extended.
            if (fill && !r.win) fills.push_back(t);
            if (r.win && r.stars == 3) wins.push_back({t, r});
        };
        // The whole coarse grid is played (the first turn's hit rate is
        // reported), and of its 3-star wins the sturdiest is kept.
        for (const Turn& t : grid) {
            if (!budget()) break;
            run(t, true);
        }
        if (!wins.empty()) {
            // Counts the filled neighbours one coarse step away, 0 to 4. For pull 300, side 0
            // these are pulls 280 and 320 and sides -40 and 40; a neighbour off the grid counts as
            // not filled.
            auto sturdy_win = [&](const Turn& t) {
                int n = 0;
                for (int dp : {-kPullStep, kPullStep})
                    if (auto it = filled.find({t.tilt, t.pull + dp, t.side}); it != filled.end() && it->second) ++n;
                for (int ds : {-kSideStep, kSideStep})
                    if (auto it = filled.find({t.tilt, t.pull, t.side + ds}); it != filled.end() && it->second) ++n;
                return n;
            };
            // max_element returns the first of equals, so ties go to the shot played earlier. The
            // choice replaces whatever consider stored during the grid.
            const auto& pick = *std::max_element(wins.begin(), wins.end(), [&](const auto& a, const auto& b) {
                return sturdy_win(a.first) < sturdy_win(b.first);
            });
            prefix.push_back(pick.first);
            best.won = true;
            best.stars = 3;
            best.turns = prefix;
            best.last = pick.second;
            done = true;
            return;
        }
        if (done) return;
        // Finer shots around the first fills.
        const std::vector<Turn> coarse_fill_list = fills;
        // Walks a copy, because run appends to fills as it goes. Each fill gets up to 8 new shots.
        for (std::size_t i = 0; i < coarse_fill_list.size() && int(i) < kFineFills; ++i)
            for (int dp : {-8, 0, 8})
                for (int ds : {-16, 0, 16}) {
                    if (done || !budget()) break;
                    if (dp == 0 && ds == 0) continue;
                    Turn t = coarse_fill_list[i];
                    // Clamping can land on a shot already played: pull 400 + 8 with no side change
                    // is 400 again, and the lookup below skips it. The side is not clamped, so 120
                    // can become 136.
                    t.pull = std::clamp(t.pull + dp, kPullMin, kPullMax);
                    t.side += ds;
                    if (filled.count({t.tilt, t.pull, t.side})) continue;
                    run(t, false);
                }
        // Extend the sturdiest fills first: those whose neighbours fill too.
        auto sturdiness = [&](const Turn& t) {
            int n = 0;
            for (int dp : {-8, 8, -kPullStep, kPullStep})
                if (auto it = filled.find({t.tilt, t.pull + dp, t.side}); it != filled.end() && it->second) ++n;
            for (int ds : {-16, 16, -kSideStep, kSideStep})
                if (auto it = filled.find({t.tilt, t.pull, t.side + ds}); it != filled.end() && it->second) ++n;
            return n;
        };
        // The stable sort leaves equally sturdy fills in play order, coarse before fine.
        std::stable_sort(fills.begin(), fills.end(),
                         [&](const Turn& a, const Turn& b) { return sturdiness(a) > sturdiness(b); });
        for (int i = 0; i < int(fills.size()) && i < limits.branch; ++i) {
            if (done || !budget()) return;
            prefix.push_back(fills[i]);
            extend(prefix, depth + 1);
            prefix.pop_back();
        }
    }
};

}  // namespace

// Even without a win the result carries the play count and the first turn's survey.
SearchResult search_level(LevelPlayer& player, int level, const SearchLimits& limits) {
    Searcher s{player, level, limits, {}};
    s.extend({}, 0);
    return s.best;
}

json to_json(const SearchResult& r) {
    json turns = json::array();
    for (const Turn& t : r.turns) turns.push_back(t.to_json());
    return {{"won", r.won},
            {"stars", r.stars},
            {"turns", turns},
            {"first_shot_hit_rate", r.grid.hit_rate()},
            {"candidates", r.candidates},
            {"frames", r.last.frames},
            {"unfinished_shots", r.grid.unfinished},
            {"pick_ups_touched", r.grid.pick_ups_touched}};
}

}  // namespace arcade_play
