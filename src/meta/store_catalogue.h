#pragma once
// The store catalogue: what the store sells, at which price and discount.
//
// The document is a JSON object of sections ("Skin", "Token", "Coins"), each
// a list of rows {"name", "price", "discount", "loc", "for_ads"}. A row's
// number is the digits of its name and its kind the name without them
// ("Coin12" is coin skin 12, "Token2" the five-shots token).
//
// The services controller fetches a fresh document once a run and keeps the
// last good reply in the cache file "store_file.json"; readers load the
// catalogue from that cache (or, before any reply, from the catalogue built
// into data/) the first time they need it. The section "Kostil" carries rows
// that only games of a matching version take in; loading merges and drops it.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/services.h"

namespace meta {

inline constexpr const char* kStoreCacheFile = "store_file.json";     // in the data folder
inline constexpr const char* kStoreDefaultFile = "store_default.json"; // built into data/
inline constexpr const char* kStorePath = "/res/coins/store.json";

// The loaded catalogue: a map of section name to a list of rows; null while
// none is loaded.
extern nlohmann::json sdat;

// Replaces sdat by the cache file's catalogue (the built-in one when no cache
// exists yet) with the patches merged and bad rows left out. A text that is
// not a JSON object leaves no catalogue loaded (logged); the next reader tries again.
void load_store_json();
// load_store_json() unless a catalogue is loaded.
const nlohmann::json& store_catalogue();

// The row number: every digit of the name, in order (-1 when it has none).
int store_row_number(const std::string& name);
// The row kind: the name with the first occurrence of its digit string removed.
std::string store_row_kind(const std::string& name);

// Merges the "Kostil" section into the others and removes it. An entry
// applies when the digits of its "ver" sort before or equal to the digits of
// `game_version`, compared as texts; "Skin" entries go right behind every row
// named like their predecessor (same letters, number - 1), other sections get
// them at their end.
void apply_store_patches(nlohmann::json& catalogue, const std::string& game_version);

// Leaves out, with a log line each, the rows the store could not sell: a
// row that is not an object or has no text name, a price that is missing,
// not a number or negative, a discount outside 0 to 100, a skin row of an
// unknown kind or of a skin number the game does not have, a token row
// whose number is not 1, 2 or 3.
void drop_bad_store_rows(nlohmann::json& catalogue);

// The number of skins of a kind ("Coin", "Hand", "Room"): the frame count of
// its skin picture; 0 for another kind.
int skins_of_kind(const std::string& kind);

// The address of the catalogue on the host: HTTPS, plain HTTP on Android
// versions below 25. Empty (logged) when the host setting is not a plain
// host name with an optional port.
std::string store_catalogue_url(const std::string& host, const engine::DeviceProfile& device);

// A reply to the catalogue request: usable only when the transfer completed
// with an HTTP success and the text is a JSON object without "err". A usable
// reply that differs from the cache rewrites it. Returns whether it was usable.
bool take_store_reply(int status, long http_status, const std::string& text);

}  // namespace meta
