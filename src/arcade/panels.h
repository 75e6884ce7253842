#pragma once
// The panels that end an arcade level, and the one that ends the arcade.
//
//   obj_win_panel_ark     the stars drop in one by one, the victory sign
//                         pulses; then the reward box (first pass) or Next
//   obj_btn_ok_ark        reward 1: the reward box, which turns into the
//                         level's chest; reward 0: the lose panel's OK
//   obj_btn_restart_ark   Next: the next level, or the stage map
//   obj_btn_ok_arkx2      the x3 offer on the opened level chest
//   obj_lose_panel        out of shots: OK restarts the level
//   obj_arkade_comlited   every level passed (shown on the stage map), with
//   obj_want_more         its button; closing it leads to the main menu
//
// Every panel stands in front of a black 60 % blocker.
#include "engine/instance.h"
#include "engine/text.h"
#include "meta/reward_seams.h"
#include "shell/obj_btn.h"

namespace shell {
class obj_scr_block;
}

namespace arcade {

class obj_btn_restart_ark;
class obj_btn_ok_ark;

// Frame f (from 1) of the win panel's drawing: the scale of star i (1..3),
// 0 while it is not drawn yet.
double win_star_scale(int i, int f);
// The frame on which the victory sign starts growing.
int victory_start_frame(int stars);

class obj_win_panel_ark : public engine::Instance, public meta::win_panel_fields {
    OBJECT(obj_win_panel_ark, engine::Instance)
    engine::Ref<shell::obj_scr_block> block;
    int delay = 1;
    int stars = 0;
    int banner_stage = 0;
    int count = 0;               // frames drawn since shown
    int drw_win = 0;             // victory sign: 0 not yet, 1 growing, 2 pulsing down, 3 pulsing up
    double wscale = 0.1, wscale_step = 0.1;
    int swipeout = 0;
    double delta = 90;
    engine::Ref<obj_btn_restart_ark> obj_restart;
    engine::Ref<obj_btn_ok_ark> reward_btn;
    engine::TextImage text_rnd;  // STAGE n COMPLETED
    engine::TextImage victory_words;
    void on_create() override;
    void step() override;
    void draw() override;
    void on_global_release(const engine::Touch&) override;
    void room_end() override;
    void dump_fields(nlohmann::json& j) const override;

private:
    void show();
    void slide();
};

class obj_btn_ok_ark : public shell::obj_btn {
    OBJECT(obj_btn_ok_ark, shell::obj_btn)
    int reward = 0;
    int x2 = 0;
    int destroy_anim = 0;
    int help_time = 180;
    int frames = 0;
    engine::TextImage words;     // "OK"
    void on_create() override;
    void step() override;
    void draw() override;
    void user_event(int n) override;
    void on_press(const engine::Touch& t) override;
    void dump_fields(nlohmann::json& j) const override;
};

class obj_btn_restart_ark : public shell::obj_btn {
    OBJECT(obj_btn_restart_ark, shell::obj_btn)
    int lose = 0;
    double text_scale = 1;
    engine::TextImage words;     // "Next"
    void on_create() override;
    void draw() override;
    void user_event(int n) override;
};

class obj_btn_ok_arkx2 : public shell::obj_btn, public meta::triple_button_fields {
    OBJECT(obj_btn_ok_arkx2, shell::obj_btn)
    int step_ = 1;               // 1 growing, 2 settling
    double scale_step = 0.06;
    double scale = 0.06;
    engine::TextImage words;     // "x3"
    void on_create() override;
    void step() override;
    void draw() override;
    void user_event(int n) override;
    void on_press(const engine::Touch& t) override;
    void on_destroy() override;
};

class obj_lose_panel : public engine::Instance {
    OBJECT(obj_lose_panel, engine::Instance)
    engine::Ref<shell::obj_scr_block> block;
    engine::Ref<obj_btn_ok_ark> btn_ok;
    engine::TextImage title;
    int fresh = 1;               // the room start of its own creation frame
    void on_create() override;
    void room_start() override;
    void draw() override;
    void on_destroy() override;
};

class obj_want_more;

class obj_arkade_comlited : public engine::Instance {
    OBJECT(obj_arkade_comlited, engine::Instance)
    engine::Ref<shell::obj_scr_block> block;
    int swipe = 1;
    double alpha_new = 1, d = -0.01;
    engine::Ref<obj_want_more> but;
    engine::TextImage words;
    double text_scale = 1;
    void on_create() override;
    void step() override;
    void draw() override;
    void on_global_release(const engine::Touch& t) override;
    void on_destroy() override;
};

class obj_want_more : public shell::obj_btn {
    OBJECT(obj_want_more, shell::obj_btn)
    engine::TextImage words;
    double text_scale = 1;
    void on_create() override;
    void draw() override;
    void user_event(int n) override;
};

}  // namespace arcade
