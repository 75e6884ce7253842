#pragma once
// The game teaches by pointing: an animated hand shows what to tap, drag or
// twist over a grey veil with a hole around the spot, while the global lock
// `help_hend` keeps every other control from reacting.
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/instance.h"
#include "engine/surface.h"
#include "engine/text.h"
#include "shell/obj_btn.h"

namespace shell {

// Common to the three hands: the veil with its hole, the hand's opacity and
// the loop's timer.
class hand_base : public engine::Instance {
    OBJECT(hand_base, engine::Instance)
    std::vector<double> points_x, points_y;
    int start = 0;                 // the veil is shown
    double veil_alpha = 0.2;
    double hand_alpha = 0;
    double ramp = 0;
    engine::Vec2 hole;             // where the veil is cut open
    double hole_scale = 1;
    // A click hand pointing at a control cuts the hole around the whole of
    // it, as the control stands when the veil is built (a dialog's button may
    // still be moving when the hand is made); without one, the round target
    // at the hole point.
    engine::Ref<engine::Instance> hole_target;

    void on_create() override;
    void on_clean_up() override;
    void room_end() override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;

protected:
    enum class Phase { Ramp, FadeIn, Press, Release, Move, AtEnd, FadeOut, Pause };
    Phase phase = Phase::Ramp;
    int timer = 0;                 // frames to the phase's next tick
    virtual void draw_hands();
    void tick_veil();
    // One step of fading out; once gone, the pause before the next round.
    void fade_out(int pause_frames);

private:
    void build_veil();
    void free_veil();
    engine::Rect hole_box_now() const;
    engine::SurfaceId veil_ = engine::no_surface;
    engine::Rect veil_area_;       // room area the veil image covers: the view when it was built
};

// The room area a veil built now covers: the whole view with a small margin,
// so it darkens the display to its edges on every shape.
engine::Rect veil_area();

class obj_hand_click : public hand_base {
    OBJECT(obj_hand_click, hand_base)
    void on_create() override;
    void step() override;
};

class obj_hand_drag : public hand_base {
    OBJECT(obj_hand_drag, hand_base)
    void on_create() override;
    void step() override;
    void user_event(int n) override;   // 0: back to the first point, finger up
    void path_end() override;

protected:
    bool rotate_ = false;
    void start_moving();
};

class obj_hand_rot : public obj_hand_drag {
    OBJECT(obj_hand_rot, obj_hand_drag)
    void on_create() override;

protected:
    void draw_hands() override;
};

// The click hand 500 depth steps in front of `caller`; the hole holds the
// caller when the caller is the control at (x, y).
obj_hand_click& show_click_hand(engine::Instance& caller, double x, double y);
// The same, with the hole around `target` (a list row that the caller points at).
obj_hand_click& show_click_hand(engine::Instance& caller, double x, double y, engine::Instance& target);
obj_hand_drag& show_drag_hand(const std::vector<engine::Vec2>& points);
obj_hand_rot& show_rot_hand(const std::vector<engine::Vec2>& points);
// Cancels the hint timer (alarm 0) of every instance of `object` and removes every drag hand.
void stop_hand(const std::string& object);

// The first-run tutorial's repeating drag hint.
class obj_studyhelp : public engine::Instance {
    OBJECT(obj_studyhelp, engine::Instance)
    void on_create() override;
    void on_alarm(int n) override;
};

// The praise popup: grows in, stays two seconds, goes.
class obj_well_done : public engine::Instance {
    OBJECT(obj_well_done, engine::Instance)
    int stay = 120;
    engine::TextImage words;
    void on_create() override;
    void step() override;
    void draw() override;
};

// The help button of the play screens: it switches on the labels that
// explain the screen, for five seconds or until the next release.
class obj_btn_help : public obj_btn {
    OBJECT(obj_btn_help, obj_btn)
    double scale_cof = 1;
    engine::TextImage caption;
    void on_create() override;
    void step() override;
    void on_press(const engine::Touch& t) override;
    void on_global_release(const engine::Touch& t) override;
    void on_alarm(int n) override;
    void user_event(int n) override;
    void room_end() override;
    void draw() override;
};

}  // namespace shell
