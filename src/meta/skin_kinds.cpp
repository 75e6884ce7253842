/*
 * Keeps one table that ties each kind of skin to its picture, text keys and global lists, and
 * answers questions about a skin by looking through it. The other functions take a table entry,
 * usually found by skin_kind_of.
 */
#include "meta/skin_kinds.h"

#include <algorithm>
#include <cctype>

#include "shell/texts.h"

namespace meta {

const std::array<skin_kind, 3>& skin_kinds() {
    // The lists are held as pointers to members, so an entry stays valid while the vectors in
    // Globals change.
    static const std::array<skin_kind, 3> kinds{{
        {"Coin", "spr_coin", "current_coin_skin", "coins", "desc_coin", &shell::Globals::owned_coin_list,
         &shell::Globals::new_coin_skin},
        {"Room", "spr_room_skins", "current_room_skin", "rooms", "desc_room", &shell::Globals::owned_room_list,
         &shell::Globals::new_room_skin},
        {"Hand", "spr_hand_skins", "current_hand_skin", "hands", "desc_hand", &shell::Globals::owned_hand_list,
         &shell::Globals::new_hand_skin},
    }};
    return kinds;
}

const skin_kind* skin_kind_of(const std::string& kind) {
    for (const skin_kind& k : skin_kinds())
        if (kind == k.kind) return &k;
    return nullptr;
}

bool skin_owned(const skin_kind& k, int number) {
    if (number == 0) return true;
    const std::vector<int>& owned = shell::G().*k.owned;
    return std::find(owned.begin(), owned.end(), number) != owned.end();
}

engine::SpriteId skin_sprite(const skin_kind& k) { return engine::sprites().get(k.sprite); }

std::string skin_title(const skin_kind& k, int number) {
    std::string kind = k.kind;
    for (char& c : kind) c = char(std::tolower(static_cast<unsigned char>(c)));
    // Coin number 3 gives the key pic_skin_coin_3. The table is searched with the language suffix
    // added, and without a match the title is "Coin 3".
    const std::string key = "pic_skin_" + kind + "_" + std::to_string(number);
    const shell::Globals& g = shell::G();
    if (g.local.count(key + g.loc)) return shell::txt(key);
    return std::string(k.kind) + " " + std::to_string(number);
}

double skin_fit_scale(const skin_kind& k, double box) {
    const engine::Sprite* s = engine::sprites().at(engine::sprites().find(k.sprite));
    if (!s || s->width <= 0 || s->height <= 0) return 1;
    // The smaller ratio keeps the whole picture inside: 420 by 300 in a box of 210 gives min(0.5,
    // 0.7) = 0.5.
    return std::min(box / s->width, box / s->height);
}

}  // namespace meta
