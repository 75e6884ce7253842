// The Box2D side of physics/. This is the only file that sees the solver's
// headers; everything it hands out is in game units (see body.h).
//
// Conversions: Box2D works in metres with the screen's axes (y down), so a
// Box2D angle in radians is already the physics rotation (clockwise on
// screen) and only the units change: px = m × ppm, deg = rad × 180/π,
// px/frame = m/s × ppm / 60.
#include "physics/world.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>

#include "engine/log.h"

namespace phys {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFramesPerSecond = 60.0;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// Anything bigger is a bug upstream, and it would overflow the solver's floats.
constexpr double kLargest = 1e30;

double to_rad(double deg) { return deg * kPi / 180.0; }
double to_deg(double rad) { return rad * 180.0 / kPi; }

bool sane(double v) { return std::isfinite(v) && std::fabs(v) <= kLargest; }
bool sane(Vec2 v) { return sane(v.x) && sane(v.y); }

void log_op(const char* op, const std::string& what) {
    engine::log_line(std::string("physics: ") + op + ": " + what);
}

// True (after one log line) when any value is NaN, infinite or absurd.
bool refuse(const char* op, std::initializer_list<double> values) {
    for (double v : values) {
        if (!sane(v)) {
            log_op(op, "refused a value that is NaN, infinite or beyond 1e30; nothing changed");
            return true;
        }
    }
    return false;
}

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

// create_body stores the Body's address in the user data, so this is not null for a body of this
// world. The address holds for the Body's whole life: the vector that owns it moves only the
// unique_ptrs.
Body* body_of(b2Body* b) { return reinterpret_cast<Body*>(b->GetUserData().pointer); }

b2BodyType to_b2(BodyKind k) {
    switch (k) {
        case BodyKind::static_body: return b2_staticBody;
        case BodyKind::kinematic: return b2_kinematicBody;
        case BodyKind::dynamic: break;
    }
    return b2_dynamicBody;
}

// A shape converted to metres, ready for a fixture or an overlap test.
struct BuiltShape {
    bool is_circle = false;
    b2PolygonShape polygon;
    b2CircleShape circle;
    // The pointer leads into this object and must not outlive it. A fixture may be made from it,
    // since Box2D clones the shape; an overlap test uses it in place.
    const b2Shape* get() const {
        return is_circle ? static_cast<const b2Shape*>(&circle) : static_cast<const b2Shape*>(&polygon);
    }
};

// Twice the signed area of the triangle o, a, b: positive when the path turns from the x axis
// towards the y axis, zero on a line. For (0,0), (1,0), (1,1) it is 1*1 - 0*1 = 1. The factors are
// widened to double to keep the small differences that decide whether a corner is flat.
double cross(const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
    return (double(a.x) - o.x) * (double(b.y) - o.y) - (double(a.y) - o.y) * (double(b.x) - o.x);
}

// Box2D asserts (and aborts) on polygons it cannot use, so they are checked
// here first: the points are welded the way Box2D welds them, their convex
// hull is taken, and the hull must have 3..8 corners, edges longer than the
// solver's slop and a real area. Only the clean hull is handed on.
bool make_polygon(std::vector<b2Vec2> pts, b2PolygonShape& out, std::string& why) {
    // Half the slop is 0.0025 m, or 0.125 px at 50 pixels per metre. Box2D would merge points
    // closer than this, so they must not count as separate corners here.
    const float weld = 0.5f * b2_linearSlop;
    std::vector<b2Vec2> ps;
    for (const b2Vec2& p : pts) {
        bool unique = std::none_of(ps.begin(), ps.end(),
                                   [&](const b2Vec2& q) { return b2DistanceSquared(p, q) < weld * weld; });
        if (unique) ps.push_back(p);
    }
    if (ps.size() < 3) {
        why = "fewer than 3 distinct points";
        return false;
    }
    std::sort(ps.begin(), ps.end(), [](const b2Vec2& a, const b2Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Monotone chain; collinear points are dropped.
    constexpr double kFlat = 1e-9;  // m²
    std::vector<b2Vec2> hull(2 * ps.size());
    std::size_t k = 0;
    // First pass, one side of the hull. For the square (-1,-1), (-1,1), (1,-1), (1,1) the point
    // (1,-1) gives a cross product of -4 with the two before it, so (-1,1) is taken off again and
    // this side ends as (-1,-1), (1,-1), (1,1).
    for (std::size_t i = 0; i < ps.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], ps[i]) <= kFlat) --k;
        hull[k++] = ps[i];
    }
    // Second pass, from the last point but one back to the first. `lower` is one more than the
    // corners found so far, so those of the first pass cannot be popped. The square ends with
    // (-1,1) and then (-1,-1) a second time.
    for (std::size_t i = ps.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], ps[i]) <= kFlat) --k;
        hull[k++] = ps[i];
    }
    // The last entry repeats the starting point and is cut: the square's five entries become four
    // corners.
    hull.resize(k > 0 ? k - 1 : 0);
    if (hull.size() < 3) {
        why = "the points lie on a line";
        return false;
    }
    if (hull.size() > std::size_t(b2_maxPolygonVertices)) {
        why = "more than " + std::to_string(b2_maxPolygonVertices) + " corners";
        return false;
    }
    // Adds up twice the area over the edges. The hull's turning direction makes the sum positive,
    // so no absolute value is needed. The area must exceed the slop squared, 0.000025 m², which is
    // 0.0625 px² at 50 pixels per metre.
    double area = 0;
    for (std::size_t i = 0; i < hull.size(); ++i) {
        const b2Vec2& a = hull[i];
        const b2Vec2& b = hull[(i + 1) % hull.size()];
        if (b2Distance(a, b) <= b2_linearSlop) {
            why = "an edge is shorter than the solver's slop (0.005 m)";
            return false;
        }
        area += double(a.x) * b.y - double(b.x) * a.y;
    }
    if (area * 0.5 <= double(b2_linearSlop) * b2_linearSlop) {
        why = "the shape is too thin";
        return false;
    }
    out.Set(hull.data(), int32(hull.size()));
    return true;
}

