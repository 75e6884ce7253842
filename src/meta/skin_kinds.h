#pragma once
// The three kinds of skin as the store and the collection show them: their
// picture, the progress key of the skin in use, the owned list and the list
// of skins granted since the collection was last seen.
#include <array>
#include <string>
#include <vector>

#include "engine/sprite.h"
#include "shell/globals.h"

namespace meta {

struct skin_kind {
    const char* kind;          // catalogue kind: "Coin", "Room", "Hand"
    const char* sprite;        // one frame per skin
    const char* current_key;   // progress key of the skin in use
    const char* title;         // text key of the collection's section title
    const char* default_desc;  // text key of the default skin's description
    std::vector<int> shell::Globals::*owned;
    std::vector<int> shell::Globals::*fresh;   // granted since the collection was seen
};

// Coins, rooms, hands: the collection's order.
const std::array<skin_kind, 3>& skin_kinds();
// The kind of a catalogue kind name, nullptr for another name.
const skin_kind* skin_kind_of(const std::string& kind);

// Frame 0 is everybody's; the others once granted.
bool skin_owned(const skin_kind& k, int number);
engine::SpriteId skin_sprite(const skin_kind& k);
// The skin's own name ("Jade coin"), or the kind and number when the text table lacks it.
std::string skin_title(const skin_kind& k, int number);
// The scale that fits the kind's picture into a square box of `box` room units.
double skin_fit_scale(const skin_kind& k, double box);

}  // namespace meta
