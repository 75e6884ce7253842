#pragma once
// The launch table, the goal shelf and the tilt lever.
//
// The table carries the room's aiming hand (made 260 px right of and 80 px
// above its origin) and its lever, keeps the hand on itself while it tilts
// and records where new coins appear. The lever tilts the table by at most
// 10° either way; classic hides it.
#include "engine/instance.h"
#include "shot/level_base.h"

namespace shot {

class obj_lever;

class obj_table : public obj_data_obj_part_edit {
    OBJECT(obj_table, obj_data_obj_part_edit)
    engine::Ref<obj_n_joystick> joystick;
    engine::Ref<obj_lever> lever;
    double joy_dis = 0, joy_dir = 0;
    double click_angle = 0;        // the tilt at which it last clicked
    int is_start_table = 0;        // the well's current start table

    void on_create() override;
    void room_start() override;
    void step() override;
    void draw() override;
    void user_event(int n) override;

    // The table's tilt: drawn angle and body together.
    void set_tilt(double drawn_angle);
    // Where coins appear: the room-start position + (152, -77).
    static engine::Vec2 spawn_point();

protected:
    void make_hand();
    void start_table_handover();
};

class obj_shelf : public obj_data_obj_full_edit {
    OBJECT(obj_shelf, obj_data_obj_full_edit)
    engine::Ref<obj_lever> lever;  // none until it carries the well's hand

    void on_create() override;
    void step() override;
    void draw() override;
};

class obj_lever : public engine::Instance {
    OBJECT(obj_lever, engine::Instance)
    engine::Ref<engine::Instance> father;   // its table (or the well's start shelf)
    int drag = 0;
    double lever_angle = 0;        // the table's tilt, drawn degrees
    double mirror = 1;             // -1 for a hand on the left (the well)
    double handle_scale = 0.5;
    int help_permision = 0;
    int frames = 0;

    void on_create() override;
    void room_start() override;
    void on_press(const engine::Touch& t) override;
    void on_global_release(const engine::Touch& t) override;
    void step() override;
    void draw() override;
};

// The tilt lever of a table or of the well's start shelf (mirror -1: hand on the left).
obj_lever& make_lever(engine::Instance& father, double mirror);

}  // namespace shot
