#pragma once
// A game made of a test's own small rooms, run as the real headless program in
// a child process of its own (a game's art lives with its renderer, and one run
// a process is what the program is made for): its screenshot and state dump
// are read back afterwards. Several children may run at once.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app.h"

namespace look_test {

struct Child {
    pid_t pid = -1;
    std::string dump;   // where the child writes its state at the end
};

// Starts run_app(setup) with "coinshelf --headless --quiet" and `args`, the
// dump going to `dump`.
inline Child start_child(const platform::AppSetup& setup, std::vector<std::string> args, const std::string& dump) {
    Child c;
    c.dump = dump;
    c.pid = fork();
    if (c.pid != 0) return c;
    args.insert(args.begin(), {"coinshelf", "--headless", "--quiet", "--dump-state", dump});
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    _exit(platform::run_app(int(argv.size()), argv.data(), setup));
}

// Waits for the child; its dump, or null when it failed (the test fails too).
inline nlohmann::json finish_child(const Child& c, const std::string& what) {
    int status = -1;
    EXPECT_EQ(waitpid(c.pid, &status, 0), c.pid) << what;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << what;
    return nlohmann::json::parse(std::ifstream(c.dump), nullptr, false);
}

// The dumped instances of one type in a state dump, in their order.
inline std::vector<nlohmann::json> of_type(const nlohmann::json& state, const std::string& type) {
    std::vector<nlohmann::json> out;
    if (state.is_object())
        for (const auto& i : state["instances"])
            if (i["type"] == type) out.push_back(i);
    return out;
}

}  // namespace look_test
