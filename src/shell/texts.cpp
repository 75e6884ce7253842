/*
 * Builds one flat text table from JSON files and answers look-ups in it. load_text_table stores
 * each text under its key plus a language suffix, and txt adds the suffix in G().loc to find it
 * again. Both scr_local_init and set_language_from_region therefore have to run before txt can
 * give a text in the run's language.
 */
#include "shell/texts.h"

#include <set>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/storage.h"
#include "shell/globals.h"

namespace shell {

bool load_text_table(const std::filesystem::path& file, bool add) {
    auto& table = G().local;
    // When joining, a file that fails leaves the earlier texts in place.
    if (!add) table.clear();

    auto bytes = engine::read_file(file);
    if (!bytes) {
        engine::log_line("texts: cannot read " + file.string() + "; every text shows its key");
        return false;
    }
    auto doc = nlohmann::json::parse(*bytes, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::log_line("texts: " + file.string() + " is not a JSON object of texts; every text shows its key");
        return false;
    }

    for (const auto& [key, entry] : doc.items()) {
        // contains is tested before [], because [] on a const object must not be given a missing
        // key.
        const bool whole = entry.is_object() && entry.contains("en") && entry.contains("ru") &&
                           entry["en"].is_string() && entry["ru"].is_string();
        if (!whole) {
            engine::log_line("texts: \"" + key + "\" needs an English and a Russian text; left out");
            continue;
        }
        // "w_new" becomes "w_new_en" and "w_new_ru"; a key that is already there is overwritten.
        table[key + "_en"] = entry["en"].get<std::string>();
        table[key + "_ru"] = entry["ru"].get<std::string>();
    }
    return true;
}

void scr_local_init() {
    load_text_table(engine::builtin_data_path("texts.json"));
    // The words that stand on pictures (banners, badges, plates) are drawn
    // over the art, so they live beside the table in a file of their own.
    load_text_table(engine::builtin_data_path("picture_texts.json"), true);
}

void set_language_from_region(const std::string& region) {
    const bool russian = region == "RU";
    G().loc = russian ? "_ru" : "_en";
    G().spr_loc_index = russian ? 1 : 0;
}

std::string txt(const std::string& key) {
    const auto& table = G().local;
    auto it = table.find(key + G().loc);
    if (it != table.end()) return it->second;

    // txt may be called on every draw, as for the GO button, so a gap is logged once per key and
    // suffix.
    static std::set<std::string> reported;
    if (reported.insert(key + G().loc).second) engine::log_line("texts: no text for \"" + key + G().loc + "\"");
    return key;
}

}  // namespace shell