// Positive degrees turn clockwise on screen because y points down: (1, 0) turned by 90 becomes (0,
// 1), from right to down.
b2Vec2 rotate(Vec2 p, double deg) {
    double c = std::cos(to_rad(deg)), s = std::sin(to_rad(deg));
    return b2Vec2(float(p.x * c - p.y * s), float(p.x * s + p.y * c));
}

// Shape (px, scale 1) → Box2D shape in metres at scale (sx, sy).
bool build_shape(const Shape& shape, Vec2 scale, double ppm, BuiltShape& out, std::string& why) {
    auto to_m = [&](Vec2 p) { return b2Vec2(float(p.x * scale.x / ppm), float(p.y * scale.y / ppm)); };
    switch (shape.kind) {
        case Shape::Kind::circle: {
            if (!sane(shape.radius) || !sane(shape.offset) || shape.radius <= 0) {
                why = "circle radius must be a positive number";
                return false;
            }
            out.is_circle = true;
            out.circle.m_p = to_m(shape.offset);
            // The larger axis decides and its sign is dropped: radius 10 at scale (-2, 1) and 50
            // pixels per metre is 0.4 m. The centre keeps the sign, so it is mirrored.
            out.circle.m_radius = float(shape.radius * std::max(std::fabs(scale.x), std::fabs(scale.y)) / ppm);
            if (!(out.circle.m_radius > 0)) {
                why = "circle too small";
                return false;
            }
            return true;
        }
        case Shape::Kind::box: {
            if (!sane(shape.width) || !sane(shape.height) || !sane(shape.offset) || !sane(shape.angle) ||
                shape.width <= 0 || shape.height <= 0) {
                why = "box size must be positive numbers";
                return false;
            }
            std::vector<b2Vec2> pts;
            const double hw = shape.width / 2, hh = shape.height / 2;
            // Each corner is turned and shifted at scale 1 and scaled last, so unequal scales make
            // a slanted parallelogram of a turned box. A mirroring scale reverses the corner
            // order, which the hull in make_polygon puts right again.
            for (Vec2 c : {Vec2{-hw, -hh}, Vec2{hw, -hh}, Vec2{hw, hh}, Vec2{-hw, hh}}) {
                b2Vec2 r = rotate(c, shape.angle);
                pts.push_back(to_m({r.x + shape.offset.x, r.y + shape.offset.y}));
            }
            out.is_circle = false;
            return make_polygon(std::move(pts), out.polygon, why);
        }
        case Shape::Kind::polygon: {
            std::vector<b2Vec2> pts;
            for (Vec2 p : shape.points) {
                if (!sane(p)) {
                    why = "a polygon point is not a finite number";
                    return false;
                }
                pts.push_back(to_m(p));
            }
            out.is_circle = false;
            return make_polygon(std::move(pts), out.polygon, why);
        }
    }
    why = "unknown shape kind";
    return false;
}

bool sane_material(const FixtureDef& f, std::string& why) {
    for (double v : {f.density, f.friction, f.restitution}) {
        if (!sane(v) || v < 0) {
            why = "density, friction and restitution must be numbers >= 0";
            return false;
        }
    }
    return true;
}

void add_fixture(b2Body* body, const FixtureDef& def, const BuiltShape& shape) {
    b2FixtureDef fd;
    fd.shape = shape.get();
    fd.density = float(def.density);
    fd.friction = float(def.friction);
    fd.restitution = float(def.restitution);
    fd.isSensor = def.sensor;
    fd.filter.categoryBits = def.category;
    fd.filter.maskBits = def.mask;
    body->CreateFixture(&fd);
}

}  // namespace

// --- Shape -----------------------------------------------------------------

Shape Shape::box(double w, double h, Vec2 offset, double angle) {
    Shape s;
    s.kind = Kind::box;
    s.width = w;
    s.height = h;
    s.offset = offset;
    s.angle = angle;
    return s;
}

Shape Shape::circle(double r, Vec2 offset) {
    Shape s;
    s.kind = Kind::circle;
    s.radius = r;
    s.offset = offset;
    return s;
}

Shape Shape::polygon(std::vector<Vec2> points) {
    Shape s;
    s.kind = Kind::polygon;
    s.points = std::move(points);
    return s;
}

// --- internal state ----------------------------------------------------------

