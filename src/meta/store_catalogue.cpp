#include "meta/store_catalogue.h"

#include <cctype>
#include <climits>
#include <map>

#include "engine/json_in.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/sprite.h"
#include "engine/storage.h"
#include "shell/globals.h"

namespace meta {

using nlohmann::json;

json sdat;

namespace {

std::string digits_of(const std::string& text) {
    std::string d;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c))) d += c;
    return d;
}

std::string text_of(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return "";
    return v.dump();
}

// The sections the store and the loader read.
constexpr const char* kSections[] = {"Skin", "Token", "Coins", "Kostil"};

// The rows taken from one section; a catalogue can name far more than a
// player would scroll through, and every row is an object on the screen.
std::size_t max_rows() {
    const double n = engine::setting_number("store_max_rows", 500);
    return n >= 1 && n < 1e6 ? std::size_t(n) : 500;
}

// The text as a catalogue, or null with the reason in `why`: it must be a
// JSON object without "err" whose sections (those the game reads that it
// has, at least one of them) are lists.
json checked_catalogue(const std::string& text, std::string& why) {
    json doc = engine::parse_outside_json(text, &why);
    if (doc.is_discarded()) return json();
    if (!doc.is_object()) {
        why = "is not a JSON object";
        return json();
    }
    if (doc.contains("err")) {
        why = "reports an error (" + engine::json_excerpt(doc["err"], 80) + ")";
        return json();
    }
    bool any = false;
    for (const char* section : kSections) {
        auto it = doc.find(section);
        if (it == doc.end()) continue;
        if (!it->is_array()) {
            why = std::string("has a section \"") + section + "\" that is not a list";
            return json();
        }
        if (std::string(section) != "Kostil") any = true;
    }
    if (!any) {
        why = "has none of the store's sections";
        return json();
    }
    return doc;
}

// The catalogue in a text, or null (logged with `what`) when it fails the checks.
json parse_catalogue(const std::string& text, const std::string& what) {
    std::string why;
    json doc = checked_catalogue(text, why);
    if (doc.is_null()) engine::log_line("store: " + what + " " + why + "; not using it");
    return doc;
}

std::string row_label(const json& row) {
    if (row.is_object() && row.contains("name")) return engine::json_excerpt(row["name"], 60);
    return engine::json_excerpt(row, 60);
}

// Why the store could not sell this row; empty when it can.
std::string row_fault(const std::string& section, const json& row) {
    if (!row.is_object()) return "is not a row object";
    if (!row.contains("name") || !row["name"].is_string()) return "has no name";
    const json price = row.value("price", json());
    if (!price.is_number()) return "has no price";
    if (price.get<double>() < 0) return "has a negative price";
    if (row.contains("discount")) {
        const json& d = row["discount"];
        if (!d.is_number() || d.get<double>() < 0 || d.get<double>() > 100) return "has a discount outside 0 to 100";
    }
    const std::string name = row["name"].get<std::string>();
    const int number = store_row_number(name);
    const std::string kind = store_row_kind(name);
    if (section == "Skin") {
        const int skins = skins_of_kind(kind);
        if (skins == 0) return "is a skin of an unknown kind";
        if (number < 0 || number >= skins) return "names a skin the game does not have";
    } else if (section == "Token") {
        if (number < 1 || number > 3) return "names a token the game does not have";
    }
    return "";
}

int frames_on_disk(const std::string& sprite) {
    static std::map<std::string, int> counted;
    auto it = counted.find(sprite);
    if (it != counted.end()) return it->second;
    int n = 0;
    std::error_code ec;
    const auto dir = engine::builtin_data_path("sprites") / sprite;
    while (engine::fs::exists(dir / (std::to_string(n) + ".svg"), ec)) ++n;
    counted[sprite] = n;
    return n;
}

}  // namespace

int store_row_number(const std::string& name) {
    const std::string d = digits_of(name);
    if (d.empty()) return -1;
    if (d.size() > 9) return INT_MAX;   // no skin or token has such a number
    return std::stoi(d);
}

std::string store_row_kind(const std::string& name) {
    const std::string d = digits_of(name);
    if (d.empty()) return name;
    std::string kind = name;
    const auto at = kind.find(d);
    if (at != std::string::npos) kind.erase(at, d.size());
    return kind;
}

int skins_of_kind(const std::string& kind) {
    const char* sprite = kind == "Coin" ? "spr_coin" : kind == "Hand" ? "spr_hand_skins" : kind == "Room" ? "spr_room_skins" : nullptr;
    if (!sprite) return 0;
    // The loaded picture knows its frames; before the art is rasterised
    // (tests, tools) the frame files tell the same.
    const engine::SpriteId id = engine::sprites().find(sprite);
    if (id != engine::no_sprite) {
        const engine::Sprite* s = engine::sprites().at(id);
        if (s && !s->frames.empty()) return int(s->frames.size());
    }
    return frames_on_disk(sprite);
}

