// The interface kit: button press rules, the squash, list rows, the modal
// blocker, the scroll bar, and fitting the view to tall and wide displays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/obj_btn.h"
#include "shell/scroll_bar.h"
#include "shell/screen.h"
#include "support/named_as.h"

using namespace engine;
using namespace shell;

namespace {

// Looks a sprite up by name and adds it only when absent, so a picture loaded earlier wins and w
// and h are then ignored. The origin is the middle, which makes an instance's x and y the centre
// of its box.
SpriteId box(const std::string& name, double w, double h) {
    SpriteId id = sprites().find(name);
    if (id != no_sprite) return id;
    Sprite s;
    s.name = name;
    s.width = w;
    s.height = h;
    s.xorig = w / 2;
    s.yorig = h / 2;
    return sprites().add(s);
}

// A button that records its action. Event 15 is where the click arrives, so counting it shows
// whether and when an accepted press ran through.
class test_button : public obj_btn {
    OBJECT(test_button, obj_btn)
    int clicks = 0;
    int click_frame = -1;
    void on_create() override {
        // The base set-up runs first, so the sprite chosen on the next line is the one that stays.
        obj_btn::on_create();
        sprite_index = box("test_btn_box", 200, 100);
    }
    void user_event(int n) override {
        // The comma keeps both updates under the one if; click_frame therefore holds the frame of
        // the latest click.
        if (n == 15) ++clicks, click_frame = game().frame();
    }
};
REGISTER_OBJECT(test_button);

// The list-row counterpart of test_button. It counts the same event 15 but inherits the rules for
// buttons inside a scrolled list, which act on the release.
class test_row : public obj_btn_in_scroll {
    OBJECT(test_row, obj_btn_in_scroll)
    int clicks = 0;
    void on_create() override {
        obj_btn_in_scroll::on_create();
        sprite_index = box("test_btn_box", 200, 100);
    }
    void user_event(int n) override {
        if (n == 15) ++clicks;
    }
};
REGISTER_OBJECT(test_row);

// An owner for a modal blocker. It counts event 1, the number the blocker test hands to
// modal_block together with the dialog.
class test_dialog : public Instance {
    OBJECT(test_dialog, Instance)
    int closes = 0;
    void on_create() override { sprite_index = box("test_dialog_box", 400, 400); }
    void user_event(int n) override {
        if (n == 1) ++closes;
    }
};
REGISTER_OBJECT(test_dialog);

// A game without a renderer, started in an empty room. Globals outlive a test, so they are reset
// before the room starts. The second room exists only to be gone to and come back from.
struct UiKit : ::testing::Test {
    Game g{nullptr};
    void SetUp() override {
        reset_globals();
        RoomDef d;
        d.name = "ui_room";
        g.add_room(d);
        RoomDef other;
        other.name = "ui_other";
        g.add_room(other);
        g.start("ui_room");
    }
    // Press and release go into separate frames, so one tap moves the game on by two frames. Tests
    // that count frames have to include both.
    void tap(double x, double y) {
        g.inject_touch({TouchPhase::Press, 0, x, y});
        g.run_frame();
        g.inject_touch({TouchPhase::Release, 0, x, y});
        g.run_frame();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) g.run_frame();
    }
};

TEST_F(UiKit, AcceptedPressClicksOnTheEighthFrameAndSquashesBy8Units) {
    auto& b = g.room().create<test_button>(500, 500, 0);
    g.inject_touch({TouchPhase::Press, 0, 500, 500});
    g.run_frame();   // frame of the press: the first squash step
    // The press frame counts as the first of the eight, so the click is due seven frames after
    // this number.
    const int press_frame = g.frame();
    double smallest = 1;
    for (int i = 0; i < 10; ++i) {
        // The scale is read before the next frame runs, so the step made in the press frame itself
        // is sampled too.
        smallest = std::min(smallest, b._image_xscale);
        g.run_frame();
    }
    EXPECT_EQ(b.clicks, 1);
    EXPECT_EQ(b.click_frame, press_frame + 7);
    // 200 x 100: mean side 150, shrinks to 142/150 and a step beyond on the turn
    EXPECT_NEAR(smallest, 1 - 4 * (8.0 / 150) / 3, 1e-9);
    // The button has to let go of its pressed state, because a button left down would refuse
    // presses on the others.
    EXPECT_EQ(b.down, 0);
}