namespace detail {

// The state behind one Body. The solver body belongs to the b2World and is only pointed at, so
// dropping a BodyCore removes nothing from the solver; destroy_body has to do both.
struct BodyCore {
    WorldCore* world = nullptr;
    b2Body* body = nullptr;
    std::uint64_t id = 0;
    void* owner = nullptr;
    BodyKind kind = BodyKind::dynamic;
    std::vector<FixtureDef> defs;
    Vec2 scale{1, 1};
    int calm = 0;                  // frames in a row awake and crawling (the rest rule)
    bool held = false;             // counts as moving at the next rest test (Body::hold_from_rest)
};

struct JointCore {
    WorldCore* world = nullptr;
    b2RevoluteJoint* joint = nullptr;
    Body* a = nullptr;
    Body* b = nullptr;
};

// What is known about one pair of bodies (a created before b).
struct PairState {
    Body* a = nullptr;
    Body* b = nullptr;
    // A count and not a flag, because bodies with several fixtures can touch in several places;
    // the pair parts only when the last contact ends.
    int solid = 0;              // touching fixture contacts right now
    int sensor = 0;
    bool solid_seen = false;    // touched at some sub-step of the running frame
    bool sensor_seen = false;
    bool began = false;
    double approach = 0;        // px/frame, at the start of the touch
    int point_count = 0;        // latest manifold, a → b
    b2Vec2 points[2];
    b2Vec2 normal{0, 0};
};

struct WorldCore;

// Only bookkeeping happens here: no game code runs inside the solver.
class Listener final : public b2ContactListener {
public:
    explicit Listener(WorldCore& w) : w_(w) {}
    void BeginContact(b2Contact* c) override;
    void EndContact(b2Contact* c) override;
    void PreSolve(b2Contact* c, const b2Manifold* old) override;

private:
    WorldCore& w_;
};

struct WorldCore {
    WorldCore(const WorldDef& def);
    std::uint64_t serial = 0;

    // Declared before the world so it outlives it.
    Listener listener{*this};
    b2World world;
    double ppm = 50;
    int rate = 60;
    int steps = 1;
    // True only while step_frame runs the solver. The listener uses it to tell contacts that
    // change in a step from those that change when a body is edited between frames.
    bool in_step = false;
    std::uint64_t next_id = 1;
    std::vector<std::unique_ptr<Body>> bodies;  // creation order
    std::vector<std::unique_ptr<Joint>> joints;
    // Keyed by (smaller id, larger id). The map's order also fixes the order of `contacts`, which
    // thus follows creation order and not the solver's own contact list.
    std::map<std::pair<std::uint64_t, std::uint64_t>, PairState> pairs;
    std::vector<Contact> contacts;
    // The rest rule (World::set_rest_rule); off while rest_frames is 0.
    double rest_speed = 0, rest_spin = 0;   // m/s, rad/s
    int rest_frames = 0;

    static BodyCore& core(const Body& b) { return *b.core_; }
    static JointCore& core(const Joint& j) { return *j.core_; }

    bool owns(const Body* b) const {
        return b && std::any_of(bodies.begin(), bodies.end(), [&](const auto& p) { return p.get() == b; });
    }

    Vec2 to_px(const b2Vec2& m) const { return {m.x * ppm, m.y * ppm}; }
    b2Vec2 to_m(Vec2 px) const { return b2Vec2(float(px.x / ppm), float(px.y / ppm)); }
    // At 50 pixels per metre 3 m/s becomes 3 * 50 / 60 = 2.5 px/frame. A frame is 1/60 s here
    // whatever the update rate.
    double to_px_per_frame(double m_per_s) const { return m_per_s * ppm / kFramesPerSecond; }
    double to_m_per_s(double px_per_frame) const { return px_per_frame * kFramesPerSecond / ppm; }

    void apply_rate(int r) {
        rate = r;
        // Sub-steps per frame, rounded to the nearest whole number: 120 gives 2, 90 gives 2 (1.5
        // rounds up) and 144 gives 2. Below 60 it stays 1, so a slow rate does not lengthen the
        // step.
        steps = r >= 60 ? std::max(1, int(std::lround(r / 60.0))) : 1;
    }

    Body* create_body(const BodyDef& def);
    void destroy_body(Body* body);
    Joint* create_revolute(const RevoluteDef& def);
    void destroy_joint(Joint* joint);

    PairState& pair_for(b2Contact* c, bool& a_is_fixture_a);
    void record_manifold(b2Contact* c, PairState& st, bool a_is_fixture_a);
    double approach_speed(b2Contact* c, bool sensor) const;
    void collect_contacts();
    void apply_rest_rule();

