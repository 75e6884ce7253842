// One stage's proof that its levels are winnable and end every turn: every
// level of the stage that has a layout replays its stored sequence
// (tests/data/arcade_solutions.json) in-process and must win with 3 stars. A
// sequence that no longer wins is searched again within the solver's bound
// (the new one is printed to store); a level with no 3-star win fails,
// named. Each level's first-turn coarse grid is played as well: no shot may
// leave a turn unfinished after 20 s, every bonus pick-up is touched by some
// flight, and the win repeats with the pick-ups gone. A stored first-shot
// hit rate (which the difficulty test reads) that is not the one measured is
// told, to be stored again.
//
//   arcade_stage_check STAGE [REPORT_DIR]        (ARCADE_CHECK_JOBS=N: N processes a grid, default 2)
//
// The report (per level: stars, turns, frames, hit rate, pick-ups touched,
// unfinished shots) is printed and written to REPORT_DIR/stage_STAGE.txt and .json.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "level_solver/report.h"
#include "level_solver/search.h"
#include "shell/builtin_tables.h"

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::cerr << "usage: arcade_stage_check STAGE [REPORT_DIR]\n";
        return 2;
    }
    const int stage = std::stoi(argv[1]);
    const std::filesystem::path report_dir = argc == 3 ? argv[2] : ".";
    engine::log_quiet() = true;
    shell::load_level_and_decoration_tables();
    shell::load_well_and_pick_up_tables();
    const std::string file = std::string(COINSHELF_SOURCE_DIR) + "/tests/data/arcade_solutions.json";
    const nlohmann::json stored = nlohmann::json::parse(std::ifstream(file), nullptr, false);
    if (!stored.is_object()) {
        std::cerr << "no solutions in " << file << "\n";
        return 1;
    }
    // ARCADE_CHECK_JOBS: processes sharing each level's coarse grid (2 unless set).
    const char* jobs_env = std::getenv("ARCADE_CHECK_JOBS");
    const int jobs = jobs_env && *jobs_env ? std::max(1, std::atoi(jobs_env)) : 2;
    arcade_play::LevelPlayer player;
    std::vector<arcade_play::LevelReport> rows;
    std::vector<int> missing;
    int failed = 0;
    for (int n = (stage - 1) * 9 + 1; n <= stage * 9; ++n) {
        if (!shell::level_data.contains(std::to_string(n))) {
            missing.push_back(n);
            continue;
        }
        const nlohmann::json entry = stored.value(std::to_string(n), nlohmann::json::object());
        std::vector<arcade_play::Turn> turns;
        for (const auto& t : entry.value("turns", nlohmann::json::array())) turns.push_back(arcade_play::Turn::from_json(t));
        arcade_play::Result win;
        arcade_play::GridSurvey grid;
        bool holds = false;
        if (!turns.empty()) {
            win = player.play(n, turns);
            holds = win.win && win.stars == 3;
            if (!holds)
                std::cout << "level " << n << ": the stored sequence no longer wins with 3 stars (win " << win.win
                          << ", stars " << win.stars << "); searching again\n";
        } else {
            std::cout << "level " << n << ": no stored sequence; searching\n";
        }
        if (holds) {
            grid = arcade_play::survey_first_turn(player, n, jobs);
        } else {
            arcade_play::SearchLimits limits;
            limits.max_candidates = 1500;
            const arcade_play::SearchResult s = arcade_play::search_level(player, n, limits);
            grid = s.grid;
            turns = s.won ? s.turns : std::vector<arcade_play::Turn>{};
            win = s.last;
            if (s.won)
                std::cout << "level " << n << ": found a new sequence with " << s.stars << " stars; store it (level_solver --level "
                          << n << " --update):\n  \"" << n << "\": "
                          << nlohmann::json({{"stars", s.stars},
                                             {"turns", arcade_play::to_json(s)["turns"]},
                                             {"first_shot_hit_rate", s.grid.hit_rate()}})
                                 .dump()
                          << "\n";
            else
                std::cout << "level " << n << ": NOT WINNABLE within " << limits.max_candidates << " candidates\n";
        }
        arcade_play::LevelReport row = arcade_play::judge_level(player, n, turns, win, grid);
        // A stale stored hit rate is told, not failed: the sequence still holds.
        if (holds && entry.contains("first_shot_hit_rate") &&
            std::abs(entry["first_shot_hit_rate"].get<double>() - grid.hit_rate()) > 1e-9)
            std::cout << "level " << n << ": note: the stored first-shot hit rate " << entry["first_shot_hit_rate"].get<double>()
                      << " is not the measured " << grid.hit_rate() << " (store again with level_solver --level " << n
                      << " --update)\n";
        if (row.verdict != "ok") {
            ++failed;
            std::cout << "level " << n << " FAILS: " << row.verdict << "\n";
        }
        rows.push_back(row);
    }
    std::cout << "\n" << arcade_play::report_table(rows);
    arcade_play::write_report(report_dir / ("stage_" + std::to_string(stage)), rows);
    if (!missing.empty()) {
        std::cout << "levels without a layout yet:";
        for (int n : missing) std::cout << " " << n;
        std::cout << "\n";
    }
    std::cout << "stage " << stage << ": " << rows.size() << " level(s) checked, " << failed << " failed\n";
    return failed ? 1 : 0;
}
