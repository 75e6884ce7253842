// Timeline animations, animation curves, paths, skeletons and particles,
// driven through the real frame loop with no renderer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim_curve.h"
#include "engine/game.h"
#include "engine/particles.h"
#include "engine/path.h"
#include "engine/sequence.h"
#include "engine/skeleton.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

using namespace engine;
using nlohmann::json;

namespace {

// Globals, because the listener and the panel are engine objects with no link to the fixture;
// AnimFixture::SetUp empties both lists for the next test.
std::vector<std::pair<int, std::string>> g_heard;   // (frame, message)
std::vector<std::string> g_events;

// Hears every broadcast.
class anim_listener : public Instance {
    OBJECT(anim_listener, Instance)
    void on_broadcast(const std::string& m) override { g_heard.emplace_back(game().frame(), m); }
};
REGISTER_OBJECT(anim_listener);

// A dialog panel: notes where its create event saw it and when it goes.
class anim_panel : public Instance {
    OBJECT(anim_panel, Instance)
    double created_x = 0, created_y = 0;
    // Keeps the place the create event saw, since x and y go on to follow the sequence.
    void on_create() override {
        created_x = x;
        created_y = y;
    }
    void on_destroy() override { g_events.push_back("panel:destroy"); }
};
// Sequence data names this type as text in "object", so it must be registered under that name; an
// unknown one makes no instance and logs.
REGISTER_OBJECT(anim_panel);

class anim_walker : public Instance {
    OBJECT(anim_walker, Instance)
    std::vector<int> ends;   // frames of path_end
    // Frame numbers instead of a count, so a test sees both when the end came and how often.
    void path_end() override { ends.push_back(game().frame()); }
};
REGISTER_OBJECT(anim_walker);

// Starts in anim_room with a listener in it; anim_other has the same layers but no listener and
// serves room changes. No frame has run when a test begins, so the game's frame number and the
// frames run agree.
struct AnimFixture : ::testing::Test {
    Game g{nullptr};
    void SetUp() override {
        g_heard.clear();
        g_events.clear();
        for (const char* name : {"anim_room", "anim_other"}) {
            RoomDef d;
            d.name = name;
            d.layers = {{"mod_dlg", -100}, {"Instances", 0}};
            g.add_room(d);
        }
        // A fixed seed makes the particle counts and emitter shares below the same from run to
        // run.
        g.seed(7);
        g.start("anim_room");
        g.room().create<anim_listener>(0, 0, 0);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) g.run_frame();
    }
    // Keeps the order of arrival, which tells whether a message came before the end.
    std::vector<std::string> heard_at(int frame) const {
        std::vector<std::string> out;
        for (auto& [f, m] : g_heard)
            if (f == frame) out.push_back(m);
        return out;
    }
};

using Strings = std::vector<std::string>;

// A 10 by 10 sprite with frames that hold no pictures.
SpriteId box_sprite(const std::string& name, int frames = 1) {
    Sprite s;
    s.name = name;
    s.width = s.height = 10;
    // Null pictures will do, since the number of frames is what the tests need and nothing is
    // drawn.
    s.frames.assign(std::size_t(frames), nullptr);
    return sprites().add(std::move(s));
}

// ================================================================ sequences

