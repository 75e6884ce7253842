#pragma once
// The physics world of one room: a Box2D world seen in game units (pixels,
// degrees, pixels per frame; see body.h for the full list). The solver's
// headers stay inside physics/*.cpp; nothing here pulls them in.
//
// The world's axes are the screen's: x right, y down, so a positive gravity
// y makes things fall down the screen and a positive rotation turns a body
// clockwise as the player sees it.
//
// Typical frame, driven by the engine after the instances' step events:
//     world.step_frame();
//     for (const phys::Contact& c : world.contacts()) ...collision events...
// Bodies and joints may be created and destroyed freely between frames; the
// wrapper runs no game code from inside the solver, so nothing can be
// destroyed while the solver is using it.
#include <cstdint>
#include <memory>
#include <vector>

#include "physics/body.h"

namespace phys {

struct WorldDef {
    double gravity_x = 0;          // m/s², screen axes
    double gravity_y = 10;         // m/s², positive falls down the screen
    double pixels_per_metre = 50;  // the room's scale: a 1 m body is this many px
    int updates_per_second = 60;   // see World::steps_per_frame()
};

// Every pair of bodies that touched during the last frame, once per pair.
// A pair is reported on every frame while it keeps touching (asleep or not),
// and also on a frame in which it only touched for some of the sub-steps.
// As in Box2D, only pairs with at least one dynamic body ever touch, and a
// body switched off, refitted (rescale) or destroyed between frames is not
// reported for the touches it lost.
struct Contact {
    void* a = nullptr;             // owners; a belongs to the body created first
    void* b = nullptr;
    Body* body_a = nullptr;        // the bodies themselves (a->id() < b->id())
    Body* body_b = nullptr;
    int point_count = 0;           // 0 for a sensor touch, else 1 or 2
    Vec2 points[2]{};              // world px, latest known
    Vec2 normal{};                 // unit vector from a towards b; (0, 0) for a sensor touch
    // How fast the two closed in along the normal when this touch began, in
    // px/frame (positive: approaching). For a sensor touch: the relative
    // speed of the two bodies at that moment.
    double approach_speed = 0;
    bool sensor = false;           // only sensor fixtures touched
    bool began = false;            // the touch started during this frame
};

// A revolute joint pins body b to body a at a world point. Angles are the
// rotation of b relative to a since the joint was made, degrees with the
// physics sign (clockwise positive).
struct RevoluteDef {
    Body* a = nullptr;
    Body* b = nullptr;
    Vec2 anchor{};                 // world px
    bool collide_connected = false;
    bool limit = false;
    double lower = 0, upper = 0;   // degrees, lower <= upper
    bool motor = false;
    double motor_speed = 0;        // deg/s
    double max_motor_torque = 0;   // N·m
};

// Owned by the world. Destroying either body destroys the joint with it; its
// handle is then invalid.
class Joint {
public:
    ~Joint();
    Joint(const Joint&) = delete;
    Joint& operator=(const Joint&) = delete;

    double angle() const;          // degrees
    double angular_speed() const;  // deg/s
    void set_limits(bool on, double lower, double upper);
    void set_motor(bool on);
    void set_motor_speed(double deg_per_s);
    void set_max_motor_torque(double torque);
    Body* body_a() const;
    Body* body_b() const;

private:
    friend struct detail::WorldCore;
    Joint();
    std::unique_ptr<detail::JointCore> core_;
};

struct OverlapOptions {
    bool include_sensors = false;  // sensor fixtures are skipped unless asked for
    const Body* ignore = nullptr;  // never reported (typically the asking body)
    std::uint16_t mask = 0xFFFF;   // only fixtures whose category meets this mask
};

class World {
public:
    explicit World(const WorldDef& def = {});
    ~World();
    World(World&&) noexcept;
    World& operator=(World&&) noexcept;
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Advances the world by one game frame (1/60 s) in steps_per_frame() equal
    // steps (8 velocity and 3 position iterations each), then refreshes
    // contacts().
    void step_frame();

    // The update rate R asked for by the room, in updates per second.
    //  - R >= 60: R/60 steps of 1/R s a frame (480 gives 8 steps of 1/480 s).
    //    A rate that is not a multiple of 60 is rounded to the nearest whole
    //    number n of steps a frame, each of 1/(60 n) s.
    //  - 0 < R < 60 (the well asks for 20): one step of 1/60 s a frame. The
    //    world is never stepped less than once a frame, so motion stays
    //    smooth on screen; the lower rate only stands for "no sub-steps".
    //  - R <= 0 is refused with a log line; the rate stays as it was.
    // A frame therefore always advances 1/60 s of physics time. Box2D moves a
    // body at most 2 m per step, so at one step a frame nothing travels more
    // than 2 × pixels_per_metre px in a frame.
    int rate() const;
    int steps_per_frame() const;
    void set_rate(int updates_per_second);
    double pixels_per_metre() const;

    // The rest rule: once every awake dynamic body that touches another has
    // moved slower than `speed` (px/frame) and turned slower than `spin`
    // (deg/s) for `frames` frames in a row, all of them are put to sleep
    // together at the end of a step_frame(). Bodies touching nothing (flying,
    // or held in place by the game) take no part. The solver's own sleep test looks at every sub-step and
    // at limits fixed in the library; a tall stack creeping just above them
    // would otherwise stay awake for many seconds. A body the game holds
    // (Body::hold_from_rest) counts as moving at the next test. Off (frames 0) by default;
    // negative or bad numbers are refused with a log line.
    void set_rest_rule(double speed, double spin, int frames);

    // The returned handle is owned by the world. Fixtures with bad numbers or
    // degenerate shapes are skipped with a log line; bad body numbers fall
    // back to the BodyDef defaults with a log line. Never returns null.
    Body* create_body(const BodyDef& def);
    // Also destroys the body's joints and clears its side (a/body_a or
    // b/body_b set to null) of every entry of the current contacts() list,
    // which keeps its size, so a reader walking it never meets a dangling
    // handle. A pointer that is not a live body of this world is logged and
    // ignored.
    void destroy_body(Body* body);
    std::size_t body_count() const;
    // Different for every world this process makes (a cache kept across
    // frames can tell a new room's world from an old one at the same address).
    std::uint64_t serial() const;

    // Null (with a log line) when refused: missing or foreign bodies, a == b,
    // bad numbers.
    Joint* create_revolute(const RevoluteDef& def);
    void destroy_joint(Joint* joint);

    // The contacts of the last step_frame(), ordered by (a's id, b's id).
    const std::vector<Contact>& contacts() const;

    // Bodies whose fixtures overlap `shape` placed with its origin at
    // `position` (px) and physics rotation `rotation` (degrees), sorted by
    // id, each once. Shapes count as overlapping when they touch within the
    // solver's skin (about 0.01 m each), so a body resting on another
    // overlaps it. A bad shape or pose is logged and gives no hits.
    std::vector<Body*> overlap(const Shape& shape, Vec2 position, double rotation,
                               const OverlapOptions& options = {}) const;
    // The same with the fixtures of `body` (at its current scale; its sensor
    // fixtures only with include_sensors) as if it stood at the trial pose.
    // The body itself is never reported. Typical use: "would this coin touch
    // the table if it were 10 px lower?"
    std::vector<Body*> overlap_body(const Body& body, Vec2 position, double rotation,
                                    OverlapOptions options = {}) const;

private:
    std::unique_ptr<detail::WorldCore> core_;
};

}  // namespace phys
