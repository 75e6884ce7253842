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
#include "engine/instance.h"
#include "shot/seams.h"

namespace arcade {

class obj_st_room_control : public engine::Instance, public shot::level_control_fields {
    OBJECT(obj_st_room_control, engine::Instance)
    int win = 0;
    int lose = 0;
    int reward = 0;              // the win was the level's first pass
    int _stage = 1;              // 1..6
    int _level = 1;              // 1..9
    double goal = 0;             // goals at room start
    double gold_pre = 0;         // "gold" at room start
    int wait = 0;                // the tutorial's pacing
    int stars = 0;               // of the last win
    int chest_made = 0;          // the first-pass chest was made in this visit
    void on_create() override;
    void room_start() override;
    void room_end() override;
    void user_event(int n) override;
    void draw() override {}
    void dump_fields(nlohmann::json& j) const override;

private:
    void decide();
    void win_steps(int stars);
    void lose_steps();
};

// The sum of the open goals of every level object in the room.
double open_goals(engine::Room& room);

}  // namespace arcade