// One row of the press rules: the conditions to set up and whether press() should then accept. The
// name is printed when the row fails.
struct RefusalCase {
    const char* name;
    bool blur, lock, permission, blocker_in_front, invisible, other_down;
    bool accepted;
};

TEST_F(UiKit, PressRulesRefuseEachCauseAloneAndTogether) {
    const RefusalCase cases[] = {
        {"plain", false, false, false, false, false, false, true},
        {"frozen", true, false, false, false, false, false, false},
        {"tutorial lock", false, true, false, false, false, false, false},
        {"lock with permission", false, true, true, false, false, false, true},
        {"behind a blocker", false, false, false, true, false, false, false},
        {"invisible", false, false, false, false, true, false, false},
        {"another mid-press", false, false, false, false, false, true, false},
        {"permission but frozen", true, true, true, false, false, false, false},
        {"permission but behind a blocker", false, true, true, true, false, false, false},
    };
    for (const RefusalCase& c : cases) {
        // Every case starts from an empty room. A blocker or a half-pressed button left by the
        // previous row would refuse the press for the wrong reason; the frame that follows lets
        // the removals take effect.
        for (Instance* i : g.room().instances()) i->remove_silently();
        g.run_frame();
        // Written in every pass, since the lock is a global and would otherwise carry over into
        // the next row.
        G().help_hend = c.lock;
        auto& b = g.room().create<test_button>(300, 300, 0);
        b.blur = c.blur;
        b.help_permision = c.permission;
        b.visible = !c.invisible;
        // Made after the button, so that the blocker takes its depth with the button already in
        // the room.
        if (c.blocker_in_front) modal_block(colors::black, 0.6);
        // Setting down by hand imitates a button in the middle of its squash, without having to
        // time a real press.
        if (c.other_down) g.room().create<test_button>(800, 800, 0).down = 1;
        // press() is called directly, so the rules are tested apart from the touch handling that
        // normally leads to it.
        EXPECT_EQ(b.press(), c.accepted) << c.name;
    }
}

TEST_F(UiKit, APressDuringAnotherSquashIsDroppedAndTheNextFrameAfterItsClickWorks) {
    auto& a = g.room().create<test_button>(200, 200, 0);
    auto& b = g.room().create<test_button>(700, 200, 0);
    ASSERT_TRUE(a.press());
    g.run_frame();
    // One frame into a's squash, b is refused although nothing is wrong with b itself: only one
    // button may be mid-press in the room.
    EXPECT_FALSE(b.press());
    while (a.clicks == 0) g.run_frame();
    // Asked straight after the frame in which a clicked, with no frame in between, so the refusal
    // must end together with the click.
    EXPECT_TRUE(b.press());
    // a double press runs the action once
    g.inject_touch({TouchPhase::Press, 0, 200, 200});
    frames(1);
    g.inject_touch({TouchPhase::Release, 0, 200, 200});
    frames(1);
    g.inject_touch({TouchPhase::Press, 0, 200, 200});
    // Long enough for any accepted press to reach its click. b was pressed just before, so both
    // touches on a fall within b's squash, and the expected 1 is a's own first click.
    frames(20);
    EXPECT_EQ(a.clicks, 1);
}

TEST_F(UiKit, AnyBlockerInFrontRefusesNotOnlyTheOldest) {
    // A smaller depth is nearer the front: the button at -20 stands before the old blocker at -10,
    // which therefore must not refuse it.
    auto& dialog_btn = g.room().create<test_button>(300, 300, -20);
    // an old blocker behind the dialog's button, and a newer one (a chest) in front of it
    auto& old_block = g.room().create<obj_scr_block>(0, 0, -10);
    (void)old_block;
    EXPECT_TRUE(dialog_btn.press());
    // Lets the first press finish, so that the later refusal can only come from the new blocker
    // and not from a squash still running.
    frames(10);
    auto& newer = modal_block(colors::black, 0.6);
    // Checks the premise of the refusal below: the new blocker really did land in front of the
    // button.
    EXPECT_LT(newer.depth, dialog_btn.depth);
    EXPECT_FALSE(dialog_btn.press());
}

