// One stage's proof that its levels are winnable: every level of the stage
// that has a layout replays its stored sequence (tests/data/arcade_solutions.json)
// in-process and must win with the stored stars. A sequence that no longer
// wins is searched again within the solver's bound; the check fails naming
// the level when nothing wins, and prints any new sequence to store.
//
//   arcade_stage_check STAGE
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "level_solver/search.h"
#include "shell/builtin_tables.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: arcade_stage_check STAGE\n";
        return 2;
    }
    const int stage = std::stoi(argv[1]);
    engine::log_quiet() = true;
    shell::load_level_and_decoration_tables();
    const std::string file = std::string(COINSHELF_SOURCE_DIR) + "/tests/data/arcade_solutions.json";
    const nlohmann::json stored = nlohmann::json::parse(std::ifstream(file), nullptr, false);
    if (!stored.is_object()) {
        std::cerr << "no solutions in " << file << "\n";
        return 1;
    }
    arcade_play::LevelPlayer player;
    int failed = 0, checked = 0;
    for (int n = (stage - 1) * 9 + 1; n <= stage * 9; ++n) {
        if (!shell::level_data.contains(std::to_string(n))) continue;
        ++checked;
        const nlohmann::json entry = stored.value(std::to_string(n), nlohmann::json::object());
        std::vector<arcade_play::Turn> turns;
        for (const auto& t : entry.value("turns", nlohmann::json::array())) turns.push_back(arcade_play::Turn::from_json(t));
        const int want = entry.value("stars", 0);
        if (!turns.empty()) {
            const arcade_play::Result r = player.play(n, turns);
            if (r.win && r.stars == want) {
                std::cout << "level " << n << ": wins with " << r.stars << " stars in " << turns.size() << " turns\n";
                continue;
            }
            std::cout << "level " << n << ": the stored sequence no longer wins with " << want
                      << " stars (win " << r.win << ", stars " << r.stars << "); searching again\n";
        } else {
            std::cout << "level " << n << ": no stored sequence; searching\n";
        }
        arcade_play::SearchLimits limits;
        limits.max_candidates = 1500;
        const arcade_play::SearchResult s = arcade_play::search_level(player, n, limits);
        if (s.won) {
            std::cout << "level " << n << ": found a new sequence with " << s.stars << " stars; store it:\n  \""
                      << n << "\": " << nlohmann::json({{"stars", s.stars}, {"turns", arcade_play::to_json(s)["turns"]}}).dump()
                      << "\n";
            continue;
        }
        std::cout << "level " << n << ": NOT WINNABLE within " << limits.max_candidates << " candidates\n";
        ++failed;
    }
    std::cout << "stage " << stage << ": " << checked << " level(s) checked, " << failed << " failed\n";
    return failed ? 1 : 0;
}
