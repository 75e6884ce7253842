// The physics layer in game units: rotation sign, rates, rest, contacts,
// overlap tests, joints, refusal of bad numbers, determinism and a tall
// stack falling asleep.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numbers>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/log.h"
#include "physics/world.h"

namespace {

using phys::Body;
using phys::BodyDef;
using phys::BodyKind;
using phys::FixtureDef;
using phys::Shape;
using phys::Vec2;
using phys::World;
using phys::WorldDef;

// Drives the physics layer through small worlds and compares the results with values worked out by
// hand. A test builds a world for a given update rate, adds bodies, steps whole frames of 1/60
// second and reads back positions, contacts or overlaps. Lengths are pixels with y down, linear
// speeds are pixels per frame, masses and impulses are in SI units, and rotations are degrees that
// grow clockwise, opposite to the drawn angle. Refused input is observed through captured log
// lines, which are counted exactly, so the capture must exist before the call that logs.
constexpr double kPpm = 50;  // a 50 px box is 1 m wide
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Collects log lines and keeps stderr quiet for the test's lifetime.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        engine::log_quiet() = true;
        // The sink keeps a pointer to this object, so the destructor has to clear it before the
        // vector goes away.
        engine::log_sink() = [this](std::string_view l) { lines.emplace_back(l); };
    }
    ~LogCapture() {
        engine::log_sink() = nullptr;
        engine::log_quiet() = false;
    }
};

// Gravity is in m/s² and points down the screen when positive; tests of spin, forces or overlap
// pass 0 so that nothing else moves the bodies.
WorldDef world_def(int rate, double gravity_y = 10) {
    WorldDef d;
    d.gravity_y = gravity_y;
    d.pixels_per_metre = kPpm;
    d.updates_per_second = rate;
    return d;
}

// The position is the centre of the box, and the size is in pixels: 50 × 50 px is 1 m², which at
// the default density weighs 1 kg.
Body* add_box(World& w, BodyKind kind, Vec2 pos, double width, double height, void* owner = nullptr,
              double friction = 0.6) {
    BodyDef d;
    d.kind = kind;
    d.position = pos;
    d.owner = owner;
    d.fixtures.push_back(FixtureDef{.shape = Shape::box(width, height), .friction = friction});
    return w.create_body(d);
}

// Static floor whose top edge is at y = top.
Body* add_floor(World& w, double top, void* owner = nullptr) {
    // The slab is 50 px thick and placed by its centre, hence 25 px below the wanted top edge.
    return add_box(w, BodyKind::static_body, {0, top + 25}, 4000, 50, owner);
}

// Steps before it looks, so the result is the 1-based frame on which the body first rests, or -1
// when the limit runs out. Callers therefore assert a result above 0.
int frames_until_rest(World& w, const Body& b, int limit) {
    for (int f = 1; f <= limit; ++f) {
        w.step_frame();
        if (b.at_rest()) return f;
    }
    return -1;
}

// Accepts the pair in either order. The pointer leads into the world's own contact list, so
// callers look it up again after each step instead of keeping it.
const phys::Contact* find_contact(const World& w, const Body* x, const Body* y) {
    for (const phys::Contact& c : w.contacts())
        if ((c.body_a == x && c.body_b == y) || (c.body_a == y && c.body_b == x)) return &c;
    return nullptr;
}

// --- rotation sign and units -------------------------------------------------

TEST(PhysicsRotation, PhysicsRotationIsClockwiseAndRoundTrips) {
    World w(world_def(60, 0));
    Body* b = add_box(w, BodyKind::dynamic, {0, 0}, 50, 50);
    b->set_rotation(30);
    EXPECT_NEAR(b->rotation(), 30, 1e-4);
    EXPECT_NEAR(-b->rotation(), -30, 1e-4);  // the drawn angle

    // A fixture 50 px right of the origin ends up 50 px BELOW it (y down)
    // after a physics rotation of +90: clockwise as seen on screen.
    BodyDef d;
    d.kind = BodyKind::static_body;
    d.rotation = 90;
    d.fixtures.push_back({.shape = Shape::box(10, 10, {50, 0})});
    Body* arm = w.create_body(d);
    // Leaves the spinning box out of the query, so the answers below depend on the arm alone.
    phys::OverlapOptions only_arm;
    only_arm.ignore = b;
    EXPECT_EQ(w.overlap(Shape::circle(2), {0, 50}, 0, only_arm), std::vector<Body*>{arm});
    EXPECT_TRUE(w.overlap(Shape::circle(2), {0, -50}, 0, only_arm).empty());
    EXPECT_TRUE(w.overlap(Shape::circle(2), {50, 0}, 0, only_arm).empty());

    // Angular velocity in degrees per second with the rotation's sign.
    b->set_rotation(0);
    b->set_angular_velocity(90);
    // 60 frames are one second, so 90 degrees per second must add up to 90 degrees.
    for (int i = 0; i < 60; ++i) w.step_frame();
    EXPECT_NEAR(b->rotation(), 90, 0.1);
    EXPECT_NEAR(b->angular_velocity(), 90, 1e-3);
}

