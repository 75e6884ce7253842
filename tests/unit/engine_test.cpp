// The engine's model: event order, deferred destroy and room change, kept
// rooms, run-long instances, type queries, alarms, touch delivery.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/physics_glue.h"

using namespace engine;

namespace {

// Shared by all the instances and tests here, so the fixture empties it before each test. Tests
// empty it again after their setup when only the later events matter.
std::vector<std::string> g_log;
void note(const std::string& s) { g_log.push_back(s); }

// Writes each event it receives to the log under its tag, so a test can compare the exact order of
// events across several instances.
class test_logger : public Instance {
    OBJECT(test_logger, Instance)
    std::string tag = "L";
    void on_create() override { note(tag + ":create"); }
    void room_start() override { note(tag + ":room_start"); }
    void room_end() override { note(tag + ":room_end"); }
    void begin_step() override { note(tag + ":begin"); }
    void on_alarm(int n) override { note(tag + ":alarm" + std::to_string(n)); }
    void step() override { note(tag + ":step"); }
    void end_step() override { note(tag + ":end"); }
    void on_destroy() override { note(tag + ":destroy"); }
    void on_global_press(const Touch&) override { note(tag + ":press"); }
};
REGISTER_OBJECT(test_logger);

class test_base : public Instance {
    OBJECT(test_base, Instance)
};
REGISTER_OBJECT(test_base);

// Derives from test_base so that queries for the base type have a subtype to find; test_other
// stands outside that family and must not turn up in them.
class test_child : public test_base {
    OBJECT(test_child, test_base)
};
REGISTER_OBJECT(test_child);

class test_other : public Instance {
    OBJECT(test_other, Instance)
};
REGISTER_OBJECT(test_other);

// Does what the test tells it to in its step.
class test_actor : public Instance {
    OBJECT(test_actor, Instance)
    std::function<void(test_actor&)> on_step;
    void step() override {
        note("actor:step");
        // The callback may be unset, and calling an empty std::function throws.
        if (on_step) on_step(*this);
    }
    void on_destroy() override { note("actor:destroy"); }
};
REGISTER_OBJECT(test_actor);

class test_runlong : public Instance {
    OBJECT(test_runlong, Instance)
    int rooms_seen = 0;
    void on_create() override { persistent = true; }
    // Counts the room starts seen since creation. An instance created after its room has started
    // doesn't count that room.
    void room_start() override { ++rooms_seen; }
};
REGISTER_OBJECT(test_runlong);

struct Fixture : ::testing::Test {
    // The game is built with no renderer. GoogleTest makes a new fixture for each test, so rooms
    // and instances never carry over, while the global log would.
    Game g{nullptr};
    void SetUp() override { g_log.clear(); }
    void add(RoomDef d) { g.add_room(std::move(d)); }
    static RoomDef room(const std::string& name) {
        RoomDef d;
        d.name = name;
        return d;
    }
};

TEST_F(Fixture, EnteringARoomRunsPlacedCreatesThenCreationCodeThenRoomStart) {
    RoomDef d = room("r1");
    // Only the first instance has an init function. The cast to int makes the entry read "init:10"
    // rather than a number with decimals.
    d.placed = {{"test_logger", 10, 20, 0, "", [](Instance& i) { note("init:" + std::to_string(int(i.x))); }},
                {"test_logger", 30, 40, 0, "", {}}};
    d.creation_code = [](Room&) { note("creation_code"); };
    add(d);
    g.start("r1");
    // The first instance's create and init both finish before the second is created. The creation
    // code then finds both in place, and no room_start runs before it.
    EXPECT_EQ(g_log, (std::vector<std::string>{"L:create", "init:10", "L:create", "creation_code", "L:room_start",
                                               "L:room_start"}));
}

TEST_F(Fixture, AFrameRunsInputThenBeginAlarmsStepEndInCreationOrder) {
    add(room("r1"));
    g.start("r1");
    auto& a = g.room().create<test_logger>(0, 0, 0);
    a.tag = "A";
    auto& b = g.room().create<test_logger>(0, 0, 0);
    b.tag = "B";
    // A count of 1 runs out in the very next frame, so the alarm shows up between the begin and
    // step phases.
    b.alarm[2] = 1;
    g_log.clear();
    g.inject_touch({TouchPhase::Press, 0, 5, 5});
    g.run_frame();
    // Each phase goes through all the instances before the next phase begins: B's begin comes
    // ahead of A's step, rather than A running its whole frame first.
    EXPECT_EQ(g_log, (std::vector<std::string>{"A:press", "B:press", "A:begin", "B:begin", "B:alarm2", "A:step",
                                               "B:step", "A:end", "B:end"}));
}

TEST_F(Fixture, AlarmsCountFramesAndCanBeReadAndCancelled) {
    add(room("r1"));
    g.start("r1");
    auto& a = g.room().create<test_logger>(0, 0, 0);
    // The slot counts 3, 2, 1 and fires in the third frame, after which it reads -1, the same as a
    // cancelled one. Slot 1 starts at 2 and would fire in the second frame if it weren't cancelled
    // after the first.
    a.alarm[0] = 3;
    a.alarm[1] = 2;
    g.run_frame();
    EXPECT_EQ(a.alarm[0], 2);
    a.alarm[1] = -1;   // cancelled by someone else
    g_log.clear();
    g.run_frame();
    g.run_frame();
    int fired = 0;
    for (auto& s : g_log) fired += s == "L:alarm0";
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(a.alarm[0], -1);
    for (auto& s : g_log) EXPECT_NE(s, "L:alarm1");
}

TEST_F(Fixture, DestroyRunsAtOnceAndTheInstanceLeavesAfterTheEvent) {
    add(room("r1"));
    g.start("r1");
    auto& victim = g.room().create<test_logger>(0, 0, 0);
    Ref<test_logger> ref(&victim);
    // Starts as true so that the test fails if the actor's step never runs.
    bool seen_after = true;
    auto& actor = g.room().create<test_actor>(0, 0, 0);
    actor.on_step = [&](test_actor&) {
        victim.destroy();
        note("after destroy");
        // Queries stop finding the instance as soon as destroy() returns, although the object
        // itself lives until the event is over.
        seen_after = g.room().exists<test_logger>();
        // still a valid object inside this event
        note(victim.tag);
    };
    g_log.clear();
    g.run_frame();
    EXPECT_FALSE(seen_after);
    EXPECT_FALSE(ref);
    auto it = std::find(g_log.begin(), g_log.end(), "L:destroy");
    ASSERT_NE(it, g_log.end());
    // The destroy entry comes directly before the actor's own note, which shows that on_destroy
    // runs inside the destroy() call and not at the end of the frame.
    EXPECT_EQ(*(it + 1), "after destroy");
    EXPECT_EQ(g.room().count<test_logger>(), 0);
}

TEST_F(Fixture, RoomChangeWaitsForTheEventAndTheLastRequestWins) {
    add(room("r1"));
    add(room("r2"));
    add(room("r3"));
    g.start("r1");
    // The actor is created before the logger, so its step comes first. That leaves the logger's
    // step still to run when the room change is requested.
    auto& actor = g.room().create<test_actor>(0, 0, 0);
    auto& later = g.room().create<test_logger>(0, 0, 0);
    later.tag = "later";
    actor.on_step = [&](test_actor&) {
        g.goto_room("r2");
        note("still in " + g.room().name());
        g.goto_room("r3");
    };
    g_log.clear();
    g.run_frame();
    EXPECT_EQ(g.room().name(), "r3");
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "still in r1"), g_log.end());
    // the rest of the frame's events did not run in the old room
    EXPECT_EQ(std::find(g_log.begin(), g_log.end(), "later:step"), g_log.end());
    // Instances of the room being left still get their room_end, even though the rest of their
    // frame is dropped.
    EXPECT_NE(std::find(g_log.begin(), g_log.end(), "later:room_end"), g_log.end());
}

