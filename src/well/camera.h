#pragma once
// The well's camera. The world stays where it was built; the view travels.
// After every change of launch shelf well_cam_mover glides the view's centre
// (obj_well_center) at 20 px a frame until the hand stands at its place on
// the screen (20 % of the view's width for a left hand, 80 % for a right
// one, 70 % of its height). On arrival it removes what has fallen far below
// and asks the builders for more when the stock above runs low. Any modal
// blocker freezes the glide. obj_bg_well: two strips of four tiles that
// leapfrog behind the climb.
#include <array>

#include "engine/instance.h"
#include "engine/sprite.h"
#include "shot/seams.h"

namespace well {

class obj_well_center;

class well_cam_mover : public engine::Instance, public shot::scene_mover_fields {
    OBJECT(well_cam_mover, engine::Instance)
    int def_spd = 20, spd = 20, spd_save = 5000;
    int fast = 0;
    double left_pos_x = 0, right_pos_x = 0, pos_y = 0;
    int last_counted = -1;   // level objects counted at the last arrival

    void on_create() override;
    void step() override;
    void draw() override {}
    void dump_fields(nlohmann::json& j) const override;

    // The hand's place on the screen for the current view.
    engine::Vec2 hand_place(bool right_hand) const;
    void arrive();
};

class obj_well_center : public engine::Instance {
    OBJECT(obj_well_center, engine::Instance)
    int my_move = 0;
    void step() override;
    void room_start() override;
    void draw() override {}
    void centre_view();
};

class obj_bg_well : public engine::Instance {
    OBJECT(obj_bg_well, engine::Instance)
    static constexpr double kTile = 1440, kStrip = 4 * kTile, kPair = 2 * kStrip;
    int dir_up = 1;
    int moves = 0;   // leapfrogs made

    void on_create() override;
    void step() override;
    void draw() override;
    void room_start() override;
    void dump_fields(nlohmann::json& j) const override;
};

// The camera's move flag (0 without a camera).
bool camera_moving(engine::Room& room);
void set_camera_move(engine::Room& room, int move);

// Objects more than this far below the view's centre go on arrival.
double cull_line(const engine::Room& room);

}  // namespace well