TEST_F(UiKit, BlockerDepthAndTapsOutsideTheOwner) {
    auto& b = modal_block(colors::black, 0.6);
    // The blocker goes four in front of the starting depth, 1 - 4 = -3. With the dialog at -50
    // further down, the same step gives -54.
    EXPECT_EQ(b.depth, -3);   // nothing visible in front of depth 1
    b.destroy();
    auto& dlg = g.room().create<test_dialog>(576, 1024, -50);
    auto& blk = modal_block(colors::black, 0.6, &dlg, 1);
    // Moves the dialog to -55, just before its own blocker, which is how an owner stays usable
    // while all behind it is covered.
    dlg.depth = blk.depth - 1;
    EXPECT_EQ(blk.depth, -54);
    // The dialog's box is 400 x 400 around this point, 376 to 776 across and 824 to 1224 down, so
    // the tap is inside and must not close it.
    tap(576, 1024);   // on the dialog itself
    EXPECT_EQ(dlg.closes, 0);
    tap(50, 50);      // outside
    // One tap is a press and a release, yet the owner may hear of it only once.
    EXPECT_EQ(dlg.closes, 1);
    // While an arcade result panel is shown, taps outside go nowhere.
    struct fake_panel : Instance {
        // The panel is recognised by its type name, so an empty instance answering to that name is
        // enough here.
        NAMED_AS("obj_win_panel_ark")
    };
    g.room().create<fake_panel>(0, 0, 0);
    tap(50, 50);
    // The count stays at the 1 of the earlier tap, although this tap hits the same outside point.
    EXPECT_EQ(dlg.closes, 1);
}

TEST_F(UiKit, ListRowsActOnReleaseIgnoreTheLockAndRespectBlockers) {
    auto& row = g.room().create<test_row>(400, 400, 0);
    // The same lock refuses an ordinary button without permission; a row has to work in spite of
    // it.
    G().help_hend = 1;
    g.inject_touch({TouchPhase::Press, 0, 400, 400});
    frames(1);
    // A press on a list may turn out to be the start of a scroll, so the row must not look pressed
    // yet.
    EXPECT_EQ(row.down, 0);   // nothing at the press
    g.inject_touch({TouchPhase::Release, 0, 400, 400});
    frames(10);
    EXPECT_EQ(row.clicks, 1);
    EXPECT_EQ(row.popDown, 0);
    // armed, then a blocker appears: the release over the row is refused
    g.inject_touch({TouchPhase::Press, 0, 400, 400});
    frames(1);
    // The blocker arrives between press and release, so a row that checked for blockers only at
    // the press would still click.
    modal_block(colors::black, 0.6);
    g.inject_touch({TouchPhase::Release, 0, 400, 400});
    frames(10);
    EXPECT_EQ(row.clicks, 1);
}

TEST_F(UiKit, RoomStartSqueezesButtonsOnTallScreensButNotInAResumedRoom) {
    // The value follows from the fit: 1152 x 2400 / 1080 = 2560 units are visible, 512 more than
    // the room's 2048, half of them above it.
    G().deltaH = -256;   // a 1080 x 2400 display
    auto& top = g.room().create<test_button>(100, 0, 0);
    auto& middle = g.room().create<test_button>(100, 1024, 0);
    auto& bottom = g.room().create<test_button>(100, 2048, 0);
    // The buttons were made after the room had started, so its start event is run for them by
    // hand.
    for (test_button* b : {&top, &middle, &bottom}) b->room_start();
    // The three results fit a stretch by 2560 / 2048 = 1.25 about the middle at 1024: 0 goes to
    // -256, 1024 stays, 2048 goes to 2304.
    EXPECT_DOUBLE_EQ(top.y, -256);
    EXPECT_DOUBLE_EQ(middle.y, 1024);
    EXPECT_DOUBLE_EQ(bottom.y, 2048 + 256);
    G().deltaH = 0;
    // Puts the button back to its unsqueezed place; with no extra height the start event must
    // leave it there.
    top.y = 0;
    top.room_start();
    EXPECT_DOUBLE_EQ(top.y, 0);
    // A room kept for a store trip does not move its buttons again.
    G().deltaH = -256;
    // A persistent room keeps its instances while another room is shown, so top is still the same
    // object on return. Had it been squeezed again, its y would be -256.
    g.room().set_persistent(true);
    g.goto_room("ui_other");
    frames(1);
    g.goto_room("ui_room");
    frames(1);
    EXPECT_DOUBLE_EQ(top.y, 0);
}

TEST_F(UiKit, MirroredButtonKeepsItsMirrorDuringTheSquash) {
    auto& b = g.room().create<test_button>(500, 500, 0);
    b.image_xscale = -1;
    // A frame passes with the mirror set before the press, so the squash starts from a button that
    // is already mirrored.
    frames(1);
    ASSERT_TRUE(b.press());
    // Checked in each of the frames leading up to the click: a squash that worked from a plain
    // positive scale would flip the picture for a moment.
    for (int i = 0; i < 7; ++i) {
        frames(1);
        EXPECT_LT(b._image_xscale, 0);
        EXPECT_GT(b._image_yscale, 0);
    }
}

