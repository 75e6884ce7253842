#pragma once
// The classic room running in-process: the real rooms, objects and physics,
// no window (nothing is drawn), input injected as touches. Room units and
// touch units are the same here (the view is the room, 1152 × 2048).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/log.h"
#include "engine/sprite_loader.h"
#include "engine/storage.h"
#include "meta/achievements.h"
#include "physics/body.h"
#include "physics/world.h"
#include "shell/globals.h"
#include "shell/progress.h"
#include "shell/progress_keys.h"
#include "shell/startup.h"
#include "shell/texts.h"
#include "shot/coin.h"
#include "shot/counter.h"
#include "shot/hand.h"
#include "shot/table.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace play_test {

using namespace shot;

// Where the scripted player presses; a shot is a drag from here.
inline constexpr double kPressX = 500, kPressY = 300;

class PlayRoom {
public:
    explicit PlayRoom(const std::string& room = "room_play", std::function<void(engine::Game&)> extra_rooms = {}) {
        engine::set_data_dir(dir_.path());
        shell::start_as_new_player();
        if (engine::sprites().find("spr_coin") == engine::no_sprite)
            engine::load_sprites(engine::builtin_data_path("sprites").string());
        engine::declare_all_rooms(g);
        if (extra_rooms) extra_rooms(g);
        g.start(room);
    }

    engine::Game g{nullptr};

    engine::Room& room() { return g.room(); }
    obj_n_joystick& hand() { return *room().first<obj_n_joystick>(); }
    obj_counter& counter() { return *room().first<obj_counter>(); }
    obj_shelf& shelf() { return *room().first<obj_shelf>(); }
    std::vector<obj_n_coin*> coins() { return room().all<obj_n_coin>(); }
    std::vector<obj_n_coin*> shot_coins() {
        std::vector<obj_n_coin*> out;
        for (obj_n_coin* c : coins())
            if (c->shot_done) out.push_back(c);
        return out;
    }
    obj_n_coin* find_coin(int id) { return dynamic_cast<obj_n_coin*>(g.find(id)); }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) g.run_frame();
    }
    // Runs until pred holds (checked before each frame); the frames it took, or -1.
    int run_until(const std::function<bool()>& pred, int limit = 3000) {
        for (int n = 0; n <= limit; ++n) {
            if (pred()) return n;
            g.run_frame();
        }
        return -1;
    }

    // The hand holds a coin and waits for a press.
    bool ready() {
        obj_n_joystick* h = room().first<obj_n_joystick>();
        obj_n_coin* c = h ? h->coin.get() : nullptr;
        return h && h->all_stop && h->ex_coin == 1 && c && !c->shot_done && !room().exists<obj_fake_coin_controller>();
    }
    int wait_ready(int limit = 3000) { return run_until([this] { return ready(); }, limit); }
    bool all_at_rest() {
        for (obj_n_coin* c : shot_coins())
            if (!c->at_rest()) return false;
        return true;
    }

    void press(double x, double y) { g.inject_touch({engine::TouchPhase::Press, 0, x, y}); }
    void move(double x, double y) { g.inject_touch({engine::TouchPhase::Move, 0, x, y}); }
    void release(double x, double y) { g.inject_touch({engine::TouchPhase::Release, 0, x, y}); }

    // A drag of `pull` px down and `side` px across, over ten frames, then
    // the release. Returns the id of the coin it launched (0 when none).
    int shoot(double pull, double side = 0, double from_x = kPressX, double from_y = kPressY) {
        obj_n_coin* waiting = hand().coin.get();
        press(from_x, from_y);
        run(1);
        for (int i = 1; i <= 10; ++i) {
            move(from_x + side * i / 10, from_y + pull * i / 10);
            run(1);
        }
        release(from_x + side, from_y + pull);
        run(1);
        return waiting && waiting->shot_done ? waiting->id() : 0;
    }

    // A coin as if it had just been shot, at a pose, falling free.
    obj_n_coin& drop_coin(double x, double y, double rotation = 0) {
        auto& c = room().create<obj_n_coin>(x, y, -1);
        c.place(x, y, rotation);
        c.shot_done = 1;
        c.fly = 1;
        return c;
    }

    // True while the coin's body touches another body.
    bool touching(const obj_n_coin& c) {
        for (const phys::Contact& ct : room().physics()->contacts())
            if ((ct.body_a == c.body() || ct.body_b == c.body()) && ct.point_count > 0) return true;
        return false;
    }

private:
    testing_support::TempDir dir_{"coinshelf_play"};
    testing_support::LogCapture log_;
};

// The top coin of the tower (smallest y among the scored coins), or nullptr.
inline obj_n_coin* tower_top(PlayRoom& p) {
    obj_n_coin* top = nullptr;
    for (obj_n_coin* c : p.shot_coins())
        if (c->_score && (!top || c->y < top->y)) top = c;
    return top;
}

// The scripted player: shoots with a slight sideways lean (less spin, cleaner
// landings) and corrects the pull by where the last coin came down, pulling
// the tower back toward the shelf's middle. Returns the pulls it used.
inline std::vector<double> build_tower(PlayRoom& p, int target, int max_shots, double pull = 265) {
    std::vector<double> pulls;
    const double centre = p.shelf().x + 10;
    for (int i = 0; i < max_shots && p.hand().points < target; ++i) {
        if (p.wait_ready() < 0) break;
        obj_n_coin* top = tower_top(p);
        const double aim = top ? top->x - 0.5 * (top->x - centre) : centre;
        pulls.push_back(pull);
        const int id = p.shoot(pull, -100);
        p.wait_ready();
        if (obj_n_coin* c = p.find_coin(id); c && c->_score) pull += std::clamp((c->x - aim) * 0.15, -4.0, 4.0);
    }
    return pulls;
}

}  // namespace play_test
