#pragma once
// A bare arcade room for the level props: the real objects and physics of a
// play room, with the launch table where level 14 puts it and nothing else
// but what a test places. Props are placed as the level loading places them:
// made at the room centre, then moved to their pose.
#include "arcade/level_room.h"
#include "play_fixture.h"
#include "shot/level_base.h"
#include "shot/tuning.h"

namespace props_test {

using namespace play_test;

inline void bare_arcade_room(engine::Game& g) {
    engine::RoomDef d;
    d.name = "room_arkade_stage";
    d.width = 1152;
    d.height = 2048;
    d.physics_rate = arcade::kStageRoomPhysicsRate;
    d.gravity_y = shot::tuning::kGravity;
    d.pixels_per_metre = shot::tuning::kPixelsPerMetre;
    d.placed = {
        {"obj_table", 660, 1660, 0, "", {}},
        {"obj_counter", 140, 1900, -100, "", {}},
        {"obj_btn_back", 110, 110, -100, "", {}},
    };
    g.add_room(d);
}

class PropsRoom : public PlayRoom {
public:
    PropsRoom() : PlayRoom("room_arkade_stage", bare_arcade_room) {}

    // A level object made by name and put at its pose (physics rotation, clockwise).
    template <class T>
    T& place(double px, double py, double rot = 0) {
        engine::Instance* made = room().create_named(T::static_type().name, room().width() / 2.0,
                                                     room().height() / 2.0, -1);
        T& o = *dynamic_cast<T*>(made);
        o.set_pose(px, py, -rot);
        o.st_ob_editX = px;
        o.st_ob_editY = py;
        return o;
    }
    // A coin lying still at a pose, as one that has landed.
    obj_n_coin& resting_coin(double px, double py) {
        obj_n_coin& c = drop_coin(px, py);
        c.body()->set_awake(false);
        return c;
    }
    void tap(double px, double py) {
        press(px, py);
        run(1);
        release(px, py);
        run(1);
    }
};

}  // namespace props_test
