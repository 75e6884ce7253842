/*
 * Ties instances to bodies in their room's physics world. The world creates and destroys a body,
 * the instance holds the pointer to it, and the body's owner link leads back to the instance.
 * After a world step, poses flow from bodies to instances, and the owner links turn contacts into
 * on_collision() calls.
 */
#include "engine/physics_glue.h"

#include "engine/instance.h"
#include "engine/log.h"
#include "engine/room.h"

namespace engine {

phys::Body* create_body(Instance& inst, phys::BodyDef def) {
    phys::World* w = inst.room().physics();
    if (!w) {
        log_line("room " + inst.room().name() + " has no physics world: no body for " + inst.object_name());
        return nullptr;
    }
    if (def.position.x == 0 && def.position.y == 0) def.position = {inst.x, inst.y};
    // Drawn angle and rotation have opposite signs: an image_angle of 30 gives -30 here and reads
    // back as 30 after a step.
    if (def.rotation == 0) def.rotation = -inst.image_angle;
    def.owner = &inst;
    phys::Body* b = w->create_body(def);
    inst.attach_body(b);
    return b;
}

void Instance::attach_body(phys::Body* b) {
    // Without this test, attaching the body already held would destroy it first.
    if (body_ == b) return;
    destroy_body();
    body_ = b;
    if (b) b->set_owner(this);
}

void Instance::destroy_body() {
    if (!body_) return;
    if (room_ && room_->physics()) room_->physics()->destroy_body(body_);
    body_ = nullptr;
}

void physics_step_and_collide(Room& room, const std::function<bool()>& stop) {
    phys::World* w = room.physics();
    if (!w) return;
    w->step_frame();
    for (Instance* i : room.instances()) {
        if (!i->body()) continue;
        const phys::Vec2 p = i->body()->position();
        i->x = p.x;
        i->y = p.y;
        i->image_angle = -i->body()->rotation();
    }
    // Copy first: handlers may destroy bodies, which edits the world's list.
    const std::vector<phys::Contact> contacts = w->contacts();
    for (const phys::Contact& c : contacts) {
        auto* a = static_cast<Instance*>(c.a);
        auto* b = static_cast<Instance*>(c.b);
        if (!a || !b) continue;
        Contact ca;
        ca.point_count = c.point_count;
        ca.points[0] = c.points[0];
        ca.points[1] = c.points[1];
        ca.normal = c.normal;
        ca.approach_speed = c.approach_speed;
        ca.sensor = c.sensor;
        Contact cb = ca;
        cb.normal = {-c.normal.x, -c.normal.y};
        if (a->alive() && a->active() && b->alive()) a->on_collision(*b, ca);
        if (stop()) return;
        // The first handler may have destroyed or deactivated either side, so both are tested
        // again.
        if (b->alive() && b->active() && a->alive()) b->on_collision(*a, cb);
        if (stop()) return;
    }
}

}  // namespace engine