TEST_F(UiKit, TheScrollKnobStaysWithinItsLimits) {
    // Both pictures are only fallbacks: box() leaves a sprite of that name alone if another test
    // has loaded the real one.
    box("spr_bar", 40, 800);
    box("spr_slider", 40, 60);
    auto& bar = g.room().create<obj_bar>(1000, 1000, 0);
    obj_slider* k = bar.knob.get();
    ASSERT_NE(k, nullptr);
    const double h = bar.sprite_height();   // whichever bar picture is loaded
    // With the 800 high fallback the limits are 1000 - 400 + 75 - 30 = 645 and 1000 + 400 - 75 +
    // 35 = 1360.
    EXPECT_DOUBLE_EQ(bar.topLimit, 1000 - h / 2 + 75 - 30);
    EXPECT_DOUBLE_EQ(bar.bottomLimit, 1000 + h / 2 - 75 + 35);
    g.inject_touch({TouchPhase::Press, 0, 1000, 1000});
    frames(2);
    EXPECT_DOUBLE_EQ(k->y, 1000);
    // The percentage counts upwards from the bottom limit. With limits 645 and 1360, a knob at
    // 1000 gives 360 / 715, rounded to 50.
    EXPECT_EQ(k->percentage, int(std::lround((1000 - bar.bottomLimit) / (bar.topLimit - bar.bottomLimit) * 100)));
    g.inject_touch({TouchPhase::Move, 0, 1000, 100});   // above the top limit: the knob stays
    frames(2);
    EXPECT_DOUBLE_EQ(k->y, 1000);
    g.inject_touch({TouchPhase::Release, 0, 1000, 100});
    frames(1);
    EXPECT_EQ(bar.tap, 0);
    // Placing the knob past the end by hand is handled unlike a drag: the next frame pulls it back
    // to the limit, where a drag beyond the limit is ignored.
    k->y = 5000;
    frames(1);
    EXPECT_DOUBLE_EQ(k->y, bar.bottomLimit);
    EXPECT_EQ(k->percentage, 0);
}

// A display size in pixels, the room shown on it, and the view and deltaH expected from the fit,
// both in room units.
struct FitCase {
    int dw, dh;
    const char* room;
    View expect;
    double deltaH;
};

