#pragma once
// The what's-new panel: a returning player who starts a version new to them
// sees it slide in from the left over the main menu, with the title, the
// change log (scrolled by dragging) and an OK button. The services
// controller makes it by name, once a run.
#include "engine/instance.h"
#include "engine/surface.h"
#include "engine/text.h"
#include "shell/obj_btn.h"

namespace shell {

class obj_scr_block;
class obj_btn_wn;

class obj_whats_new : public engine::Instance {
    OBJECT(obj_whats_new, engine::Instance)
    engine::Ref<obj_scr_block> block;
    int swipe = 1;                  // 1..3 while sliding in, 0 at rest
    engine::Ref<obj_btn_wn> but;
    engine::TextImage text_rnd;     // the change log
    double tetx_scale = 1;
    engine::TextImage text_rnd1;    // the title
    double tetx_scale1 = 1;
    double top_shift = 0;           // the title's distance below the panel's top
    double top_shift2 = 0;          // the change log's rest offset in its window
    double txt_shift = 0;           // the scroll, 0 down to -top_shift2
    int not_ready_to_drag = 0;      // the log fits and does not scroll
    int drag = 0;
    double dy = 0;
    double alpha_new = 1, d = -0.01;   // the glow's pulse
    int redraw = 1;

    void on_create() override;
    void on_destroy() override;
    void on_clean_up() override;
    void step() override;
    void on_press(const engine::Touch& t) override;
    void on_global_release(const engine::Touch& t) override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;

private:
    engine::SurfaceId window_ = engine::no_surface;
    double window_scale_ = 1;
    int rest_frames_ = 0;
    void draw_window();
};

// The panel's OK button: closes it.
class obj_btn_wn : public obj_btn {
    OBJECT(obj_btn_wn, obj_btn)
    engine::Ref<obj_whats_new> panel;
    void on_create() override;
    void user_event(int n) override;
    void draw() override;
};

}  // namespace shell
