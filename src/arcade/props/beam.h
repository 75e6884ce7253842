#pragma once
// The march of a fan's or a laser's beam: points every `step` px from the
// origin along the beam, each tested against boxes in a fixed order:
//
//   1. the helper shelf's box ends the march;
//   2. a point in the box of a level object ends it on the level object
//      whose origin is nearest to the point among those whose boxes hold it,
//      unless that is the beam's own prop (its beam passes through it);
//   3. a point in a coin's box ends it on the nearest such coin.
//
// Boxes are the objects' axis-aligned bounding boxes. The march stops after
// the first point at or past `limit`.
#include "engine/geometry.h"
#include "engine/instance.h"

namespace engine {
class Room;
}

namespace arcade {

struct BeamHit {
    enum Kind { nothing, shelf, object, coin };
    Kind kind = nothing;
    double dist = 0;                   // distance of the last point tested
    engine::Vec2 point;                // the last point tested
    engine::Instance* what = nullptr;  // the level object or coin it ended on
    int points = 0;                    // points tested
};

BeamHit march_beam(engine::Room& room, const engine::Instance& own, engine::Vec2 origin, double dir, double step,
                   double limit);

// The beam's room kind for its forces: the well rooms push by another rule.
bool well_room(const engine::Room& room);

}  // namespace arcade