    void overlap_into(const b2Shape& shape, const b2Transform& xf, const OverlapOptions& options,
                      const Body* also_ignore, std::vector<Body*>& hits) const;
};

WorldCore::WorldCore(const WorldDef& def) : world(b2Vec2(0, 0)) {
    static std::atomic<std::uint64_t> next_serial{0};
    serial = ++next_serial;
    double gx = def.gravity_x, gy = def.gravity_y;
    if (!sane(gx) || !sane(gy)) {
        log_op("World", "gravity is not a finite number; using (0, 10) m/s²");
        gx = 0;
        gy = 10;
    }
    ppm = def.pixels_per_metre;
    if (!std::isfinite(ppm) || ppm < 1e-3 || ppm > 1e6) {
        log_op("World", "pixels_per_metre " + num(ppm) + " is unusable; using 50");
        ppm = 50;
    }
    int r = def.updates_per_second;
    if (r <= 0) {
        log_op("World", "updates_per_second " + std::to_string(r) + " is not positive; using 60");
        r = 60;
    }
    apply_rate(r);
    world.SetGravity(b2Vec2(float(gx), float(gy)));
    world.SetAllowSleeping(true);
    // Forces are cleared once per frame, not once per sub-step, so a force
    // acts for a whole frame whatever the room's rate.
    world.SetAutoClearForces(false);
    world.SetContactListener(&listener);
}

// Finds or creates the record of a contact's two bodies. Box2D may name them in either order, so
// the one with the smaller id becomes `a`: bodies 7 and 3 land under key (3, 7) with
// a_is_fixture_a false, and the caller uses that flag to turn the normal. The reference stays good
// while other pairs are added, as map entries do not move.
PairState& WorldCore::pair_for(b2Contact* c, bool& a_is_fixture_a) {
    Body* x = body_of(c->GetFixtureA()->GetBody());
    Body* y = body_of(c->GetFixtureB()->GetBody());
    a_is_fixture_a = core(*x).id < core(*y).id;
    if (!a_is_fixture_a) std::swap(x, y);
    PairState& st = pairs[{core(*x).id, core(*y).id}];
    st.a = x;
    st.b = y;
    return st;
}

void WorldCore::record_manifold(b2Contact* c, PairState& st, bool a_is_fixture_a) {
    const b2Manifold* m = c->GetManifold();
    // Nothing is cleared here or when a contact ends, so a pair that parted during the frame is
    // still reported with its last points and normal. With several contacts in one pair, the one
    // recorded last wins.
    if (m->pointCount <= 0) return;
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    st.point_count = m->pointCount;
    for (int i = 0; i < m->pointCount && i < 2; ++i) st.points[i] = wm.points[i];
    // Box2D's normal points from fixture A to fixture B. It is turned round when fixture A belongs
    // to the later body, so that it runs from `a` to `b`.
    st.normal = a_is_fixture_a ? wm.normal : -wm.normal;
}

// How fast two bodies close in, read in BeginContact before the solver has answered the touch.
// Solid contacts average the closing speed along the normal over the manifold's points, so sliding
// past does not count. Sensor contacts have no manifold and give the length of the velocity
// difference, which is positive even for bodies moving apart.
double WorldCore::approach_speed(b2Contact* c, bool sensor) const {
    b2Body* A = c->GetFixtureA()->GetBody();
    b2Body* B = c->GetFixtureB()->GetBody();
    const int n = c->GetManifold()->pointCount;
    if (sensor || n <= 0) return to_px_per_frame((B->GetLinearVelocity() - A->GetLinearVelocity()).Length());
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        b2Vec2 rel = B->GetLinearVelocityFromWorldPoint(wm.points[i]) - A->GetLinearVelocityFromWorldPoint(wm.points[i]);
        // Closing in makes the product negative, hence the minus: A moving at 3 m/s towards a
        // resting B gives -3 along the normal, so 3 is added, which is 2.5 px/frame at 50 pixels
        // per metre.
        sum += -b2Dot(rel, wm.normal);  // the normal points from A to B
    }
    return to_px_per_frame(sum / n);
}

// Box2D calls this for each two fixtures that start to touch. Only the first contact of a pair
// that was apart sets `began` and the approach speed: if two fixtures of one body land together,
// the count goes 0, 1, 2 and the first speed is kept. `was_touching` must therefore be read before
// the count goes up.
void Listener::BeginContact(b2Contact* c) {
    bool a_first = true;
    PairState& st = w_.pair_for(c, a_first);
    const bool sensor = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
    const bool was_touching = st.solid + st.sensor > 0;
    (sensor ? st.sensor : st.solid) += 1;
    if (w_.in_step) (sensor ? st.sensor_seen : st.solid_seen) = true;
    if (!was_touching) {
        st.began = true;
        st.approach = w_.approach_speed(c, sensor);
    }
    if (!sensor) w_.record_manifold(c, st, a_first);
}

// Lowers the count that BeginContact raised. Inside a step it also marks the pair as seen, so a
// touch that starts and ends within one frame still reaches collect_contacts.
void Listener::EndContact(b2Contact* c) {
    bool a_first = true;
    PairState& st = w_.pair_for(c, a_first);
    const bool sensor = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
    int& count = sensor ? st.sensor : st.solid;
    count = std::max(0, count - 1);
    // Ends caused between frames (a body switched off, refitted or destroyed)
    // do not make the pair count as touching in the next frame.
    if (w_.in_step) (sensor ? st.sensor_seen : st.solid_seen) = true;
}

// Box2D calls this for solid touching contacts that are awake, before it solves them, which keeps
// the points and normal of a lasting touch fresh. A sleeping pair gets no calls and is reported
// from its count with the last manifold.
void Listener::PreSolve(b2Contact* c, const b2Manifold*) {
    bool a_first = true;
    PairState& st = w_.pair_for(c, a_first);
    st.solid_seen = true;
    w_.record_manifold(c, st, a_first);
}

// Turns the pair records into the frame's contact list, one entry per pair however many fixtures
// touch. A pair counts when it touches now or was seen touching in a sub-step. The flags are then
// reset for the next frame, and a pair without a live contact is forgotten.
void WorldCore::collect_contacts() {
    contacts.clear();
    for (auto it = pairs.begin(); it != pairs.end();) {
        PairState& st = it->second;
        const bool solid = st.solid > 0 || st.solid_seen;
        const bool sensor = st.sensor > 0 || st.sensor_seen;
        if (solid || sensor) {
            Contact c;
            c.body_a = st.a;
            c.body_b = st.b;
            c.a = core(*st.a).owner;
            c.b = core(*st.b).owner;
            // A solid touch outranks a sensor touch. A pair with sensor contacts alone is marked
            // as sensor and keeps Contact's default points and normal.
            c.sensor = !solid;
            if (solid) {
                c.point_count = st.point_count;
                for (int i = 0; i < st.point_count; ++i) c.points[i] = to_px(st.points[i]);
                c.normal = {st.normal.x, st.normal.y};
            }
            // This stays the speed at which the touch began and repeats in later frames, while
            // `began` is true only in a frame where a touch started.
            c.approach_speed = st.approach;
            c.began = st.began;
            contacts.push_back(c);
        }
        st.solid_seen = st.sensor_seen = st.began = false;
        if (st.solid + st.sensor == 0)
            it = pairs.erase(it);
        else
            ++it;
    }
}

