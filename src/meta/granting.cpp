/*
 * Turns named rewards into progress changes and into the icons that show them. A reward comes from
 * the global table or as one named item, and either way goes through select_item and then
 * token_fall on the same ChestGrant. That order matters: select_item changes the progress and
 * leaves picture, count and gold amount in the grant, and token_fall uses them and replaces the
 * count by the number of icons. Of the functions here only grant_now saves; a grant made through
 * grant_chest stays unsaved until something else saves it.
 */
#include "meta/granting.h"

#include <algorithm>
#include <cctype>

#include "engine/game.h"
#include "engine/log.h"
#include "engine/storage.h"
#include "meta/store_catalogue.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/progress.h"
#include "shell/statistics.h"

namespace meta {

using nlohmann::json;
using shell::G;
using shell::gameProgress;

std::map<std::string, std::vector<reward_entry>> reward_lisr;

namespace {

struct TokenItem {
    const char* name;
    const char* stat_category;
    int frame;   // of the token icon picture
};
// The name is also the progress key that select_item adds to, so a changed name would start a new
// balance from 0.
constexpr TokenItem kTokens[] = {
    {"gold", "gold", 0},
    {"restore_position_tokens", "restore_tower", 1},
    {"give_5_coins_tokens", "x5_coin", 2},
    {"polka_token", "polka_token", 3},
};

struct SkinKind {
    const char* item;           // "random_coin"
    const char* catalogue_kind; // "Coin"
    const char* key;            // "own_coin"
    const char* sprite;         // the skin picture, one frame a skin
    const char* stat_category;  // "coin_scin"
    std::vector<int> shell::Globals::*owned;
    std::vector<int> shell::Globals::*fresh;
};
const SkinKind kSkins[] = {
    {"random_coin", "Coin", "own_coin", "spr_coin", "coin_scin", &shell::Globals::owned_coin_list,
     &shell::Globals::new_coin_skin},
    {"random_hand", "Hand", "own_hand", "spr_hand_skins", "hand_scin", &shell::Globals::owned_hand_list,
     &shell::Globals::new_hand_skin},
    {"random_room", "Room", "own_room", "spr_room_skins", "room_scin", &shell::Globals::owned_room_list,
     &shell::Globals::new_room_skin},
};

engine::SpriteId picture(const char* name) { return engine::sprites().find(name); }

// Adds to a progress key; a key the map lacks (or one that holds no number) counts from 0.
void add_to_key(const std::string& key, double amount) {
    if (gameProgress.has(key) && !gameProgress.is_number(key))
        engine::log_line("granting: \"" + key + "\" held " + gameProgress.get(key).dump() + "; counting from 0");
    gameProgress.set(key, gameProgress.num(key, 0) + amount);
}

void grant_skin(ChestGrant& c, const SkinKind& k) {
    std::vector<int>& owned = G().*k.owned;
    // Here count picks a skin and is no amount: 0 draws one, n asks for skin n. A skin already
    // owned, or a number the kind does not have, gives -1 and leads to the gold branch.
    const int pick = random_scin(owned, skins_of_kind(k.catalogue_kind), c.count);
    c.token_sprite = picture(k.sprite);
    if (pick >= 0) {
        owned.push_back(pick);
        (G().*k.fresh).push_back(pick);
        gameProgress.set(k.key, shell::list_to_string(owned));
        c.token_index = pick;
        c.skin = pick;
    } else {
        // Nothing left to give: gold instead, shown on one of the skins the
        // player has (the default skin only when it is the only one).
        c.exchange = c.exc_coef_coin;
        c.gold_count_to = c.exc_coef_coin;
        add_to_key("gold", c.exc_coef_coin);
        // The upper bound of irandom is included: with 4 owned skins irandom(2) gives 0 to 2, so
        // the index runs from 1 to 3 and skips the default at 0.
        if (owned.size() > 1) c.token_index = owned[1 + engine::irandom(int(owned.size()) - 2)];
        else c.token_index = owned.empty() ? 0 : owned[0];
        c.skin = -1;
    }
    // A skin is one unit whatever number was asked for; otherwise a request for skin 7 would make
    // token_fall produce 7 icons.
    c.count = 1;
    shell::stat_add(k.stat_category, c.source, 1);
}

void place_icon(engine::Instance& icon, const ChestGrant& c, engine::Instance* chest, int total, int i, int icons) {
    icon.sprite_index = c.token_sprite;
    icon.image_index = c.token_index;
    auto* f = dynamic_cast<bonus_icon_fields*>(&icon);
    if (!f) return;
    f->chest = chest;
    f->summ = icons;
    f->time_lag = c.time_lag;
    f->exchange = c.exchange;
    f->dens = total;
    // cnt runs on through the entries of a chest while i restarts: after an entry of 3 icons the
    // next one begins at queue 3 and cell_cnt 0.
    f->queue = c.cnt;
    f->cell_cnt = i;
    // A row has three cells. Three or more entries take cells 0, 1, 2 and on; two entries sit at
    // 0.5 and 1.5; a single one takes the middle cell, 1. An x2_fall of 3 moves the entry one
    // whole row on.
    if (c.size > 2) f->el_cnt = c.el_cnt + c.x2_fall;
    else if (c.size == 2) f->el_cnt = c.el_cnt + c.x2_fall + 0.5;
    else f->el_cnt = 1 + c.x2_fall;
}

bool registered(const char* type) {
    const engine::TypeInfo* t = engine::TypeRegistry::get().find(type);
    return t && t->make;
}

void grant_now(const std::string& name, int count, const std::string& source) {
    engine::log_line("granting: no reward chest in the game yet; " + name + " x " + std::to_string(count) +
                     " granted at once");
    ChestGrant g;
    g.name = name;
    g.count = count;
    g.source = source;
    select_item(g);
    token_fall(g, nullptr);
    shell::saveSettings();
}

}  // namespace

void load_reward_table(const std::string& json_text) {
    reward_lisr.clear();
    // With exceptions turned off, malformed text yields a discarded value instead of a throw. The
    // table is already cleared by then, so a failed load leaves no old rewards behind.
    const json doc = json::parse(json_text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        engine::log_line("granting: the reward table is not a JSON object; no rewards");
        return;
    }
    for (const auto& [key, entries] : doc.items()) {
        if (!entries.is_array()) {
            engine::log_line("granting: reward \"" + key + "\" is not a list of items; left out");
            continue;
        }
        std::vector<reward_entry> list;
        for (const json& e : entries) {
            if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("count") ||
                (!e["count"].is_number() && !e["count"].is_string())) {
                engine::log_line("granting: an item of reward \"" + key + "\" is not {name, count}: " + e.dump() +
                                 "; left out");
                continue;
            }
            list.push_back({e["name"].get<std::string>(), item_count(e["count"])});
        }
        // A list whose items were all left out is still stored, empty: grant_chest then finds the
        // key and grants nothing, without logging a missing reward.
        reward_lisr[key] = std::move(list);
    }
}

