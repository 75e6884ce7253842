/*
 * Reads the JSON files behind the animation data, giving nullopt and a log line on failure, and
 * works out the number a thing goes by.
 */
#include "engine/anim_assets.h"

#include <cstdlib>

#include "engine/log.h"
#include "engine/storage.h"

namespace engine::detail {

std::optional<nlohmann::json> load_json_file(const std::filesystem::path& file, const std::string& what) {
    std::optional<std::string> text = read_file(file);
    if (!text) {
        log_line(what + ": cannot read " + file.string());
        return std::nullopt;
    }
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded()) {
        log_line(what + ": " + file.string() + " is not valid JSON");
        return std::nullopt;
    }
    return j;
}

int asset_number(const std::string& name, const nlohmann::json& j) {
    if (j.is_object()) {
        auto it = j.find("id");
        // An id that is not an integer falls through to the name.
        if (it != j.end() && it->is_number_integer()) return it->get<int>();
    }
    // Nine digits at most keep atoi within int; "007" gives 7, while "walk2" gives -1.
    if (name.empty() || name.size() > 9) return -1;
    for (char c : name)
        if (c < '0' || c > '9') return -1;
    return std::atoi(name.c_str());
}

}  // namespace engine::detail