TEST(Fit, TallAndWideDisplaysInAndOutOfTheWellRooms) {
    // The room is 1152 x 2048 (9:16).
    const double k_tall = 2400.0 / 1080, k_tab = 2048.0 / 1536;
    const FitCase cases[] = {
        {1080, 1920, "fit_room", {0, 0, 1152, 2048}, 0},   // 16:9 fits the height
        {1000, 1780, "fit_room", {(1152 - 2048 / 1.78) / 2, 0, 2048 / 1.78, 2048}, 0},   // exactly 1.78 too
        {1080, 2400, "fit_room", {0, (2048 - 1152 * k_tall) / 2, 1152, 1152 * k_tall}, (2048 - 1152 * k_tall) / 2},
        {1536, 2048, "fit_room", {(1152 - 2048 / k_tab) / 2, 0, 2048 / k_tab, 2048}, 0},
        {1080, 2400, "room_well",
         {-90 / k_tall, (2048 - 1152 * k_tall) / 2 - 90, 1152 + 180 / k_tall, 1152 * k_tall + 180},
         (2048 - 1152 * k_tall) / 2},
        {1536, 2048, "room_well",
         {(1152 - 2048 / k_tab) / 2 - 90, -90 * k_tab, 2048 / k_tab + 180, 2048 + 180 * k_tab}, 0},
    };
    for (const FitCase& c : cases) {
        // A renderer-less game takes the view as the display, so drive the
        // display through a fake renderer size.
        struct SizedRenderer : Renderer {
            // Reports one fixed size as both output and screen and draws nothing; the fit needs no
            // more from a renderer than its size.
            int w, h;
            SizedRenderer(int w, int h) : w(w), h(h) {}
            int output_width() const override { return w; }
            int output_height() const override { return h; }
            int screen_width() const override { return w; }
            int screen_height() const override { return h; }
            void begin_frame() override {}
            void clear(Color, double) override {}
            void fill_rect(float, float, float, float, Color, double, BlendMode) override {}
            void triangles(const std::vector<Vertex>&, Texture*, BlendMode) override {}
            void texture_quad(Texture*, float, float, float, float, float, float, float, float, double, float, float,
                              bool, bool, Color, double, BlendMode) override {}
            void set_clip(bool, int, int, int, int) override {}
            void present() override {}
            Texture* create_texture(const RgbaImage&) override { return nullptr; }
            Texture* create_target(int, int) override { return nullptr; }
            void destroy_texture(Texture*) override {}
            int texture_width(const Texture*) const override { return 0; }
            int texture_height(const Texture*) const override { return 0; }
            void set_target(Texture*) override {}
            Texture* target() const override { return nullptr; }
            RgbaImage read_pixels() override { return {}; }
            bool headless() const override { return true; }
        } r(c.dw, c.dh);
        // A new game for each case, since the renderer is passed at construction. r is declared
        // first and so outlives the game that is given its address.
        Game g(&r);
        RoomDef d;
        d.name = c.room;
        g.add_room(d);
        g.start(c.room);
        fitToScreen();
        const View& v = g.room().view;
        const std::string what = std::string(c.room) + " " + std::to_string(c.dw) + "x" + std::to_string(c.dh);
        EXPECT_NEAR(v.x, c.expect.x, 1e-6) << what;
        EXPECT_NEAR(v.y, c.expect.y, 1e-6) << what;
        EXPECT_NEAR(v.w, c.expect.w, 1e-6) << what;
        EXPECT_NEAR(v.h, c.expect.h, 1e-6) << what;
        EXPECT_NEAR(G().deltaH, c.deltaH, 1e-6) << what;
        // Independent of the table: the view must have the display's proportions, so one unit is
        // equally long both ways. In the well on the tall display, 2740 / 1233 is again 2.222.
        EXPECT_NEAR(v.h / v.w, double(c.dh) / c.dw, 1e-9) << what;   // never stretched
    }
}

}  // namespace

// ---------------------------------------------------------------- tooltips and tutorial hands

#include "engine/sprite_loader.h"
#include "engine/storage.h"
#include "shell/hands.h"
#include "shell/tooltip.h"

