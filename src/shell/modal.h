#pragma once
// The modal blocker: a dimming layer in front of everything visible that
// makes the rest of the screen inert while a dialog is open. A tap outside
// the dialog is reported to it through one of its user events (1 closes).
#include "engine/geometry.h"
#include "engine/instance.h"
#include "shell/obj_btn.h"

namespace shell {

class obj_scr_block : public engine::Instance {
    OBJECT(obj_scr_block, engine::Instance)
    engine::Ref<engine::Instance> cb_obj;   // the owner told about taps outside it
    int cb_ind = -1;                        // its user event
    engine::Color color = engine::colors::black;
    double alpha = 0.6;

    void on_global_press(const engine::Touch& t) override;
    void draw() override;
};

// Creates a blocker four steps in front of the front-most visible instance
// and returns it. With an owner, a tap outside the owner runs its user event.
obj_scr_block& modal_block(engine::Color color, double alpha, engine::Instance* owner = nullptr, int event = -1);

// The small close button of the gold exchange dialog; while the back key is
// held it presses itself, so the key closes the dialog once.
class obj_btn_cross : public obj_btn {
    OBJECT(obj_btn_cross, obj_btn)
    void on_create() override;
    void step() override;
    void user_event(int n) override;
};

}  // namespace shell
