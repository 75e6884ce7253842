#pragma once
// The key table of the progress map: every key a new player starts with and
// its default. Filling never overwrites a key that is present, whatever its
// value, so a map saved by an older version only gains what it lacks.
#include <string>

namespace shell {

// Sets the key only when it is absent (0 and the empty text count as present).
void init_setting(const std::string& key, double value);
void init_setting(const std::string& key, const std::string& value);

// Fills every absent key of gameProgress with its default, in table order.
// The families "Room_<n>" follow stage_count, so set it before the first load.
void default_setting();

}  // namespace shell
