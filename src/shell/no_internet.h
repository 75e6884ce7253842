#pragma once
// The no-network dialog: without a connection (or when the sign-in failed
// while the cloud was wanted) the player may try again, which restarts the
// game, or go on with the device's copy only. A tap outside the dialog goes
// on too, 10 frames later.
#include <string>

#include "engine/instance.h"
#include "engine/text.h"
#include "shell/modal.h"
#include "shell/obj_btn.h"

namespace shell {

class obj_btn_restart_game;
class obj_btn_continue_load;

class obj_no_internet : public engine::Instance {
    OBJECT(obj_no_internet, engine::Instance)
    int cloud_off = 0;   // 1: the games-services message "no_int", else "no_int_c"
    engine::Ref<obj_scr_block> blocker;
    engine::Ref<obj_btn_restart_game> btn_restart;
    engine::Ref<obj_btn_continue_load> btn_continue;
    engine::TextImage message;

    void on_create() override;
    void on_destroy() override;
    void user_event(int n) override;   // 1: a tap outside, through the blocker
    void on_alarm(int n) override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;

    // Go on without the cloud and close.
    void go_on();
};

// A wide button of the dialog with its label rendered from the text table,
// shrunk to leave 50 px at either end.
class obj_no_internet_btn : public obj_btn {
    OBJECT(obj_no_internet_btn, obj_btn)
    std::string label_key;
    engine::TextImage label;
    void on_create() override;
    void draw() override;
};

// "Try again": the whole game from room_start.
class obj_btn_restart_game : public obj_no_internet_btn {
    OBJECT(obj_btn_restart_game, obj_no_internet_btn)
    void on_create() override;
    void user_event(int n) override;
};

// "Continue with limits".
class obj_btn_continue_load : public obj_no_internet_btn {
    OBJECT(obj_btn_continue_load, obj_no_internet_btn)
    engine::Ref<obj_no_internet> dialog;
    void on_create() override;
    void user_event(int n) override;
};

}  // namespace shell
