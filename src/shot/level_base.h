#pragma once
// The two bases every level object stands on.
//
// obj_data_obj_full_edit: shelves, walls and props. It owns the goals (how
// many coins must still land on it) and their marks, the scoring flag coins
// test (`source`), the on/off switch of interactive props, and the well's
// start-table handover (user event 15).
//
// obj_data_obj_part_edit: the launch table's lighter base (no goals, no
// scoring, no switch).
//
// Both carry the developer editing mode: while Ctrl is held a level object
// can be grabbed with the pointer and dragged on a 20 px grid (the progress
// key "grid"), turned (Q), scaled (E), deleted (Space), given goals (G up,
// F down), made the well's start table (M) and given a hand side (Tab
// cycles, CapsLock clears). It runs at editing_step() and only where the
// developer controls are on (the developers' desktop build, or a device
// with the developer status); elsewhere Ctrl does nothing.
#include <string>

#include <nlohmann/json.hpp>

#include "engine/instance.h"
#include "engine/particles.h"

namespace shot {

class obj_n_joystick;

// The developer controls are on: the developers' desktop build ("windows")
// or a device that reports the developer status.
bool developer_controls();
// Ctrl is held where the developer controls are on: the editing mode acts
// and the aiming hands take no shot.
bool editing_mode_held();

// What the editing mode makes of the pointer, for one object:
// snapped position (each coordinate down to a multiple of 20 with the grid),
// physics rotation toward a direction (with the grid 9 · floor(−direction / 9)),
// and the scale from the pointer's offset.
// The editors' grid setting ("grid", on unless set to 0).
bool grid_on();
engine::Vec2 edit_snap(double px, double py, bool grid);
double edit_rotation(double direction, bool grid);
engine::Vec2 edit_scale(double dx, double dy);

// Goal slot k of a goal object: x + 40 · (k mod 2), top − (start_goal − 1) · 30 − 15 + 30 · k.
engine::Vec2 goal_slot(double obj_x, double bbox_top, double start_goal, int k);

// A goal given as a number or as digit text ("2"); anything else is 0 (logged).
double goal_from_json(const nlohmann::json& v);

class obj_data_obj_full_edit : public engine::Instance {
    OBJECT(obj_data_obj_full_edit, engine::Instance)
    int id_numb = 0;                 // the instance's key in the level layouts, from 1
    double goal = 0;                 // goals still open (0 to 3)
    int goal_as_text = 0;            // its layout record held the goal as digit text ("2")
    double start_goal = 0;           // the largest goal shown; fixes the slots
    int source = 0;                  // coins resting on it score on it
    int interactive = 0;             // a press switches it off for a while
    int switcible = 0;               // switches itself off and on in a cycle
    int turn_on = 1;
    int turn_on_time = 300;          // frames (5 s)
    int turn_on_count = 300;
    int is_start_table = 0;          // the well's current start table
    engine::Ref<obj_n_joystick> joystick;
    double joy_dis = 0, joy_dir = 0;
    std::string hand_dir;            // "right", "left" or "" (no wish)
    double st_ob_editX = 0, st_ob_editY = 0;
    std::string obj_ind = "obj";
    std::string data_key;
    int well_number = 0;
    int enabled = 1;                 // may be grabbed by the editing mode
    int _exist = 1;
    double mark_alpha = 1;           // the goal marks' pulse
    double mark_dir = 1;
    // ---- the editing mode
    int drag__ = 0;                  // grabbed
    double grab_dx = 0, grab_dy = 0; // pointer minus position at the grab
    int hand_dir_index = 0;          // next entry of joystick_dir that Tab gives

    void on_create() override;
    void begin_step() override;
    void step() override;
    void draw() override;
    void on_press(const engine::Touch&) override;
    void on_global_release(const engine::Touch&) override;
    void end_step() override;   // children that have their own call this one
    void user_event(int n) override;
    void room_end() override;
    void on_clean_up() override;
    void dump_fields(nlohmann::json& j) const override;

    // A static body of the given shape (room px, relative to the origin).
    void make_static_body(double w, double h, engine::Vec2 offset = {}, double friction = -1);
    // The object's own picture with the shared shadow (props call it from draw()).
    void draw_with_shadow();
    // The goal marks over the open slots.
    void draw_goal_marks();
    // Keeps the physics and the drawn pose in step (the editors and the lever move objects).
    void set_pose(double px, double py, double drawn_angle);

protected:
    // The per-frame rules every child runs first: goals, switch, culling.
    void full_edit_step();
    // The developer editing mode, once a frame before the object's own rules.
    virtual void editing_step();
    // The start-table handover of the well rooms (user event 15).
    virtual void start_table_handover();

public:
    // In the well rooms: shown, and in the physics world, only near the view (not while the camera glides).
    void cull_in_well();

protected:

    int edit_tinted_ = 0;            // the editing mode changed the tint
    int edit_delete_ = 0;            // Space deleted it; it goes at the end of the frame's steps

private:
    engine::Ref<engine::ParticleSystem> sparks_;
    engine::PartTypeRef spark_type_;
};

class obj_data_obj_part_edit : public engine::Instance {
    OBJECT(obj_data_obj_part_edit, engine::Instance)
    int id_numb = 0;
    double goal = 0;
    int goal_as_text = 0;
    std::string hand_dir;
    std::string data_key;
    int enabled = 1;
    int _exist = 1;
    int drag__ = 0;
    double grab_dx = 0, grab_dy = 0;
    int hand_dir_index = 0;

    void on_create() override;
    void begin_step() override;
    void step() override;
    void on_press(const engine::Touch&) override;
    void on_global_release(const engine::Touch&) override;
    void dump_fields(nlohmann::json& j) const override;

    void set_pose(double px, double py, double drawn_angle);

protected:
    // The launch table's share of the editing mode: grab, move, M, Tab, CapsLock.
    virtual void editing_step();
    int edit_tinted_ = 0;

public:
    void cull_in_well();
};

// The record number for a new instance: one above the highest held by a live
// instance of exactly its type, so a number in use is never given twice (1
// for the first; numbers follow creation order).
int next_id_numb(engine::Room& room, const engine::Instance& self);
// The record number of a level object, the table or a decoration; 0 for anything else.
int id_numb_of(const engine::Instance& i);

}  // namespace shot