TEST_F(Fixture, AKeptRoomResumesWithRoomStartOnlyAndKeepsItsInstances) {
    RoomDef d = room("play");
    d.placed = {{"test_logger", 1, 2, 0, "", {}}};
    d.creation_code = [](Room&) { note("creation_code"); };
    add(d);
    add(room("store"));
    g.start("play");
    auto* placed = g.room().first<test_logger>();
    placed->x = 77;   // state that must survive the trip
    // Has to be set before the room is left, because it decides whether the room is kept or ended
    // at that point.
    g.room().set_persistent(true);
    g.goto_room("store");
    g.run_frame();
    ASSERT_EQ(g.room().name(), "store");
    g_log.clear();
    g.goto_room("play");
    g.run_frame();
    ASSERT_EQ(g.room().name(), "play");
    EXPECT_EQ(g.room().count<test_logger>(), 1);
    // The room definition places the logger at x = 1, so 77 can only come from the kept instance
    // and not from a rebuilt one.
    EXPECT_EQ(g.room().first<test_logger>()->x, 77);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "L:create"), 0);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "creation_code"), 0);
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "L:room_start"), 1);

    // Once no longer kept, leaving ends the room for good.
    g.room().set_persistent(false);
    g.goto_room("store");
    g.run_frame();
    g_log.clear();
    g.goto_room("play");
    g.run_frame();
    EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "L:create"), 1);
    // Back at the placed x of 1: the room was built again from its definition, and the 77 went
    // with the old instance.
    EXPECT_EQ(g.room().first<test_logger>()->x, 1);
}

