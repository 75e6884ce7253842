#pragma once
// The helper shelf: before the first shot of a level the player may spend a
// shelf token ("polka_token") to put an extra ledge anywhere, drag it and
// turn it with two fingers. Coins bounce off it and rest on it (it is no
// goal), fan and laser beams end at it, and it never overlaps a coin or
// the launch table: every move and turn is tried at its new pose first.
//
//   obj_polka_token  the token button beside the shots counter: a token
//                    makes the shelf; without one it opens the exchange
//                    for shelf tokens, or the store's tokens tab without gold
//   obj_polka_help   the shelf: frame 0 idle, 1 held, 2 held with a second
//                    finger or turning
#include "engine/instance.h"
#include "engine/text.h"
#include "shell/obj_btn.h"

namespace arcade {

// What the shelf reads of the tutorial's shelf lesson (the level controller).
struct shelf_lesson_fields {
    virtual ~shelf_lesson_fields() = default;
    int draw_polka_help = 0;         // the ghost shelf is shown; a release off target snaps back
    double help_x = 0, help_y = 0;   // the target point
};

class obj_polka_token : public shell::obj_btn {
    OBJECT(obj_polka_token, shell::obj_btn)
    int dialog_number = 2;

    void on_create() override;
    void step() override;
    void draw() override;
    void user_event(int n) override;

private:
    engine::TextImage count_text_;
};

class obj_polka_help : public shell::obj_btn {
    OBJECT(obj_polka_help, shell::obj_btn)
    int rotating = 0;
    int pr_second = 0;
    double x_minus_mx = 0, y_minus_my = 0;
    double mouse_pre_x = 0, mouse_pre_y = 0;
    int bug_chek = 0;
    int frame = 0;                   // 0 idle, 1 held, 2 second finger or turning (its picture's frame)
    double born_x = 0, born_y = 0;   // where it was made (the lesson snaps back there)

    void on_create() override;
    void step() override;
    void draw() override;
    void on_press(const engine::Touch& t) override;
    void on_global_release(const engine::Touch& t) override;
    void user_event(int n) override;
    void room_start() override {}
    void dump_fields(nlohmann::json& j) const override;

    // The shelf's body at this pose overlaps no coin and no launch table.
    bool pose_free(double px, double py, double drawn_angle) const;
    // Steps it out of a coin or the table it overlaps: at most 40 steps of 60 px.
    int free_it();
    void set_pose(double px, double py, double drawn_angle);

private:
    void take_grab_offset();
    void turn_by(double degrees);
};

}  // namespace arcade
