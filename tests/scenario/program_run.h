#pragma once
// The real program run headless from a test: a data folder and a script in a
// test's own folder, the state dump at the end and the dumps the script asked
// for. The catalogue host points at a closed port on this machine, so no
// traffic leaves it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace program_test {

struct Run {
    nlohmann::json last;                       // the dump at the end (null when it could not be read)
    std::map<std::string, nlohmann::json> at;  // the dumps the script asked for, by name
    int exit_code = 0;
};

// The command line of a run with its data in dir/data: in `room` (empty:
// the game's own first room), with progress keys set (KEY=VALUE), a script of
// "FRAME command" lines ("... dump NAME" is written to dir/NAME.json and read
// back as at[NAME]) and further flags. Writes the script; `dumps` gets the
// names the script dumps.
inline std::string program_command(const std::filesystem::path& dir, const std::string& room,
                                   const std::vector<std::string>& sets, const std::vector<std::string>& script,
                                   int frames, const std::string& size, const std::string& extra,
                                   std::vector<std::string>& dumps) {
    {
        std::ofstream s(dir / "script.txt");
        for (const std::string& line : script) {
            const auto dump = line.find(" dump ");
            if (dump == std::string::npos) {
                s << line << "\n";
                continue;
            }
            dumps.push_back(line.substr(dump + 6));
            s << line.substr(0, dump) << " dump " << (dir / (dumps.back() + ".json")).string() << "\n";
        }
    }
    std::filesystem::remove(dir / "last.json");
    std::string cmd = std::string(COINSHELF_BIN) + " --headless --quiet --size " + size + " --frames " +
                      std::to_string(frames) + " --data-dir " + (dir / "data").string() +
                      " --setting catalogue_host=127.0.0.1:9 --setting battle_server_host=127.0.0.1 --setting battle_server_port=9 --input " + (dir / "script.txt").string() +
                      " --dump-state " + (dir / "last.json").string() + " " + extra;
    if (!room.empty()) cmd += " --room " + room;
    for (const std::string& kv : sets) cmd += " --set " + kv;
    return cmd;
}

// The dumps of a finished run (null where one could not be read).
inline Run read_run(const std::filesystem::path& dir, const std::vector<std::string>& dumps) {
    Run r;
    r.last = nlohmann::json::parse(std::ifstream(dir / "last.json"), nullptr, false);
    for (const std::string& name : dumps)
        r.at[name] = nlohmann::json::parse(std::ifstream(dir / (name + ".json")), nullptr, false);
    return r;
}

// Runs the program as program_command() gives it, to its end. A non-zero
// exit fails the test.
inline Run run_program(const std::filesystem::path& dir, const std::string& room,
                       const std::vector<std::string>& sets, const std::vector<std::string>& script, int frames,
                       const std::string& size = "360x640", const std::string& extra = "") {
    std::vector<std::string> dumps;
    const std::string cmd = program_command(dir, room, sets, script, frames, size, extra, dumps);
    const int code = std::system(cmd.c_str());
    EXPECT_EQ(code, 0) << cmd;
    Run r = read_run(dir, dumps);
    r.exit_code = code;
    return r;
}

// The first instance of a type in a dump, or nullptr.
inline const nlohmann::json* instance(const nlohmann::json& dump, const std::string& type) {
    for (const nlohmann::json& i : dump["instances"])
        if (i["type"] == type) return &i;
    return nullptr;
}

}  // namespace program_test
