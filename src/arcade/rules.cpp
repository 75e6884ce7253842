/*
 * Works out level positions, stage conditions and turn outcomes, and writes wins and losses into
 * the saved progress. Apart from decide and the position arithmetic, the functions read
 * gameProgress afresh, so their results follow the latest write. record_win depends on its order:
 * it tests for a first pass before storing the stars, then sums the stars for the record and the
 * series built on it. Run counters live both in gameProgress and in the shell globals, and
 * record_loss resets the two together.
 */
#include "arcade/rules.h"

#include <algorithm>

#include "meta/achievements.h"
#include "shell/globals.h"
#include "shell/progress.h"

namespace arcade {

using shell::G;
using shell::gameProgress;

// Level 9 gives 8 / 9 + 1 = stage 1 and level 10 gives 9 / 9 + 1 = stage 2; level_in_stage then
// makes them places 9 and 1.
int level_stage(int n) { return (n - 1) / kLevelsPerStage + 1; }
int level_in_stage(int n) { return n - (level_stage(n) - 1) * kLevelsPerStage; }
std::string stars_key(int n) { return "Room_" + std::to_string(n); }
int level_stars(int n) { return int(gameProgress.num(stars_key(n))); }

int levels_passed() {
    int p = 0;
    for (int n = 0; n <= kLastLevel; ++n)
        if (gameProgress.num(stars_key(n)) > 0) ++p;
    return p;
}

int star_total() {
    int s = 0;
    for (int n = 1; n <= kLastLevel; ++n) s += level_stars(n);
    return s;
}

std::string stage_key(int k) { return "openStage" + std::to_string(k) + "_progress"; }

bool stage_open(int k) {
    if (k <= 1) return true;
    // A missing key counts as closed. The stage map rewrites -1 as -2, and both count as open.
    return gameProgress.has(stage_key(k)) && gameProgress.num(stage_key(k)) < 0;
}

int battle_wins() { return int(gameProgress.num("online_win") + gameProgress.num("online_win_bot")); }

bool other_mode_met(int k) {
    const double record = gameProgress.num("coinsRecord");
    switch (k) {
        case 2: return record >= 8;
        case 3: return record >= 12;
        case 4: return battle_wins() >= 3;
        case 5: return record >= 16;
        case 6: return battle_wins() >= 10;
        default: return false;
    }
}

Outcome decide(double goals_open, int cnt) {
    Outcome o;
    o.win = goals_open == 0;
    // With goals still open and a counter of 0 or more, neither flag is set: the turn decides
    // nothing yet.
    o.lose = !o.win && cnt < 0;
    // A counter of 0 earns 1 star, 1 earns 2, and 2 or more earns 3; the lower clamp lifts a win
    // at -1 from 0 to 1 star.
    o.stars = o.win ? std::clamp(cnt + 1, 1, 3) : 0;
    return o;
}

namespace {

double progress_of(const std::string& id) { return gameProgress.num(id + "_progress"); }
bool in_progress(const std::string& id) { return progress_of(id) >= 0; }

// The Collect series: d / N * 100 per rise, and exactly 100 once the total
// reaches N (thirty rises of 2/60*100 in floating point stop just short).
void advance_collect(const std::string& id, int n, int total, int d) {
    // Negative progress marks a finished series; without this test the top-up below would compute
    // more than 100 for it.
    if (!in_progress(id)) return;
    double amount = double(d) * 100.0 / n;
    if (total >= n) amount = std::max(amount, 100.0 - progress_of(id));
    meta::ach_complete(id, amount);
}

}  // namespace

WinResult record_win(int n, int stars) {
    WinResult w;
    shell::Globals& v = G();
    const int stage = level_stage(n), place = level_in_stage(n);
    const std::string key = stars_key(n);

    if (n == 7 && gameProgress.num("ark_hlp_stage") == 0) gameProgress.set("ark_hlp_stage", 2);

    // Must be read before the stars are stored below, or no win would count as a first pass.
    if (gameProgress.num(key) == 0) {
        w.reward = 1;
        v.comp_levels_per_ses += 1;
    }
    // Only a better result is written: a 1-star replay leaves a stored 3 alone.
    if (gameProgress.num(key) < stars) gameProgress.set(key, stars);

    if (w.reward) {
        // From zero, steps of 34 pass 100 on the third first pass, 17 on the sixth and 9 on the
        // twelfth; 101 does it at once.
        if (in_progress("show_unlock_achiev")) meta::ach_complete("show_unlock_achiev", 101);
        if (in_progress("show_unlock_battle")) meta::ach_complete("show_unlock_battle", 9);
        if (in_progress("show_unlock_well")) meta::ach_complete("show_unlock_well", 34);
        if (in_progress("show_unlock_classic")) meta::ach_complete("show_unlock_classic", 17);
    }
    for (auto [id, step] : {std::pair<const char*, double>{"Pass30_once", 3.34}, {"Pass50_once", 2.0}}) {
        // Progress is raised to a target, not by a fixed step: after 7 passes the target is 23.38,
        // so a stored 20.04 gains 3.34, while a stored value above the target stays.
        const double target = v.comp_levels_per_ses * step;
        if (in_progress(id) && target > progress_of(id)) meta::ach_complete(id, target - progress_of(id));
    }
    if (in_progress("show_unlock_store")) meta::ach_complete("show_unlock_store", 101);

    const int total = star_total();
    const double record = gameProgress.num("starRecord");
    // Only a win that raises the star total extends the runs; a replay that adds no star breaks
    // the timed one.
    if (total > record) {
        const int d = total - int(record);
        advance_collect("Collect_20stars", 20, total, d);
        advance_collect("Collect_40stars", 40, total, d);
        advance_collect("Collect_60stars", 60, total, d);
        advance_collect("Collect_100stars", 100, total, d);

        const int row = int(gameProgress.num("no_lose_level")) + 1;
        gameProgress.set("no_lose_level", row);
        for (int k = 3; k <= 6; ++k) {
            const std::string id = "Oneattempt_" + std::to_string(k) + "lvls";
            if (in_progress(id) && row == k) meta::ach_complete(id, 100);
        }

        v.ark_in_a_row += 1;
        const double minutes = (shell::current_datetime() - v.start_ark_time) * 24 * 60;
        // The counter restarts at -1, so 14 means the fifteenth win in a row. The time difference
        // is in days, hence the 24 * 60 above.
        if (minutes < 15 && v.ark_in_a_row >= 14 && in_progress("Pass15_7min")) meta::ach_complete("Pass15_7min", 100);
        if (minutes < 20 && v.ark_in_a_row >= 19 && in_progress("Pass20_10min")) meta::ach_complete("Pass20_10min", 100);
        if (minutes < 30 && v.ark_in_a_row >= 29 && in_progress("Pass30_15min")) meta::ach_complete("Pass30_15min", 100);

        if (place == 9 && w.reward && stage < v.stage_count) v.arcade_complite = stage;
        gameProgress.set("starRecord", total);
    } else {
        v.ark_in_a_row = -1;
    }

    // Stands outside the record test, so replaying a ninth level can still open the next stage
    // once the other mode's condition has been met.
    if (place == 9 && stage < v.stage_count) {
        const int k = stage + 1;
        const std::string id = "openStage" + std::to_string(k);
        if (in_progress(id) && other_mode_met(k)) meta::ach_complete(id, 100);
    }
    w.banner_stage = v.arcade_complite > 0 ? stage : 0;
    return w;
}

void record_loss() {
    G().ark_in_a_row = -1;
    gameProgress.set("no_lose_level", 0);
}

int first_unpassed_level() {
    for (int n = 1; n <= kLastLevel; ++n)
        if (level_stars(n) <= 0) return n;
    return 0;
}

}  // namespace arcade
