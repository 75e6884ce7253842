/*
 * Walks a beam point by point and reports the first shelf, level object or coin whose box holds a
 * point. The caller gets the last point tested even when nothing was hit.
 */
#include "arcade/props/beam.h"

#include <limits>

#include "engine/room.h"
#include "shell/screen.h"
#include "shot/coin.h"
#include "shot/level_base.h"

namespace arcade {

bool well_room(const engine::Room& room) { return shell::is_well_room(room.name()); }

namespace {

// The instance of T whose origin is nearest to p among those whose box holds p.
template <class T>
T* nearest_holding(const engine::Room& room, engine::Vec2 p) {
    T* best = nullptr;
    // Starting from infinity, the first holder is accepted at whatever distance; with no holder
    // the result stays null.
    double bd = std::numeric_limits<double>::infinity();
    room.each_of<T>([&](T& t) {
        if (!t.bbox().contains(p.x, p.y)) return;
        const double d = engine::point_distance(p.x, p.y, t.x, t.y);
        if (d <= bd) best = &t, bd = d;   // a tie goes to the later one (a bubble over its emitter)
    });
    return best;
}

}  // namespace

BeamHit march_beam(engine::Room& room, const engine::Instance& own, engine::Vec2 origin, double dir, double step,
                   double limit) {
    BeamHit h;
    const engine::Instance* shelf = room.first_named("obj_polka_help");
    const double ux = engine::lengthdir_x(1, dir), uy = engine::lengthdir_y(1, dir);
    // The distance grows before the test, so the origin itself is not tested: step 10 and limit 25
    // test 10, 20 and 30. The step must be positive or the march would not advance.
    while (h.kind == BeamHit::nothing && h.dist < limit) {
        h.dist += step;
        h.point = {origin.x + ux * h.dist, origin.y + uy * h.dist};
        ++h.points;
        const engine::Vec2 p = h.point;
        if (shelf && shelf->bbox().contains(p.x, p.y)) {
            h.kind = BeamHit::shelf;
            h.what = const_cast<engine::Instance*>(shelf);
        } else if (shot::obj_data_obj_full_edit* o = nearest_holding<shot::obj_data_obj_full_edit>(room, p)) {
            // When the nearest object is the beam's own prop, the march goes on, and coins are not
            // tested at this point.
            if (o != &own) {
                h.kind = BeamHit::object;
                h.what = o;
            }
        } else if (shot::obj_n_coin* c = nearest_holding<shot::obj_n_coin>(room, p)) {
            h.kind = BeamHit::coin;
            h.what = c;
        }
    }
    return h;
}

}  // namespace arcade
