#pragma once
// The 75 achievements and their progress.
//
// Each record's progress lives in the progress map under its identifier
// followed by "_progress": 0 up to 100 (percent; it may run past 100), -1
// once reached while its reward waits, -2 when done. Play adds to it with
// ach_complete; reaching 100 raises the banner (obj_notificator), and the
// banner, once it has slid in, moves the record on to -1 or -2.
#include <filesystem>
#include <string>
#include <vector>

namespace meta {

struct achievement_record {
    std::string achiv;            // identifier; progress key = achiv + "_progress"
    int achiv_reward = 0;         // 0 none, 1 a visit to the arcade stage map, else a reward-table key
    std::string achiv_code;       // games-service identifier; "__" or "_" when the record has none
    std::string achiv_unlocked;   // reached text (banner, achievements screen)
    std::string achiv_goal;       // condition text (achievements screen)
    int parents = -1;             // index of the previous record of its series, -1 none
};

// Index order is table order.
extern std::vector<achievement_record> ach_struct;

// Builds ach_struct from data/achievements.json with texts in the run's
// language; call it after the text table is filled and the language chosen.
void ach_init();
// The same from a given file. A file that is missing or malformed leaves the
// table empty (logged); a malformed record is logged and kept as an inert
// record so that every index stays in place.
void ach_load(const std::filesystem::path& file);

// Index of the first record with this identifier, -1 when none.
int ach_index(const std::string& id);
// True when the record carries a real games-service identifier.
bool ach_has_service_code(const achievement_record& record);
// The banner's text: a text longer than 25 characters gets a line break
// after its third blank (or its second when it has only two).
std::string ach_banner_text(const std::string& text);

// Adds amount to the record's progress while it is 0 or more; at 100 or
// more raises a banner and saves. Below 100 the change waits for the next save.
void ach_complete(const std::string& id, double amount);

// G().ach_btn_start_blink = 1 while any record's reward waits (progress -1).
void ach_check_active();

// The achievement steps of each main-menu entry: the blink flag, the first
// entry mark, and a fresh banner for every record that reached 100 without
// its banner arriving.
void ach_main_menu_steps();

}  // namespace meta