TEST_F(AnimFixture, SequenceMessagesArriveOnTheirFramesThenTheEndOnce) {
    ASSERT_TRUE(sequence_define("anim_msgs", json::parse(R"({
        "length": 20,
        "messages": [{"frame": 10, "message": "mid"}, {"frame": 0, "message": "start"},
                     {"frame": 20, "message": "last"}]})")));
    Sequence* s = sequence_create("mod_dlg", 0, 0, "anim_msgs");
    frames(30);
    // The first step takes the playhead from 0 to 1 and delivers frame 0's message with it; from
    // then on a message comes on the step that reaches its frame.
    EXPECT_EQ(heard_at(1), Strings{"start"});
    EXPECT_EQ(heard_at(9), Strings{});
    EXPECT_EQ(heard_at(10), Strings{"mid"});
    // The last frame's own message goes out before the end message, and the ten frames left don't
    // repeat either.
    EXPECT_EQ(heard_at(20), (Strings{"last", "anim_msgs:end"}));
    EXPECT_EQ(g_heard.size(), 4u);
    EXPECT_TRUE(s->finished());
    EXPECT_DOUBLE_EQ(s->playhead(), 20);
    EXPECT_TRUE(sequence_exists(s));   // a finished dialog stays open
}

TEST_F(AnimFixture, CreatedInstancesFollowTheKeysAndGoWithTheSequence) {
    ASSERT_TRUE(sequence_define("anim_dialog", json::parse(R"({
        "length": 10,
        "tracks": [
          {"name": "panel", "object": "anim_panel", "depth": -1,
           "x": [[0, 0], [10, 100]], "y": [[0, 50]], "alpha": [[0, 0], [10, 1]]},
          {"name": "shine", "sprite": "anim_spr_shine", "image": [[0, 0], [10, 5]]}
        ]})")));
    box_sprite("anim_spr_shine", 6);
    Sequence* s = sequence_create("mod_dlg", 200, 300, "anim_dialog");
    auto* panel = dynamic_cast<anim_panel*>(s->instance_of_track("panel"));
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->depth, -101);   // the layer's depth plus the track's
    EXPECT_EQ(s->depth, -100);
    EXPECT_DOUBLE_EQ(panel->created_x, 200);   // its create event already saw frame 0's place
    EXPECT_DOUBLE_EQ(panel->created_y, 350);
    EXPECT_EQ(s->instances().size(), 2u);

    frames(5);
    // Halfway between the keys at 0 and 10: 200 + 50, alpha 0.5 and image 2.5.
    EXPECT_DOUBLE_EQ(panel->x, 250);
    EXPECT_DOUBLE_EQ(panel->image_alpha, 0.5);
    EXPECT_DOUBLE_EQ(s->instance_of_track("shine")->image_index, 2.5);

    // Scale and turn of the whole sequence carry the offsets.
    s->set_scale(2, 2);
    // The offset from the sequence's origin is (50, 50) here; doubled it gives 200 + 100 and 300 +
    // 100, without waiting for a frame.
    EXPECT_DOUBLE_EQ(panel->x, 300);
    EXPECT_DOUBLE_EQ(panel->y, 400);
    s->set_scale(1, 1);
    s->set_angle(90);   // counterclockwise: +x becomes up
    // The offset (50, 50) turns to 50 right and 50 up, because what pointed down now points right.
    EXPECT_NEAR(panel->x, 200 + 50, 1e-9);
    EXPECT_NEAR(panel->y, 300 - 50, 1e-9);

    Ref<Sequence> ref = s;
    Ref<Instance> panel_ref = panel;
    sequence_destroy(s);
    sequence_destroy(s);   // twice is harmless
    // The references are checked after a frame has run, which finishes the destruction; the
    // panel's destroy event came once in spite of the two calls.
    frames(1);
    EXPECT_FALSE(ref);
    EXPECT_FALSE(panel_ref);
    EXPECT_EQ(g_events, Strings{"panel:destroy"});
    EXPECT_EQ(g.room().count<anim_panel>(), 0);
}

TEST_F(AnimFixture, ABoundInstanceIsMovedLoopingAndOutlivesTheSequence) {
    ASSERT_TRUE(sequence_define("anim_bob", json::parse(R"({
        "length": 20, "loop": true,
        "tracks": [{"name": "item", "bind": true, "y": [[0, 0], [10, -20], [20, 0]]}]})")));
    auto& item = g.room().create<anim_panel>(500, 500, 0);
    item.image_xscale = 0.7;
    Sequence* s = sequence_create("Instances", 500, 500, "anim_bob");
    ASSERT_TRUE(s->bind("item", item));
    frames(5);
    EXPECT_DOUBLE_EQ(item.y, 490);
    EXPECT_DOUBLE_EQ(item.x, 500);
    EXPECT_DOUBLE_EQ(item.image_xscale, 0.7);   // not keyed, left alone
    frames(15);
    EXPECT_DOUBLE_EQ(s->playhead(), 0);   // wrapped
    EXPECT_DOUBLE_EQ(item.y, 500);
    EXPECT_FALSE(s->finished());
    frames(3);
    // Three frames after the wrap: -20 x 3 / 10 = -6.
    EXPECT_DOUBLE_EQ(item.y, 494);

    testing_support::LogCapture log;
    EXPECT_FALSE(s->bind("nothing", item));
    EXPECT_TRUE(log.has("no track 'nothing'"));

    // A bound instance belongs to the room and not to the sequence, so it lives on and gets no
    // destroy event, unlike the created panel above.
    sequence_destroy(s);
    frames(1);
    EXPECT_TRUE(item.alive());
    EXPECT_TRUE(g_events.empty());
}

TEST_F(AnimFixture, PlayheadSpeedAndPauseControlThePlay) {
    // Over 40 frames x goes from 0 to 40, so the panel's x equals the playhead.
    ASSERT_TRUE(sequence_define("anim_ctl", json::parse(R"({
        "length": 40,
        "tracks": [{"name": "p", "object": "anim_panel", "x": [[0, 0], [40, 40]]}],
        "messages": [{"frame": 15, "message": "fifteen"}]})")));
    Sequence* s = sequence_create("mod_dlg", 0, 0, "anim_ctl");
    Instance* p = s->instance_of_track("p");
    frames(3);
    EXPECT_DOUBLE_EQ(s->playhead(), 3);

    s->pause();
    frames(5);
    EXPECT_DOUBLE_EQ(s->playhead(), 3);
    s->resume();

    // The jump moves the panel at once; the message of frame 15 goes out with the next step, which
    // moves on to 16.
    s->set_playhead(15);
    EXPECT_DOUBLE_EQ(p->x, 15);   // at once
    frames(1);
    EXPECT_EQ(heard_at(g.frame()), Strings{"fifteen"});   // the frame landed on counts
    frames(1);
    EXPECT_DOUBLE_EQ(s->playhead(), 17);

    // Two frames at speed 2 take the playhead from 17 to 21.
    s->set_speed(2);
    frames(2);
    EXPECT_DOUBLE_EQ(s->playhead(), 21);

    // Speed is still 2, so the playhead goes 12, 14, 16, 18, 20. Frame 15 is not landed on, but
    // the third step passes it, two frames before the current one.
    s->set_playhead(10);   // back before the message: it comes again
    frames(5);
    EXPECT_EQ(std::count(g_heard.begin(), g_heard.end(), std::make_pair(g.frame() - 2, std::string("fifteen"))), 1);

    s->set_position(100, 0);
    EXPECT_DOUBLE_EQ(p->x, 100 + s->playhead());
}

TEST_F(AnimFixture, SequencesFoundByNumberAndGoneWithTheRoom) {
    ASSERT_TRUE(sequence_define("anim_numbered", json::parse(R"({
        "id": 7, "length": 5, "tracks": [{"name": "p", "object": "anim_panel"}]})")));
    Sequence* s = sequence_create("mod_dlg", 0, 0, 7);
    EXPECT_EQ(s->name(), "anim_numbered");
    EXPECT_EQ(sequences_on_layer("mod_dlg"), std::vector<Sequence*>{s});
    EXPECT_TRUE(sequences_on_layer("Instances").empty());

    g.goto_room("anim_other");
    // The change of room takes effect in this frame and takes the sequence and its panel with it.
    frames(1);
    EXPECT_TRUE(g.room().all<Sequence>().empty());
    EXPECT_EQ(g.room().count<anim_panel>(), 0);
}

TEST_F(AnimFixture, BadSequenceDataIsRefusedWithAReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    const Case cases[] = {
        {R"([1, 2])", "must be an object"},
        {R"({"length": "long"})", "\"length\" must be a number"},
        {R"({"length": -1})", "must not be negative"},
        {R"({"tracks": [{"name": "a"}]})", "exactly one of"},
        {R"({"tracks": [{"object": "x", "sprite": "y"}]})", "exactly one of"},
        {R"({"tracks": [{"bind": true, "x": [[0]]}]})", "channel \"x\""},
        {R"({"tracks": [{"bind": true, "interp": "bouncy"}]})", "interp"},
        {R"({"length": 5, "messages": [{"frame": 9, "message": "late"}]})", "outside"},
        {R"({"messages": [{"frame": 0}]})", "needs a \"frame\""},
    };
    for (const Case& c : cases) {
        // A new capture for each case, so a reason logged by an earlier case can't satisfy this
        // one.
        testing_support::LogCapture log;
        EXPECT_FALSE(sequence_define("anim_bad", json::parse(c.json))) << c.json;
        EXPECT_TRUE(log.has(c.reason)) << c.json;
    }
}

TEST_F(AnimFixture, AnUnknownSequenceOrObjectTypeLogsAndPlaysOn) {
    testing_support::LogCapture log;
    // The result is a usable sequence that finishes in its first frame and still sends its end
    // message, so code waiting for the end isn't left hanging.
    Sequence* s = sequence_create("mod_dlg", 0, 0, "anim_no_such_sequence");
    ASSERT_NE(s, nullptr);
    frames(1);
    EXPECT_TRUE(log.has("anim_no_such_sequence"));
    EXPECT_TRUE(s->finished());
    EXPECT_EQ(heard_at(1), Strings{"anim_no_such_sequence:end"});

    ASSERT_TRUE(sequence_define("anim_typo", json::parse(R"({
        "length": 5, "tracks": [{"name": "a", "object": "anim_no_such_type"}, {"name": "b", "object": "anim_panel"}]})")));
    Sequence* t = sequence_create("mod_dlg", 0, 0, "anim_typo");
    EXPECT_TRUE(log.has("anim_no_such_type"));
    // The unknown type costs its own track its instance; the next track is built as usual.
    EXPECT_EQ(t->instance_of_track("a"), nullptr);
    EXPECT_NE(t->instance_of_track("b"), nullptr);
}

// ================================================================ curves

TEST(AnimCurve, ChannelValuesLinearAndSmooth) {
    // The tent's points are given out of order, and the values below hold just if they are sorted
    // by x.
    ASSERT_TRUE(anim_curve_define("anim_ease", json::parse(R"({
        "id": 41,
        "channels": [
          {"name": "tent", "points": [[0, 0], [1, 0], [0.5, 1]]},
          {"name": "ease", "type": "smooth", "points": [[0, 0], [1, 1]]},
          {"name": "hill", "type": "smooth", "points": [[0, 0], [0.5, 1], [1, 0]]}
        ]})")));
    const AnimCurve& c = anim_curve("anim_ease");
    EXPECT_EQ(&anim_curve(41), &c);
    struct Case {
        const char* channel;
        double x, value;
    };
    // Outside 0 to 1 a channel keeps its end value. The smooth values fit a Catmull-Rom curve with
    // its end points doubled: ease at t = 0.25 gives (t + 3t^2 - 2t^3) / 2 = 0.40625 / 2 =
    // 0.203125.
    const Case cases[] = {
        {"tent", 0.25, 0.5},  {"tent", 0.75, 0.5},       {"tent", -1, 0},     {"tent", 2, 0},
        {"ease", 0.5, 0.5},   {"ease", 0.25, 0.203125},  {"ease", 0.75, 0.796875},
        {"hill", 0.5, 1},     {"hill", 0.25, 0.5625},    {"hill", 0.75, 0.5625}, {"hill", 1, 0},
    };
    for (const Case& k : cases) EXPECT_NEAR(c.channel(k.channel).value(k.x), k.value, 1e-12) << k.channel << " " << k.x;
    EXPECT_DOUBLE_EQ(c.channel(1).value(0.25), 0.203125);
}

TEST(AnimCurve, CurvesReadFromFilesByNumberAndFallBackToAStraightLine) {
    testing_support::TempDir dir("anim_curves");
    std::ofstream(dir / "4.json") << R"({"channels": [{"points": [[0, 0], [1, 2]]}]})";
    std::ofstream(dir / "broken.json") << R"({"channels": [)";
    set_anim_curve_folder(dir.path());
    testing_support::LogCapture log;

    EXPECT_DOUBLE_EQ(anim_curve(4).channel(0).value(0.5), 1);

    // A missing channel, a broken file and an unknown curve all read as x.
    EXPECT_DOUBLE_EQ(anim_curve(4).channel(2).value(0.3), 0.3);
    EXPECT_TRUE(log.has("no channel 2"));
    EXPECT_DOUBLE_EQ(anim_curve("broken").channel(0).value(0.3), 0.3);
    EXPECT_TRUE(log.has("not valid JSON"));
    // The fallback line is held at 1 from x = 1 on, so x = 2 reads 1.
    EXPECT_DOUBLE_EQ(anim_curve(99).channel("x").value(2), 1);
    EXPECT_TRUE(log.has("number 99"));
    // The folder is a global setting and the temporary one is about to be deleted, so it must not
    // be left set for other tests.
    set_anim_curve_folder({});
}

// ================================================================ paths

TEST_F(AnimFixture, APathFollowedAtSpeedStopsWithPathEndOnItsFrame) {
    Path line({{0, 0}, {100, 0}});
    auto& w = g.room().create<anim_walker>(0, 0, 0);
    // 10 of 100 a frame is a tenth of the path, so the end falls on frame 10.
    path_start(w, line, 10);
    frames(5);
    EXPECT_DOUBLE_EQ(path_position(w), 0.5);
    EXPECT_DOUBLE_EQ(w.x, 50);
    frames(4);
    EXPECT_TRUE(w.ends.empty());
    frames(1);
    EXPECT_EQ(w.ends, std::vector<int>{10});
    EXPECT_DOUBLE_EQ(w.x, 100);
    EXPECT_FALSE(path_following(w));
    // Past the end the instance stands still and path_end doesn't come again.
    frames(5);
    EXPECT_DOUBLE_EQ(w.x, 100);
    EXPECT_EQ(w.ends.size(), 1u);
}

TEST_F(AnimFixture, PathEndActionsRestartContinueReverse) {
    struct Case {
        PathEnd end;
        double x_at_4, x_at_7;
    };
    // Length 100 at 30 a frame: the end comes on frame 4 (120) and again on frame 7.
    const Case cases[] = {
        {PathEnd::Restart, 20, 10},
        {PathEnd::Continue, 120, 210},
        {PathEnd::Reverse, 80, 10},
    };
    for (const Case& c : cases) {
        auto& w = g.room().create<anim_walker>(0, 0, 0);
        // The game's frame count runs on through the cases, so the ends are measured from here.
        const int start = g.frame();
        path_start(w, Path({{0, 0}, {100, 0}}), 30, c.end);
        frames(4);
        // Frame 4 stands at 120, 20 past the end: Restart goes 20 into the path again, Continue
        // adds the path on from its end point, Reverse comes 20 back to 80. Three frames on,
        // Reverse has 80 - 90 = -10 and turns again at the start, to 10.
        EXPECT_DOUBLE_EQ(w.x, c.x_at_4) << int(c.end);
        frames(3);
        EXPECT_DOUBLE_EQ(w.x, c.x_at_7) << int(c.end);
        EXPECT_EQ(w.ends, (std::vector<int>{start + 4, start + 7})) << int(c.end);
        EXPECT_TRUE(path_following(w));
        w.destroy();
    }
}

TEST_F(AnimFixture, PathPointSpeedRelativeStartAndSmoothShape) {
    // The drag hand's pace: speed 40 at points of 10 percent is 4 a frame.
    auto& hand = g.room().create<anim_walker>(500, 500, 0);
    path_start(hand, Path({{0, 0, 10}, {100, 0, 10}}), 40, PathEnd::Stop, /*absolute=*/false);
    EXPECT_DOUBLE_EQ(hand.x, 500);   // relative: starts where it stands
    frames(5);
    EXPECT_DOUBLE_EQ(hand.x, 520);
    EXPECT_DOUBLE_EQ(hand.y, 500);
    // Takes effect at once and is measured from where the path began: 500 + 0.75 x 100.
    path_set_position(hand, 0.75);
    EXPECT_DOUBLE_EQ(hand.x, 575);

    // A smooth open path passes through its middle point; straight is shorter.
    Path arc({{0, 0}, {100, 100}, {200, 0}}, /*smooth=*/true);
    // The path is symmetric, so half its length falls on the middle point.
    const Vec2 mid = arc.position_at(0.5);
    EXPECT_NEAR(mid.x, 100, 1e-6);
    EXPECT_NEAR(mid.y, 100, 1e-6);
    EXPECT_GT(arc.length(), Path({{0, 0}, {100, 100}, {200, 0}}).length());
    // A closed straight square returns to its start.
    Path square({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, false, /*closed=*/true);
    EXPECT_DOUBLE_EQ(square.length(), 40);
    // 0.875 x 40 = 35, which is 5 along the closing side from (0, 10) up to (0, 0).
    EXPECT_DOUBLE_EQ(square.position_at(0.875).x, 0);
    EXPECT_DOUBLE_EQ(square.position_at(0.875).y, 5);
}

TEST_F(AnimFixture, PathsFromDataAndBadOnes) {
    ASSERT_TRUE(path_define("anim_path", json::parse(R"({"points": [[0, 0], [0, 50, 50]], "smooth": false})")));
    EXPECT_DOUBLE_EQ(path_get("anim_path").length(), 50);
    // The third number of a point is its speed in percent; the first point has none and counts as
    // 100, so halfway gives (100 + 50) / 2.
    EXPECT_DOUBLE_EQ(path_get("anim_path").speed_at(0.5), 75);

    testing_support::LogCapture log;
    EXPECT_FALSE(path_define("anim_bad_path", json::parse(R"({"points": [[0]]})")));
    EXPECT_TRUE(log.has("point 0"));
    EXPECT_TRUE(path_get("anim_no_such_path").empty());
    auto& w = g.room().create<anim_walker>(5, 5, 0);
    // An empty path is logged and not followed, so the instance keeps its place.
    path_start(w, path_get("anim_no_such_path"), 10);
    EXPECT_TRUE(log.has("without points"));
    frames(2);
    EXPECT_DOUBLE_EQ(w.x, 5);
}

// ================================================================ skeletons

struct SkeletonFixture : ::testing::Test {
    Game g{nullptr};
    SpriteId hand = no_sprite, hand_1 = no_sprite, arm = no_sprite;
    void SetUp() override {
        // The skeleton data is read from the test data folder; the three sprites are registered so
        // that the names in it lead to known ids for the pose checks.
        set_skeleton_folder(std::filesystem::path(COINSHELF_TEST_DATA) / "skeletons");
        hand = box_sprite("anim_spr_hand");
        hand_1 = box_sprite("anim_spr_hand_1");
        arm = box_sprite("anim_spr_arm");
    }
    void TearDown() override { set_skeleton_folder({}); }
    static void updates(SkeletonPlayer& p, int n) {
        for (int i = 0; i < n; ++i) p.update();
    }
};

TEST_F(SkeletonFixture, FrameIndexAndEndOverTime) {
    SkeletonPlayer p("anim_test_hand");
    ASSERT_NE(p.skeleton(), nullptr);
    EXPECT_EQ(p.animation(), "idle_0");
    int ends = 0;
    p.on_end = [&] { ++ends; };

    // action_0: three frames of 2, no loop.
    ASSERT_TRUE(p.set_animation("action_0"));
    struct Step {
        int updates, index;
        bool ended, finished;
    };
    const Step steps[] = {{0, 0, false, false}, {2, 1, false, false}, {3, 2, false, false},
                          {1, 2, true, true},   {1, 2, false, true}};
    // The updates add up to 2, 5, 6 and 7. With two updates a frame the index is half of that,
    // held at 2 from the end on; ended() is true just after the update that ends it, while
    // finished() stays true.
    for (const Step& s : steps) {
        updates(p, s.updates);
        EXPECT_EQ(p.frame_index(), s.index);
        EXPECT_EQ(p.ended(), s.ended);
        EXPECT_EQ(p.finished(), s.finished);
    }
    EXPECT_TRUE(p.on_last_frame());
    EXPECT_EQ(ends, 1);

    // A looping animation wraps and reports each wrap.
    p.set_animation("idle_0");
    updates(p, 5);
    EXPECT_EQ(p.frame_index(), 1);
    updates(p, 1);
    EXPECT_EQ(p.frame_index(), 0);
    EXPECT_TRUE(p.ended());
    // A loop reports its wraps through ended() and on_end, but doesn't count as finished.
    EXPECT_FALSE(p.finished());
    EXPECT_EQ(ends, 2);

    // The power poses are long enough for the ">= 7" switch; asking again keeps the place.
    p.set_animation("idle_1_power_3");
    EXPECT_EQ(p.frame_count(), 8);
    updates(p, 7);
    EXPECT_EQ(p.frame_index(), 7);
    p.set_animation("idle_1_power_3");
    EXPECT_EQ(p.frame_index(), 7);
    p.set_animation("idle_1_power_3", /*restart=*/true);
    EXPECT_EQ(p.frame_index(), 0);

    // At half speed two updates make one frame.
    p.speed = 0.5;
    updates(p, 2);
    EXPECT_EQ(p.frame_index(), 1);

    testing_support::LogCapture log;
    EXPECT_FALSE(p.set_animation("fly"));
    EXPECT_TRUE(log.has("no animation 'fly'"));
    EXPECT_EQ(p.animation(), "idle_1_power_3");
}

TEST_F(SkeletonFixture, SkinsSwapPicturesAndMirroringTurnsPieces) {
    SkeletonPlayer p("anim_test_hand");
    p.set_animation("action_1");

    std::vector<PlacedPiece> plain = p.pose(100, 200);
    ASSERT_EQ(plain.size(), 2u);
    EXPECT_EQ(plain[0].sprite, arm);
    EXPECT_EQ(plain[1].sprite, hand);
    // The arm sits 10 to the right of the origin and the hand 20 above it; the poses below carry
    // the arm's offset along.
    EXPECT_DOUBLE_EQ(plain[0].x, 110);
    EXPECT_DOUBLE_EQ(plain[0].angle, 30);
    EXPECT_DOUBLE_EQ(plain[1].y, 180);
    EXPECT_DOUBLE_EQ(plain[1].xscale, 1.5);
    EXPECT_DOUBLE_EQ(plain[1].alpha, 0.5);

    // Mirrored: the arm swings to the other side and turns the other way.
    std::vector<PlacedPiece> mirrored = p.pose(100, 200, -1, 1, 0, colors::red, 0.8);
    EXPECT_DOUBLE_EQ(mirrored[0].x, 90);
    EXPECT_DOUBLE_EQ(mirrored[0].xscale, -1);
    EXPECT_DOUBLE_EQ(mirrored[0].angle, -30);
    EXPECT_DOUBLE_EQ(mirrored[1].xscale, -1.5);
    // The alpha passed in multiplies the piece's own, 0.5 x 0.8.
    EXPECT_DOUBLE_EQ(mirrored[1].alpha, 0.4);
    EXPECT_EQ(mirrored[1].tint, colors::red);

    // Turned a quarter counterclockwise: the arm's offset points up.
    std::vector<PlacedPiece> turned = p.pose(100, 200, 1, 1, 90);
    EXPECT_NEAR(turned[0].x, 100, 1e-9);
    EXPECT_NEAR(turned[0].y, 190, 1e-9);
    EXPECT_DOUBLE_EQ(turned[0].angle, 120);

    ASSERT_TRUE(p.set_skin("skin_1"));
    EXPECT_EQ(p.pose(0, 0)[1].sprite, hand_1);
    EXPECT_EQ(p.pose(0, 0)[0].sprite, arm);   // not replaced
    ASSERT_TRUE(p.set_skin("skin_2"));
    EXPECT_EQ(p.pose(0, 0)[1].sprite, hand);
    // skin_2 keeps the hand's sprite and picks another frame of it instead.
    EXPECT_EQ(p.pose(0, 0)[1].frame, 25);

    testing_support::LogCapture log;
    EXPECT_FALSE(p.set_skin("skin_99"));
    // A refused skin leaves the one before in place.
    EXPECT_EQ(p.skin(), "skin_2");
    EXPECT_TRUE(log.has("no skin 'skin_99'"));
}

TEST_F(SkeletonFixture, BadSkeletonsLogAndPlayNothing) {
    struct Case {
        const char* json;
        const char* reason;
    };
    const Case cases[] = {
        {R"({})", "\"animations\""},
        {R"({"animations": {"a": {"frames": []}}})", "non-empty"},
        {R"({"animations": {"a": {"frames": [{"frame": 1}]}}})", "\"sprite\""},
        {R"({"animations": {"a": {"frames": [{"sprite": "s", "time": 0}]}}})", "above 0"},
        {R"({"animations": {"a": {"frames": [{"sprite": "s"}]}}, "skins": {"k": {"frame_offset": 0.5}}})", "whole"},
        {R"({"animations": {"a": {"frames": [{"sprite": "s"}]}}, "default_animation": "b"})", "default_animation"},
    };
    for (const Case& c : cases) {
        testing_support::LogCapture log;
        EXPECT_FALSE(skeleton_define("anim_bad_skeleton", json::parse(c.json))) << c.json;
        EXPECT_TRUE(log.has(c.reason)) << c.json;
    }
    testing_support::LogCapture log;
    SkeletonPlayer p("anim_no_such_skeleton");
    EXPECT_EQ(p.skeleton(), nullptr);
    EXPECT_TRUE(log.has("anim_no_such_skeleton"));
    // Without a skeleton the player can still be updated and asked for a pose; it has no frames
    // and gives no pieces.
    p.update();
    EXPECT_TRUE(p.pose(0, 0).empty());
    EXPECT_EQ(p.frame_count(), 0);
}

// ================================================================ particles

TEST_F(AnimFixture, ABurstLivesItsLifeThenGoes) {
    ParticleSystem* sys = part_system_create(-5);
    PartTypeRef t = part_type_create();
    // Least and greatest life are equal, which makes the count exact: the 30th update removes all
    // twenty.
    t->set_life(30, 30).set_shape(PartShape::Disk);
    sys->burst(100, 100, t, 20);
    frames(29);
    EXPECT_EQ(particle_count(sys), 20);
    frames(1);
    EXPECT_EQ(particle_count(sys), 0);
    EXPECT_EQ(sys->depth, -5);
}

TEST_F(AnimFixture, ChanceBurstsMakeOneInN) {
    ParticleSystem* sys = part_system_create(0);
    PartTypeRef t = part_type_create();
    // A count of -4 makes one particle in one of four calls on average, so 4000 calls give about
    // 1000. The spread is about 27, so limits 100 away leave ample room.
    for (int i = 0; i < 4000; ++i) sys->burst(0, 0, t, -4);
    EXPECT_GT(sys->count(), 900);
    EXPECT_LT(sys->count(), 1100);
}

TEST_F(AnimFixture, StepAndDeathSpawns) {
    struct Case {
        const char* what;
        int step_count, death_count;
        std::vector<std::pair<int, int>> counts;   // (updates done, particles alive)
    };
    // A: 4 particles of life 10 (step) or 5 (death); B: life 1, made every step;
    // C: life 4, three made at each death.
    const Case cases[] = {
        {"step", 1, 0, {{1, 8}, {9, 8}, {10, 0}}},
        {"death", 0, 3, {{4, 4}, {5, 12}, {8, 12}, {9, 0}}},
        {"step by chance", -1, 0, {{1, 8}, {5, 8}}},   // a chance of 1 in 1 is every time
    };
    // Step: after the first update 4 A and 4 new B live, and each update replaces the B, until
    // update 10 ends both. Death: the four A die at update 5 and leave 4 x 3 = 12 C, whose life of
    // 4 ends at update 9.
    for (const Case& c : cases) {
        ParticleSystem* sys = part_system_create(0);
        // Updates are called by hand here, so the game's frames must not add their own.
        sys->auto_update = false;
        PartTypeRef b = part_type_create(), cc = part_type_create(), a = part_type_create();
        b->set_life(1, 1);
        cc->set_life(4, 4);
        a->set_life(c.death_count ? 5 : 10, c.death_count ? 5 : 10);
        if (c.step_count) a->set_step(c.step_count, b);
        if (c.death_count) a->set_death(c.death_count, cc);
        sys->burst(0, 0, a, 4);
        int done = 0;
        for (auto [updates, alive] : c.counts) {
            for (; done < updates; ++done) sys->update();
            EXPECT_EQ(sys->count(), alive) << c.what << " after " << updates;
        }
    }
}

TEST_F(AnimFixture, ParticleMotionSpeedGravityAndEmitterRegions) {
    ParticleSystem* sys = part_system_create(0);
    sys->auto_update = false;
    PartTypeRef slowing = part_type_create(), falling = part_type_create();
    // Speed changes before the move: 10 - 4 = 6, then 2 more, then 0, held there. Gravity adds 1
    // to the downward speed an update, so y grows by 1, 2 and 3.
    slowing->set_speed(10, 10, -4).set_direction(0, 0);
    falling->set_gravity(1, 270);
    sys->burst(0, 0, slowing, 1);
    sys->burst(0, 0, falling, 1);
    const double xs[] = {6, 8, 8};   // slows to a stop, never backs up
    const double ys[] = {1, 3, 6};   // gravity adds up as a force
    for (int i = 0; i < 3; ++i) {
        sys->update();
        EXPECT_DOUBLE_EQ(sys->particles()[0].x, xs[i]);
        EXPECT_NEAR(sys->particles()[1].y, ys[i], 1e-9);
    }
    sys->clear();
    EXPECT_EQ(sys->count(), 0);

    struct Region {
        EmitterShape shape;
        bool (*inside)(double x, double y);   // region 0..100 by 0..100
    };
    const Region regions[] = {
        {EmitterShape::Line, [](double x, double y) { return std::abs(x - y) < 1e-9 && x >= 0 && x <= 100; }},
        {EmitterShape::Ellipse, [](double x, double y) { return std::hypot(x - 50, y - 50) <= 50 + 1e-9; }},
        {EmitterShape::Diamond, [](double x, double y) { return std::abs(x - 50) + std::abs(y - 50) <= 50 + 1e-9; }},
        {EmitterShape::Rectangle, [](double x, double y) { return x >= 0 && x <= 100 && y >= 0 && y <= 100; }},
    };
    PartTypeRef still = part_type_create();
    for (const Region& r : regions) {
        const int e = sys->emitter_create();
        sys->emitter_region(e, 0, 100, 0, 100, r.shape);
        sys->emitter_burst(e, still, 200);
        // Checks the 200 from this emitter alone, because clear() empties the system after each
        // shape.
        for (const auto& p : sys->particles()) ASSERT_TRUE(r.inside(p.x, p.y)) << int(r.shape);
        sys->clear();
        sys->emitter_destroy(e);
    }

    // Gaussian gathers near the middle of a line, inverse gaussian near its ends.
    auto middle_share = [&](EmitterDistribution d) {
        const int e = sys->emitter_create();
        sys->emitter_region(e, 0, 100, 0, 0, EmitterShape::Line, d);
        sys->emitter_burst(e, still, 1000);
        int middle = 0;
        // The comparison adds 1 or 0: it counts particles within 25 of the centre, which is half
        // of the line, so an even spread gives 0.5.
        for (const auto& p : sys->particles()) middle += std::abs(p.x - 50) < 25;
        sys->clear();
        sys->emitter_destroy(e);
        return middle / 1000.0;
    };
    // With 1000 particles the share spreads by about 0.016, so 0.06 is a wide margin.
    EXPECT_NEAR(middle_share(EmitterDistribution::Linear), 0.5, 0.06);
    EXPECT_GT(middle_share(EmitterDistribution::Gaussian), 0.7);
    EXPECT_LT(middle_share(EmitterDistribution::InverseGaussian), 0.3);
}

TEST_F(AnimFixture, StreamsAndSystemLifetimes) {
    ParticleSystem* sys = part_system_create(0);
    PartTypeRef t = part_type_create();
    // Long enough that no particle dies of age during the test, so counts are sums: 3 x 5 = 15.
    t->set_life(100, 100);
    const int e = sys->emitter_create();
    sys->emitter_region(e, 0, 10, 0, 10);
    sys->emitter_stream(e, t, 3);
    frames(5);
    EXPECT_EQ(sys->count(), 15);
    // A count of 0 stops the stream; the particles already made live on.
    sys->emitter_stream(e, t, 0);
    frames(2);
    EXPECT_EQ(sys->count(), 15);

    // A system outlives the instance that made it, and goes with its room.
    auto& maker = g.room().create<anim_panel>(0, 0, 0);
    Ref<ParticleSystem> left = part_system_create(0);
    left->burst(0, 0, t, 2);
    maker.destroy();
    frames(1);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->count(), 2);

    Ref<ParticleSystem> run_long = part_system_create(-20, /*persistent=*/true);
    run_long->burst(0, 0, t, 5);
    Ref<ParticleSystem> gone = part_system_create(0);
    part_system_destroy(gone.get());
    frames(1);
    EXPECT_FALSE(gone);

    g.goto_room("anim_other");
    frames(1);
    EXPECT_FALSE(left);
    ASSERT_TRUE(run_long);
    EXPECT_EQ(run_long->count(), 5);
    // The persistent system has moved over to the new room, with its particles.
    EXPECT_EQ(&run_long->room(), &g.room());
}

}  // namespace
