#pragma once
// The animated decorations of the room skins: a sakura dropping petals, a
// lamp swinging over the room with its cone of light, a cat in a box whose
// eyes follow the flying coin and whose whiskers twitch at each shot, and a
// dripping tap. The play background makes them at its room start from the
// decoration table (data/decorations.json); each ends with its room, kept
// room or not, and comes back fresh at the next room start.
//
// Two flags reach every decoration at once: active_shote (a shot was
// released) and coin_destroy (a coin was lost before it came to rest).
#include <string>

#include <nlohmann/json.hpp>

#include "engine/instance.h"
#include "engine/particles.h"
#include "engine/skeleton.h"
#include "shot/seams.h"

namespace shot {

// The decorations' share of the developer editing mode (the background
// editor's way of placing them): with Ctrl held a press grabs one; while
// grabbed, Space deletes it, Q turns it toward the pointer, E stretches it
// (a pointer 200 px right doubles the width, 100 px below the height), and
// otherwise it follows the pointer, on the 20 px grid when "grid" is on.
class obj_data_obj_bg_edit : public engine::Instance {
    OBJECT(obj_data_obj_bg_edit, engine::Instance)
    int id_numb = 0;                 // the key of its record, unique among its kind in the room
    int drag__ = 0;
    double grab_dx = 0, grab_dy = 0;
    double st_ob_editX = 0, st_ob_editY = 0;

    void on_create() override;
    void begin_step() override;
    void end_step() override;
    void on_press(const engine::Touch& t) override;
    void on_global_release(const engine::Touch&) override { drag__ = 0; }

private:
    int edit_tinted_ = 0;
};

class obj_anim : public obj_data_obj_bg_edit, public decoration_fields {
    OBJECT(obj_anim, obj_data_obj_bg_edit)
    void on_create() override;
    void room_end() override;
};

class obj_anim_sakura : public obj_anim {
    OBJECT(obj_anim_sakura, obj_anim)
    engine::SkeletonPlayer tree;   // the swaying tree, its animation "animation"
    int petal_timer = 0;
    engine::Ref<engine::ParticleSystem> petals;
    engine::PartTypeRef fast, slow;
    int burst_emitter = -1, drift_emitter = -1;

    void on_create() override;
    void step() override;
    void draw() override;
    void room_end() override;
    void on_clean_up() override;
};

class obj_anim_lamp : public obj_anim {
    OBJECT(obj_anim_lamp, obj_anim)
    double dir = 268;        // 270 hangs straight down
    double swing = 0;        // degrees a frame
    double dis = 0;          // reach of the beam: twice the room's height
    double inner = 450;      // the brighter part near the lamp
    double half_width = 20;  // degrees either side of dir

    void on_create() override;
    void step() override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;

    engine::Vec2 hook() const;   // where it hangs: above the room's middle
};

class obj_anim_tovu : public obj_anim {
    OBJECT(obj_anim_tovu, obj_anim)
    double rot = 0;            // whisker swing
    double angle_step = 2;
    double zenki_y = 55;       // the eyes' centre above the origin
    double zenki_dir = -45;    // the pupils' offset: direction and length
    double zenki_len_dir = 3;
    int stepdir = 0;
    int eya_state = 0;         // 0 rest, 1 follow the coin, 2 roll

    void on_create() override;
    void step() override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;
};

class obj_water_drop : public obj_anim {
    OBJECT(obj_water_drop, obj_anim)
    engine::Ref<engine::ParticleSystem> drops;
    engine::PartTypeRef drop, splash;
    int released_frame = -1;   // the game frame of its last drop

    void on_create() override;
    void on_broadcast(const std::string& message) override;
    void room_end() override;
    void on_clean_up() override;
};

// The decorations of background `frame` from the decoration table, in the
// order of the decoration kinds; a frame without an entry makes none, a
// malformed record is logged and skipped. Returns how many it made.
int create_decorations(engine::Room& room, int frame, const nlohmann::json& table);

}  // namespace shot