namespace {

// UiKit with the real sprites. They stay registered for the whole process while SetUp runs for
// each test, hence the static flag that loads them once.
struct Bubbles : UiKit {
    void SetUp() override {
        UiKit::SetUp();
        static bool loaded = false;
        if (!loaded) engine::load_sprites(engine::builtin_data_path("sprites").string());
        loaded = true;
    }
    // The reference is good only while the tooltip lives. Tests that wait for it to close watch a
    // Ref instead, which turns false once the instance is gone.
    obj_tooltip_big& tooltip(double x = 576, double y = 1200) {
        auto& t = g.room().create<obj_tooltip_big>(x, y, 0);
        t.drw_text = "Complete 1st level of arcade mode";
        return t;
    }
};

TEST_F(Bubbles, ATooltipGrowsLivesThreeSecondsAndAReleaseDuringGrowthKeepsIt) {
    auto& t = tooltip();
    Ref<obj_tooltip_big> ref(&t);
    int grow_frames = 0;
    while (t.start) {
        if (grow_frames == 5) tap(50, 50);   // outside, while growing: stays (two frames pass)
        g.run_frame();
        ++grow_frames;
        // Ends the test instead of looping for ever should the tooltip never finish growing.
        ASSERT_LT(grow_frames, 40);
    }
    EXPECT_TRUE(ref);
    EXPECT_NEAR(t.image_yscale, 1.4, 1e-9);
    // The tap ran two frames that the counter did not see, so the counter stops at 11.
    EXPECT_EQ(grow_frames + 2, 13);   // 13 growing frames, the tap's two included
    const Rect b = t.bbox();
    tap((b.left + b.right) / 2, (b.top + b.bottom) / 2);   // on itself: stays
    EXPECT_TRUE(ref);
    // With the tap's two frames this makes 177 after growing, just short of the 180; the next five
    // go past it.
    frames(175);
    EXPECT_TRUE(ref);
    frames(5);
    EXPECT_FALSE(ref);   // 180 frames after growing

    auto& again = tooltip();
    Ref<obj_tooltip_big> r2(&again);
    frames(20);
    tap(50, 50);   // outside, grown: closes
    EXPECT_FALSE(r2);
}

// A control the tooltip's GO acts on, answering to that control's type name.
struct go_target : Instance {
    // Each instance carries its own type record, so a test can give it any name after creation;
    // type() hands out this record in place of the class's.
    TypeInfo info{"", &Instance::static_type(), {}};
    int clicks = 0;
    const TypeInfo& type() const override { return info; }
    void user_event(int n) override { clicks += n == 15; }
};

TEST_F(Bubbles, GoRunsTheClickOfTheControlItNames) {
    const std::pair<int, const char*> cases[] = {{1, "obj_btn_play"}, {2, "obj_btn_arcade"}};
    // The number in room_to picks the control that GO acts on: 1 the play button, 2 the arcade
    // button.
    for (const auto& [go, target] : cases) {
        SCOPED_TRACE(target);
        auto& named = g.room().create<go_target>(100, 100, 0);
        named.info.name = target;
        auto& t = tooltip();
        t.room_to = go;
        frames(20);   // grown
        const Rect b = t.bbox();
        tap((b.left + b.right) / 2, (b.top + b.bottom) / 2);
        EXPECT_EQ(named.clicks, 1);
        // Control and tooltip both go before the next case, so that a tap there cannot reach
        // leftovers.
        named.destroy();
        close_tooltips();
        frames(1);
    }
}

TEST_F(Bubbles, UnderTheTutorialLockATooltipWaitsUnseenAndDoesNotExpire) {
    G().help_hend = 1;
    auto& t = tooltip();
    Ref<obj_tooltip_big> ref(&t);
    // More than twice the time a tooltip would live after growing, so its clock must be standing
    // still under the lock.
    frames(400);
    EXPECT_TRUE(ref);
    EXPECT_FALSE(t.visible);
    close_tooltips();   // what the back key does
    frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(Bubbles, OnlyThePointedControlActsWhileAHandHoldsTheInput) {
    auto& pointed = g.room().create<test_button>(300, 600, 0);
    auto& other = g.room().create<test_button>(800, 600, 0);
    show_click_hand(pointed, pointed.x, pointed.y);
    G().help_hend = 1;
    // Only the pointed button gets permission; the lock then refuses the other one without the
    // hand taking part.
    pointed.help_permision = 1;
    tap(800, 600);
    // A click comes on the eighth frame, so ten frames are enough to notice one that should not
    // have happened.
    frames(10);
    EXPECT_EQ(other.clicks, 0);
    tap(300, 600);
    frames(10);
    EXPECT_EQ(pointed.clicks, 1);
    EXPECT_TRUE(g.room().exists<obj_hand_click>());   // hands never remove themselves
}

TEST_F(Bubbles, StopHandEndsTheDragHintAndItsTimer) {
    g.room().create<obj_studyhelp>(0, 0, 0);
    struct fake_hand : Instance {
        NAMED_AS("obj_n_joystick")
    };
    g.room().create<fake_hand>(800, 1500, 0);
    frames(29);
    EXPECT_FALSE(g.room().exists<obj_hand_drag>());
    frames(1);
    ASSERT_TRUE(g.room().exists<obj_hand_drag>());   // half a second in
    auto* h = g.room().first<obj_hand_drag>();
    // The last point lies 148 below the joystick's y of 1500, so the hint takes its place from the
    // joystick found in the room.
    EXPECT_DOUBLE_EQ(h->points_y.back(), 1648);
    stop_hand("obj_studyhelp");
    // Far beyond the 30 frames after which the hint first came, so a timer still running would
    // have shown it again.
    frames(400);
    EXPECT_FALSE(g.room().exists<obj_hand_drag>());   // not back in this visit
}

TEST_F(Bubbles, TheDragHandFollowsItsPointsAndLoops) {
    auto& h = show_drag_hand({{100, 100}, {100, 500}});
    // 20 ramp frames, about 21 frames of fading in, then 400 px at 4 a frame.
    frames(20 + 22);
    EXPECT_EQ(h.start, 1);
    const double y_then = h.y;
    // 50 frames at 4 units each are 200; the tolerance of 8 allows for two frames more or less.
    frames(50);
    EXPECT_NEAR(h.y - y_then, 200, 8);
    EXPECT_DOUBLE_EQ(h.x, 100);   // two points: a straight line
    // The way of 400 takes 100 frames, so 150 frames after the first reading the hand has reached
    // its last point.
    frames(100);
    EXPECT_DOUBLE_EQ(h.y, 500);
}

}  // namespace
