/*
 * Nests event arguments that are already text into a JSON object and passes it to the running
 * game's analytics service. Numbers become text through number_text first, and sd writes straight
 * to the log.
 */
#include "shell/analytics.h"

#include <charconv>
#include <cmath>
#include <cstdint>

#include "engine/game.h"
#include "engine/log.h"

namespace shell {

std::string number_text(double v) {
    if (v == 0) return "0";
    // The bound stays under 2^63, about 9.22e18, so the cast cannot overflow; larger values,
    // infinities and NaN go on to to_chars.
    if (v == std::floor(v) && std::fabs(v) < 9.2e18) return std::to_string(static_cast<std::int64_t>(v));
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);   // the shortest text that reads back as v
    return std::string(buf, res.ptr);
}

nlohmann::json event_params(const std::vector<std::string>& args) {
    if (args.size() <= 1) return nullptr;
    if (args.size() == 2) return {{args[1], ""}};
    // From the inside out: the last argument is the innermost value.
    nlohmann::json value = args.back();
    // For classic, progress, tower, 12 this wraps 12 under tower, then that under progress, and
    // stops before index 0, the event name.
    for (std::size_t i = args.size() - 2; i >= 1; --i) {
        nlohmann::json level = nlohmann::json::object();
        level[args[i]] = std::move(value);
        value = std::move(level);
    }
    return value;
}

void send_event_texts(const std::vector<std::string>& args) {
    if (args.empty() || args.size() > 6) return;
    engine::Game* g = engine::Game::current();
    if (!g || !g->services().analytics) {
        static bool told = false;
        if (!told) engine::log_line("analytics: no analytics service; events are dropped");
        told = true;
        return;
    }
    g->services().analytics->event(args[0], event_params(args));
}

void sd(const std::string& text) { engine::log_line(text); }

}  // namespace shell
