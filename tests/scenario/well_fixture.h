#pragma once
// The endless well in-process: the real room, coin, hands, shelves, chunks
// and camera, no renderer. WellRoom is a run as the player starts it; ShotRig
// is a bare well with one launch shelf, for measuring shots one by one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "arcade/pickups.h"
#include "play_fixture.h"
#include "program_run.h"
#include "shell/builtin_tables.h"
#include "shot/level_base.h"
#include "shot/table.h"
#include "well/camera.h"
#include "well/controller.h"
#include "well/generator.h"
#include "well/well_coin.h"
#include "well/well_hands.h"

namespace well_test {

using play_test::PlayRoom;
using shot::obj_data_obj_full_edit;

// The chunk table is read before the room starts (the services controller does it in a run).
struct WellTables {
    WellTables() { shell::load_well_and_pick_up_tables(); }
};

struct WellRoom : WellTables, PlayRoom {
    WellRoom() : PlayRoom("room_well") {}
    well::obj_well_controller& ctl() { return *room().first<well::obj_well_controller>(); }
    well::well_cam_mover& cam() { return *room().first<well::well_cam_mover>(); }
    obj_data_obj_full_edit* launch_shelf() { return dynamic_cast<obj_data_obj_full_edit*>(hand().my_table.get()); }
    // The goal shelf next above the hand's own: the lowest goal above it.
    obj_data_obj_full_edit* next_goal() {
        engine::Instance* mine = hand().my_table.get();
        obj_data_obj_full_edit* best = nullptr;
        for (obj_data_obj_full_edit* o : room().all<obj_data_obj_full_edit>())
            if (o != mine && o->object_name() == "obj_shelf" && o->y < mine->y - 100 && (!best || o->y > best->y))
                best = o;
        return best;
    }
    bool settled() { return ready() && cam().move == 0; }
    // The waiting coin let go just above a point, as a shot coin.
    shot::obj_n_coin& drop_waiting(double x, double y) {
        shot::obj_n_coin& c = *hand().coin.get();
        c.place(x, y, 0);
        c.set_physics(true);
        c.shot_done = 1;
        c.fly = 1;
        hand().ex_coin = 0;
        return c;
    }
};

// A drag of the grid the well's shots are measured on: the drag's length
// gives the power in 2 % steps (step 1 the weakest shot, 50 full power),
// `side` leans it sideways by that many px.
struct GridShot {
    int step;
    double side;
    double pull() const {
        const double len = 200 + 4.0 * step;
        return std::sqrt(len * len - side * side);
    }
};
inline constexpr double kGridSides[] = {-120, 0, 120};
inline constexpr int kGridSteps = 50;

// Where a shot's coin ended up.
struct ShotResult {
    int landed_on = 0;     // id of the shelf it made the launch shelf, 0 none
    bool lost = false;     // removed without scoring (a try gone)
    bool try_coin = false; // it picked up a try coin on the way
    int frames = 0;
};

// A well stripped to one launch shelf (side "left" or "right" at x, y) with
// its hand, the view standing where the camera brings it and no camera, so
// nothing is culled or grown and the view keeps still. Shots are fired one
// by one; after each the launch shelf takes the hand back.
struct ShotRig : WellRoom {
    obj_data_obj_full_edit* launch = nullptr;

    ShotRig(const std::string& side, double x, double y) {
        EXPECT_GE(run_until([&] { return settled(); }, 3000), 0);
        clear_level();
        // The launch table stays out of the way (coins and the spin assist read it).
        if (shot::obj_table* t = room().first<shot::obj_table>()) t->set_pose(x, y + 6000, 0);
        launch = add("obj_shelf", x, y, side);
        launch->user_event(15);
        launch->goal = 0;   // scored on already, as every launch shelf in a run
        put_view();
        room().first<well::well_cam_mover>()->destroy();
        EXPECT_GE(wait_ready(), 0);
    }

    void clear_level() {
        for (obj_data_obj_full_edit* o : room().all<obj_data_obj_full_edit>()) o->destroy();
        for (engine::Instance* p : room().all_named("obj_pick_up_item")) p->destroy();
        for (engine::Instance* f : room().all_named("obj_fire")) f->destroy();
        run(1);
    }
    obj_data_obj_full_edit* add(const std::string& kind, double x, double y, const std::string& side = "",
                                double rot = 0) {
        auto* o = dynamic_cast<obj_data_obj_full_edit*>(room().create_named(kind, x, y, kind == "obj_shelf" ? -1 : 0));
        o->set_pose(x, y, -rot);
        o->st_ob_editX = x, o->st_ob_editY = y;
        o->xstart = x, o->ystart = y;
        o->hand_dir = side;
        return o;
    }
    // The view where the camera leaves it: the hand at 20 % (left) or 80 % (right) across, 70 % down.
    void put_view() {
        engine::View& v = room().view;
        const bool right = hand().image_xscale > 0;
        v.x = hand().x - (right ? 0.8 : 0.2) * v.w;
        v.y = hand().y - 0.7 * v.h;
        if (auto* c = room().first<well::obj_well_center>()) c->x = v.x + v.w / 2, c->y = v.y + v.h / 2;
    }
    // A press point (display px) on nothing that takes presses itself.
    bool press_free(double dx, double dy) {
        const engine::View& v = room().view;
        const double px = v.x + dx * v.w / std::max(1, g.display_width());
        const double py = v.y + dy * v.h / std::max(1, g.display_height());
        for (const char* kind : {"obj_lever", "obj_lazer_gun", "obj_fan", "obj_magnet", "obj_btn"})
            for (engine::Instance* i : room().all_named(kind))
                if (i->bbox().contains(px, py)) return false;
        return true;
    }

