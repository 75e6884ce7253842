// level_solver: searches a winning sequence of turns for arcade levels,
// in-process (real rooms and physics, no renderer), one process per level.
//
//   level_solver [--levels A-B | --level N]... [--jobs N] [--max-candidates N] [--update]
//
// Prints per level its sequence, stars, first-shot hit rate and input script;
// --update stores the sequences in tests/data/arcade_solutions.json.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "level_solver/report.h"
#include "level_solver/search.h"
#include "shell/builtin_tables.h"
#include "engine/storage.h"

namespace {

using nlohmann::json;

// Returns the exit code for wrong arguments, so that main can return the call itself.
int usage() {
    std::cerr << "usage: level_solver [--level N | --levels A-B]... [--jobs N] [--max-candidates N] [--update]\n"
                 "       level_solver --probe LEVEL,PULL,SIDE\n";
    return 2;
}

std::filesystem::path solutions_file() {
    return std::filesystem::path(COINSHELF_SOURCE_DIR) / "tests" / "data" / "arcade_solutions.json";
}

// The whole work of one child process: search, then judge with the same player. Without a win the
// judge gets an empty list of turns, and no script is added to the answer.
json solve_one(int level, const arcade_play::SearchLimits& limits) {
    arcade_play::LevelPlayer player;
    const arcade_play::SearchResult r = arcade_play::search_level(player, level, limits);
    json j = arcade_play::to_json(r);
    j["level"] = level;
    j["report"] = arcade_play::judge_level(player, level, r.won ? r.turns : std::vector<arcade_play::Turn>{}, r.last, r.grid)
                      .to_json();
    if (r.won) j["script_1152x2048"] = arcade_play::script_for(r.last, 1);
    return j;
}

}  // namespace