TEST_F(Fixture, ARunLongInstanceLivesAcrossRoomChanges) {
    add(room("a"));
    add(room("b"));
    g.start("a");
    auto& keeper = g.room().create<test_runlong>(0, 0, 0);
    Ref<test_runlong> ref(&keeper);
    // Three room changes give three room starts. Returning to a room already visited must not add
    // a second keeper, hence the count of one below.
    for (const char* r : {"b", "a", "b"}) {
        g.goto_room(r);
        g.run_frame();
    }
    ASSERT_TRUE(ref);
    EXPECT_EQ(ref->rooms_seen, 3);
    EXPECT_EQ(g.room().count<test_runlong>(), 1);
    // A room restart keeps it too, a game restart does not.
    g.room_restart();
    // Restarts, like room changes, are only requests until a frame runs, so each needs its own
    // run_frame before the reference is checked.
    g.run_frame();
    EXPECT_TRUE(ref);
    g.game_restart();
    g.run_frame();
    EXPECT_FALSE(ref);
}

TEST_F(Fixture, TypeQueriesIncludeSubtypesInCreationOrder) {
    add(room("r1"));
    g.start("r1");
    auto& c1 = g.room().create<test_child>(100, 0, 0);
    auto& b1 = g.room().create<test_base>(10, 0, 0);
    g.room().create<test_other>(0, 0, 0);
    // Creates by registered name, and an unknown name gives null rather than an instance. The
    // result joins the creation order like the others, so it comes last among the bases.
    Instance* named = g.room().create_named("test_child", 50, 0, 0);
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(g.room().create_named("no_such_type", 0, 0, 0), nullptr);

    auto bases = g.room().all<test_base>();
    ASSERT_EQ(bases.size(), 3u);
    EXPECT_EQ(bases[0], &c1);
    EXPECT_EQ(bases[1], &b1);
    EXPECT_EQ(bases[2], named);
    EXPECT_EQ(g.room().count<test_child>(), 2);
    EXPECT_EQ(g.room().first<test_base>(), &c1);
    // From x = 45 the distances are 55 to c1, 35 to b1 and 5 to the named instance. The nearest is
    // neither the first nor the last by x.
    EXPECT_EQ(g.room().nearest<test_base>(45, 0), named);
    EXPECT_EQ(g.room().all_named("test_base").size(), 3u);
    EXPECT_TRUE(named->is("test_base"));
    EXPECT_FALSE(named->is("test_other"));

    // A deactivated instance drops out of the queries but isn't destroyed. Once active again it
    // takes its old place at the head of the creation order, not the end.
    g.room().deactivate(c1);
    EXPECT_EQ(g.room().count<test_base>(), 2);
    g.room().activate(c1);
    EXPECT_EQ(g.room().first<test_base>(), &c1);
}

// A 100 × 100 box-only sprite for hit tests.
SpriteId box_sprite() {
    // Looks the sprite up first, so that several instances share one entry instead of adding the
    // same name again.
    SpriteId id = sprites().find("test_box");
    if (id != no_sprite) return id;
    Sprite s;
    s.name = "test_box";
    s.width = s.height = 100;
    // The origin is the centre, so an unscaled box reaches 50 px to each side of the instance's
    // position.
    s.xorig = s.yorig = 50;
    return sprites().add(s);
}

