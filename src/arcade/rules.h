#pragma once
// The arcade's bookkeeping, apart from any object: where a level sits, which
// stages are open, the outcome of a turn and what a win writes into the
// progress (stars, star total, the arcade achievements, the stage unlock).
//
// Levels: 6 stages of 9; level n (1..54) is level k of stage s with
// n = (s - 1) * 9 + k. A level's best stars are "Room_<n>" (0 not passed).
// Stage k (2..6) is open while "openStage<k>_progress" is below 0.
#include <string>

namespace arcade {

inline constexpr int kLevelsPerStage = 9;
inline constexpr int kLastLevel = 54;

int level_stage(int n);          // 1..6
int level_in_stage(int n);       // 1..9
std::string stars_key(int n);    // "Room_<n>"
int level_stars(int n);
// Levels passed, counted over "Room_0" to "Room_54".
int levels_passed();
// The sum of the stars of levels 1 to 54.
int star_total();

std::string stage_key(int k);    // "openStage<k>_progress"
bool stage_open(int k);
// The other mode's share of stage k's condition: the classic record (2, 3,
// 5) or the battle wins (4, 6).
bool other_mode_met(int k);
int battle_wins();

// A decision at the end of a turn.
struct Outcome {
    bool win = false;
    bool lose = false;
    int stars = 0;               // what the win panel, the stars key and the first pass see
};
// Every goal filled wins, even when the counter has gone below 0 (a scored
// coin broke and the shot coin refilled its goal): that win earns 1 star.
// Otherwise a counter below 0 loses.
Outcome decide(double goals_open, int cnt);

// What a win did (for the panel and the tests).
struct WinResult {
    int reward = 0;              // first pass: the panel offers the level's chest
    int banner_stage = 0;        // the stage whose last level was just passed for the first time
};
// The win steps of the level controller for level n won with `stars`, in
// order: tutorial stage, first pass, best stars, first-pass and run
// achievements, star total and its series, the next stage's check on a
// ninth level. Does not save and opens no panel.
WinResult record_win(int n, int stars);
// The loss steps' bookkeeping: the run of wins ends.
void record_loss();

// The page a player with this progress lands on (the main menu's Play).
int first_unpassed_level();      // 1..54; 0 when every level is passed

}  // namespace arcade