int main(int argc, char** argv) {
    // A set, so levels named twice are solved once and are started in ascending order.
    std::set<int> levels;
    int jobs = 1;
    bool update = false;
    arcade_play::SearchLimits limits;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the following argument and moves i past it. At the end of the line it gives an
        // empty string, which for --levels has no dash and so leads to the usage text.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--level") levels.insert(std::stoi(next()));
        else if (a == "--levels") {
            const std::string v = next();
            const auto dash = v.find('-');
            if (dash == std::string::npos) return usage();
            // Both ends belong to the range: 3-5 adds 3, 4 and 5.
            for (int n = std::stoi(v.substr(0, dash)); n <= std::stoi(v.substr(dash + 1)); ++n) levels.insert(n);
        } else if (a == "--jobs") jobs = std::max(1, std::stoi(next()));
        else if (a == "--max-candidates") limits.max_candidates = std::stoi(next());
        else if (a == "--update") update = true;
        else if (a == "--probe") {
            // --probe LEVEL,PULL,SIDE: one shot's flight, a point every 10 frames.
            const std::string v = next();
            int level = 0, pull = 0, side = 0;
            if (std::sscanf(v.c_str(), "%d,%d,%d", &level, &pull, &side) != 3) return usage();
            // Must be set before play(), because a run reads the variable when it begins and
            // records a path only if it is there.
            setenv("LEVEL_SOLVER_PATH", "1", 1);
            engine::log_quiet() = true;
            arcade_play::LevelPlayer player;
            arcade_play::Turn t;
            t.pull = pull, t.side = side;
            const arcade_play::Result r = player.play(level, {t});
            for (std::size_t i = 0; i < r.path.size(); i += 10)
                std::cout << int(r.path[i].first) << " " << int(r.path[i].second) << "\n";
            return 0;
        }
        else return usage();
    }
    engine::log_quiet() = true;
    // With no level asked for, each key of the level table is taken.
    if (levels.empty()) {
        shell::load_level_and_decoration_tables();
        for (auto& [key, layout] : shell::level_data.items()) levels.insert(std::stoi(key));
    }

    // One child process per level, at most `jobs` at a time; each writes its answer to a file.
    const std::filesystem::path tmp = std::filesystem::temp_directory_path() / ("level_solver_" + std::to_string(getpid()));
    std::filesystem::create_directories(tmp);
    // Maps a child's process id to its level, the only way to tell whose answer is ready when
    // wait() returns.
    std::map<pid_t, int> running;
    std::map<int, json> answers;
    // Waits for one child, whichever ends first. Its exit status is not used: what counts is
    // whether its file parses, so a child that crashed before writing shows up as "no answer" and
    // the other levels go on.
    auto reap = [&] {
        int status = 0;
        const pid_t pid = wait(&status);
        if (pid <= 0) return;
        const int level = running[pid];
        running.erase(pid);
        std::ifstream in(tmp / (std::to_string(level) + ".json"));
        // The false turns exceptions off; a missing or broken file gives a discarded value, which
        // the next line replaces.
        json j = json::parse(in, nullptr, false);
        answers[level] = j.is_discarded() ? json{{"level", level}, {"won", false}, {"error", "no answer"}} : j;
    };
    for (int level : levels) {
        while (int(running.size()) >= jobs) reap();
        // The child inherits the limits and the folder name, writes its file and leaves. Only the
        // parent goes on to the line that records the process.
        const pid_t pid = fork();
        if (pid == 0) {
            const json j = solve_one(level, limits);
            // The stream is a temporary, so the file is closed and complete at the end of this
            // statement, before _exit.
            std::ofstream(tmp / (std::to_string(level) + ".json")) << j.dump();
            std::fflush(nullptr);
            // Leaves without the destructors and exit handlers of the state copied from the
            // parent, and without going on with the parent's loop.
            _exit(0);
        }
        running[pid] = level;
    }
    while (!running.empty()) reap();
    std::filesystem::remove_all(tmp);

    int failed = 0;
    std::vector<arcade_play::LevelReport> rows;
    for (auto& [level, j] : answers) {
        const json rep = j.value("report", json::object());
        arcade_play::LevelReport row = arcade_play::LevelReport::from_json(rep);
        // Set after reading the report, since an answer without one yields a row that does not
        // know its level.
        row.level = level;
        // A report lacking a verdict shows the error text in its place, so a failed level still
        // has its row in the table.
        if (!rep.contains("verdict")) row.verdict = j.value("error", "no answer");
        rows.push_back(row);
        std::cout << "level " << level << ": " << (j.value("won", false) ? "won" : "NOT WON") << ", stars "
                  << j.value("stars", 0) << ", first-shot hit rate " << j.value("first_shot_hit_rate", 0.0)
                  << ", candidates " << j.value("candidates", 0) << "\n  turns " << j.value("turns", json::array()).dump()
                  << "\n";
        if (j.contains("script_1152x2048"))
            for (const auto& line : j["script_1152x2048"]) std::cout << "    " << line.get<std::string>() << "\n";
        if (!j.value("won", false)) ++failed;
    }
    std::cout << "\n" << arcade_play::report_table(rows);
    const std::filesystem::path report = std::filesystem::path(COINSHELF_BINARY_DIR) / "arcade_report" / "level_solver";
    arcade_play::write_report(report, rows);
    std::cout << "report in " << report.string() << ".txt\n";
    if (update) {
        // The stored file is read first and only the levels won now are replaced, so a run over a
        // few levels keeps the other solutions. If it is missing or not an object, a new one is
        // begun.
        json doc = json::parse(std::ifstream(solutions_file()), nullptr, false);
        if (!doc.is_object()) doc = json::object();
        for (auto& [level, j] : answers)
            if (j.value("won", false))
                doc[std::to_string(level)] = {{"stars", j["stars"]}, {"turns", j["turns"]},
                                              {"first_shot_hit_rate", j["first_shot_hit_rate"]}};
        std::ofstream(solutions_file()) << doc.dump(1) << "\n";
        std::cout << "stored in " << solutions_file().string() << "\n";
    }
    // 0 when each level was won, 1 when at least one was not; wrong arguments gave 2 earlier.
    return failed ? 1 : 0;
}