// Returns a body whatever the definition holds. A bad number is logged and b2BodyDef's default
// stays in place, and a bad fixture is left out, so one wrong value does not cost the whole body.
// The setters of a live body refuse instead, as they have an old value to keep.
Body* WorldCore::create_body(const BodyDef& def) {
    const char* op = "World::create_body";
    b2BodyDef bd;
    bd.type = to_b2(def.kind);
    if (sane(def.position)) {
        bd.position = to_m(def.position);
    } else {
        log_op(op, "position is not a finite number; using (0, 0)");
    }
    if (sane(def.rotation)) {
        bd.angle = float(to_rad(def.rotation));
    } else {
        log_op(op, "rotation is not a finite number; using 0");
    }
    if (sane(def.linear_damping) && def.linear_damping >= 0) {
        bd.linearDamping = float(def.linear_damping);
    } else {
        log_op(op, "linear_damping must be a number >= 0; using 0");
    }
    if (sane(def.angular_damping) && def.angular_damping >= 0) {
        bd.angularDamping = float(def.angular_damping);
    } else {
        log_op(op, "angular_damping must be a number >= 0; using 0");
    }
    if (sane(def.gravity_scale)) {
        bd.gravityScale = float(def.gravity_scale);
    } else {
        log_op(op, "gravity_scale is not a finite number; using 1");
    }
    bd.fixedRotation = def.fixed_rotation;
    bd.bullet = def.bullet;
    bd.awake = def.awake;
    bd.enabled = def.enabled;
    bd.allowSleep = true;

    std::unique_ptr<Body> body(new Body());
    BodyCore& bc = core(*body);
    bc.world = this;
    bc.id = next_id++;
    bc.owner = def.owner;
    bc.kind = def.kind;
    // Must be set before CreateBody, which copies the definition. The listener and the overlap
    // queries find the Body through this pointer.
    bd.userData.pointer = reinterpret_cast<uintptr_t>(body.get());
    bc.body = world.CreateBody(&bd);

    for (std::size_t i = 0; i < def.fixtures.size(); ++i) {
        const FixtureDef& f = def.fixtures[i];
        std::string why;
        BuiltShape shape;
        if (!sane_material(f, why) || !build_shape(f.shape, {1, 1}, ppm, shape, why)) {
            log_op(op, "fixture " + std::to_string(i) + " skipped: " + why);
            continue;
        }
        add_fixture(bc.body, f, shape);
        // Holds accepted fixtures only, so that rescale can build every entry again.
        bc.defs.push_back(f);
    }
    bodies.push_back(std::move(body));
    return bodies.back().get();
}

// The order matters. Destroying the solver body fires EndContact for its touching contacts, and
// that looks up both Body objects and their pair record. So the Body must still be alive then, the
// records are removed afterwards, and the Body itself goes last.
void WorldCore::destroy_body(Body* body) {
    auto it = std::find_if(bodies.begin(), bodies.end(), [&](const auto& p) { return p.get() == body; });
    if (it == bodies.end()) {
        log_op("World::destroy_body", "not a live body of this world; ignored");
        return;
    }
    // Box2D removes the body's joints with it; drop our handles for them.
    std::erase_if(joints, [&](const std::unique_ptr<Joint>& j) { return core(*j).a == body || core(*j).b == body; });
    world.DestroyBody(core(*body).body);
    std::erase_if(pairs, [&](const auto& kv) { return kv.second.a == body || kv.second.b == body; });
    // The last frame's list may still be read after this. Its entries stay but lose their pointers
    // to the body and its owner, so a reader has to expect null.
    for (Contact& c : contacts) {
        if (c.body_a == body) c.body_a = nullptr, c.a = nullptr;
        if (c.body_b == body) c.body_b = nullptr, c.b = nullptr;
    }
    bodies.erase(it);
}

Joint* WorldCore::create_revolute(const RevoluteDef& def) {
    const char* op = "World::create_revolute";
    if (!owns(def.a) || !owns(def.b)) {
        log_op(op, "both bodies must be live bodies of this world; no joint made");
        return nullptr;
    }
    if (def.a == def.b) {
        log_op(op, "a body cannot be jointed to itself; no joint made");
        return nullptr;
    }
    if (refuse(op, {def.anchor.x, def.anchor.y, def.lower, def.upper, def.motor_speed, def.max_motor_torque})) {
        return nullptr;
    }
    if (def.lower > def.upper || def.max_motor_torque < 0) {
        log_op(op, "needs lower <= upper and max_motor_torque >= 0; no joint made");
        return nullptr;
    }
    b2RevoluteJointDef jd;
    // Initialize takes the anchor as a world point and the bodies' present angles as the joint's
    // zero. Limits therefore count from this pose: lower -30 and upper 30 let body b turn 30
    // degrees either way against body a from where it stands now.
    jd.Initialize(core(*def.a).body, core(*def.b).body, to_m(def.anchor));
    jd.collideConnected = def.collide_connected;
    jd.enableLimit = def.limit;
    jd.lowerAngle = float(to_rad(def.lower));
    jd.upperAngle = float(to_rad(def.upper));
    jd.enableMotor = def.motor;
    jd.motorSpeed = float(to_rad(def.motor_speed));
    jd.maxMotorTorque = float(def.max_motor_torque);

    std::unique_ptr<Joint> joint(new Joint());
    JointCore& jc = core(*joint);
    jc.world = this;
    jc.a = def.a;
    jc.b = def.b;
    jc.joint = static_cast<b2RevoluteJoint*>(world.CreateJoint(&jd));
    joints.push_back(std::move(joint));
    return joints.back().get();
}

