#pragma once
// Analytics events and the debug log.
//
// send_event(name, a1, ..., a5): the first argument names the event, the
// others nest one key per level with the last as the innermost value:
//   send_event("main_menu")                    -> main_menu, no parameters
//   send_event("main_menu", "enter")           -> {"enter":""}
//   send_event("classic", "progress", "tower", 12) -> {"progress":{"tower":"12"}}
// Every argument is turned into text (whole numbers without a fraction);
// more than six arguments send nothing.
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace shell {

// 7 -> "7", 2.5 -> "2.5", -0.0 -> "0".
std::string number_text(double v);

// One argument of send_event as text.
struct EventArg {
    std::string text;
    EventArg(const std::string& s) : text(s) {}   // NOLINT: implicit on purpose
    EventArg(const char* s) : text(s ? s : "") {}  // NOLINT
    template <class T>
        requires std::is_arithmetic_v<T>
    EventArg(T v) : text(number_text(static_cast<double>(v))) {}   // NOLINT
};

// The parameters of an event made of these texts (name first): null for the
// name alone, otherwise the nested object.
nlohmann::json event_params(const std::vector<std::string>& args);

// Sends through the running game's analytics service; without one the event
// is dropped (logged once).
void send_event_texts(const std::vector<std::string>& args);

template <class... A>
void send_event(const A&... args) {
    static_assert(sizeof...(A) >= 1, "an event needs a name");
    send_event_texts({EventArg(args).text...});
}

// One line to the debug log.
void sd(const std::string& text);

}  // namespace shell
