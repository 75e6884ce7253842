#include "shot/classic_rules.h"

#include <cmath>
#include <string>

#include "engine/game.h"
#include "engine/log.h"
#include "meta/achievements.h"
#include "shell/globals.h"
#include "shell/progress.h"
#include "shot/coin.h"
#include "shot/counter.h"
#include "shot/hand.h"
#include "shot/lose_flow.h"
#include "shot/table.h"

namespace shot {

using shell::G;
using shell::gameProgress;

namespace {

bool open_achievement(const std::string& id) { return gameProgress.num(id + "_progress", 0) >= 0; }

void complete_if(bool condition, const std::string& id) {
    if (condition && open_achievement(id)) meta::ach_complete(id, 100);
}

}  // namespace

double tower_step(int n) {
    switch (n) {
        case 20: return 5.1;
        case 25: return 4.1;
        case 30: return 3.4;
        case 35: return 2.9;
        case 40: return 2.51;
        case 45: return 2.23;
        default: break;
    }
    if (n >= 50 && n <= 70) return (std::round(10000.0 / n) + 1) / 100;
    return 0;
}

void classic_lose(obj_n_joystick& hand, int lose_cause) {
    engine::Room& r = hand.room();
    engine::log_line(lose_cause == 1 ? "classic: the tower fell" : "classic: out of coins");
    // The splash is a dimming layer: the supply flight of this turn stops
    // and the hand waits until the panels are gone.
    auto& splash = r.create<obj_lose_classic>(r.width() / 2.0, r.height() / 2.0, hand.depth - 5);
    splash.lose_cause = lose_cause;
}

double minutes_since_classic_start() { return (shell::current_datetime() - G().start_play_time) * 24 * 60; }

void tower_rules(obj_n_joystick& hand) {
    engine::Room& r = hand.room();
    const int h = hand.points;

    // Quick and clean towers, in every room the hand runs in.
    const double t = minutes_since_classic_start();
    complete_if(t < 5 && h == 20, "Tower20_5min");
    complete_if(t < 5 && h == 10, "Tower10_2min");
    complete_if(t < 7 && h == 30, "Tower30_7min");
    complete_if(hand.destroyedCoins == 0 && h == 10, "Tower10_wo_drop");
    complete_if(hand.destroyedCoins == 0 && h == 20, "Tower20_wo_drop");
    complete_if(hand.destroyedCoins == 0 && h == 30, "Tower30_wo_drop");

    // A new classic record, once per record whatever the rise.
    if (r.name() == "room_play" && gameProgress.num("coinsRecord") < h) {
        gameProgress.set("coinsRecord", h);
        for (int n : {20, 25, 30, 35, 40, 45})
            meta::ach_complete("Tower_" + std::to_string(n) + "coins", tower_step(n));
        for (int n = 50; n <= 70; ++n) meta::ach_complete("Tower_" + std::to_string(n) + "coins", tower_step(n));

        // The arcade stages that a classic record opens.
        struct Opening {
            const char* id;
            int levels, height, arcade_complite;
        };
        for (const Opening& o : {Opening{"openStage2", 9, 8, 1}, Opening{"openStage3", 18, 12, 2},
                                 Opening{"openStage5", 36, 16, 4}}) {
            if (!open_achievement(o.id) || hand.level_compl != o.levels || h != o.height) continue;
            meta::ach_complete(o.id, 100);
            G().arcade_complite = o.arcade_complite;
        }
    }
    shell::saveSettings();
}

// ---------------------------------------------------------------- the tutorial

void study_room_start(obj_n_joystick& hand) {
    engine::Room& r = hand.room();
    // The coin lies free at the hand's coin point, computed once.
    const engine::Vec2 p = hand.coin_point();
    hand._x = p.x;
    hand._y = p.y;
    hand.angle = -hand.image_angle;
    // A kept tutorial never happens, but a second room start must not stack a second tower.
    if (r.resumed()) return;
    obj_shelf* shelf = r.first<obj_shelf>();
    if (!shelf) {
        engine::log_line("tutorial: no shelf in " + r.name() + "; no tower to start with");
        return;
    }
    // A tower that has already scored falls onto the shelf; the hand waits until it rests.
    for (int i = 0; i < hand.study_coins; ++i) {
        const double cx = shelf->x + 20 - engine::irandom(50), cy = shelf->y - 80 - 45.0 * i;
        auto& c = r.create<obj_n_coin>(cx, cy, -1);
        c.place(cx, cy, 0);
        c.rst = -1;
        c.fly = 1;
        c._new = 0;
        c._score = 1;
        c.shot_done = 1;
        c.score_inst_id = 0;
    }
    // The tower it starts with is no change of the tower: only the player's
    // coins run the tower rules (and their save).
    hand.points = hand.study_coins;
}

void study_shot_values(obj_n_joystick& hand) {
    // With these counts of coins every accepted press launches the same shot.
    const int coins = hand.room().count<obj_n_coin>();
    if (coins == hand.study_coins + 1) {
        hand.dx = 0.68;
        hand.dy = 133.33;
        hand.power_percent = 0.7;
    } else if (coins == hand.study_coins + 2) {
        hand.dx = -4;
        hand.dy = 125.33;
        hand.power_percent = 0.7;
    }
}

}  // namespace shot
