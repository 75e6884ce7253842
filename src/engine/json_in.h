#pragma once
// JSON from outside the program (saves, cloud copies, server replies): parsed
// with a bound on nesting, since printing, copying or comparing a value walks
// it recursively, and a crafted text of thousands of nested lists would
// overflow the stack. No real file of the game nests more than a few levels.
#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

inline constexpr int kMaxJsonDepth = 64;

// The value, or a discarded one (is_discarded()) when the text is not JSON or
// nests deeper than max_depth; `why` then says which. Never throws.
nlohmann::json parse_outside_json(std::string_view text, std::string* why = nullptr, int max_depth = kMaxJsonDepth);

// How deeply the text nests lists and objects (strings skipped), counting no
// further than limit + 1.
int json_nesting(std::string_view text, int limit = kMaxJsonDepth);

// For log lines: the value's text, or the text itself, cut to max_chars.
std::string json_excerpt(const nlohmann::json& value, std::size_t max_chars = 120);
std::string text_excerpt(std::string_view text, std::size_t max_chars = 120);

}  // namespace engine
