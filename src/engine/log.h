#pragma once
// One line to the game's log (stderr, and the optional sink a test or the
// runner installs). Header-only so every layer, physics included, can log
// without a link dependency on the engine.
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

inline std::function<void(std::string_view)>& log_sink() {
    static std::function<void(std::string_view)> sink;
    return sink;
}

inline bool& log_quiet() {
    static bool quiet = false;
    return quiet;
}

inline void log_line(std::string_view line) {
    if (!log_quiet()) std::fprintf(stderr, "%.*s\n", int(line.size()), line.data());
    if (auto& s = log_sink()) s(line);
}

}  // namespace engine