void load_reward_table() {
    auto text = engine::read_file(engine::builtin_data_path(kRewardTableFile));
    if (!text) {
        engine::log_line(std::string("granting: cannot read ") + kRewardTableFile + "; no rewards");
        reward_lisr.clear();
        return;
    }
    load_reward_table(*text);
}

int item_count(const json& value) {
    if (value.is_number()) {
        const double v = value.get<double>();
        // The range is checked before the cast because converting a double that does not fit an
        // int is undefined behaviour. A fraction is cut toward zero, 2.9 to 2.
        return v >= -1e9 && v <= 1e9 ? int(v) : 0;
    }
    if (value.is_string()) {
        const std::string s = value.get<std::string>();
        // Nine digits at most, so the largest text, 999999999, still fits an int and stoi cannot
        // throw. A sign, space or point disqualifies the text: "-5" gives 0.
        if (!s.empty() && s.size() <= 9 &&
            std::all_of(s.begin(), s.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); }))
            return std::stoi(s);
    }
    if (!value.is_null()) engine::log_line("granting: count " + value.dump() + " is not a number; taking 0");
    return 0;
}

int random_scin(const std::vector<int>& owned, int skins, int count) {
    auto is_owned = [&](int s) { return std::find(owned.begin(), owned.end(), s) != owned.end(); };
    if (count != 0) return count > 0 && count < skins && !is_owned(count) ? count : -1;
    std::vector<int> free;
    for (int s = 0; s < skins; ++s)
        if (!is_owned(s)) free.push_back(s);
    if (free.empty()) return -1;
    return free[engine::irandom(int(free.size()) - 1)];
}

void select_item(ChestGrant& c) {
    if (c.name == "random_skin") {
        // The drawn kind replaces the name in the grant, so the skin loop below handles it like a
        // direct request.
        static const char* const kinds[] = {"random_hand", "random_coin", "random_room"};
        c.name = kinds[engine::irandom(2)];
    }
    for (const TokenItem& t : kTokens) {
        if (c.name != t.name) continue;
        if (c.count < 0) {
            engine::log_line("granting: " + c.name + " with a count below 0; granting none");
            c.count = 0;
        }
        add_to_key(t.name, c.count);
        shell::stat_add(t.stat_category, c.source, c.count);
        c.token_sprite = picture("spr_tokens");
        c.token_index = t.frame;
        if (c.count > 5) c.time_lag = 6;
        // token_fall will overwrite count with the number of icons, so the amount is kept apart
        // for the flying gold.
        if (c.name == "gold") c.gold_count_to = c.count;
        return;
    }
    for (const SkinKind& k : kSkins) {
        if (c.name != k.item) continue;
        grant_skin(c, k);
        return;
    }
    if (c.name == "additional_attempt") {
        add_to_key("additional_attempt", 1);
        c.token_sprite = picture("spr_additional_attempt");
        c.token_index = 0;
        return;
    }
    engine::log_line("granting: \"" + c.name + "\" is not an item; nothing granted");
}