void WorldCore::destroy_joint(Joint* joint) {
    auto it = std::find_if(joints.begin(), joints.end(), [&](const auto& p) { return p.get() == joint; });
    if (it == joints.end()) {
        log_op("World::destroy_joint", "not a live joint of this world; ignored");
        return;
    }
    world.DestroyJoint(core(**it).joint);
    joints.erase(it);
}

namespace {

// Receives the fixtures whose bounding boxes meet the query box and tests the real shapes. A body
// is added once for each of its fixtures that overlaps, so the callers have to remove repeats.
// Returning true asks Box2D for the next fixture; false would stop the search.
class OverlapQuery final : public b2QueryCallback {
public:
    OverlapQuery(const b2Shape& shape, const b2Transform& xf, const OverlapOptions& options, const Body* also_ignore,
                 std::vector<Body*>& hits)
        : shape_(shape), xf_(xf), options_(options), also_ignore_(also_ignore), hits_(hits) {}

    bool ReportFixture(b2Fixture* f) override {
        if (f->IsSensor() && !options_.include_sensors) return true;
        // Only the fixture's category is compared with the query's mask; the fixture's own mask
        // plays no part.
        if ((f->GetFilterData().categoryBits & options_.mask) == 0) return true;
        Body* b = body_of(f->GetBody());
        if (b == options_.ignore || b == also_ignore_) return true;
        if (b2TestOverlap(&shape_, 0, f->GetShape(), 0, xf_, f->GetBody()->GetTransform())) hits_.push_back(b);
        return true;
    }

private:
    const b2Shape& shape_;
    const b2Transform& xf_;
    const OverlapOptions& options_;
    const Body* also_ignore_;
    std::vector<Body*>& hits_;
};

}  // namespace

// The bounding box narrows the search through Box2D's tree, then OverlapQuery tests the shapes.
// Hits are appended, so overlap_body can gather those of several fixtures in one list. A disabled
// body is not in the tree and is not found.
void WorldCore::overlap_into(const b2Shape& shape, const b2Transform& xf, const OverlapOptions& options,
                             const Body* also_ignore, std::vector<Body*>& hits) const {
    b2AABB box;
    shape.ComputeAABB(&box, xf, 0);
    OverlapQuery query(shape, xf, options, also_ignore, hits);
    world.QueryAABB(&query, box);
}

}  // namespace detail

using detail::WorldCore;

// --- Body ------------------------------------------------------------------

Body::Body() : core_(std::make_unique<detail::BodyCore>()) {}
Body::~Body() = default;

Vec2 Body::position() const { return core_->world->to_px(core_->body->GetPosition()); }

// The angle is passed back just as the solver has it, with no trip through degrees, so moving a
// body cannot change its rotation by rounding. set_rotation treats the position the same way.
void Body::set_position(Vec2 p) {
    if (refuse("Body::set_position", {p.x, p.y})) return;
    core_->body->SetTransform(core_->world->to_m(p), core_->body->GetAngle());
}

double Body::rotation() const { return to_deg(core_->body->GetAngle()); }

void Body::set_rotation(double degrees) {
    if (refuse("Body::set_rotation", {degrees})) return;
    core_->body->SetTransform(core_->body->GetPosition(), float(to_rad(degrees)));
}

void Body::set_transform(Vec2 p, double degrees) {
    if (refuse("Body::set_transform", {p.x, p.y, degrees})) return;
    core_->body->SetTransform(core_->world->to_m(p), float(to_rad(degrees)));
}

Vec2 Body::center() const { return core_->world->to_px(core_->body->GetWorldCenter()); }

Vec2 Body::linear_velocity() const {
    const b2Vec2& v = core_->body->GetLinearVelocity();
    return {core_->world->to_px_per_frame(v.x), core_->world->to_px_per_frame(v.y)};
}

void Body::set_linear_velocity(Vec2 v) {
    if (refuse("Body::set_linear_velocity", {v.x, v.y})) return;
    const WorldCore& w = *core_->world;
    core_->body->SetLinearVelocity(b2Vec2(float(w.to_m_per_s(v.x)), float(w.to_m_per_s(v.y))));
}

double Body::angular_velocity() const { return to_deg(core_->body->GetAngularVelocity()); }

void Body::set_angular_velocity(double deg_per_s) {
    if (refuse("Body::set_angular_velocity", {deg_per_s})) return;
    core_->body->SetAngularVelocity(float(to_rad(deg_per_s)));
}

double Body::speed() const { return core_->world->to_px_per_frame(core_->body->GetLinearVelocity().Length()); }

void Body::apply_impulse(Vec2 point, Vec2 impulse) {
    if (refuse("Body::apply_impulse", {point.x, point.y, impulse.x, impulse.y})) return;
    core_->body->ApplyLinearImpulse(b2Vec2(float(impulse.x), float(impulse.y)), core_->world->to_m(point), true);
}

// Box2D sums a body's forces until step_frame clears them, so several calls between two frames add
// up.
void Body::apply_force(Vec2 point, Vec2 force) {
    if (refuse("Body::apply_force", {point.x, point.y, force.x, force.y})) return;
    core_->body->ApplyForce(b2Vec2(float(force.x), float(force.y)), core_->world->to_m(point), true);
}

void Body::apply_angular_impulse(double impulse) {
    if (refuse("Body::apply_angular_impulse", {impulse})) return;
    core_->body->ApplyAngularImpulse(float(impulse), true);
}

void Body::apply_torque(double torque) {
    if (refuse("Body::apply_torque", {torque})) return;
    core_->body->ApplyTorque(float(torque), true);
}

