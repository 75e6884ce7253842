#pragma once
// The bar of the editors: grid, physics, reset, create, the number being
// edited, the object and number arrows, and save. It stands at the top left
// of the visible area; each button acts on the editor room it is in.
#include <string>

#include "editors/dev_buttons.h"

namespace editors {

// The editor rooms.
inline constexpr const char* kLevelEditor = "room_level_editor";
inline constexpr const char* kBgEditor = "room_bg_editor";
inline constexpr const char* kWellEditor = "room_well_editor";
bool in_level_editor();
bool in_bg_editor();
bool in_well_editor();

// The picture that stands for an object kind on the create buttons.
std::string preview_sprite(const std::string& kind);

// A bar button: kept at its placed offset from the visible area's top-left
// corner during its first three frames.
class editor_button : public dev_button {
    OBJECT(editor_button, dev_button)
    void step() override;
};

class obj_btn_grid : public editor_button {
    OBJECT(obj_btn_grid, editor_button)
    std::string caption() const override;
    void user_event(int n) override;
};

// Switches the physics of every prop and shelf off and on (not the table's,
// nor the pick-ups').
class obj_btn_phys : public editor_button {
    OBJECT(obj_btn_phys, editor_button)
    int phys_active = 1;
    std::string caption() const override { return phys_active ? "phys on" : "phys off"; }
    void user_event(int n) override;
};

// Clears the layout; the key 0 while it stands removes the pick-ups.
class obj_btn_reset : public editor_button {
    OBJECT(obj_btn_reset, editor_button)
    std::string caption() const override { return "Reset"; }
    void step() override;
    void user_event(int n) override;
};

// Creates the selected object; shows it under its caption.
// A create button: its picture is the object it makes, at 0.7 of its size,
// under "click to create"; presses land on its plate.
class create_button : public editor_button {
    OBJECT(create_button, editor_button)
    std::string caption() const override { return "click to create"; }
    void step() override;
    void draw() override;
    virtual std::string selected() const { return ""; }
};

class obj_btn_select : public create_button {
    OBJECT(obj_btn_select, create_button)
    std::string selected() const override;
    void user_event(int n) override;
};

// Shows the number being edited; a press restarts the room from the tables.
class obj_btn_room : public editor_button {
    OBJECT(obj_btn_room, editor_button)
    void on_create() override;
    std::string caption() const override;
    void user_event(int n) override;
};

// An arrow of the bar (drawn pointing its way, no caption).
class editor_arrow : public editor_button {
    OBJECT(editor_arrow, editor_button)
    void on_create() override;
    virtual int way() const { return 1; }
};
class obj_btn_left_select : public editor_arrow {
    OBJECT(obj_btn_left_select, editor_arrow)
    int way() const override { return -1; }
    void user_event(int n) override;
};
class obj_btn_rigth_select : public editor_arrow {
    OBJECT(obj_btn_rigth_select, editor_arrow)
    void user_event(int n) override;
};
class obj_btn_left_select_room : public editor_arrow {
    OBJECT(obj_btn_left_select_room, editor_arrow)
    int way() const override { return -1; }
    void user_event(int n) override;
};
class obj_btn_rigth_select_room : public editor_arrow {
    OBJECT(obj_btn_rigth_select_room, editor_arrow)
    void user_event(int n) override;
};

// Saves the edited table; says so, or why it could not, under itself.
class obj_btn_save : public editor_button {
    OBJECT(obj_btn_save, editor_button)
    std::string message;
    int message_frames = 0;
    std::string caption() const override { return "save"; }
    void step() override;
    void draw() override;
    void user_event(int n) override;
    void dump_fields(nlohmann::json& j) const override;
    void tell(const std::string& text) { message = text, message_frames = 240; }
};

// The keyboard modifiers' markers: shown at the pointer while Q (turn) or
// E (stretch) is held.
class obj_rotate : public engine::Instance {
    OBJECT(obj_rotate, engine::Instance)
    void step() override;
    void draw() override;
};
class obj_scale : public engine::Instance {
    OBJECT(obj_scale, engine::Instance)
    void step() override;
    void draw() override;
};

// Every launch table to its editing place (672, 1551), upright; every coin
// onto it.
void const_obj_reset();
// Reset: every level object (and, with `pick_ups`, every well pick-up) goes,
// and the tables and coins return to their editing places.
void clear_layout(bool pick_ups);

}  // namespace editors
