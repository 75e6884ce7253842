#pragma once
// The well chunk editor, room_well_editor: one chunk of the chunk table in
// a copy of the well room (table, hand, camera and background of a real
// run), with the chunk arrows, "new level", Reset, the pick-up selector,
// "move to last", the shelf generator, "random_pattern" and save, and the
// slide controller that moves the whole chunk with Shift held.
#include <string>
#include <vector>

#include "editors/editor_bar.h"

namespace editors {

// Lays chunk well_level into the room: the table on the chunk's table record
// (and made the start table), every other record at its place, numbered in
// record order. A chunk without an entry is logged and loads nothing.
void load_well_chunk(engine::Room& room);

class obj_btn_left_select_level : public editor_arrow {
    OBJECT(obj_btn_left_select_level, editor_arrow)
    int way() const override { return -1; }
    void user_event(int n) override;
};
class obj_btn_rigth_select_level : public editor_arrow {
    OBJECT(obj_btn_rigth_select_level, editor_arrow)
    void user_event(int n) override;
};
class obj_btn_well_new_level : public editor_button {
    OBJECT(obj_btn_well_new_level, editor_button)
    std::string caption() const override { return "new level"; }
    void user_event(int n) override;
};
class obj_btn_well_reset : public editor_button {
    OBJECT(obj_btn_well_reset, editor_button)
    std::string caption() const override { return "Reset"; }
    void user_event(int n) override;
};
class obj_btn_left_select_pick : public editor_arrow {
    OBJECT(obj_btn_left_select_pick, editor_arrow)
    int way() const override { return -1; }
    void user_event(int n) override;
};
class obj_btn_rigth_select_pick : public editor_arrow {
    OBJECT(obj_btn_rigth_select_pick, editor_arrow)
    void user_event(int n) override;
};
class obj_btn_select_pick_up_item : public create_button {
    OBJECT(obj_btn_select_pick_up_item, create_button)
    std::string selected() const override;
    void user_event(int n) override;
};
class obj_btn_well_move_to_last : public editor_button {
    OBJECT(obj_btn_well_move_to_last, editor_button)
    std::string caption() const override { return "move to last"; }
    void user_event(int n) override;
};
// Generates shelves above the chain end; keypad * picks how many, - makes a
// preview from the start table, / keeps what was made for good.
class obj_well_generator : public editor_button {
    OBJECT(obj_well_generator, editor_button)
    int generate_type = 0;
    std::vector<engine::Ref<engine::Instance>> created_objects;
    std::string caption() const override;
    void step() override;
    void user_event(int n) override;
    void dump_fields(nlohmann::json& j) const override;
};
// Pastes a random chunk above the chain end; the next press replaces it.
class obj_well_generator_from_exsist : public editor_button {
    OBJECT(obj_well_generator_from_exsist, editor_button)
    std::vector<engine::Ref<engine::Instance>> created_objects;
    std::string caption() const override { return "random_pattern"; }
    void user_event(int n) override;
};
class obj_btn_well_save : public obj_btn_save {
    OBJECT(obj_btn_well_save, obj_btn_save)
};

// Slides the whole chunk: Shift held and a press, then Z (up and down) and X
// (sideways) move everything by a sixtieth of the pointer's distance from the
// press point a frame.
class obj_well_editor_controller : public engine::Instance {
    OBJECT(obj_well_editor_controller, engine::Instance)
    int slide_on = 0;
    double press_x = 0, press_y = 0;
    int armed = 0, sliding = 0;
    void room_start() override;
    void step() override;
    // The chunk's marks: load numbers and next-shelf boxes under the shelves,
    // "R" or "L" on every object with a hand side.
    void draw() override;
    void on_global_press(const engine::Touch& t) override;
    void on_global_release(const engine::Touch& t) override;
    void dump_fields(nlohmann::json& j) const override;
};

}  // namespace editors
