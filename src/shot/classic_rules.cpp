#include "shot/classic_rules.h"

#include "engine/game.h"
#include "engine/log.h"
#include "shot/counter.h"
#include "shot/hand.h"

namespace shot {

void classic_lose(obj_n_joystick& hand, int lose_cause) {
    engine::log_line(lose_cause == 1 ? "classic: the tower fell" : "classic: out of coins");
    if (lose_cause != 0) return;
    // Until the lose splash takes over: no coin beyond the last shot.
    engine::Room& r = hand.room();
    for (obj_fake_coin_controller* f : r.all<obj_fake_coin_controller>()) f->destroy();
    hand.can_create_coin = 0;
}

void tower_rules(obj_n_joystick&) {}

void study_room_start(obj_n_joystick& hand) {
    // The tutorial's coin lies free at the hand's coin point, computed once.
    const engine::Vec2 p = hand.coin_point();
    hand._x = p.x;
    hand._y = p.y;
    hand.angle = -hand.image_angle;
}

void study_shot_values(obj_n_joystick&) {}

}  // namespace shot
