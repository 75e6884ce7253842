/*
 * Dims the room, places a chest above the view and has it grant one reward-table entry at once; if
 * no chest can be made, the layer is removed too and the caller gets nullptr.
 */
#include "meta/table_chest.h"

#include "engine/game.h"
#include "engine/log.h"
#include "meta/chest.h"
#include "shell/modal.h"

namespace meta {

engine::Instance* reward_table_chest(engine::Instance& caller, const std::string& reward_key,
                                     const std::string& source, int steps_in_front, int ach_nmb) {
    engine::Room& r = caller.room();
    shell::obj_scr_block& blocker = shell::modal_block(engine::colors::black, 0.6, &caller, 1);
    engine::Instance* made =
        r.create_named("obj_chest", r.view.centre_x(), r.view.y - 400, blocker.depth - steps_in_front);
    auto* chest = dynamic_cast<obj_chest*>(made);
    if (!chest) {
        engine::log_line("rewards: no chest for reward \"" + reward_key + "\"; nothing granted");
        // An instance of another type is removed along with the layer, or the room would stay
        // dimmed.
        if (made) made->destroy();
        blocker.destroy();
        return nullptr;
    }
    chest->block = 1;
    chest->dim = &blocker;
    chest->multi = 1;
    chest->revward_numb = reward_key;
    chest->grant.source = source;
    chest->ach_nmb = ach_nmb;
    chest->check_chest = 1;
    // Called last, once the reward key and source are on the chest.
    chest->grant_at_once();
    return chest;
}

}  // namespace meta
