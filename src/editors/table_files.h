#pragma once
// Writing the built-in tables back as the data files the game loads at start
// (data/levels.json, pickups.json, decorations.json, well_chunks.json). Each
// file keeps the layout it has in the repository, so an edit reads as a
// small diff: the same indentation, the keys of each record in the order the
// file already has them (level numbers in numeric order), numbers as the
// table holds them (the editors store whole numbers as integers, others in
// the shortest form that reads back exactly), and array order as it is. The file is written beside itself
// and renamed over the old one: a failed write leaves the old file whole.
#include <string>

#include <nlohmann/json.hpp>

namespace editors {

// The text of `table` as file `name` lays it out; `old_text` (the file as it
// stands, or "") gives the key order of records that were already there.
std::string table_text(const std::string& name, const nlohmann::json& table, const std::string& old_text);

// Writes `table` into the folder the game loaded its tables from
// ($COINSHELF_DATA, else the project's data/). On failure returns false and
// sets `error` to a line for the editor's message.
bool save_table_file(const std::string& name, const nlohmann::json& table, std::string& error);

// A position or angle as the editors store it: to a thousandth, finer than
// the physics keeps it, so an object that was not moved saves as it loaded.
double stored_number(double v);
// The same as a table value: a whole number as an integer (190, not 190.0).
nlohmann::json stored_value(double v);

}  // namespace editors