struct SpinCase {
    const char* name;
    Vec2 offset;   // impulse point relative to the centre, px
    Vec2 impulse;  // N·s, screen axes
    // +1 means the drawn angle grows, which is counterclockwise on screen. With y down the turn
    // follows offset.x * impulse.y - offset.y * impulse.x: for {20, 0} and {0, -2} that is -40, a
    // negative physics rotation and so a positive drawn one.
    int drawn_sign;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type; failures then show the name instead of raw bytes.
void PrintTo(const SpinCase& c, std::ostream* os) { *os << c.name; }

class PhysicsSpin : public ::testing::TestWithParam<SpinCase> {};

TEST_P(PhysicsSpin, OffCentreImpulseTurnsTheExpectedWay) {
    const SpinCase& c = GetParam();
    World w(world_def(480, 0));
    Body* b = add_box(w, BodyKind::dynamic, {100, 100}, 50, 50);
    b->apply_impulse({100 + c.offset.x, 100 + c.offset.y}, c.impulse);
    // An impulse of 2 N·s at 0.4 m from the centre gives this 1 kg box about 4.8 rad/s, or some 23
    // degrees in 5 frames: well past the 1 degree threshold and far from wrapping round.
    for (int i = 0; i < 5; ++i) w.step_frame();
    const double drawn = -b->rotation();
    // Multiplying by the expected sign lets one comparison serve both directions.
    EXPECT_GT(drawn * c.drawn_sign, 1.0) << "drawn angle " << drawn;
    EXPECT_LT(b->angular_velocity() * c.drawn_sign, 0) << "angular velocity has the physics sign";
}

// The last argument builds the test names from the case names, which therefore have to be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsSpin,
    ::testing::Values(SpinCase{"UpRightOfCentre", {20, 0}, {0, -2}, +1}, SpinCase{"UpLeftOfCentre", {-20, 0}, {0, -2}, -1},
                      SpinCase{"DownRightOfCentre", {20, 0}, {0, 2}, -1},
                      SpinCase{"RightBelowCentre", {0, 20}, {2, 0}, +1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsRotation, UpwardImpulseRightOfCentreTipsARestingBoxCounterclockwise) {
    World w(world_def(480));
    add_floor(w, 500);
    Body* box = add_box(w, BodyKind::dynamic, {0, 475}, 50, 50);
    // The box must have come to rest first, so that the impulse is also shown to wake it.
    ASSERT_GT(frames_until_rest(w, *box, 600), 0);
    const double drawn_before = -box->rotation();
    box->apply_impulse({box->position().x + 20, box->position().y}, {0, -3});
    EXPECT_TRUE(box->awake());
    for (int i = 0; i < 5; ++i) w.step_frame();
    EXPECT_GT(-box->rotation() - drawn_before, 1.0);
}

// --- rates -------------------------------------------------------------------

struct RateCase {
    int rate;
    // Expected sub-steps in one frame: 480 / 60 is 8, 90 / 60 is 1.5 and gives 2, and rates below
    // 60 still get 1.
    int steps;
};
void PrintTo(const RateCase& c, std::ostream* os) { *os << c.rate << " updates/s"; }

class PhysicsRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(PhysicsRate, StepsPerFrameAndAFrameIsAlwaysOneSixtiethOfASecond) {
    const RateCase& c = GetParam();
    World w(world_def(c.rate, 10));
    EXPECT_EQ(w.rate(), c.rate);
    EXPECT_EQ(w.steps_per_frame(), c.steps);

    // Free fall from rest over one frame in n steps of T/n (semi-implicit
    // Euler) covers g T² (n + 1) / (2n): this tells the real sub-step count.
    Body* falling = add_box(w, BodyKind::dynamic, {0, 0}, 10, 10);
    // A body set moving in a level line with no gravity travels exactly its
    // speed per frame whatever the rate.
    BodyDef d;
    // Far below the falling box, so the two bodies cannot meet.
    d.position = {0, 1000};
    d.gravity_scale = 0;
    d.fixtures.push_back({.shape = Shape::box(10, 10)});
    Body* coasting = w.create_body(d);
    coasting->set_linear_velocity({3, 0});

    w.step_frame();
    const double T = 1.0 / 60, n = c.steps;
    // With 8 sub-steps the fall is about 0.078 px and with a single one about 0.139 px, so the
    // tolerance easily tells the step counts apart.
    EXPECT_NEAR(falling->position().y, 10 * T * T * (n + 1) / (2 * n) * kPpm, 1e-5);
    EXPECT_NEAR(coasting->position().x, 3.0, 1e-5);
    EXPECT_NEAR(coasting->linear_velocity().x, 3.0, 1e-5);
    EXPECT_NEAR(coasting->speed(), 3.0, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Rates, PhysicsRate,
                         ::testing::Values(RateCase{480, 8}, RateCase{60, 1}, RateCase{120, 2}, RateCase{90, 2},
                                           RateCase{20, 1}, RateCase{1, 1}),
                         [](const auto& info) { return "Rate" + std::to_string(info.param.rate); });

TEST(PhysicsRateRules, NonPositiveRateIsRefused) {
    // Captures before the world is built, because the constructor itself logs the refused rate.
    LogCapture log;
    World w(world_def(0));
    // A bad rate at construction falls back to 60, whereas a bad rate given later to set_rate()
    // keeps the one in force.
    EXPECT_EQ(w.rate(), 60);
    EXPECT_EQ(w.steps_per_frame(), 1);
    EXPECT_EQ(log.lines.size(), 1u);
    w.set_rate(480);
    w.set_rate(-20);
    EXPECT_EQ(w.rate(), 480);
    EXPECT_EQ(w.steps_per_frame(), 8);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_NE(log.lines[1].find("set_rate"), std::string::npos);
}

class PhysicsForce : public ::testing::TestWithParam<int> {};

TEST_P(PhysicsForce, AForceActsForTheWholeFrameThenClears) {
    World w(world_def(GetParam(), 0));
    Body* b = add_box(w, BodyKind::dynamic, {0, 0}, 50, 50);  // 1 kg
    // The expected speed is worked out for exactly 1 kg, so a different mass would make the checks
    // below meaningless.
    ASSERT_NEAR(b->mass(), 1.0, 1e-6);
    b->apply_force(b->center(), {60, 0});  // 60 N for 1/60 s: +1 m/s
    w.step_frame();
    // 1 m/s is 50 px/s, or about 0.833 px per frame. At 480 updates this needs the force in all 8
    // sub-steps; a force applied in just one would give an eighth of it.
    EXPECT_NEAR(b->linear_velocity().x, 1.0 * kPpm / 60, 1e-5);
    w.step_frame();
    // Without gravity an unchanged speed proves the force was cleared; a force still in place
    // would have doubled it.
    EXPECT_NEAR(b->linear_velocity().x, 1.0 * kPpm / 60, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Rates, PhysicsForce, ::testing::Values(60, 480));

// --- rest --------------------------------------------------------------------

class PhysicsRest : public ::testing::TestWithParam<int> {};

TEST_P(PhysicsRest, DroppedBoxComesToRestOnTheFloor) {
    World w(world_def(GetParam()));
    add_floor(w, 500);
    Body* box = add_box(w, BodyKind::dynamic, {0, 300}, 50, 50);
    const int frames = frames_until_rest(w, *box, 600);
    ASSERT_GT(frames, 0) << "never at rest";
    // Exactly zero, not merely small: a resting body must not report leftover solver speed.
    EXPECT_EQ(box->speed(), 0.0);
    EXPECT_FALSE(box->awake());
    EXPECT_NEAR(box->position().y, 475, 1.0);
    // Another second of steps checks that the box does not wake by itself.
    for (int i = 0; i < 60; ++i) w.step_frame();
    EXPECT_TRUE(box->at_rest()) << "stays at rest";
}

INSTANTIATE_TEST_SUITE_P(Rates, PhysicsRest, ::testing::Values(60, 480));

// Thin boxes (a coin seen edge-on, 1.0 × 0.25 m) stacked on a static shelf
// must all fall asleep, or a tall tower never ends the turn.
TEST(PhysicsStack, ThirtyThinBoxesFallAsleepAt480) {
    World w(world_def(480));
    const double shelf_top = 1000, bw = 1.0 * kPpm, bh = 0.25 * kPpm;
    add_box(w, BodyKind::static_body, {0, shelf_top + 25}, 400, 50);
    std::vector<Body*> stack;
    // Box i is centred i + 0.5 heights above the shelf, so the stack starts with its faces
    // touching: at 12.5 px a box, the lowest centre is at 993.75.
    for (int i = 0; i < 30; ++i) stack.push_back(add_box(w, BodyKind::dynamic, {0, shelf_top - bh * (i + 0.5)}, bw, bh));
    int frames = -1;
    // Looks for the first frame on which the whole stack rests at once; a box that sleeps while
    // another still moves does not count.
    for (int f = 1; f <= 1200 && frames < 0; ++f) {
        w.step_frame();
        bool all = true;
        for (Body* b : stack) all = all && b->at_rest();
        if (all) frames = f;
    }
    // Writes the frame count into the test report, so a slower settling can be seen before it
    // reaches the limit below.
    RecordProperty("frames_to_sleep", frames);
    ASSERT_GT(frames, 0) << "the stack never fell asleep in 20 s";
    EXPECT_LE(frames, 600);
    EXPECT_NEAR(stack.back()->position().x, 0, 2.0) << "the stack stood";
    // Each resting joint keeps the solver's skin gap (under 1 px at this scale).
    const double nominal_top = shelf_top - bh * 29.5;
    EXPECT_LT(stack.back()->position().y, nominal_top + 1);
    // Thirty joints with a gap of under 1 px each can lift the top box by less than 30 px above
    // its nominal centre of 631.25.
    EXPECT_GT(stack.back()->position().y, nominal_top - 30);
}

// --- contacts ----------------------------------------------------------------

TEST(PhysicsContacts, ReportedEveryFrameWhileTouchingAsleepOrNot) {
    World w(world_def(480));
    // Only the addresses of these tags matter: they are handed over as owners and compared with
    // the pointers in the contact.
    int floor_tag = 0, box_tag = 0;
    Body* floor = add_floor(w, 500, &floor_tag);
    Body* box = add_box(w, BodyKind::dynamic, {0, 375}, 50, 50, &box_tag);  // falls 100 px

    int first = -1, reported = 0, began = 0;
    for (int f = 1; f <= 400; ++f) {
        w.step_frame();
        const phys::Contact* c = find_contact(w, floor, box);
        // Frames before the landing are skipped; from the first touch on, the loop demands a
        // contact on each frame.
        if (first < 0) {
            if (c) first = f;
            else continue;
        }
        // The checks below use the same numbers on the landing frame and hundreds of frames later,
        // so the contact must keep its points, its normal and the speed of the original impact,
        // even while the box sleeps.
        ASSERT_NE(c, nullptr) << "missing on frame " << f << (box->awake() ? "" : " (asleep)");
        ++reported;
        // Adds the flag as 0 or 1; the total of 1 checked after the loop means it was raised on a
        // single frame.
        began += c->began;
        EXPECT_EQ(c->a, &floor_tag);  // created first
        EXPECT_EQ(c->b, &box_tag);
        EXPECT_FALSE(c->sensor);
        ASSERT_EQ(c->point_count, 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(c->points[i].y, 500, 1.5);
            EXPECT_NEAR(std::fabs(c->points[i].x), 25, 1.5);
        }
        EXPECT_NEAR(c->normal.x, 0, 1e-3);
        EXPECT_NEAR(c->normal.y, -1, 1e-3);  // from the floor up to the box
        // Closing speed of a 2 m free fall: sqrt(2 g h) = 6.32 m/s = 5.27 px/frame.
        EXPECT_NEAR(c->approach_speed, std::sqrt(2 * 10 * 2.0) * kPpm / 60, 0.3);
    }
    EXPECT_GT(first, 0);
    EXPECT_EQ(began, 1);
    EXPECT_TRUE(box->at_rest()) << "the last frames were checked asleep";
    // A fall of 2 m takes about 38 frames, which leaves some 360 of the 400 to report the contact.
    EXPECT_GT(reported, 300);
}

TEST(PhysicsContacts, OrderedByCreationAndEachPairOnce) {
    World w(world_def(480));
    Body* floor = add_floor(w, 500);
    std::vector<Body*> boxes;
    // Created from right to left, at x = 180, 120, 60 and 0, so sorting by position would give a
    // different order from creation. The 10 px between neighbours keeps the boxes from touching
    // each other, and they fall 5 px to the floor.
    for (int i = 0; i < 4; ++i) boxes.push_back(add_box(w, BodyKind::dynamic, {60.0 * (3 - i), 470}, 50, 50));
    for (int i = 0; i < 30; ++i) w.step_frame();
    const auto& cs = w.contacts();
    ASSERT_EQ(cs.size(), 4u);
    for (std::size_t i = 0; i < cs.size(); ++i) {
        EXPECT_EQ(cs[i].body_a, floor);
        EXPECT_EQ(cs[i].body_b, boxes[i]);
    }
}

// A fast ball that bounces off a wall is touching for a single sub-step;
// wherever in the frame that falls, the frame reports the touch.
TEST(PhysicsContacts, TouchInsideAFramesSubStepsIsReported) {
    // The eight starting distances move the impact through the eight sub-steps of a frame, so no
    // single position within the frame is favoured.
    for (int start = 0; start < 8; ++start) {
        World w(world_def(480, 0));
        Body* wall = add_box(w, BodyKind::static_body, {0, 0}, 20, 400);
        BodyDef d;
        // 12 m/s = 1.25 px a sub-step; start a little further off each time.
        d.position = {10 + 10 + 30 + 1.25 * start, 0};
        // No friction and full restitution make the ball rebound at once instead of staying
        // against the wall.
        d.fixtures.push_back({.shape = Shape::circle(10), .friction = 0, .restitution = 1});
        Body* ball = w.create_body(d);
        ball->set_linear_velocity({-12.0 * kPpm / 60, 0});
        int frames_reported = 0;
        // The gap is 30 to 38.75 px at 10 px a frame, so the hit comes around the fourth frame and
        // the bounce is over well before the tenth.
        for (int f = 0; f < 10; ++f) {
            w.step_frame();
            frames_reported += find_contact(w, wall, ball) != nullptr;
        }
        EXPECT_GT(ball->linear_velocity().x, 0) << "start " << start << ": bounced";
        EXPECT_GE(frames_reported, 1) << "start " << start;
        // Two reports are allowed because a short touch can lie across the boundary between two
        // frames.
        EXPECT_LE(frames_reported, 2) << "start " << start;
    }
}

TEST(PhysicsContacts, SensorTouchHasNoPointsAndEnds) {
    World w(world_def(60));
    BodyDef zone;
    zone.kind = BodyKind::static_body;
    zone.position = {0, 200};
    zone.fixtures.push_back({.shape = Shape::box(200, 40), .sensor = true});
    Body* sensor = w.create_body(zone);
    // The zone spans y 180 to 220 and does not stop the box, which needs about 58 of the 120
    // frames to fall clear of it.
    Body* box = add_box(w, BodyKind::dynamic, {0, 0}, 20, 20);
    bool seen = false, left = false;
    for (int f = 0; f < 120; ++f) {
        w.step_frame();
        const phys::Contact* c = find_contact(w, sensor, box);
        if (c) {
            seen = true;
            EXPECT_TRUE(c->sensor);
            EXPECT_EQ(c->point_count, 0);
            EXPECT_GT(c->approach_speed, 0);
            // The flag is set on the first frame without a contact after the touch, so a second
            // report would be caught here.
            EXPECT_FALSE(left) << "reported again after leaving";
        } else if (seen) {
            left = true;
        }
    }
    EXPECT_TRUE(seen);
    EXPECT_TRUE(left);
}

TEST(PhysicsContacts, DestroyingOrDisablingABodyEndsItsContacts) {
    World w(world_def(480));
    int tag = 0;
    Body* floor = add_floor(w, 500, &tag);
    // Both boxes start with their lower edge exactly on the floor, so one frame is enough to
    // produce the two contacts.
    Body* a = add_box(w, BodyKind::dynamic, {-100, 475}, 50, 50);
    Body* b = add_box(w, BodyKind::dynamic, {100, 475}, 50, 50);
    w.step_frame();
    ASSERT_EQ(w.contacts().size(), 2u);

    w.destroy_body(a);
    // Destroying a body blanks its side of the contact instead of erasing the entry. Indices and
    // running loops stay valid, but code that reads the list must expect null bodies and owners
    // until the next step rebuilds it.
    ASSERT_EQ(w.contacts().size(), 2u) << "the current list keeps its size";
    EXPECT_EQ(w.contacts()[0].a, &tag);
    EXPECT_EQ(w.contacts()[0].body_b, nullptr);
    EXPECT_EQ(w.contacts()[0].b, nullptr);
    // The other contact must keep both its place and its body.
    EXPECT_EQ(w.contacts()[1].body_b, b);

    b->set_enabled(false);
    w.step_frame();
    // The blanked entry is dropped by this step, and the disabled box no longer touches anything.
    EXPECT_TRUE(w.contacts().empty());
    EXPECT_TRUE(w.overlap(Shape::box(10, 10), {100, 475}, 0).empty()) << "a disabled body is out of the world";
    b->set_enabled(true);
    w.step_frame();
    // Enabling the body again must bring its contact back after a single step.
    EXPECT_NE(find_contact(w, floor, b), nullptr);

    LogCapture log;
    // The pointer is stale, so the call may only log and change nothing; the floor and the second
    // box remain.
    w.destroy_body(a);  // already gone
    EXPECT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(w.body_count(), 2u);
}

// --- overlap -----------------------------------------------------------------

struct OverlapCase {
    const char* name;
    Shape shape;
    Vec2 position;
    double rotation;
    bool include_sensors;
    const char* ignore;  // owner name of the body to skip, or null
    // Compared with the category bits of the fixtures: the shelf has 0x0002, which 0xFFFF includes
    // and 0x0004 does not.
    std::uint16_t mask;
    std::set<std::string> expected;
};
void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.name; }

class PhysicsOverlap : public ::testing::TestWithParam<OverlapCase> {};

TEST_P(PhysicsOverlap, TrialPose) {
    const OverlapCase& c = GetParam();
    World w(world_def(60, 0));
    // Owners point into this array, so the names found can be read straight from the bodies an
    // overlap returns.
    std::string names[] = {"shelf", "ball", "zone", "off"};
    BodyDef shelf;
    shelf.kind = BodyKind::static_body;
    shelf.owner = &names[0];
    shelf.fixtures.push_back({.shape = Shape::box(100, 20), .category = 0x0002});
    Body* shelf_body = w.create_body(shelf);
    BodyDef ball;
    ball.position = {200, 0};
    ball.owner = &names[1];
    ball.fixtures.push_back({.shape = Shape::circle(20)});
    w.create_body(ball);
    BodyDef zone;
    zone.kind = BodyKind::static_body;
    zone.position = {0, 200};
    zone.owner = &names[2];
    zone.fixtures.push_back({.shape = Shape::box(50, 50), .sensor = true});
    w.create_body(zone);
    // Copies the shelf with its fixture, so being disabled and moved to x = 400 is what sets this
    // body apart.
    BodyDef off = shelf;
    off.position = {400, 0};
    off.enabled = false;
    off.owner = &names[3];
    w.create_body(off);

    phys::OverlapOptions opt;
    opt.include_sensors = c.include_sensors;
    opt.mask = c.mask;
    if (c.ignore) opt.ignore = shelf_body;  // the only body the cases ignore
    // A set makes the comparison independent of the order in which the bodies are returned.
    std::set<std::string> got;
    for (Body* b : w.overlap(c.shape, c.position, c.rotation, opt)) got.insert(*static_cast<std::string*>(b->owner()));
    EXPECT_EQ(got, c.expected);
}

// Several cases sit close to an edge. The ball and the small circle have radii adding up to 25, so
// a distance of 30 misses and 24 touches. The 200 px bar at y = 100 reaches from 0 to 200 once
// turned upright, which meets both the shelf and the zone. Turning the triangle by 180 degrees
// points it away from the ball while its tip stays on the shelf.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsOverlap,
    ::testing::Values(
        OverlapCase{"BoxOnShelf", Shape::box(10, 10), {0, 0}, 0, false, nullptr, 0xFFFF, {"shelf"}},
        OverlapCase{"BoxAboveShelf", Shape::box(10, 10), {0, -40}, 0, false, nullptr, 0xFFFF, {}},
        OverlapCase{"FlatBarMisses", Shape::box(200, 10), {0, 100}, 0, false, nullptr, 0xFFFF, {}},
        OverlapCase{"TurnedBarHits", Shape::box(200, 10), {0, 100}, 90, false, nullptr, 0xFFFF, {"shelf"}},
        OverlapCase{"TurnedBarWithSensors", Shape::box(200, 10), {0, 100}, 90, true, nullptr, 0xFFFF,
                    {"shelf", "zone"}},
        OverlapCase{"CircleJustClear", Shape::circle(5), {200, 30}, 0, false, nullptr, 0xFFFF, {}},
        OverlapCase{"CircleTouching", Shape::circle(5), {200, 24}, 0, false, nullptr, 0xFFFF, {"ball"}},
        OverlapCase{"PolygonSpanningTwo", Shape::polygon({{0, 0}, {220, -5}, {220, 5}}), {0, 0}, 0, false, nullptr,
                    0xFFFF, {"shelf", "ball"}},
        OverlapCase{"PolygonRotatedAway", Shape::polygon({{0, 0}, {220, -5}, {220, 5}}), {0, 0}, 180, false, nullptr,
                    0xFFFF, {"shelf"}},
        OverlapCase{"SensorSkipped", Shape::box(10, 10), {0, 200}, 0, false, nullptr, 0xFFFF, {}},
        OverlapCase{"SensorAsked", Shape::box(10, 10), {0, 200}, 0, true, nullptr, 0xFFFF, {"zone"}},
        OverlapCase{"IgnoredBody", Shape::box(10, 10), {0, 0}, 0, false, "shelf", 0xFFFF, {}},
        OverlapCase{"MaskMisses", Shape::box(10, 10), {0, 0}, 0, false, nullptr, 0x0004, {}},
        OverlapCase{"DisabledBody", Shape::box(10, 10), {400, 0}, 0, false, nullptr, 0xFFFF, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PhysicsOverlapBody, WouldTouchTheTableIfLower) {
    World w(world_def(480));
    Body* table = add_floor(w, 500);
    Body* coin = add_box(w, BodyKind::dynamic, {0, 400}, 50, 12.5);
    ASSERT_GT(frames_until_rest(w, *coin, 600), 0);
    const Vec2 p = coin->position();
    // The table alone is expected: the coin tested in the new pose must not find itself at its
    // present one.
    EXPECT_EQ(w.overlap_body(*coin, {p.x, p.y + 10}, coin->rotation()), std::vector<Body*>{table});
    // The query does not move the coin, so both trial poses start from the same resting position.
    EXPECT_TRUE(w.overlap_body(*coin, {p.x, p.y - 30}, coin->rotation()).empty());
}

// --- rescale -----------------------------------------------------------------

TEST(PhysicsRescale, RebuildsFromTheFirstShapes) {
    World w(world_def(60, 0));
    BodyDef d;
    d.fixtures.push_back({.shape = Shape::box(50, 50)});
    // Zero density keeps the marker out of the mass, so the mass checks follow the main box alone.
    d.fixtures.push_back({.shape = Shape::box(10, 10, {50, 0}), .density = 0});  // a marker beside it
    Body* b = w.create_body(d);
    ASSERT_NEAR(b->mass(), 1.0, 1e-5);
    auto hits_at = [&](Vec2 p) { return !w.overlap(Shape::circle(1), p, 0).empty(); };
    // x = 40 lies in the gap between the box, which ends at 25, and the marker, which begins at
    // 45.
    EXPECT_FALSE(hits_at({40, 0}));

    // The box now reaches x = 50 and covers the former gap, while the marker moves from 50 to 100.
    // Twice the area gives twice the mass.
    b->rescale(2, 1);
    EXPECT_NEAR(b->mass(), 2.0, 1e-5);
    EXPECT_TRUE(hits_at({40, 0}));
    EXPECT_TRUE(hits_at({100, 0})) << "the offset scales too";

    // Scales apply to the original shapes, not to the current ones: multiplying onto the earlier 2
    // would have left the mass at 2 and put the marker at -100.
    b->rescale(-1, 1);  // mirrored: same mass, marker on the left
    EXPECT_NEAR(b->mass(), 1.0, 1e-5);
    EXPECT_TRUE(hits_at({-50, 0}));
    EXPECT_FALSE(hits_at({50, 0}));

    LogCapture log;
    // A refused scale must leave the last accepted one in force, hence the -1 and the mass of 1
    // below.
    b->rescale(0, 1);
    b->rescale(1e-4, 1);  // would make the boxes degenerate
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(b->scale().x, -1);
    EXPECT_NEAR(b->mass(), 1.0, 1e-5);
    // Checks that the body can still be simulated after the refused calls.
    w.step_frame();
}

// --- shapes the solver would choke on ----------------------------------------

struct BadFixtureCase {
    const char* name;
    FixtureDef fixture;
};
void PrintTo(const BadFixtureCase& c, std::ostream* os) { *os << c.name; }

class PhysicsBadFixture : public ::testing::TestWithParam<BadFixtureCase> {};

TEST_P(PhysicsBadFixture, IsSkippedWithOneLogLine) {
    World w(world_def(60));
    LogCapture log;
    BodyDef d;
    d.fixtures.push_back(GetParam().fixture);
    // A good second fixture shows that just the bad one is dropped and the body is still created.
    d.fixtures.push_back({.shape = Shape::box(20, 20)});
    Body* b = w.create_body(d);
    ASSERT_EQ(log.lines.size(), 1u);
    // The message has to name the position in the definition's list, so the faulty shape can be
    // found.
    EXPECT_NE(log.lines[0].find("fixture 0"), std::string::npos) << log.lines[0];
    EXPECT_EQ(b->fixtures().size(), 1u);
    w.step_frame();
    // A bad mass or shape that slipped through would turn the position into NaN or infinity after
    // the step.
    EXPECT_TRUE(std::isfinite(b->position().y));
}

// Places n corners evenly on a circle of radius r around the origin, at angles of 2πi / n, the
// first one on the x axis.
std::vector<Vec2> regular(int n, double r) {
    std::vector<Vec2> p;
    for (int i = 0; i < n; ++i) p.push_back({r * std::cos(2 * std::numbers::pi * i / n), r * std::sin(2 * std::numbers::pi * i / n)});
    return p;
}

// Nine corners is one more than the octagon that the next test accepts. The tiny box has a
// positive size but is just 0.002 m wide at this scale, so it fails for being too small rather
// than for its sign.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsBadFixture,
    ::testing::Values(BadFixtureCase{"PointsInALine", {.shape = Shape::polygon({{0, 0}, {10, 0}, {20, 0}})}},
                      BadFixtureCase{"TwoPoints", {.shape = Shape::polygon({{0, 0}, {10, 0}})}},
                      BadFixtureCase{"NineCorners", {.shape = Shape::polygon(regular(9, 30))}},
                      BadFixtureCase{"TinyBox", {.shape = Shape::box(0.1, 0.1)}},
                      BadFixtureCase{"ZeroWidthBox", {.shape = Shape::box(0, 10)}},
                      BadFixtureCase{"NegativeRadius", {.shape = Shape::circle(-3)}},
                      BadFixtureCase{"NaNPoint", {.shape = Shape::polygon({{0, 0}, {kNaN, 0}, {0, 10}})}},
                      BadFixtureCase{"NegativeDensity", {.shape = Shape::box(10, 10), .density = -1}}),
    [](const auto& info) { return std::string(info.param.name); });

// The mass comes to (3200 + 2545.6) / 2500, about 2.30 kg. That holds only if the inner point adds
// no area, the clockwise winding does not turn the area negative, and overlapping fixtures each
// count in full.
TEST(PhysicsShapes, PolygonPointsInAnyOrderUseTheirHull) {
    World w(world_def(60));
    LogCapture log;
    BodyDef d;
    d.fixtures.push_back({.shape = Shape::polygon(regular(8, 30))});
    d.fixtures.push_back({.shape = Shape::polygon({{0, 0}, {0, 40}, {40, 40}, {40, 0}, {20, 20}})});  // clockwise + inside
    d.fixtures.push_back({.shape = Shape::polygon({{0, 0}, {40, 0}, {40, 40}, {0, 40}})});
    Body* b = w.create_body(d);
    // An empty log means that none of the three outlines was skipped.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(b->fixtures().size(), 3u);
    // The two squares (1600 px² each) and the octagon (2 √2 r²) at 1 kg/m².
    EXPECT_NEAR(b->mass(), (2 * 1600 + 2 * std::sqrt(2.0) * 900) / (kPpm * kPpm), 1e-3);
}

// --- joints ------------------------------------------------------------------

TEST(PhysicsJoint, LimitsMotorAndDestroy) {
    World w(world_def(480));
    BodyDef pin_def;  // a sensor, so the bar never rests on it once unpinned
    pin_def.kind = BodyKind::static_body;
    pin_def.fixtures.push_back({.shape = Shape::box(4, 4), .sensor = true});
    Body* pin = w.create_body(pin_def);
    Body* bar = add_box(w, BodyKind::dynamic, {0, 0}, 200, 20);
    phys::RevoluteDef jd;
    jd.a = pin;
    jd.b = bar;
    jd.anchor = {0, 0};
    // The limits are in degrees and relative to the pose in which the joint is made, here with
    // both bodies unrotated.
    jd.limit = true;
    jd.lower = -30;
    jd.upper = 30;
    phys::Joint* j = w.create_revolute(jd);
    ASSERT_NE(j, nullptr);

    bar->apply_angular_impulse(5);  // hard clockwise spin, stopped by the limit
    // Keeps the largest angle seen, because the bar may swing back from the limit before the loop
    // ends.
    double most = 0;
    for (int i = 0; i < 120; ++i) {
        w.step_frame();
        most = std::max(most, j->angle());
        // The solver may overshoot the limit a little, so one degree is allowed above 30.
        EXPECT_LE(j->angle(), 31);
        EXPECT_NEAR(bar->position().y, 0, 0.5) << "pinned";
    }
    EXPECT_GT(most, 29);
    EXPECT_NEAR(j->angle(), bar->rotation(), 1e-3) << "joint angle has the physics sign";

    // The limits have to go first: at -90 degrees per second the motor would run into the lower
    // one in under a second.
    j->set_limits(false, 0, 0);
    j->set_motor(true);
    j->set_max_motor_torque(1000);
    j->set_motor_speed(-90);
    for (int i = 0; i < 60; ++i) w.step_frame();
    EXPECT_NEAR(j->angular_speed(), -90, 1);
    // The pin is static, so the bar's own speed and the joint's speed must agree.
    EXPECT_NEAR(bar->angular_velocity(), -90, 1);

    w.destroy_joint(j);
    // Half a second of free fall covers about 62 px, far beyond what a joint still holding would
    // allow.
    for (int i = 0; i < 30; ++i) w.step_frame();
    EXPECT_GT(bar->position().y, 10) << "falls once unpinned";
}

TEST(PhysicsJoint, RefusedAndRemovedWithItsBody) {
    World w(world_def(60));
    // A second world supplies a body that the first one has to recognise as not its own.
    World other(world_def(60));
    Body* a = add_box(w, BodyKind::dynamic, {0, 0}, 20, 20);
    Body* b = add_box(w, BodyKind::dynamic, {30, 0}, 20, 20);
    Body* foreign = add_box(other, BodyKind::dynamic, {0, 0}, 20, 20);
    LogCapture log;
    // The four refusals cover one body used twice, a body of another world, a lower limit above
    // the upper one, and an anchor that is not a number. Each returns null and writes one log
    // line.
    EXPECT_EQ(w.create_revolute({.a = a, .b = a}), nullptr);
    EXPECT_EQ(w.create_revolute({.a = a, .b = foreign}), nullptr);
    EXPECT_EQ(w.create_revolute({.a = a, .b = b, .limit = true, .lower = 10, .upper = -10}), nullptr);
    EXPECT_EQ(w.create_revolute({.a = a, .b = b, .anchor = {kNaN, 0}}), nullptr);
    EXPECT_EQ(log.lines.size(), 4u);
    phys::Joint* j = w.create_revolute({.a = a, .b = b, .anchor = {15, 0}});
    ASSERT_NE(j, nullptr);
    // The world removes the joint together with the body, so the pointer is stale from here on and
    // may not be read.
    w.destroy_body(b);  // takes the joint with it
    w.destroy_joint(j);  // a stale handle is only logged
    EXPECT_EQ(log.lines.size(), 5u);
    // Steps once more to show that nothing of the removed joint is left for the solver to work on.
    w.step_frame();
}

// --- bad numbers -------------------------------------------------------------

struct RefuseCase {
    // The log line must contain this name, so it has to match the name of the method called.
    const char* op;
    std::function<void(Body&)> call;
};
void PrintTo(const RefuseCase& c, std::ostream* os) { *os << c.op; }

class PhysicsRefuse : public ::testing::TestWithParam<RefuseCase> {};

TEST_P(PhysicsRefuse, BadNumberLeavesTheBodyAsItWas) {
    // Without gravity an untouched body stays exactly where it is, so the snapshot can also be
    // compared after a step.
    World w(world_def(60, 0));
    BodyDef d;
    d.position = {10, 20};
    d.rotation = 15;
    // Starts asleep so that a refused call which still woke the body would show up in the
    // snapshot.
    d.awake = false;
    d.fixtures.push_back({.shape = Shape::box(50, 50)});
    Body* b = w.create_body(d);
    auto snapshot = [&] {
        return std::vector<double>{b->position().x,        b->position().y,        b->rotation(),
                                   b->linear_velocity().x, b->linear_velocity().y, b->angular_velocity(),
                                   b->mass(),              double(b->awake())};
    };
    const auto before = snapshot();
    LogCapture log;
    GetParam().call(*b);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(GetParam().op), std::string::npos) << log.lines[0];
    // The values are compared exactly. A NaN that got in would fail too, since NaN is not equal to
    // itself.
    EXPECT_EQ(snapshot(), before);
    w.step_frame();
    EXPECT_EQ(snapshot(), before);
}

// The impulse of 1e300 is a finite double, so a check for finite doubles alone would let it
// through. Two cases share the name apply_impulse, and the index appended below keeps the test
// names unique.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsRefuse,
    ::testing::Values(RefuseCase{"set_position", [](Body& b) { b.set_position({kNaN, 0}); }},
                      RefuseCase{"set_rotation", [](Body& b) { b.set_rotation(kInf); }},
                      RefuseCase{"set_transform", [](Body& b) { b.set_transform({0, 0}, kNaN); }},
                      RefuseCase{"set_linear_velocity", [](Body& b) { b.set_linear_velocity({0, -kInf}); }},
                      RefuseCase{"set_angular_velocity", [](Body& b) { b.set_angular_velocity(kNaN); }},
                      RefuseCase{"apply_impulse", [](Body& b) { b.apply_impulse({kNaN, 0}, {0, -5}); }},
                      RefuseCase{"apply_impulse", [](Body& b) { b.apply_impulse({0, 0}, {1e300, 0}); }},
                      RefuseCase{"apply_force", [](Body& b) { b.apply_force({0, 0}, {0, kNaN}); }},
                      RefuseCase{"apply_angular_impulse", [](Body& b) { b.apply_angular_impulse(kInf); }},
                      RefuseCase{"apply_torque", [](Body& b) { b.apply_torque(kNaN); }},
                      RefuseCase{"rescale", [](Body& b) { b.rescale(kNaN, 1); }}),
    [](const auto& info) { return std::string(info.param.op) + std::to_string(info.index); });

TEST(PhysicsRefuseWorld, BadPoseOrDefFallsBackSafely) {
    // The capture stays alive for the whole test, so the expected line counts are running totals:
    // 2, then 3, then 5.
    LogCapture log;
    World w(WorldDef{.gravity_x = kNaN, .gravity_y = 10, .pixels_per_metre = 0, .updates_per_second = 60});
    EXPECT_EQ(log.lines.size(), 2u);
    // The refused scale of 0 is replaced by 50, and the NaN gravity accounts for the other log
    // line.
    EXPECT_EQ(w.pixels_per_metre(), 50);
    // A pose that is not a number matches nothing and adds one line, instead of reaching the
    // solver.
    EXPECT_TRUE(w.overlap(Shape::box(10, 10), {kNaN, 0}, 0).empty());
    EXPECT_EQ(log.lines.size(), 3u);
    BodyDef d;
    d.position = {kInf, 5};
    d.linear_damping = -1;
    d.fixtures.push_back({.shape = Shape::box(10, 10)});
    Body* b = w.create_body(d);
    // The infinite position and the negative damping are reported separately, yet the body is
    // still created, with x at 0.
    EXPECT_EQ(log.lines.size(), 5u);
    EXPECT_EQ(b->position().x, 0);
    w.step_frame();
    EXPECT_TRUE(std::isfinite(b->position().y));
}

// --- determinism -------------------------------------------------------------

std::vector<std::uint64_t> run_scene() {
    World w(world_def(480));
    add_floor(w, 800);
    std::vector<Body*> bodies;
    for (int i = 0; i < 12; ++i) {
        BodyDef d;
        // Three rows of four, 40 px apart across and 60 px up: body 5 starts at x = -20, y = 640.
        // Boxes 50 px wide at this spacing and with varied rotations collide early, which gives
        // the solver plenty of work.
        d.position = {40.0 * (i % 4) - 60, 700 - 60.0 * (i / 4)};
        d.rotation = 7.0 * i;
        d.fixtures.push_back(i % 3 == 0 ? FixtureDef{.shape = Shape::circle(18), .restitution = 0.3}
                                        : FixtureDef{.shape = Shape::box(50, 12.5), .friction = 0.6});
        bodies.push_back(w.create_body(d));
    }
    std::vector<std::uint64_t> out;
    for (int f = 0; f < 300; ++f) {
        // The pushes come at fixed frames and before that frame's step, so both runs receive them
        // at the same point. This one is off centre and adds spin.
        if (f == 20) bodies[5]->apply_impulse({bodies[5]->position().x + 9, bodies[5]->position().y + 10}, {-1.14, -5.976});
        if (f == 40) bodies[0]->apply_force(bodies[0]->center(), {30, -200});
        w.step_frame();
        // Recording the contact count on each frame also catches runs that part on the way and end
        // up alike.
        out.push_back(w.contacts().size());
    }
    // The final state is stored as raw bits, so even a difference in the last digit, or between 0
    // and -0, counts.
    for (Body* b : bodies)
        for (double v : {b->position().x, b->position().y, b->rotation(), b->angular_velocity()})
            out.push_back(std::bit_cast<std::uint64_t>(v));
    return out;
}

TEST(PhysicsDeterminism, SameSequenceGivesBitIdenticalResults) {
    // The two calls build separate worlds one after the other in the same process, so state
    // carried over between worlds would show as a difference.
    EXPECT_EQ(run_scene(), run_scene());
}

}  // namespace
