#pragma once
// A chest of a reward-table entry over a dimming layer, as the achievements
// screen and the store's tokens free row ask for one.
#include <string>

#include "engine/instance.h"

namespace meta {

// The dim layer's taps outside go to the caller's user event 1. The chest
// stands `steps_in_front` depth steps in front of the layer, at the view's
// centre above its top edge. ach_nmb names the achievement record the chest
// marks done (0 none). nullptr (logged) when the chest could not be made.
engine::Instance* reward_table_chest(engine::Instance& caller, const std::string& reward_key,
                                     const std::string& source, int steps_in_front, int ach_nmb = 0);

}  // namespace meta
