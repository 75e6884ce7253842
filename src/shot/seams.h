#pragma once
// What the coin, the hand and the counter read and write on objects of the
// later modes (arcade props and pick-ups, the gold counter, decorations, the
// battle client, the back button). Those objects are found by type name; the
// fields the shot needs of them are these small mixins, which the objects
// inherit next to engine::Instance:
//
//     class obj_pick_up_item : public engine::Instance, public shot::pick_up_fields { ... };
//
// so that the coin reaches them with a cross-cast and keeps working (doing
// nothing for that object) while a mode is not built yet.
#include <vector>

#include "engine/instance.h"
#include "shell/tooltip.h"

namespace shot {

// Arcade and well pick-ups (obj_pick_up_item and its children).
struct pick_up_fields {
    virtual ~pick_up_fields() = default;
    int col = 0;                 // collected
    double y_new = 0;            // the rising plus label
    int draw_plus_coin = 0;
    double pick_up_count = 1;
    int nmb = 0;                 // its number among the instances of its object
};

// The arcade level controller (obj_st_room_control).
struct level_control_fields {
    virtual ~level_control_fields() = default;
    std::vector<int> coin_pick_up_cnt;   // bonus coins collected in this attempt
};

// The gold counter (obj_global_tokens).
struct gold_counter_fields {
    virtual ~gold_counter_fields() = default;
    double own_coin = 0;         // the gold it shows
    int dir = 1;                 // 0 holds the shown number still
};

// The arcade night overlay (obj_night_vis).
struct night_fields {
    virtual ~night_fields() = default;
    double curAlpha = 0;
};

// Background decorations (obj_anim).
struct decoration_fields {
    virtual ~decoration_fields() = default;
    int coin_destroy = 0;        // the current coin was lost
    int active_shote = 0;        // a shot was released
};

// The battle client (obj_MP_srv).
struct battle_client_fields {
    virtual ~battle_client_fields() = default;
    int my_move = 0;
    int opp_room = 0;            // the opponent's room skin
};

// The restore token (obj_restore_token).
struct restore_token_fields {
    virtual ~restore_token_fields() = default;
    int used = 0;
};

// The back button (obj_btn_back): its count of shots in this room.
struct back_button_fields {
    virtual ~back_button_fields() = default;
    int shots = 0;
};

// The well camera (well_cam_mover: move) and the well editor's controller
// (obj_well_editor_controller: slide_on) while they move the scene.
// Its `move` is the one the tooltips read too.
struct scene_mover_fields : shell::MovingCamera {
    int slide_on = 0;
};

// Every instance of the named type that carries the mixin F.
template <class F>
std::vector<F*> all_with(engine::Room& room, const std::string& type);
template <class F>
F* first_with(engine::Room& room, const std::string& type);

}  // namespace shot

#include "engine/room.h"

namespace shot {

template <class F>
std::vector<F*> all_with(engine::Room& room, const std::string& type) {
    std::vector<F*> out;
    for (engine::Instance* i : room.all_named(type))
        if (F* f = dynamic_cast<F*>(i)) out.push_back(f);
    return out;
}

template <class F>
F* first_with(engine::Room& room, const std::string& type) {
    for (engine::Instance* i : room.all_named(type))
        if (F* f = dynamic_cast<F*>(i)) return f;
    return nullptr;
}

}  // namespace shot
