#pragma once
// The referee of one arcade level (obj_st_room_control). At room start it
// takes the level's numbers and goal total and raises the intro banner;
// after every turn the aiming hand runs its user event 0, which decides:
// every goal filled wins (stars = counter + 1, at least 1), a counter below
// 0 loses. A win stores the stars and the first-pass reward, advances the
// arcade achievements (rules.h) and opens the win panel; a loss opens the
// lose panel. At room end it reports to analytics and, when the level was
// won for the first time and its chest was never made (the back key left
// the win panel early), grants the level's reward list itself.
//
// It also runs the arcade tutorial (tutorial.cpp), three lessons inside
// ordinary levels, by the progress key "ark_hlp_stage": 0 the lever (level 7,
// once a coin has broken), 1 the helper shelf (token, drag, turn, the fixed
// tutorial shot), 2 the fan (the first level with a fan), 3 done. The
// lessons look at the room once every 31 frames while no dialog is open,
// point with the tutorial hands and hold the input lock meanwhile.
#include "arcade/props/helper_shelf.h"
#include "engine/instance.h"
#include "shot/seams.h"

namespace arcade {

class obj_st_room_control : public engine::Instance,
                            public shot::level_control_fields,
                            public shelf_lesson_fields {
    OBJECT(obj_st_room_control, engine::Instance)
    int win = 0;
    int lose = 0;
    int reward = 0;              // the win was the level's first pass
    int _stage = 1;              // 1..6
    int _level = 1;              // 1..9
    double goal = 0;             // goals at room start
    double gold_pre = 0;         // "gold" at room start
    int wait = 0;                // the tutorial's pacing: frames since its last look
    int stars = 0;               // of the last win
    int chest_made = 0;          // the first-pass chest was made in this visit
    // ---- the shelf lesson of this visit (help_x, help_y, draw_polka_help: shelf_lesson_fields)
    int polka_help_stage = 0;    // 0 token, 1 drag, 2 turn, 3 shot, 4 finished
    double angl = 0;             // the ghost shelf's angle
    double alpha_new = 1, d = 1; // the ghost's alpha and its way
    void on_create() override;
    void room_start() override;
    void room_end() override;
    void user_event(int n) override;
    void step() override;
    void draw() override;
    void dump_fields(nlohmann::json& j) const override;

private:
    void decide();
    void win_steps(int stars);
    void lose_steps();
    // tutorial.cpp
    void tutorial_step();
    void lever_lesson();
    void shelf_lesson();
    void fan_lesson();
};

// The sum of the open goals of every level object in the room.
double open_goals(engine::Room& room);

}  // namespace arcade
