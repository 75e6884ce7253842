#pragma once
// The stage map (room_arcade): one page of nine level buttons per stage,
// the caption, six stage dots and two arrows. Pages lie 1200 units apart;
// a turn runs at 70 units a frame until the page's first button is within
// 100..300 and then at 10 until it rests exactly on 210. A swipe of more
// than 260 units turns a page too. A stage opened by play is presented:
// the map pages to it by itself and its first button breaks open.
#include "engine/instance.h"
#include "engine/text.h"
#include "shell/obj_btn.h"
#include "shell/tooltip.h"

namespace arcade {

inline constexpr double kPagePitch = 1200;
inline constexpr double kPageRest = 210;
inline constexpr double kTurnSpeed = 70, kLandSpeed = 10;
inline constexpr double kSwipeLength = 260;
inline constexpr int kUnlockFrames = 40;   // the button's break-open

// Where the button of level `number` (1..9) of stage s (1..6) stands while
// stage `shown` (0-based) is the page.
double level_button_x(double room_width, int stage, int number, int shown);
double level_button_y(double room_height, int number);

class obj_arcade_level_btn;

class obj_arcade_control : public engine::Instance {
    OBJECT(obj_arcade_control, engine::Instance)
    int move = 0;
    int compl_stages = 0;
    double strX = 0;
    int swipe_dely = 30;
    engine::TextImage stage, pass;
    void on_create() override;
    void room_start() override;
    void room_end() override;
    void step() override;
    void draw() override;
    void on_alarm(int n) override;
    void on_global_press(const engine::Touch& t) override;
    void on_global_release(const engine::Touch& t) override;
    void dump_fields(nlohmann::json& j) const override;
    void scr_arc_sprite();
};

class obj_arcade_level_btn : public shell::obj_btn, public shell::LevelButtonState {
    OBJECT(obj_arcade_level_btn, shell::obj_btn)
    int stage_number = 1;
    int number = 1;
    int stars = 0;
    int help_block = 0;
    int anim = 0;                // carries the break-open
    int anim_frame = -1;         // -1 frozen, then 0..kUnlockFrames
    int look = 0;                // 0 locked, 1 passed, 2 available: the picture's frame
    engine::TextImage label;
    void on_create() override;
    void step() override;
    void draw() override;
    void on_press(const engine::Touch& t) override;
    void user_event(int n) override;
    void room_start() override {}
    void dump_fields(nlohmann::json& j) const override;
};

class obj_btn_right_stage : public shell::obj_btn {
    OBJECT(obj_btn_right_stage, shell::obj_btn)
    int block = 0;
    int next_lock = 1;
    void on_create() override;
    void room_start() override;
    void step() override;
    void draw() override;
    void on_press(const engine::Touch& t) override;
    void user_event(int n) override;
    void dump_fields(nlohmann::json& j) const override;
};

class obj_btn_left_stage : public shell::obj_btn {
    OBJECT(obj_btn_left_stage, shell::obj_btn)
    int block = 0;
    void on_create() override;
    void room_start() override;
    void draw() override;
    void on_press(const engine::Touch& t) override;
    void user_event(int n) override;
};

}  // namespace arcade