    ShotResult fire(const GridShot& s) {
        ShotResult out;
        counter().cnt = 2;
        const int record = ctl().curr_record;
        const double dw = g.display_width(), dh = g.display_height();
        int id = 0;
        for (double fx : {0.45, 0.3, 0.6, 0.75})
            if (!id && press_free(fx * dw, 0.1 * dh)) id = shoot(s.pull(), s.side, fx * dw, 0.1 * dh);
        EXPECT_NE(id, 0) << "no free press point";
        if (!id) return out;
        // WELL_TRACE=1 prints the coin's path and what it touches (for laying out chunks).
        const bool trace = std::getenv("WELL_TRACE") != nullptr;
        out.frames = run_until(
            [&] {
                shot::obj_n_coin* c = find_coin(id);
                if (trace && c && (c->age % 5 == 0))
                    std::printf("  k%d s%g age %d at %.0f,%.0f w %.0f fly %d\n", s.step, s.side, c->age, c->x, c->y,
                                c->body() ? c->body()->angular_velocity() : 0.0, c->fly);
                if (trace && c)
                    for (const phys::Contact& ct : room().physics()->contacts())
                        if ((ct.body_a == c->body() || ct.body_b == c->body()) && ct.point_count > 0)
                            for (engine::Instance* i : room().instances())
                                if (i != c && i->body() && (i->body() == ct.body_a || i->body() == ct.body_b))
                                    std::printf("  touch %s at %.0f,%.0f\n", i->object_name().c_str(), i->x, i->y);
                return ctl().curr_record != record || !c || (!c->fly && c->at_rest());
            },
            1200);
        shot::obj_n_coin* c = find_coin(id);
        if (ctl().curr_record != record && hand().my_table.get() != launch) out.landed_on = hand().my_table.get()->id();
        out.lost = !out.landed_on && (!c || !c->_score);
        out.try_coin = counter().cnt > (out.lost ? 1 : 2);
        reset();
        return out;
    }

    // The launch shelf takes the hand back; every goal is open again.
    void reset() {
        for (obj_data_obj_full_edit* o : room().all<obj_data_obj_full_edit>())
            if (o->object_name() == "obj_shelf" && o != launch) o->goal = 1;
        run_until([&] { return ready() || room().exists<well::obj_fake_coin>(); }, 600);
        launch->user_event(15);
        launch->goal = 0;
        EXPECT_GE(run_until([&] { return ready() && !room().exists<well::obj_fake_coin>(); }, 1200), 0);
    }
};

// The flights of a straight pull from a left hand on an untilted table, with
// nothing in the way: the coin's offsets from the hand, frame by frame.
struct Flight {
    double pull;
    std::vector<engine::Vec2> path;   // (right of the hand, above the hand)
};

inline std::vector<Flight> free_flights() {
    std::vector<Flight> out;
    for (double pull = 220; pull <= 400; pull += 10) {
        WellRoom w;
        EXPECT_GE(w.run_until([&] { return w.settled(); }, 3000), 0);
        const double hx = w.hand().x, hy = w.hand().y;
        for (obj_data_obj_full_edit* o : w.room().all<obj_data_obj_full_edit>()) o->destroy();
        const int id = w.shoot(pull, 0);
        Flight f{pull, {}};
        for (int n = 0; n < 240; ++n) {
            shot::obj_n_coin* c = w.find_coin(id);
            if (!c || hy - c->y < -600) break;
            f.path.push_back({c->x - hx, hy - c->y});
            w.run(1);
        }
        out.push_back(f);
    }
    return out;
}

// The pull whose falling coin crosses the shelf's height nearest the shelf's middle.
inline double pull_for(const std::vector<Flight>& flights, double aside, double up) {
    double best = flights.front().pull, miss = 1e9;
    for (const Flight& f : flights)
        for (std::size_t i = 1; i < f.path.size(); ++i) {
            const engine::Vec2 a = f.path[i - 1], b = f.path[i];
            if (!(a.y >= up && b.y < up) || b.y >= a.y) continue;
            const double t = (a.y - up) / (a.y - b.y), x = a.x + (b.x - a.x) * t;
            if (std::fabs(x - aside) < miss) miss = std::fabs(x - aside), best = f.pull;
        }
    return best;
}

// In a program's dump: the turn's end. The view has arrived, the hand holds
// a coin and waits, and no coin flies in and no lose panel is open.
inline bool dump_ready(const nlohmann::json& d) {
    using program_test::instance;
    const nlohmann::json* cam = instance(d, "well_cam_mover");
    const nlohmann::json* hand = instance(d, "obj_n_joystick_left");
    if (!hand) hand = instance(d, "obj_n_joystick_right");
    if (!cam || !hand || (*cam)["move"] != 0 || (*hand)["all_stop"] != 1 || (*hand)["ex_coin"] != 1) return false;
    for (const char* busy : {"obj_fake_coin", "obj_fake_coin_controller", "obj_well_lose_panel"})
        if (instance(d, busy)) return false;
    for (const nlohmann::json& i : d["instances"])
        if (i["type"] == "obj_n_coin_well" && i["shot_done"] == 0) return true;
    return false;
}

}  // namespace well_test
