// The level objects' editing mode in the classic room: Ctrl with the pointer
// grabs, moves, turns, scales and deletes level objects, sets goals and hand
// sides, but only where the developer controls are on; on a phone Ctrl is
// an ordinary key that changes nothing and stops no shot.
#include <gtest/gtest.h>

#include "play_fixture.h"
#include "shot/level_base.h"

namespace {

using namespace play_test;
using engine::Key;

const engine::Color kRed = engine::Color::rgb(255, 0, 0);
const engine::Color kGreen = engine::Color::rgb(0, 255, 0);
const engine::Color kYellow = engine::Color::rgb(255, 255, 0);

void hold(PlayRoom& p, Key k, bool down) { p.g.input().key(k, down); }

// A key pressed in one frame and released in the next.
void tap_key(PlayRoom& p, Key k) {
    hold(p, k, true);
    p.run(1);
    hold(p, k, false);
    p.run(1);
}

void device(PlayRoom& p, const std::string& os, bool developer) {
    p.g.services().device.os = os;
    p.g.services().device.developer_status = developer;
}

TEST(EditingMode, CtrlActsOnlyWhereTheDeveloperControlsAreOn) {
    struct Case {
        std::string os;
        bool developer;
        bool editing;
    };
    const std::vector<Case> cases = {
        {"android", false, false},
        {"android", true, true},
        {"windows", false, true},
        {"windows", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.os + (c.developer ? " with" : " without") + " the developer status");
        PlayRoom p;
        device(p, c.os, c.developer);
        ASSERT_GE(p.wait_ready(), 0);
        obj_shelf& shelf = p.shelf();
        shelf.interactive = 1;   // so that an ordinary press on it switches it off
        p.run(2);
        ASSERT_EQ(shelf.turn_on, 1);
        const double x0 = shelf.x, y0 = shelf.y;

        hold(p, Key::Ctrl, true);
        p.run(1);
        EXPECT_EQ(shelf.image_blend == kRed, c.editing) << "tinted while Ctrl is held";
        p.press(x0 + 10, y0);
        p.run(1);
        p.move(x0 + 130, y0 - 60);
        p.run(1);
        EXPECT_EQ(shelf.x != x0 || shelf.y != y0, c.editing) << "Ctrl and a drag move it";
        EXPECT_EQ(shelf.image_blend == kGreen, c.editing);
        EXPECT_EQ(p.hand().drag, c.editing ? 0 : 1) << "the press starts a shot drag unless the mode took it";
        EXPECT_EQ(shelf.turn_on_count == 0 || shelf.turn_on == 0, !c.editing)
            << "a press with the mode on never switches an object off";
        p.release(x0 + 130, y0 - 60);
        p.run(1);
        hold(p, Key::Ctrl, false);
        p.run(1);
        EXPECT_EQ(shelf.drag__, 0);
        EXPECT_TRUE(shelf.image_blend == engine::colors::white) << "white again without Ctrl";

        // Ctrl does not hold back a real shot on a phone.
        if (!c.editing) {
            ASSERT_GE(p.wait_ready(), 0);
            hold(p, Key::Ctrl, true);
            EXPECT_NE(p.shoot(265, -100), 0);
            hold(p, Key::Ctrl, false);
        }
    }
}

TEST(EditingMode, GrabMoveTurnScaleGoalsAndDelete) {
    PlayRoom p;
    device(p, "windows", false);
    ASSERT_GE(p.wait_ready(), 0);
    // Two shelves on top of each other in the open middle of the room.
    auto& a = p.room().create<obj_shelf>(600, 900, 0);
    auto& b = p.room().create<obj_shelf>(600, 900, 0);
    const int a_id = a.id(), b_id = b.id();
    p.run(2);
    ASSERT_EQ(a.goal, 1);

    hold(p, Key::Ctrl, true);
    p.press(610, 905);   // grab offset (10, 5)
    p.run(1);
    EXPECT_EQ(a.drag__, 1);
    EXPECT_EQ(b.drag__, 0) << "one press grabs one object";
    EXPECT_TRUE(a.image_blend == kGreen);
    EXPECT_TRUE(b.image_blend == kRed);

    // Move on the 20 px grid: pointer - offset = (119, 61) lands at (100, 60).
    p.move(129, 66);
    p.run(1);
    EXPECT_NEAR(a.x, 100, 1e-3);
    EXPECT_NEAR(a.y, 60, 1e-3);
    EXPECT_NEAR(a.body()->position().x, 100, 1e-3);
    EXPECT_NEAR(a.body()->position().y, 60, 1e-3);
    EXPECT_EQ(a.st_ob_editX, 100);
    EXPECT_EQ(a.st_ob_editY, 60);
    shell::gameProgress.set("grid", 0);
    p.move(135.5, 70.25);
    p.run(1);
    EXPECT_NEAR(a.x, 125.5, 1e-3) << "without the grid it follows the pointer exactly";
    EXPECT_NEAR(a.y, 65.25, 1e-3);
    shell::gameProgress.set("grid", 1);
    p.move(130, 65);
    p.run(1);
    ASSERT_NEAR(a.x, 120, 1e-3);
    ASSERT_NEAR(a.y, 60, 1e-3);

    // Q turns toward the pointer: at 50 degrees the physics rotation is 9 * floor(-50 / 9) = -54.
    hold(p, Key::Q, true);
    p.move(120 + 100 * std::cos(50 * engine::kPi / 180), 60 - 100 * std::sin(50 * engine::kPi / 180));
    p.run(1);
    EXPECT_NEAR(a.body()->rotation(), -54, 1e-4);
    EXPECT_NEAR(a.image_angle, 54, 1e-4);
    EXPECT_NEAR(a.x, 120, 1e-3) << "turning does not move it";
    // E with Q still held: still turning only.
    hold(p, Key::E, true);
    p.run(1);
    EXPECT_EQ(a.image_xscale, 1);
    // E alone scales by the pointer's offset: (200 + 100) / 200 and (100 + 50) / 100.
    hold(p, Key::Q, false);
    p.move(220, 110);
    p.run(1);
    EXPECT_NEAR(a.image_xscale, 1.5, 1e-4);
    EXPECT_NEAR(a.image_yscale, 1.5, 1e-4);
    EXPECT_NEAR(a.x, 120, 1e-3);
    EXPECT_NEAR(a.image_angle, 54, 1e-4);
    hold(p, Key::E, false);

    // Goals: G raises to at most 3, F lowers to at least 0.
    for (int i = 0; i < 4; ++i) tap_key(p, Key::G);
    EXPECT_EQ(a.goal, 3);
    for (int i = 0; i < 5; ++i) tap_key(p, Key::F);
    EXPECT_EQ(a.goal, 0);
    EXPECT_EQ(b.goal, 1) << "keys reach only the grabbed object";

    // The release drops it: the pointer no longer moves it.
    p.release(220, 110);
    p.run(1);
    EXPECT_EQ(a.drag__, 0);
    const double ax = a.x;
    p.move(500, 500);
    p.run(1);
    EXPECT_NEAR(a.x, ax, 1e-3);

    // Space deletes the grabbed one, and only it.
    p.press(600, 900);
    p.run(1);
    ASSERT_EQ(b.drag__, 1);
    hold(p, Key::Space, true);
    p.run(1);
    hold(p, Key::Space, false);
    p.release(600, 900);
    p.run(1);
    EXPECT_EQ(p.g.find(b_id), nullptr);
    EXPECT_NE(p.g.find(a_id), nullptr);
    hold(p, Key::Ctrl, false);
    p.run(1);
    EXPECT_TRUE(a.image_blend == engine::colors::white);
}

TEST(EditingMode, TheLaunchTableMovesAndTakesHandSidesButNoOtherKeys) {
    PlayRoom p;
    device(p, "android", true);
    ASSERT_GE(p.wait_ready(), 0);
    obj_table& t = *p.room().first<obj_table>();
    const engine::Rect box = t.bbox();
    const double px = (box.left + box.right) / 2, py = (box.top + box.bottom) / 2;

    hold(p, Key::Ctrl, true);
    p.move(px, py);
    p.run(1);
    EXPECT_TRUE(t.image_blend == kYellow);
    // Tab cycles the sides over the table, CapsLock clears the wish.
    std::vector<std::string> sides;
    for (int i = 0; i < 3; ++i) {
        tap_key(p, Key::Tab);
        sides.push_back(t.hand_dir);
    }
    EXPECT_EQ(sides, (std::vector<std::string>{"right", "left", "right"}));
    tap_key(p, Key::CapsLock);
    EXPECT_EQ(t.hand_dir, "");

    // Grab and move it on the grid; Space and Q leave it be.
    const double dx = px - t.x, dy = py - t.y;
    p.press(px, py);
    p.run(1);
    EXPECT_EQ(t.drag__, 1);
    EXPECT_TRUE(t.image_blend == kGreen);
    hold(p, Key::Space, true);
    hold(p, Key::Q, true);
    p.move(dx + 413, dy + 1207);
    p.run(1);
    EXPECT_NEAR(t.x, 400, 1e-3);
    EXPECT_NEAR(t.y, 1200, 1e-3);
    EXPECT_EQ(t.image_angle, 0);
    p.run(1);
    EXPECT_TRUE(t.alive());
    hold(p, Key::Space, false);
    hold(p, Key::Q, false);
    p.release(dx + 413, dy + 1207);
    hold(p, Key::Ctrl, false);
    p.run(1);
    EXPECT_TRUE(t.image_blend == engine::colors::white);
}

}  // namespace
