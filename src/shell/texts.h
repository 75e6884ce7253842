#pragma once
// The text table: every word the game shows, in Russian and English. It is
// filled once at start-up and the language is fixed for the run by the
// device's region.
//
// G().local maps a base key plus the language suffix ("_ru", "_en") to the
// text; G().loc is the suffix of the run and G().spr_loc_index the frame of
// pictures that carry words (0 English, 1 Russian).
#include <filesystem>
#include <string>

namespace shell {

// Fills the table from a file of {base key: {"en": text, "ru": text}}. A file
// that is missing or malformed is logged and leaves the table empty (the game
// still runs, showing keys); a malformed entry is logged and left out.
// Returns false when the file could not be used at all.
// With `add`, the file's texts join the table instead of replacing it.
bool load_text_table(const std::filesystem::path& file, bool add = false);

// The built-in table, data/texts.json.
void scr_local_init();

// "RU" gives Russian, every other region English.
void set_language_from_region(const std::string& region);

// The text of base key in the run's language. A key the table lacks is
// logged once and gives the key itself, so a gap shows on screen.
std::string txt(const std::string& key);

}  // namespace shell
