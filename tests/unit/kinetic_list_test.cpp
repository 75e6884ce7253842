// The kinetic list, as the store's lists run it: drags, flings that glide
// and slow down, spring-backs past either end, and a list shorter than the
// screen that stays at its home.
#include "meta/chest.h"
#include "meta/kinetic_list.h"
#include "meta/store.h"
#include "meta_screen_fixture.h"
#include "shell/modal.h"

namespace {

using meta::obj_store_control;
using shell::G;
using shell::gameProgress;

class KineticList : public meta_test::MetaScreen {
protected:
    // The store on a tab of the built-in catalogue: skins is long, tokens short.
    obj_store_control& store(int tab) {
        G().store_select = tab;
        enter("room_store", 3);
        obj_store_control* c = meta::store_control();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    double start_of(const obj_store_control& c) { return c._start->y; }
    double end_of(const obj_store_control& c) { return c._end->y; }
    // A finger drag: press, `steps` moves of `dy`, then the release.
    void drag(double x, double y, double dy, int steps) {
        press(x, y);
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            move(x, y + dy * i);
            frames(1);
        }
        release(x, y + dy * steps);
        frames(1);
    }
    void settle(const obj_store_control& c) {
        frames(1);
        frames_until([&] { return c.scroll_speed == 0; }, 600);
        frames(2);
    }
};

TEST_F(KineticList, AFlingGlidesOnWithTheMeanOfTheLastMovesAndSlowsByOneAFrame) {
    obj_store_control& c = store(0);
    ASSERT_DOUBLE_EQ(start_of(c), 850);
    drag(600, 1500, -12, 3);
    // Three moves of 12 and the initial 0: 36 / 4 = 9 a frame, the first frame of the glide already run.
    EXPECT_EQ(c.scroll_speed, -8);
    EXPECT_EQ(c.ready_to_click, 0);
    for (meta::obj_store_row* r : room().all<meta::obj_store_row>()) ASSERT_EQ(r->_block, 1);
    settle(c);
    EXPECT_DOUBLE_EQ(start_of(c), 850 - 36 - 45);
    EXPECT_EQ(c.ready_to_click, 1);
    for (meta::obj_store_row* r : room().all<meta::obj_store_row>()) ASSERT_EQ(r->_block, 0);
}

TEST_F(KineticList, ADragOverARowIsNotATapButATapIs) {
    gameProgress.set("gold", 100);
    obj_store_control& c = store(0);
    meta::obj_store_row* first = nullptr;
    for (meta::obj_store_row* r : room().all<meta::obj_store_row>())
        if (!first || r->y < first->y) first = r;
    ASSERT_NE(first, nullptr);
    const double x = first->x + 100, y = first->y;
    drag(x, y, -4, 3);   // 12 px: past the 5 px threshold
    settle(c);
    EXPECT_FALSE(chest_shown());
    EXPECT_EQ(gameProgress.num("gold"), 100);

    tap(first->x + 100, first->y, 12);   // moved 4 px or less: a tap
    frames(2);
    EXPECT_TRUE(chest_shown());
    EXPECT_LT(gameProgress.num("gold"), 100);
}

TEST_F(KineticList, PulledPastEitherEndItSpringsBackToJustInside) {
    obj_store_control& c = store(0);
    // 10 px below home at the top: speed 5, 15 px back, 5 px inside.
    drag(600, 1500, 10, 1);
    EXPECT_EQ(c.limit, 1);
    settle(c);
    EXPECT_DOUBLE_EQ(start_of(c), 845);

    // 10 px above the bottom edge at the end; a dialog holds the release until it goes.
    c.move_content(c.screen_bottom() - 10 - end_of(c));
    shell::obj_scr_block& dim = shell::modal_block(engine::colors::black, 0.6);
    tap(600, 1500, 5);
    EXPECT_DOUBLE_EQ(end_of(c), c.screen_bottom() - 10);
    dim.destroy();
    settle(c);
    EXPECT_DOUBLE_EQ(end_of(c), c.screen_bottom() + 5);

    // Pulled up more than 200 px past its end the list stops following the finger.
    drag(600, 1500, -60, 6);
    EXPECT_GE(end_of(c), c.screen_bottom() - 200 - 60);
    settle(c);
    EXPECT_GE(end_of(c), c.screen_bottom());
    EXPECT_LT(end_of(c), c.screen_bottom() + 25);
}

TEST_F(KineticList, AListShorterThanTheScreenRestsAtItsHome) {
    obj_store_control& c = store(1);   // three token rows and the free row
    ASSERT_TRUE(c.short_list());
    ASSERT_LT(end_of(c), c.screen_bottom());
    // Below the free row, where nothing else takes the taps.
    tap(600, 1990, 30);
    EXPECT_DOUBLE_EQ(start_of(c), 850) << "a release at rest does not move it";
    for (double dy : {-15.0, 12.0, -30.0}) {
        drag(600, 1990, dy, 3);
        EXPECT_NE(start_of(c), 850);
        settle(c);
        EXPECT_DOUBLE_EQ(start_of(c), 850) << dy;
        tap(600, 1990, 30);
        EXPECT_DOUBLE_EQ(start_of(c), 850) << dy;
    }
}

}  // namespace
