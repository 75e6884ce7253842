/*
 * Turns an in-memory table into the text of its data file and writes it there. save_table_file
 * reads the file as it stands and hands it to table_text, which takes only the key order from it;
 * the values come from the table. The rebuilt document is then printed in the layout that belongs
 * to the file name. stored_number and stored_value stand apart from this path: they round values
 * before these enter a table.
 */
#include "editors/table_files.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/log.h"
#include "engine/storage.h"
#include "shell/builtin_tables.h"

namespace editors {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

enum class Layout { indent1, indent2, entry_per_line };

Layout layout_of(const std::string& name) {
    if (name == shell::kDecorationTableFile) return Layout::indent2;
    if (name == shell::kWellChunkTableFile) return Layout::entry_per_line;
    return Layout::indent1;
}

// The field order of records new to a file (old records keep their own).
const std::vector<std::string>& preferred_keys(const std::string& name) {
    static const std::vector<std::string> level = {"_x", "_y", "_dep", "_phyrot", "_goal", "_exist"};
    static const std::vector<std::string> decoration = {"_x",      "_y",      "_dep",  "_phyrot",
                                                        "_xscale", "_yscale", "_exist"};
    static const std::vector<std::string> pick_up = {"obj", "x", "y", "depth", "rot", "hand_dir"};
    static const std::vector<std::string> chunk = {"x", "y", "depth", "rot", "obj", "hand_dir"};
    if (name == shell::kLevelTableFile) return level;
    if (name == shell::kDecorationTableFile) return decoration;
    if (name == shell::kWellChunkTableFile) return chunk;
    return pick_up;
}

// At most nine digits, so the std::stol in ordered cannot overflow even where long has 32 bits.
bool numeric_key(const std::string& k) {
    return !k.empty() && k.size() < 10 && std::all_of(k.begin(), k.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Walks the new value and the old one side by side; old is null from the point where the old file
// has no counterpart, and the preferred order takes over from there.
ordered_json ordered(const json& v, const ordered_json* old, const std::vector<std::string>& preferred) {
    if (v.is_object()) {
        std::vector<std::string> numeric, named;
        for (const auto& [k, _] : v.items()) (numeric_key(k) ? numeric : named).push_back(k);
        // By value, not as text: "2" comes before "10".
        std::sort(numeric.begin(), numeric.end(), [](const std::string& a, const std::string& b) {
            return std::stol(a) < std::stol(b);
        });
        // Named keys: the old record's order, then the preferred order, then alphabetical.
        auto rank = [&](const std::string& k) -> std::size_t {
            if (old && old->is_object()) {
                std::size_t i = 0;
                for (const auto& [ok, _] : old->items()) {
                    if (ok == k) return i;
                    ++i;
                }
            }
            auto p = std::find(preferred.begin(), preferred.end(), k);
            // A key new to the record ranks behind the old ones, which stay below 1000 for objects
            // of up to 1000 keys. In a level record a new _goal gets 1004 and an unlisted key
            // 1006, so unlisted ones tie and go by name.
            return 1000 + std::size_t(p - preferred.begin());
        };
        std::stable_sort(named.begin(), named.end(), [&](const std::string& a, const std::string& b) {
            const std::size_t ra = rank(a), rb = rank(b);
            return ra != rb ? ra < rb : a < b;
        });
        ordered_json out = ordered_json::object();
        for (const auto* keys : {&numeric, &named})
            for (const std::string& k : *keys) {
                const ordered_json* o = old && old->is_object() && old->contains(k) ? &(*old)[k] : nullptr;
                out[k] = ordered(v[k], o, preferred);
            }
        return out;
    }
    if (v.is_array()) {
        ordered_json out = ordered_json::array();
        for (std::size_t i = 0; i < v.size(); ++i) {
            // Entries pair up by index, so after an insertion a record takes its key order from
            // whichever one held that place; its values are unaffected.
            const ordered_json* o = old && old->is_array() && i < old->size() ? &(*old)[i] : nullptr;
            out.push_back(ordered(v[i], o, preferred));
        }
        return out;
    }
    return ordered_json::parse(v.dump());   // numbers keep their form: 460 stays 460, 460.0 stays 460.0
}

// One line with a space after every comma and colon.
std::string spaced(const ordered_json& v) {
    if (v.is_object()) {
        std::string s = "{";
        bool first = true;
        for (const auto& [k, x] : v.items()) {
            if (!first) s += ", ";
            first = false;
            s += ordered_json(k).dump() + ": " + spaced(x);
        }
        return s + "}";
    }
    if (v.is_array()) {
        std::string s = "[";
        for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + spaced(v[i]);
        return s + "]";
    }
    return v.dump();
}

}  // namespace

// 12.34567 becomes 12.346; -0.0004 rounds to -0, which equals 0 and leaves as plain 0.
double stored_number(double v) {
    const double r = std::round(v * 1000) / 1000;
    return r == 0 ? 0 : r;   // never "-0"
}

json stored_value(double v) {
    const double r = stored_number(v);
    // Below 1e15 the cast to a 64-bit integer is exact; larger values, infinity and NaN stay
    // doubles.
    if (r == std::floor(r) && std::abs(r) < 1e15) return json(std::int64_t(r));
    return json(r);
}

std::string table_text(const std::string& name, const json& table, const std::string& old_text) {
    // Exceptions are off: empty or malformed old text gives a discarded value, and the save goes
    // on with the preferred key order.
    const ordered_json old = ordered_json::parse(old_text, nullptr, false);
    const ordered_json* old_ptr = old.is_discarded() ? nullptr : &old;
    const ordered_json doc = ordered(table, old_ptr, preferred_keys(name));
    switch (layout_of(name)) {
        case Layout::indent2: return doc.dump(2) + "\n";
        case Layout::entry_per_line: {
            if (!doc.is_array() || doc.empty()) return spaced(doc) + "\n";
            std::string s = "[\n";
            for (std::size_t i = 0; i < doc.size(); ++i) s += spaced(doc[i]) + (i + 1 < doc.size() ? ",\n" : "\n");
            return s + "]\n";
        }
        case Layout::indent1: break;
    }
    // No newline at the end here, unlike the other two layouts.
    return doc.dump(1);
}

bool save_table_file(const std::string& name, const json& table, std::string& error) {
    const auto path = engine::builtin_data_path(name);
    const auto old = engine::read_file(path);
    // The old text has to be read before the write replaces it; a file that cannot be read counts
    // as empty.
    const std::string text = table_text(name, table, old ? *old : "");
    if (!engine::write_file_atomic(path, text)) {
        error = "could not write " + path.string() + "; the old file is kept";
        engine::log_line("editor: " + error);
        return false;
    }
    engine::log_line("editor: saved " + path.string());
    return true;
}

}  // namespace editors
