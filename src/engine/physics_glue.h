#pragma once
// Instances and their bodies: making a body for an instance in its room's
// world, and the per-frame physics update that moves instances with their
// bodies and hands out collision events.
#include <functional>

#include "physics/world.h"

namespace engine {

class Instance;
class Room;

// Makes the instance's body in its room's world (none without a world: logged).
// The body starts at the instance's position and drawn angle unless the
// definition says otherwise (a position of (0, 0) is taken as "not given").
phys::Body* create_body(Instance& inst, phys::BodyDef def);

// Steps the room's world one frame, copies body poses into their instances
// (x, y and the drawn angle, which is minus the physics rotation), then runs
// on_collision for both sides of every touching pair, stopping early when
// `stop` says a room change is pending.
void physics_step_and_collide(Room& room, const std::function<bool()>& stop);

}  // namespace engine
