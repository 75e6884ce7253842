/*
 * Screens JSON text for nesting before parsing it, and shortens values for log lines.
 * parse_outside_json() runs json_nesting() over the raw text first, so a value that nests too deep
 * is never built.
 */
#include "engine/json_in.h"

namespace engine {

int json_nesting(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool in_string = false, escaped = false;
    for (char c : text) {
        if (in_string) {
            // An escaped quote does not end the string, and brackets inside strings are not
            // counted.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
            continue;
        }
        switch (c) {
            case '"': in_string = true; break;
            case '[':
            case '{':
                if (++depth > deepest) deepest = depth;
                if (deepest > limit) return deepest;
                break;
            case ']':
            case '}':
                // A stray closing bracket does not push the count below zero, where it would hide
                // later nesting.
                if (depth > 0) --depth;
                break;
            default: break;
        }
    }
    return deepest;
}

nlohmann::json parse_outside_json(std::string_view text, std::string* why, int max_depth) {
    if (json_nesting(text, max_depth) > max_depth) {
        if (why) *why = "nests deeper than " + std::to_string(max_depth) + " levels";
        return nlohmann::json(nlohmann::json::value_t::discarded);
    }
    nlohmann::json value = nlohmann::json::parse(text, nullptr, false);
    if (value.is_discarded() && why) *why = "is not JSON";
    return value;
}

// max_chars counts bytes, and the size note comes on top of it.
std::string text_excerpt(std::string_view text, std::size_t max_chars) {
    if (text.size() <= max_chars) return std::string(text);
    // Cut on a character boundary so the line stays valid UTF-8.
    std::size_t cut = max_chars;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return std::string(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

std::string json_excerpt(const nlohmann::json& value, std::size_t max_chars) {
    if (value.is_string()) return text_excerpt(value.get_ref<const std::string&>(), max_chars);
    // Invalid UTF-8 is replaced, since dump() would otherwise throw on it.
    return text_excerpt(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace), max_chars);
}

}  // namespace engine