class test_pressable : public Instance {
    OBJECT(test_pressable, Instance)
    int presses = 0, releases = 0;
    void on_create() override { sprite_index = box_sprite(); }
    void on_press(const Touch&) override { ++presses; }
    void on_release(const Touch&) override { ++releases; }
};
REGISTER_OBJECT(test_pressable);

TEST_F(Fixture, PressesReachEveryInstanceUnderThePointAndFollowScaleAndAngle) {
    add(room("r1"));
    g.start("r1");
    // The two boxes cover x from 50 to 150 and from 90 to 190, so a touch at 120 lies in both.
    // Each must get the press, not just the front one.
    auto& a = g.room().create<test_pressable>(100, 100, 0);
    auto& b = g.room().create<test_pressable>(140, 100, 0);
    auto& far = g.room().create<test_pressable>(600, 600, 0);
    // With no renderer the display is the view: display pixels are room units.
    g.inject_touch({TouchPhase::Press, 0, 120, 100});
    g.run_frame();
    g.inject_touch({TouchPhase::Release, 0, 120, 100});
    g.run_frame();
    EXPECT_EQ(a.presses, 1);
    EXPECT_EQ(b.presses, 1);
    EXPECT_EQ(far.presses, 0);
    EXPECT_EQ(a.releases, 1);

    // Scaled up, the far box reaches a point 90 px from its centre.
    far.image_xscale = 2;
    // At double width the box covers x from 500 to 700 and takes in 690; unscaled it would end at
    // 650.
    g.inject_touch({TouchPhase::Press, 1, 690, 600});
    g.run_frame();
    EXPECT_EQ(far.presses, 1);
    // Turned 45 degrees, a 100-px box reaches about 70 px along the axes.
    far.image_xscale = 1;
    far.image_angle = 45;
    Rect bb = far.bbox();
    // Half the diagonal of the square: 50 times the square root of 2 is 70.71.
    EXPECT_NEAR(bb.right - far.x, 70.71, 0.01);
}

TEST_F(Fixture, BodiesMoveTheirInstancesAndCollisionsReachBothSides) {
    RoomDef d = room("phys");
    d.physics_rate = 480;
    d.pixels_per_metre = 100;
    add(d);
    g.start("phys");
    // The classes below are local to this test, and local classes can neither have static data
    // members nor use the function's local variables. A static function holding a static map gives
    // them a shared counter.
    struct hits {
        static int& n(const std::string& who) {
            static std::map<std::string, int> m;
            return m[who];
        }
    };
    class test_ball : public Instance {
    public:
        // Reports the type of test_child, so the floor's check for test_base succeeds. The floor
        // gets its type by inheriting from test_other.
        const TypeInfo& type() const override { return test_child::static_type(); }
        void on_collision(Instance& other, const Contact&) override {
            if (other.is("test_other")) ++hits::n("ball");
        }
    };
    class test_floor : public test_other {
    public:
        void on_collision(Instance& other, const Contact&) override {
            if (other.is("test_base")) ++hits::n("floor");
        }
    };
    auto& floor = g.room().create<test_floor>(500, 1000, 0);
    phys::BodyDef fd;
    fd.kind = phys::BodyKind::static_body;
    fd.fixtures.push_back({phys::Shape::box(800, 40)});
    create_body(floor, fd);
    auto& ball = g.room().create<test_ball>(500, 900, 0);
    phys::BodyDef bd;
    bd.fixtures.push_back({phys::Shape::box(100, 25)});
    create_body(ball, bd);
    for (int i = 0; i < 120; ++i) g.run_frame();
    // The floor is 40 px high, so its top is at 1000 - 20 = 980, and the ball's centre rests half
    // its 25 px height above that, at 967.5.
    EXPECT_NEAR(ball.y, 1000 - 20 - 12.5, 2.0);
    EXPECT_GT(hits::n("ball"), 30);   // every frame while touching
    // Every contact must be delivered to both bodies, so the two counts stay equal.
    EXPECT_EQ(hits::n("ball"), hits::n("floor"));
}

}  // namespace
