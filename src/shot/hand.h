#pragma once
// The aiming hand: the animated hand on the launch table that holds the
// waiting coin, turns a press, drag and release anywhere on the screen into
// a shot, waits until every coin rests, ends the turn, charges the shots
// counter and hands over the next coin. The well's and the battle's hands
// are made from it.
//
// The turn loop, per hand: waiting with a coin glued to the hand → an
// accepted press starts the drag → a release with power above 0 launches
// the coin → once every coin rests (and, in classic, 20 more resting frames)
// the turn-end pass hands the next coin at once or through a supply flight
// from the counter → waiting again. Any modal blocker freezes the loop.
//
// The classic run's own rules (lose causes, record, tower achievements, the
// tutorial's scripted shots) are called from the turn end through
// classic_rules.h.
#include <string>
#include <vector>

#include "engine/geometry.h"
#include "engine/instance.h"
#include "engine/skeleton.h"
#include "engine/text.h"

namespace shot {

class obj_n_coin;
class obj_table;
class obj_counter;

class obj_aim_sector;

class obj_n_joystick : public engine::Instance {
    OBJECT(obj_n_joystick, engine::Instance)
    // ---- the drag and the shot values (shot_calc.h)
    int drag = 0;
    double start_touch_x = 0, start_touch_y = 0;
    double sectorAngle1 = 225, sectorAngle2 = 315, maxp = 400;
    engine::Vec2 pp;
    double power_percent = 0, dx = 0, dy = 0;
    double visual_power_percent = 0;
    int strong_hand = 0;               // hand skin 1 when the hand was made
    double strong_factor = 1.2;
    engine::Ref<engine::Instance> my_table;   // only the well's hands stand on a table of their own

    // ---- the waiting coin
    engine::Ref<obj_n_coin> coin;
    double coin_dir = 181.59, coin_dis = 66.07;
    double _x = 0, _y = 0, angle = 0;  // the coin point and rotation as last computed

    // ---- the turn loop
    int all_stop = 0;                  // no shot coin moves and no supply flight runs
    int ex_coin = 0;                   // 0: a turn-end pass is due
    int can_create_coin = 0;           // 0 idle, 1 make the coin next pass, 2 a flight runs
    int wait_after_shot = 0, wait_after_shot_t = 20;
    int was_des = 0;                   // a coin broke since the last handing
    int points = 0, points_pre = 0;    // the tower: coins shot and scored
    int lost_score = 0;                // scored coins broken since the last pass
    int destroyedCoins = 0;            // coins broken since room start or the last rebuild

    // ---- the tower snapshot (taken at every classic shot, rebuilt by user event 1)
    std::vector<double> coinsX, coinsY, coinsRot;
    int restore_points = 0, restore_tower = 0;

    // ---- the preview coin of hand skin 6
    int ghost_counter = 0;
    double power_percent_previos = 0;

    // ---- tutorials and the arcade's helpers
    int help_permision = 0, help_end = 0;
    int polka_help = 0;
    int drawWell = 0;
    int study_coins = 8;
    int level_compl = 0;

    // ---- drawing
    double countX = 0;
    engine::Color points_color = engine::Color::rgb(251, 199, 38);
    double anglup = 205, angllow = 285, anglup2 = 0, angllow2 = 80;
    double _direction_drw = 0, strelochka_direction = 0;
    engine::SkeletonPlayer skeleton;

    void on_create() override;
    void room_start() override;
    void room_end() override;
    void on_global_press(const engine::Touch& t) override;
    void on_global_release(const engine::Touch& t) override;
    void step() override;
    void draw() override;
    void on_alarm(int n) override;
    void user_event(int n) override;
    void on_broadcast(const std::string& message) override;
    void dump_fields(nlohmann::json& j) const override;

    // The coin point for the hand's current pose.
    engine::Vec2 coin_point() const;
    // Coins that are shot and scored: the tower.
    static int tower_count(engine::Room& room);
    // A new waiting coin at the table's spawn point, carried to the coin point.
    obj_n_coin& make_coin();
    // The new coin itself, made where this hand makes its coins (the well's hands make their own kind).
    virtual obj_n_coin& create_coin_instance();
    // The preview coin of hand skin 6, made where this hand makes its previews.
    virtual obj_n_coin& create_preview_instance();
    // The snapshot of the tower (classic, at every release).
    void take_snapshot();
    // Starts a supply flight from the counter to the launch table.
    virtual void start_supply_flight();
    // The aiming sector and arrow of a drag (drawn under the play screen's
    // buttons and counters by obj_aim_sector); sets the drawn hand angle.
    void draw_aim();

protected:
    // One pass of the turn end (everything rests, no blocker).
    virtual void turn_end_pass();
    void update_preview();
    void glue_waiting_coins();
    bool press_refused(const engine::Touch& t);
    void set_pose_animation();

    engine::TextImage play_h_, tow_h_, well_played_;
    engine::Ref<obj_aim_sector> aim_;
    int aim_frame_ = -1;   // the frame the aim was last drawn in
};

// Draws its hand's aim at the table's depth, over the table and under the
// coins and everything the play screen shows in front of them.
class obj_aim_sector : public engine::Instance {
    OBJECT(obj_aim_sector, engine::Instance)
    engine::Ref<obj_n_joystick> hand;
    void step() override;
    void draw() override;
};

}  // namespace shot
