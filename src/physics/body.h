#pragma once
// Rigid bodies of a physics world, in game units.
//
// Units used everywhere in physics/ (the game never sees metres except where
// a number is handed to the solver as it is):
//   position, size, point ..... room pixels, x right, y DOWN
//   rotation .................. the "physics rotation": degrees, clockwise on
//                               screen is positive. The drawn angle of an
//                               instance is minus this value.
//   linear velocity, speed .... pixels per frame (a frame is 1/60 s)
//   angular velocity .......... degrees per second, same sign as rotation
//                               (positive turns clockwise on screen)
//   impulse / force ........... N·s / N, handed to the solver as given, in
//                               screen axes (y down: a negative y pushes up)
//   angular impulse / torque .. kg·m²/s / N·m as given; positive turns
//                               clockwise on screen
//   mass ...................... kg; density in kg/m² (a fixture's area is its
//                               pixel area divided by pixels_per_metre²)
//
// Every setter and apply_* refuses a NaN, infinite or absurd (beyond 1e30)
// argument: it writes one log line naming the operation and leaves the body
// exactly as it was (awake state included).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/geometry.h"

namespace phys {

using Vec2 = engine::Vec2;

namespace detail {
struct WorldCore;
struct BodyCore;
struct JointCore;
}  // namespace detail

// A collision shape in pixels, relative to the body origin in the body's own
// axes (at rotation 0 these are the screen axes).
struct Shape {
    enum class Kind { box, circle, polygon };
    Kind kind = Kind::box;
    double width = 0, height = 0;  // box: full size, px
    double radius = 0;             // circle, px
    Vec2 offset{};                 // box / circle: centre, px
    double angle = 0;              // box: its own rotation, degrees clockwise (physics sign)
    std::vector<Vec2> points{};    // polygon: 3..8 points, px; their convex hull is used

    static Shape box(double w, double h, Vec2 offset = {}, double angle = 0);
    static Shape circle(double r, Vec2 offset = {});
    static Shape polygon(std::vector<Vec2> points);
};

struct FixtureDef {
    Shape shape{};
    double density = 1.0;      // kg/m²
    double friction = 0.2;
    double restitution = 0.0;
    bool sensor = false;       // reports contacts, never pushes
    std::uint16_t category = 0x0001;  // collision bits: two fixtures collide when
    std::uint16_t mask = 0xFFFF;      // each one's category meets the other's mask
};

enum class BodyKind { static_body, kinematic, dynamic };

struct BodyDef {
    BodyKind kind = BodyKind::dynamic;
    Vec2 position{};           // px
    double rotation = 0;       // physics rotation, degrees
    double linear_damping = 0;
    double angular_damping = 0;
    bool fixed_rotation = false;
    bool bullet = false;       // continuous collision against other moving bodies
    double gravity_scale = 1;
    bool awake = true;
    bool enabled = true;
    void* owner = nullptr;     // opaque to physics; the engine keeps its instance here
    std::vector<FixtureDef> fixtures{};
};

// Created and destroyed only through its World (World::create_body /
// destroy_body); a Body* stays valid until then.
class Body {
public:
    ~Body();
    Body(const Body&) = delete;
    Body& operator=(const Body&) = delete;

    Vec2 position() const;                  // origin, px
    void set_position(Vec2 p);
    double rotation() const;                // degrees, not wrapped
    void set_rotation(double degrees);
    // Moving a body neither wakes it nor puts it to sleep (a sleeping body
    // moved into the air stays put until something wakes it).
    void set_transform(Vec2 p, double degrees);
    Vec2 center() const;                    // centre of mass, world px

    Vec2 linear_velocity() const;           // px/frame
    void set_linear_velocity(Vec2 v);       // a non-zero velocity wakes the body
    double angular_velocity() const;        // deg/s
    void set_angular_velocity(double deg_per_s);
    double speed() const;                   // |linear velocity|, px/frame

    // point: world point in px. Impulses act at once; forces and torques act
    // over the whole next frame (every sub-step of it) and are then cleared.
    // Both wake the body; on static and kinematic bodies they do nothing.
    void apply_impulse(Vec2 point, Vec2 impulse);
    void apply_force(Vec2 point, Vec2 force);
    void apply_angular_impulse(double impulse);
    void apply_torque(double torque);

    double mass() const;                    // kg (0 for static and kinematic)

    bool awake() const;
    void set_awake(bool on);                // putting it to sleep zeroes its velocity
    bool enabled() const;
    void set_enabled(bool on);              // a disabled body is out of the world: no
                                            // collisions, contacts or overlap hits
    // The game's rest test: not moving at all and asleep. The solver zeroes
    // the velocity exactly when it puts a body to sleep.
    bool at_rest() const { return speed() == 0.0 && !awake(); }
    // The game knows this body cannot stay where it is (it is tipping over):
    // the next rest test (World::set_rest_rule) counts it as moving. Lasts
    // for one frame.
    void hold_from_rest();

    // Rebuilds every fixture from the shapes as first defined, scaled by
    // (sx, sy) about the body origin (negative mirrors). A circle stays a
    // circle: its radius scales by max(|sx|, |sy|). Density is kept, so the
    // mass follows the area. Refused (logged, unchanged) for a scale that
    // would make any fixture degenerate.
    void rescale(double sx, double sy);
    Vec2 scale() const;

    void* owner() const;
    void set_owner(void* owner);
    BodyKind kind() const;
    std::uint64_t id() const;               // creation order within its world, from 1
    // The fixtures accepted at creation, as first defined (unscaled).
    const std::vector<FixtureDef>& fixtures() const;

private:
    friend struct detail::WorldCore;
    Body();
    std::unique_ptr<detail::BodyCore> core_;
};

}  // namespace phys
