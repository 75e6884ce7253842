/*
 * Turns the outcome of one level's search into a judged row, and a list of rows into a text table
 * and a JSON file. judge_level copies figures from the winning replay and the coarse-grid survey,
 * gathers faults in a list and joins them into the verdict. write_report passes the same rows
 * through to_json for one file and report_table for the other, and from_json rebuilds a row from
 * the JSON form.
 */
#include "level_solver/report.h"

#include <cstdio>
#include <fstream>

#include "arcade/level_room.h"
#include "shell/builtin_tables.h"

namespace arcade_play {

nlohmann::json LevelReport::to_json() const {
    return {{"level", level},
            {"won", won},
            {"stars", stars},
            {"turns", turns},
            {"frames", frames},
            {"first_shot_hit_rate", first_shot_hit_rate},
            {"pick_ups_touched", pick_ups_touched},
            {"pick_ups", pick_ups},
            {"unfinished_shots", unfinished_shots},
            {"verdict", verdict}};
}

LevelReport LevelReport::from_json(const nlohmann::json& j) {
    LevelReport r;
    r.level = j.value("level", 0);
    r.won = j.value("won", false);
    r.stars = j.value("stars", 0);
    r.turns = j.value("turns", 0);
    r.frames = j.value("frames", 0);
    r.first_shot_hit_rate = j.value("first_shot_hit_rate", 0.0);
    for (int i : j.value("pick_ups_touched", nlohmann::json::array())) r.pick_ups_touched.insert(i);
    r.pick_ups = j.value("pick_ups", 0);
    r.unfinished_shots = j.value("unfinished_shots", 0);
    r.verdict = j.value("verdict", "");
    return r;
}

namespace {

// Loads the tables only while the struct is still empty or not an array, so later rows reuse them.
// A null record list counts as zero pick-ups.
int pick_up_count(int level) {
    if (!shell::arcade_pick_ups_struct.is_array() || shell::arcade_pick_ups_struct.empty())
        shell::load_well_and_pick_up_tables();
    const nlohmann::json* recs = arcade::pick_up_records(level);
    return recs ? int(recs->size()) : 0;
}

std::string shot_text(const Turn& t) {
    return "pull " + std::to_string(t.pull) + " side " + std::to_string(t.side) + " tilt " + std::to_string(t.tilt);
}

}  // namespace

LevelReport judge_level(LevelPlayer& player, int level, const std::vector<Turn>& turns, const Result& win,
                        const GridSurvey& grid) {
    LevelReport row;
    row.level = level;
    // A win flag with no turns behind it does not count, since an empty sequence means none was
    // found.
    row.won = win.win && !turns.empty();
    row.stars = win.stars;
    row.turns = int(turns.size());
    row.frames = win.frames;
    row.first_shot_hit_rate = grid.hit_rate();
    row.pick_ups_touched = grid.pick_ups_touched;
    row.pick_ups = pick_up_count(level);
    row.unfinished_shots = grid.unfinished;
    std::vector<std::string> faults;
    if (!row.won) faults.push_back("no win");
    else if (row.stars != 3) faults.push_back("best win " + std::to_string(row.stars) + " stars, not 3");
    if (grid.unfinished > 0)
        faults.push_back(std::to_string(grid.unfinished) + " shot(s) never end, e.g. " + shot_text(grid.unfinished_turns.front()));
    // Record numbers run from 0, so with 3 pick-ups and {0, 2} touched, only number 1 is reported.
    for (int i = 0; i < row.pick_ups; ++i)
        if (!grid.pick_ups_touched.count(i)) faults.push_back("pick-up " + std::to_string(i) + " touched by no coarse-grid flight");
    // Lesser results already have a fault, so the extra replay is spent only on a 3-star win.
    if (row.won && row.stars == 3) {
        const Result bare = player.play_without_pick_ups(level, turns);
        if (!bare.win || bare.stars != 3) faults.push_back("the win needs a pick-up (without them: " +
                                                           (bare.win ? std::to_string(bare.stars) + " stars" : std::string("no win")) + ")");
    }
    // Joins the faults in the order found, as in "no win; pick-up 1 touched by no coarse-grid
    // flight"; an empty result becomes "ok" below.
    for (const std::string& f : faults) row.verdict += (row.verdict.empty() ? "" : "; ") + f;
    if (row.verdict.empty()) row.verdict = "ok";
    return row;
}

std::string report_table(const std::vector<LevelReport>& rows) {
    std::string out = "level  stars  turns  frames  hit rate  pick-ups touched  unfinished  verdict\n";
    char line[256];
    for (const LevelReport& r : rows) {
        // A row without a win prints 0 stars, whatever its stars field holds.
        std::snprintf(line, sizeof line, "%5d  %5d  %5d  %6d  %8.3f  %9zu of %-4d  %10d  %s\n", r.level, r.won ? r.stars : 0,
                      r.turns, r.frames, r.first_shot_hit_rate, r.pick_ups_touched.size(), r.pick_ups,
                      r.unfinished_shots, r.verdict.c_str());
        out += line;
    }
    return out;
}

void write_report(const std::filesystem::path& file_stem, const std::vector<LevelReport>& rows) {
    std::error_code ec;
    // The error code overload keeps a failure here, such as a bare file name's empty parent, from
    // throwing.
    std::filesystem::create_directories(file_stem.parent_path(), ec);
    nlohmann::json j = nlohmann::json::array();
    for (const LevelReport& r : rows) j.push_back(r.to_json());
    // The suffix is appended, not swapped in, so a stem like "run.2" gives "run.2.json".
    std::ofstream(file_stem.string() + ".json") << j.dump(1) << "\n";
    std::ofstream(file_stem.string() + ".txt") << report_table(rows);
}

}  // namespace arcade_play
