#pragma once
// Level pieces whose effect on a coin is part of the coin's own rules: the
// spears of a spear table (a coin touching them breaks, a bubble pops), the green element
// (its own hit sound), the glass of water (slows a coin in the water; a coin
// that comes to rest touching the glass breaks), the magnet (its field pulls
// a flying coin and breaks one that stays still in it) and the walls.
#include "engine/audio.h"
#include "engine/instance.h"
#include "shot/level_base.h"

namespace shot {

class obj_spear_table;

// The editing mode holds Ctrl without Space: a grabbed object may be moving,
// so the parts placed with it follow it.
bool editing_held();
// The well camera or the well editor is moving the scene.
bool scene_moving(engine::Room& r);

class obj_spear : public engine::Instance {
    OBJECT(obj_spear, engine::Instance)
    engine::Ref<engine::Instance> father;   // the spear table that made it

    void on_create() override;
    void step() override;
    void draw() override;
};

// The bench that carries a row of spears: it puts them on itself on its
// first frame; they follow it only while the editing mode or the well's
// scene moves it.
class obj_spear_table : public obj_data_obj_full_edit {
    OBJECT(obj_spear_table, obj_data_obj_full_edit)
    engine::Ref<obj_spear> spear;
    int start = 1;                   // the spears are not placed yet

    void on_create() override;
    void step() override;
    void draw() override;
    void on_destroy() override;

private:
    void place_spears();
};

class obj_green_element : public obj_data_obj_full_edit {
    OBJECT(obj_green_element, obj_data_obj_full_edit)
    void on_create() override;
    void step() override;
    void draw() override;
};

// The glass's two panes and its water: bodies without behaviour of their own.
class obj_glass_parts : public engine::Instance {
    OBJECT(obj_glass_parts, engine::Instance)
    void draw() override {}
};
class obj_glass_water : public engine::Instance {
    OBJECT(obj_glass_water, engine::Instance)
    void draw() override {}
};

class obj_glass_start : public obj_data_obj_full_edit {
    OBJECT(obj_glass_start, obj_data_obj_full_edit)
    engine::Ref<obj_glass_parts> pane_left, pane_right;
    engine::Ref<obj_glass_water> water;
    int first_frame = 1;

    void on_create() override;
    void step() override;
    void draw() override;
    void on_destroy() override;

private:
    void place_parts();
};

class obj_magnet_field : public engine::Instance {
    OBJECT(obj_magnet_field, engine::Instance)
    engine::Ref<engine::Instance> father;

    void on_create() override;
    void step() override;
    void draw() override;
};

class obj_magnet : public obj_data_obj_full_edit {
    OBJECT(obj_magnet, obj_data_obj_full_edit)
    engine::Ref<obj_magnet_field> field;
    int first_frame = 1;
    engine::PlayingId hum;

    void on_create() override;
    void step() override;
    void draw() override;
    void room_end() override;
    void on_destroy() override;

private:
    void place_field();
};

// Walls: a wooden beam, a stone slab and a glass block.
class obj_walls : public obj_data_obj_full_edit {
    OBJECT(obj_walls, obj_data_obj_full_edit)
    void on_create() override;
    void step() override { full_edit_step(); }
    void draw() override { draw_with_shadow(); draw_goal_marks(); }
};
class obj_walls_2 : public obj_walls {
    OBJECT(obj_walls_2, obj_walls)
    void on_create() override;
};
class obj_walls_3 : public obj_walls {
    OBJECT(obj_walls_3, obj_walls)
    void on_create() override;
};

}  // namespace shot