std::vector<int> icon_totals(int count) {
    std::vector<int> totals;
    if (count <= 0) return totals;
    // For example, 7 gives seven icons, 1 to 7; 45 gives 10, 20, 30, 40, 45; 250 gives 100, 200,
    // 250. An exact multiple such as 30 ends with an icon that adds 0: 10, 20, 30, 30.
    const int step = count > 100 ? 100 : count > 20 ? 10 : 1;
    const int icons = step == 1 ? count : count / step + 1;
    int total = 0;
    for (int i = 0; i < icons; ++i) {
        total += i + 1 < icons ? step : (step == 1 ? 1 : count % step);
        totals.push_back(total);
    }
    return totals;
}

std::vector<int> token_fall(ChestGrant& c, engine::Instance* chest) {
    const std::vector<int> totals = icon_totals(c.count);
    const int icons = int(totals.size());
    c.count = icons;
    const bool icons_drawn = chest && registered("obj_bonus_anim");
    engine::Instance* last = nullptr;
    for (int i = 0; i < icons; ++i) {
        if (icons_drawn) {
            engine::Room& r = chest->room();
            engine::Instance* icon =
                r.create_named("obj_bonus_anim", chest->x, r.view.y + r.view.h / 2 - 220, chest->depth - 1);
            if (icon) place_icon(*icon, c, chest, totals[i], i, icons), last = icon;
        }
        ++c.cnt;
    }
    // exchange covers a skin turned into gold, whose name is not "gold". The coin rides on the
    // last icon made, and the amount is cleared afterwards so that it is handed over once.
    if (c.name == "gold" || c.exchange != 0) {
        if (chest && registered("obj_visual_coin_chest")) {
            engine::Instance* coin =
                chest->room().create_named("obj_visual_coin_chest", chest->x, chest->y, chest->depth - 2);
            if (auto* f = dynamic_cast<visual_coin_fields*>(coin)) {
                f->source = last;
                f->add_count = c.gold_count_to;
                f->add_coin = 1;
            }
        }
        c.gold_count_to = 0;
    }
    return totals;
}

void grant_chest(chest_fields& chest, engine::Instance* chest_instance) {
    ChestGrant& g = chest.grant;
    if (chest.multi == 1) {
        auto it = reward_lisr.find(chest.revward_numb);
        if (it == reward_lisr.end()) {
            engine::log_line("granting: no reward \"" + chest.revward_numb + "\" in the table; nothing granted");
            return;
        }
        g.size = int(it->second.size());
        for (int i = 0; i < g.size; ++i) {
            g.el_cnt = i;
            g.name = it->second[std::size_t(i)].name;
            g.count = it->second[std::size_t(i)].count;
            // select_item sets exchange only when a skin turns into gold. Left over from an
            // earlier entry, it would make token_fall send flying gold for this one too.
            g.exchange = 0;
            select_item(g);
            token_fall(g, chest_instance);
        }
        return;
    }
    g.size = 1;
    g.el_cnt = 0;
    select_item(g);
    token_fall(g, chest_instance);
}

void solo_chest_well_create(engine::Instance& caller, const std::string& name, const json& count,
                            const std::string& source) {
    const int n = item_count(count);
    if (!registered("obj_chest")) {
        grant_now(name, n, source);
        return;
    }
    engine::Room& r = caller.room();
    shell::obj_scr_block& blocker = shell::modal_block(engine::colors::black, 0.6, &caller, 1);
    engine::Instance* chest = r.create_named("obj_chest", r.view.x + r.view.w / 2, r.view.y - 400, blocker.depth - 2);
    auto* f = dynamic_cast<chest_fields*>(chest);
    if (!f) {
        engine::log_line("granting: obj_chest carries no chest fields");
        // The dimming layer goes as well before the direct grant, or it would stay on screen with
        // no chest to remove it.
        if (chest) chest->destroy();
        blocker.destroy();
        grant_now(name, n, source);
        return;
    }
    f->block = 1;
    f->dim = &blocker;
    f->multi = 0;
    f->grant.name = name;
    f->grant.count = n;
    f->grant.source = source;
    // Set once the request is filled in: grant_at_once does nothing without it and grants what the
    // chest holds at that moment.
    f->check_chest = 1;
    f->grant_at_once();
}

void solo_chest_create(engine::Instance& caller, const std::string& name, const json& count) {
    solo_chest_well_create(caller, name, count, "store");
}

}  // namespace meta
