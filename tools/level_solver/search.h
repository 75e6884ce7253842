#pragma once
// The search for a winning sequence of turns on one arcade level, bounded
// by the number of candidate plays (never by time).
//
// Each turn tries a coarse grid of drags (pull 200..400, sideways
// -120..120, and the lever's tilt -10..10 where the lever shows), then a
// finer grid around every shot that filled a goal; the goal-filling shots
// are extended turn by turn (each candidate replays the level from its
// start), aiming for 3 stars and keeping the best win found.
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "level_solver/arcade_play.h"

namespace arcade_play {

struct SearchLimits {
    int max_candidates = 4000;   // plays in all
    int max_turns = 4;           // stage 6 levels hold four goals
    int branch = 3;              // goal-filling shots extended per turn
};

// What the first turn's coarse grid shows of a level.
struct GridSurvey {
    int shots = 0;
    int fills = 0;                     // shots that filled a goal
    int unfinished = 0;                // shots whose turn had not ended after 20 s
    std::vector<Turn> unfinished_turns;
    std::set<int> pick_ups_touched;    // record numbers collected by some shot
    double hit_rate() const { return shots ? double(fills) / shots : 0; }
    void add(const Turn& t, const Result& r);
};

struct SearchResult {
    bool won = false;
    int stars = 0;
    std::vector<Turn> turns;
    int candidates = 0;
    GridSurvey grid;                   // the first turn's coarse grid (its hit_rate() is the first-shot hit rate)
    Result last;                       // the replay of the best sequence
};

// Whether the lever shows on this level for the solver's player (levels 7 on).
bool lever_shows(int level);
// The first turn's coarse grid: drags, and tilts where the lever shows.
std::vector<Turn> coarse_grid(int level);
// Plays every shot of the first turn's coarse grid; with jobs above 1 the
// grid is shared among that many child processes (each its own player).
GridSurvey survey_first_turn(LevelPlayer& player, int level, int jobs = 1);
SearchResult search_level(LevelPlayer& player, int level, const SearchLimits& limits);

nlohmann::json to_json(const SearchResult& r);

}  // namespace arcade_play
