#pragma once
// The base button: every tappable control is one. A press that passes the
// acceptance rule plays the click, squashes the drawn picture for eight
// frames and then runs the control's click action, user event 15.
#include "engine/instance.h"

namespace shell {

class obj_btn : public engine::Instance {
    OBJECT(obj_btn, engine::Instance)
    int down = 0;             // 1 while the squash runs
    int blur = 0;             // frozen (the exit screen sets it on every button)
    int help_permision = 0;   // may be pressed while the tutorial lock holds
    int mant_init = 0;        // steps since creation or room start, for edge anchoring
    int adaptive = 1;         // room start squeezes y toward the middle on tall screens
    int relative = 0;         // or shifts it by deltaH (when adaptive is 0)
    double _image_xscale = 1, _image_yscale = 1;   // drawn scales (the squash)
    bool draw_shadow = true;  // interface pictures get the black copy at (-5, +5)

    void on_create() override;
    void on_press(const engine::Touch&) override;
    void step() override;
    void room_start() override;
    void draw() override;

    // A press through the acceptance rule: the touch path and simulated taps.
    // Returns true when the squash started.
    bool press();
    // True when some modal blocker stands in front of this instance.
    static bool behind_modal_blocker(const engine::Instance& inst);
    // True while any button of the room is mid-squash.
    static bool any_button_down();

protected:
    void start_squash();
    void advance_squash();          // one frame of the squash; runs event 15 at its end
    void replace_for_screen();      // the room-start re-placing
    virtual void on_squash_end() {}

private:
    double s0_ = 1, s1_ = 1, d_ = 0;
    int dir_ = -1;
};

// The base of list rows: a press arms the row; the squash and the click
// action follow a release over it, so dragging a list fires nothing.
class obj_btn_in_scroll : public obj_btn {
    OBJECT(obj_btn_in_scroll, obj_btn)
    int popDown = 0;   // armed by a press
    void on_press(const engine::Touch&) override;
    void on_release(const engine::Touch&) override;
    void room_start() override {}

protected:
    void on_squash_end() override { popDown = 0; }
};

}  // namespace shell
