#pragma once
// The intro banner of a level ("Stage 1 Level 3") and the night overlay.
//
// The banner grows in, settles, shows its words for 3 s (or until a tap)
// and shrinks away; behind its blocker no shot can start. On a night level
// its end starts the moon: it rises from the bottom left, rests at the top
// and sets at the bottom right (90 + 120 + 90 frames) while the darkness
// fades the level objects out; a coin hitting something lights them to half
// at once. The darkness lifts when the level is won (the moon no longer
// brings it back once the level is won) and at room end.
#include "engine/instance.h"
#include "engine/text.h"
#include "shot/seams.h"

namespace shell {
class obj_scr_block;
}

namespace arcade {

bool is_night_level(int n);

class obj_ark_notification : public engine::Instance {
    OBJECT(obj_ark_notification, engine::Instance)
    engine::Ref<shell::obj_scr_block> block;
    int step_ = 1;               // 1 grow, 2 settle, 3 show
    double scale_step = 0.06;
    int whait = 0;
    int del = 0;
    int draw_txt = 0;
    engine::TextImage text_rnd;
    void on_create() override;
    void step() override;
    void draw() override;
    void on_global_press(const engine::Touch&) override;
    void on_destroy() override;
    void dump_fields(nlohmann::json& j) const override;
};

class obj_night_vis : public engine::Instance, public shot::night_fields {
    OBJECT(obj_night_vis, engine::Instance)
    // curAlpha (from night_fields): the darkness, 0..1
    int start = 0;               // the moon runs
    int state = 0;               // 0 moving, 1 resting at the top
    double start_ang = 180;
    double moon_x = 0, moon_y = 0;
    int moon_whait = 0;
    double prim_dist = 2000;
    void on_create() override;
    void step() override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;
};

}  // namespace arcade
