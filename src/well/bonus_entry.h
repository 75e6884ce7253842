#pragma once
// The bonus well: a tile of the mode dialog that starts a run of the reward
// well, ready once every three hours (and sooner as a free offer), and the
// timer of the main menu that counts the period. The period's end date lives
// in the progress map, so restarts and time in the background count toward it.
#include "engine/instance.h"
#include "engine/text.h"
#include "shell/obj_btn.h"

namespace well {

inline constexpr int kBonusPeriodSeconds = 10800;
inline constexpr int kRoomSpeed = 60;

// Frames left in the period for a stored end date at `now` (date-time
// numbers): the seconds to the end, kept within one period, times 60; 0 when
// the end has passed (ready).
int bonus_frames_left(double stored_end, double now);

class obj_well_bonus_timer : public engine::Instance {
    OBJECT(obj_well_bonus_timer, engine::Instance)
    int well_bonus_time = kBonusPeriodSeconds;
    int well_bonus_timer = 0;        // frames left; 0 ready
    double well_bonus_restore = 0;   // copies of the two progress keys
    double well_bonus_counter = 0;
    int bonus_open = 0;
    int just_start = 1;
    int bonus_min_timer = 0;         // frames to the next store
    int cnt = 20;                    // stores since the last save

    void on_create() override;
    void step() override;
    void on_async(const engine::AsyncEvent& ev) override;
    void dump_fields(nlohmann::json& j) const override;

    void restart_restore_timer();
    void calculete_when_restore();

private:
    void resynchronise();
};

obj_well_bonus_timer* bonus_timer(engine::Room& r);

class obj_btn_bonus : public shell::obj_btn {
    OBJECT(obj_btn_bonus, shell::obj_btn)
    int bonus_open = 0;

    void on_create() override;
    void step() override;
    void on_press(const engine::Touch& t) override;
    void user_event(int n) override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;

    static bool locked();   // arcade level 3 not passed

private:
    engine::TextImage caption_;
};

}  // namespace well