void apply_store_patches(json& catalogue, const std::string& game_version) {
    if (!catalogue.is_object() || !catalogue.contains("Kostil")) return;
    const json patches = catalogue["Kostil"];
    catalogue.erase("Kostil");
    if (!patches.is_array()) return;
    const std::string own = digits_of(game_version);
    for (const json& entry : patches) {
        if (!entry.is_object() || !entry.contains("ver")) continue;
        if (!(digits_of(text_of(entry["ver"])) <= own)) continue;
        if (!entry.contains("ref")) continue;
        const std::string ref = text_of(entry["ref"]);
        if (!catalogue.contains(ref) || !catalogue[ref].is_array()) continue;
        json& list = catalogue[ref];
        if (ref != "Skin") {
            list.push_back(entry);
            continue;
        }
        const std::string name = row_label(entry);
        const int number = store_row_number(name);
        if (number < 0 || number == INT_MAX) continue;
        const std::string predecessor = store_row_kind(name) + std::to_string(number - 1);
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].is_object() && list[i].contains("name") && text_of(list[i]["name"]) == predecessor) {
                list.insert(list.begin() + static_cast<std::ptrdiff_t>(i) + 1, entry);
                ++i;   // the walk goes on behind the entry just added
            }
        }
    }
}

void drop_bad_store_rows(json& catalogue) {
    if (!catalogue.is_object()) return;
    for (auto& [section, rows] : catalogue.items()) {
        if (!rows.is_array()) {
            engine::log_line("store: section \"" + section + "\" is not a list of rows; left empty");
            rows = json::array();
            continue;
        }
        const std::size_t limit = max_rows();
        if (rows.size() > limit) {
            engine::log_line("store: section \"" + section + "\" has " + std::to_string(rows.size()) +
                             " rows; the first " + std::to_string(limit) + " are kept, the other " +
                             std::to_string(rows.size() - limit) + " dropped");
            rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(limit), rows.end());
        }
        json kept = json::array();
        for (const json& row : rows) {
            const std::string fault = row_fault(section, row);
            if (fault.empty()) kept.push_back(row);
            else engine::log_line("store: row " + row_label(row) + " of \"" + section + "\" " + fault + "; left out");
        }
        rows = std::move(kept);
    }
}

void load_store_json() {
    json catalogue;
    const engine::FileRead cached = engine::read_text_checked(kStoreCacheFile);
    if (cached.ok()) catalogue = parse_catalogue(cached.bytes, kStoreCacheFile);
    else if (cached.unreadable())
        engine::log_line(std::string("store: ") + kStoreCacheFile + " could not be read (" + cached.error +
                         "); using the built-in catalogue");
    if (catalogue.is_null()) {
        if (auto built_in = engine::read_file(engine::builtin_data_path(kStoreDefaultFile)))
            catalogue = parse_catalogue(*built_in, kStoreDefaultFile);
        else
            engine::log_line(std::string("store: no catalogue yet and no ") + kStoreDefaultFile + "; the store lists no rows");
    }
    if (catalogue.is_null()) {
        sdat = json();
        return;
    }
    apply_store_patches(catalogue, shell::G().game_version);
    drop_bad_store_rows(catalogue);
    sdat = std::move(catalogue);
}

const json& store_catalogue() {
    if (sdat.is_null()) load_store_json();
    return sdat;
}

std::string store_catalogue_url(const std::string& host, const engine::DeviceProfile& device) {
    // The host comes from the build's settings; only a host name (or address)
    // with an optional port may go into the address, so no setting can turn
    // it into another scheme, a user part or another path.
    bool plain = !host.empty() && host.size() <= 253;
    for (char c : host)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == ':')) plain = false;
    if (!plain) {
        engine::log_line("store: the catalogue host setting \"" + host + "\" is not a host name; no catalogue request");
        return "";
    }
    const bool old_android = device.os == "android" && device.os_version < 25;
    return std::string(old_android ? "http://" : "https://") + host + kStorePath;
}

bool take_store_reply(int status, long http_status, const std::string& text) {
    if (status < 0) {
        engine::log_line("store: the catalogue request failed; keeping the cached catalogue");
        return false;
    }
    if (http_status < 200 || http_status > 299) {
        engine::log_line("store: the catalogue host answered HTTP " + std::to_string(http_status) +
                         "; keeping the cached catalogue");
        return false;
    }
    std::string why;
    if (checked_catalogue(text, why).is_null()) {
        engine::log_line("store: the catalogue reply " + why + "; keeping the cached catalogue");
        return false;
    }
    const engine::FileRead cached = engine::read_text_checked(kStoreCacheFile);
    if (cached.ok() && cached.bytes == text) return true;
    // An unreadable cache is held by the storage layer: the write below is refused and it stays.
    if (!engine::write_text(kStoreCacheFile, text))
        engine::log_line(std::string("store: could not write ") + kStoreCacheFile + "; the old cache stays");
    return true;
}

}  // namespace meta