double Body::mass() const { return core_->body->GetMass(); }
bool Body::awake() const { return core_->body->IsAwake(); }
void Body::hold_from_rest() { core_->held = true; }
void Body::set_awake(bool on) { core_->body->SetAwake(on); }
bool Body::enabled() const { return core_->body->IsEnabled(); }
void Body::set_enabled(bool on) { core_->body->SetEnabled(on); }

// Starts from the shapes as first defined, so the scale is absolute: rescale(2, 2) called twice
// leaves the body at double size. The fixtures are replaced, which ends the body's contacts; a
// touch that still holds begins anew in the next step and is reported with `began` again.
void Body::rescale(double sx, double sy) {
    const char* op = "Body::rescale";
    if (refuse(op, {sx, sy})) return;
    if (sx == core_->scale.x && sy == core_->scale.y) return;
    if (sx == 0 || sy == 0) {
        log_op(op, "refused a zero scale; nothing changed");
        return;
    }
    // Build every new shape first so a bad scale leaves the body untouched.
    std::vector<BuiltShape> shapes(core_->defs.size());
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        std::string why;
        if (!build_shape(core_->defs[i].shape, {sx, sy}, core_->world->ppm, shapes[i], why)) {
            log_op(op, "refused scale (" + num(sx) + ", " + num(sy) + "): fixture " + std::to_string(i) + " " + why +
                           "; nothing changed");
            return;
        }
    }
    b2Body* b = core_->body;
    for (b2Fixture* f = b->GetFixtureList(); f;) {
        b2Fixture* next = f->GetNext();
        b->DestroyFixture(f);
        f = next;
    }
    for (std::size_t i = 0; i < shapes.size(); ++i) add_fixture(b, core_->defs[i], shapes[i]);
    // Stored only after the rebuild, because overlap_body uses it to build shapes that match the
    // live fixtures.
    core_->scale = {sx, sy};
    // A body that grew while asleep must wake to push out of what it now overlaps.
    if (core_->kind == BodyKind::dynamic) b->SetAwake(true);
}

Vec2 Body::scale() const { return core_->scale; }
void* Body::owner() const { return core_->owner; }
void Body::set_owner(void* owner) { core_->owner = owner; }
BodyKind Body::kind() const { return core_->kind; }
std::uint64_t Body::id() const { return core_->id; }
const std::vector<FixtureDef>& Body::fixtures() const { return core_->defs; }

}  // namespace phys

