#pragma once
// The solver's report on arcade levels: one row a level, printed as a table
// and kept as JSON beside the build.
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "level_solver/search.h"

namespace arcade_play {

struct LevelReport {
    int level = 0;
    bool won = false;
    int stars = 0;
    int turns = 0;
    int frames = 0;                 // from the room's entry to the end of the winning sequence
    double first_shot_hit_rate = 0;
    std::set<int> pick_ups_touched; // by some shot of the first turn's coarse grid
    int pick_ups = 0;               // the level's pick-up records
    int unfinished_shots = 0;       // coarse-grid shots whose turn had not ended after 20 s
    std::string verdict;            // "ok" or what failed
    nlohmann::json to_json() const;
    // A row read back from to_json's form; missing fields keep their defaults.
    static LevelReport from_json(const nlohmann::json& j);
};

// The row of a level from its winning sequence (empty turns: none found) and
// its coarse-grid survey, judged: a 3-star win, no unfinished shot, every
// pick-up touched by some coarse-grid flight, and the win repeated with the
// pick-ups gone (none is the only way to win; this replays once more).
LevelReport judge_level(LevelPlayer& player, int level, const std::vector<Turn>& turns, const Result& win,
                        const GridSurvey& grid);

std::string report_table(const std::vector<LevelReport>& rows);
// Writes the rows as JSON and the table as text: FILE.json and FILE.txt.
void write_report(const std::filesystem::path& file_stem, const std::vector<LevelReport>& rows);

}  // namespace arcade_play
