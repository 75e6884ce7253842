#pragma once
// The achievements screen: the records as a scrolling column of rows under a
// fixed header (the title, the number of completed records and the button to
// the games service's own list). Rows whose reward waits come first, then
// those in progress, then the done ones, then those not started; a record
// whose previous tier is not reached yet is left out. A tap on a waiting row
// claims it: a reward chest, or for a stage-opening record the stage map,
// showing the stage it opened.
#include <vector>

#include "engine/text.h"
#include "meta/kinetic_list.h"
#include "meta/reward_seams.h"
#include "shell/obj_btn.h"

namespace meta {

class obj_chest_ico_idle;

// A record's place in the list: -1 reward waiting, 1 in progress, -2 done, 0 not started.
int achievement_class(double progress);
// The records listed, in list order: by class (-1, 1, -2, 0), table order
// within a class, a record with a parent only once its parent is reached.
std::vector<int> achievement_list_order();
// The stage a stage-opening record opens ("openStage3" -> 3); 0 for any other record.
int achievement_stage(const std::string& achiv);

class obj_achievments_room_control : public list_control {
    OBJECT(obj_achievments_room_control, list_control)
public:
    double title_dis = 210;
    double btn_dis = 280;
    int frame_step = 10;
    int total_achievements_count = 0;   // listed rows whose reward waits or is taken
    engine::Color points_color = engine::Color::rgb(251, 199, 38);
    int stady_time = 3;                 // frames before the tutorial hand
    int built = 0;
    engine::TextImage title, points;

    void on_create() override;
    void room_start() override;
    void step() override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;

    double header_edge() const { return y + 330; }

protected:
    bool list_paused() const override;
    void set_blocked(int) override {}   // rows follow ready_to_click only

private:
    void build();
    void tutorial_hand();
};

class obj_achievements_instance : public shell::obj_btn_in_scroll, public achievement_row_fields {
    OBJECT(obj_achievements_instance, shell::obj_btn_in_scroll)
public:
    // dtn_nmb, _switch, progress_ach_value (achievement_row_fields)
    int chest_nmb = 0;        // its place in the list
    engine::TextImage text_condition, text_gift;
    double textscale = 1, textscale2 = 1;
    engine::Ref<obj_chest_ico_idle> anim;
    double curv_pos = 0, curve_speed = 0.01;

    void on_create() override;
    void step() override;
    void draw() override;
    void on_press(const engine::Touch& t) override;
    void on_release(const engine::Touch& t) override;
    void user_event(int n) override;
    void on_destroy() override;
    void dump_fields(nlohmann::json& j) const override;

    // Renders the two texts and fits them to the row.
    void set_texts();

private:
    void claim();
    void place_chest_icon();
};

// The round header button that opens the games service's achievement list.
class obj_show_achievements : public shell::obj_btn {
    OBJECT(obj_show_achievements, shell::obj_btn)
public:
    void on_create() override;
    void step() override;
    void room_start() override {}
    void user_event(int n) override;
};

}  // namespace meta
