#pragma once
// What the reward chest and the exchange dialog read and write on objects of
// other screens (the achievements rows, the store rows, the arcade win panel
// and its triple-reward button). Those objects are found by type name and
// carry these small mixins next to engine::Instance:
//
//     class obj_store_row : public shell::obj_btn_in_scroll, public meta::store_row_fields { ... };
//
// so the chest reaches them with a cross-cast and simply does nothing for an
// object that does not carry the mixin yet.
#include <string>
#include <vector>

#include "engine/instance.h"
#include "engine/room.h"

namespace meta {

// A row of the achievements screen (obj_achievements_instance).
struct achievement_row_fields {
    virtual ~achievement_row_fields() = default;
    int dtn_nmb = 0;                 // index of its record in ach_struct
    int _switch = 0;                 // 0 not started, 1 in progress, -1 reward waiting, -2 done
    double progress_ach_value = 0;   // the state for -1, -2 and 0; the percentage while in progress
};

// A store row (obj_store_row): count 0 makes it look at its ownership again.
struct store_row_fields {
    virtual ~store_row_fields() = default;
    int count = 0;
};

// The arcade win panel (obj_win_panel_ark): swipein 1 slides it back in.
struct win_panel_fields {
    virtual ~win_panel_fields() = default;
    int swipein = 0;
};

// The triple-reward button on the arcade level chest (obj_btn_ok_arkx2): start 1 grows it in.
struct triple_button_fields {
    virtual ~triple_button_fields() = default;
    int start = 0;
};

// Every instance of the named type that carries the mixin F.
template <class F>
std::vector<F*> with_fields(const engine::Room& room, const std::string& type) {
    std::vector<F*> out;
    for (engine::Instance* i : room.all_named(type))
        if (F* f = dynamic_cast<F*>(i)) out.push_back(f);
    return out;
}

}  // namespace meta