namespace phys {

// --- Joint -----------------------------------------------------------------

Joint::Joint() : core_(std::make_unique<detail::JointCore>()) {}
Joint::~Joint() = default;

// Zero is the pose in which create_revolute joined the bodies; a positive angle means body b has
// turned clockwise against body a.
double Joint::angle() const { return to_deg(core_->joint->GetJointAngle()); }
double Joint::angular_speed() const { return to_deg(core_->joint->GetJointSpeed()); }

void Joint::set_limits(bool on, double lower, double upper) {
    const char* op = "Joint::set_limits";
    if (refuse(op, {lower, upper})) return;
    // Box2D asserts on reversed limits, so they are stopped here. Equal limits pass and, when
    // switched on, hold the joint at that angle.
    if (lower > upper) {
        log_op(op, "refused lower " + num(lower) + " > upper " + num(upper) + "; nothing changed");
        return;
    }
    core_->joint->SetLimits(float(to_rad(lower)), float(to_rad(upper)));
    core_->joint->EnableLimit(on);
}

void Joint::set_motor(bool on) { core_->joint->EnableMotor(on); }

void Joint::set_motor_speed(double deg_per_s) {
    if (refuse("Joint::set_motor_speed", {deg_per_s})) return;
    core_->joint->SetMotorSpeed(float(to_rad(deg_per_s)));
}

void Joint::set_max_motor_torque(double torque) {
    const char* op = "Joint::set_max_motor_torque";
    if (refuse(op, {torque})) return;
    if (torque < 0) {
        log_op(op, "refused a negative torque; nothing changed");
        return;
    }
    core_->joint->SetMaxMotorTorque(float(torque));
}

Body* Joint::body_a() const { return core_->a; }
Body* Joint::body_b() const { return core_->b; }

// --- World -----------------------------------------------------------------

World::World(const WorldDef& def) : core_(std::make_unique<WorldCore>(def)) {}
World::~World() = default;
// A move hands over the pointer to the WorldCore, which itself stays where it is, so the pointers
// that bodies, joints and the listener hold to it remain right.
World::World(World&&) noexcept = default;
World& World::operator=(World&&) noexcept = default;

// Every awake dynamic body that touches something crawling (below both
// limits) for rest_frames frames in a row: all of them are put to sleep at
// once. One body put to sleep alone would be woken by the next step through
// anything awake it touches, so they go together or none does. A body that
// touches nothing is left out: it is flying, or held in place by the game.
void WorldCore::apply_rest_rule() {
    // True when the body has a solid touch with anything, a static floor included. Box2D also
    // lists contacts whose bounding boxes merely meet, so IsTouching has to be asked.
    auto touches = [](b2Body* b) {
        for (b2ContactEdge* e = b->GetContactList(); e; e = e->next)
            if (e->contact->IsTouching() && !e->contact->GetFixtureA()->IsSensor() &&
                !e->contact->GetFixtureB()->IsSensor())
                return true;
        return false;
    };
    bool any = false, all_calm = true;
    for (const auto& p : bodies) {
        BodyCore& c = core(*p);
        b2Body* b = c.body;
        const bool held = c.held;
        c.held = false;
        // Bodies that take no part get a count of 0, which the last loop uses to leave them alone.
        if (b->GetType() != b2_dynamicBody || !b->IsEnabled() || !b->IsAwake() || !touches(b)) {
            c.calm = 0;
            continue;
        }
        any = true;
        const bool crawling = !held && b->GetLinearVelocity().Length() < rest_speed &&
                              std::fabs(b->GetAngularVelocity()) < rest_spin;
        // One frame at or above a limit, or a hold, starts the count again. With rest_frames 3,
        // body A at 5 and B at 2, nothing happens; if both stay calm, B reaches 3 a frame later
        // and they go to sleep together.
        c.calm = crawling ? c.calm + 1 : 0;
        if (c.calm < rest_frames) all_calm = false;
    }
    if (!any || !all_calm) return;
    for (const auto& p : bodies) {
        BodyCore& c = core(*p);
        // Sleep sets the velocity to exactly zero, which at_rest tests for.
        if (c.calm > 0) c.body->SetAwake(false);
        c.calm = 0;
    }
}

// Moves the world on by 1/60 s, cut into equal sub-steps: with two of them each is 1/120 s. The
// listener fills the pair records during the loop; the rest rule and the contact list follow once
// per frame.
void World::step_frame() {
    WorldCore& w = *core_;
    const float dt = float(1.0 / (kFramesPerSecond * w.steps));
    w.in_step = true;
    for (int i = 0; i < w.steps; ++i) w.world.Step(dt, kVelocityIterations, kPositionIterations);
    w.in_step = false;
    // Automatic clearing is switched off, so without this call a force would go on pushing in
    // later frames.
    w.world.ClearForces();
    if (w.rest_frames > 0) w.apply_rest_rule();
    w.collect_contacts();
}

// The limits arrive in px/frame and degrees per second and are stored in the solver's units: at 50
// pixels per metre 0.1 px/frame is 0.12 m/s. Zero frames switches the rule off. The comparison is
// strict, so with a limit of 0 no body ever counts as crawling.
void World::set_rest_rule(double speed, double spin, int frames) {
    if (refuse("World::set_rest_rule", {speed, spin})) return;
    if (speed < 0 || spin < 0 || frames < 0) {
        log_op("World::set_rest_rule", "refused: limits and frames must be 0 or more; nothing changed");
        return;
    }
    WorldCore& w = *core_;
    w.rest_speed = w.to_m_per_s(speed);
    w.rest_spin = to_rad(spin);
    w.rest_frames = frames;
}

int World::rate() const { return core_->rate; }
int World::steps_per_frame() const { return core_->steps; }

void World::set_rate(int updates_per_second) {
    if (updates_per_second <= 0) {
        log_op("World::set_rate", "refused " + std::to_string(updates_per_second) + " updates a second; the rate stays " +
                                      std::to_string(core_->rate));
        return;
    }
    core_->apply_rate(updates_per_second);
}

double World::pixels_per_metre() const { return core_->ppm; }

Body* World::create_body(const BodyDef& def) { return core_->create_body(def); }
void World::destroy_body(Body* body) { core_->destroy_body(body); }
std::size_t World::body_count() const { return core_->bodies.size(); }
std::uint64_t World::serial() const { return core_->serial; }
Joint* World::create_revolute(const RevoluteDef& def) { return core_->create_revolute(def); }
void World::destroy_joint(Joint* joint) { core_->destroy_joint(joint); }
const std::vector<Contact>& World::contacts() const { return core_->contacts; }

// Bad input gives an empty list, the same as no hits; only the log tells them apart.
std::vector<Body*> World::overlap(const Shape& shape, Vec2 position, double rotation,
                                  const OverlapOptions& options) const {
    const char* op = "World::overlap";
    std::vector<Body*> hits;
    if (refuse(op, {position.x, position.y, rotation})) return hits;
    BuiltShape built;
    std::string why;
    if (!build_shape(shape, {1, 1}, core_->ppm, built, why)) {
        log_op(op, "bad shape: " + why);
        return hits;
    }
    const b2Transform xf(core_->to_m(position), b2Rot(float(to_rad(rotation))));
    core_->overlap_into(*built.get(), xf, options, nullptr, hits);
    // Sorting by id makes the result independent of the solver's tree and brings a body's repeats
    // together, which unique needs. A body hit with three fixtures is listed once.
    std::sort(hits.begin(), hits.end(), [](Body* x, Body* y) { return x->id() < y->id(); });
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    return hits;
}

// Tells what the body would overlap if it stood at the given place, without moving it. Its
// fixtures are built again at the body's present scale and tested one by one, with the body itself
// left out of the hits.
std::vector<Body*> World::overlap_body(const Body& body, Vec2 position, double rotation,
                                       OverlapOptions options) const {
    const char* op = "World::overlap_body";
    std::vector<Body*> hits;
    if (refuse(op, {position.x, position.y, rotation})) return hits;
    if (!core_->owns(&body)) {
        log_op(op, "not a live body of this world; no hits");
        return hits;
    }
    const b2Transform xf(core_->to_m(position), b2Rot(float(to_rad(rotation))));
    for (const FixtureDef& f : body.fixtures()) {
        // include_sensors counts for both sides: it lets in the body's own sensor fixtures as well
        // as those they meet.
        if (f.sensor && !options.include_sensors) continue;
        BuiltShape built;
        std::string why;
        if (!build_shape(f.shape, body.scale(), core_->ppm, built, why)) continue;  // cannot happen: it was built
        core_->overlap_into(*built.get(), xf, options, &body, hits);
    }
    std::sort(hits.begin(), hits.end(), [](Body* x, Body* y) { return x->id() < y->id(); });
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    return hits;
}

}  // namespace phys
