#pragma once
// The scroll bar of the list screens: a track the player can hold and a knob
// that shows (or, while held, sets) the list's position.
#include "engine/instance.h"

namespace shell {

class obj_slider;

class obj_bar : public engine::Instance {
    OBJECT(obj_bar, engine::Instance)
    double topLimit = 0, bottomLimit = 0;   // room y of the knob's highest and lowest centre
    int tap = 0;                            // 1 while the player holds the bar
    engine::Ref<obj_slider> knob;

    void on_create() override;
    void on_press(const engine::Touch&) override;
    void on_global_release(const engine::Touch&) override;
    void step() override;
};

class obj_slider : public engine::Instance {
    OBJECT(obj_slider, engine::Instance)
    double topLimit = 0, bottomLimit = 0;
    int percentage = 100;   // 100 at the top limit, 0 at the bottom
    double barLength = 0;

    void step() override;
};

}  // namespace shell
