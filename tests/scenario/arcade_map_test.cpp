// The stage map: the buttons a player sees, page turns and swipes, the lock
// tooltips of the next-stage arrow, and the presentation of an opened stage.
#include "arcade_fixture.h"

#include "shell/tooltip.h"

namespace arcade_test {
namespace {

// The accessors look their instance up at every call, so they stay right when a test enters the
// map again. Those returning a reference need the map room to be the current one; tooltip returns
// a pointer because having none is a valid answer.
class ArcadeMap : public ::testing::Test, public ArcadeGame {
protected:
    void open_stages(int upto) {
        // Stage 1 has no key, so the loop starts at 2 and an upto of 1 opens nothing. The value -2
        // means opened and rewarded, which leaves the map nothing to present by itself.
        for (int k = 2; k <= upto; ++k) gameProgress.set(arcade::stage_key(k), -2);
    }
    std::vector<arcade::obj_arcade_level_btn*> buttons() { return room().all<arcade::obj_arcade_level_btn>(); }
    // Levels count from 1 and the list from 0; this relies on the map listing its buttons in level
    // order.
    arcade::obj_arcade_level_btn& button(int n) { return *buttons()[n - 1]; }
    arcade::obj_btn_right_stage& right() { return *first<arcade::obj_btn_right_stage>(); }
    arcade::obj_arcade_control& map() { return *first<arcade::obj_arcade_control>(); }
    shell::obj_tooltip_big* tooltip() { return first<shell::obj_tooltip_big>(); }
    // The arrow answers some frames after the tap, so callers run on before they look for a
    // tooltip or a turn.
    void press_right() { tap(right(), 0); }
    // Frames of a turn at each speed until the page rests.
    std::pair<int, int> turn_frames() {
        int fast = 0, slow = 0;
        // The speed is read before each frame runs, with button 1 speaking for the page. The limit
        // of 200 frames ends the loop even if the page never comes to rest.
        for (int i = 0; i < 200 && map().move; ++i) {
            const double s = button(1).speed();
            run(1);
            fast += s == arcade::kTurnSpeed;
            slow += s == arcade::kLandSpeed;
        }
        return {fast, slow};
    }
};

TEST_F(ArcadeMap, ANewPlayerSeesLevelOneOpenAndTheNextStageLocked) {
    enter("room_arcade");
    run(3);
    ASSERT_EQ(buttons().size(), 54u);
    EXPECT_EQ(button(1).locked, 0);
    EXPECT_EQ(button(1).look, 2);
    for (int n = 2; n <= 9; ++n) EXPECT_EQ(button(n).locked, 1) << n;
    EXPECT_NEAR(button(1).x, 200, 1e-9) << "the first column at W/6";
    EXPECT_EQ(right().next_lock, 1);
    // A locked level explains itself; the arrow tells what opens stage 2.
    tap(button(2), 3);
    ASSERT_TRUE(tooltip());
    EXPECT_EQ(tooltip()->drw_text, "Complete the previous level");
    // The level's tooltip is removed first, so that the one found below can only be the arrow's.
    shell::close_tooltips();
    run(1);
    press_right();
    run(12);
    ASSERT_TRUE(tooltip());
    EXPECT_EQ(tooltip()->drw_text, "Build stack of 8 coins");
    EXPECT_EQ(tooltip()->room_to, 3);
}

TEST_F(ArcadeMap, APageTurnsAtSeventyThenTenAndLandsOnItsRest) {
    passed(18);
    open_stages(3);
    enter("room_arcade");
    run(3);
    press_right();
    run_until([&] { return map().move == 1; }, 20);
    // The stage number changes as the turn begins, while the page is still moving.
    EXPECT_EQ(G().currentStage, 1);
    const auto [fast, slow] = turn_frames();
    EXPECT_EQ(fast, 16);
    EXPECT_EQ(slow, 7);
    EXPECT_EQ(button(10).x, arcade::kPageRest);
    EXPECT_EQ(map().move, 0);

    // A second press mid-turn carries the page on to stage 3.
    G().currentStage = 0;
    enter("room_arcade");
    run(3);
    press_right();
    run_until([&] { return map().move == 1; }, 20);
    // Five frames are well inside the 23 frames counted for a whole turn, so the second press
    // meets a moving page.
    run(5);
    press_right();
    run_until([&] { return G().currentStage == 2; }, 20);
    // Called only to let the page come to rest; the counts are not needed.
    turn_frames();
    EXPECT_EQ(button(19).x, arcade::kPageRest);
    EXPECT_EQ(map().move, 0);
}

TEST_F(ArcadeMap, ASwipeLongerThan260TurnsThePage) {
    passed(9);
    open_stages(2);
    for (const auto& [length, turns] : {std::pair{260, false}, std::pair{261, true}}) {
        G().currentStage = 0;
        enter("room_arcade");
        run(31);
        press(800, 1000);
        run(2);
        // The release is to the left of the press, which asks for the next page: 800 to 540 is 260
        // and stays, 800 to 539 is 261 and turns.
        release(800 - length, 1000);
        run(2);
        EXPECT_EQ(G().currentStage, turns ? 1 : 0) << length;
    }
}

// In these cases room_to is 3 while the shown stage has levels left to pass and 4 once its nine
// are passed. With 20 levels passed, stage 3 (19 to 27) is shown unfinished and gives 3.
TEST_F(ArcadeMap, TheNextStageArrowExplainsWhatIsMissing) {
    struct Case {
        int passed;
        int record, battles;
        int open_upto, shown;
        const char* text;
        int action;
    } cases[] = {
        {9, 7, 0, 1, 0, "Build stack of 8 coins", 4},
        {9, 9, 0, 1, 0, "Complete the previous levels", 4},
        {20, 16, 3, 3, 2, "Complete the previous levels", 3},
        {45, 16, 20, 6, 5, "Complete the previous levels", 3},
        {54, 16, 20, 6, 5, "Expect new levels", 4},
    };
    for (const Case& c : cases) {
        gameProgress.clear();
        // Clearing the progress removes the defaults too, so they are put back before the case
        // sets its own values.
        shell::default_setting();
        passed(c.passed);
        gameProgress.set("coinsRecord", c.record);
        gameProgress.set("online_win", c.battles);
        open_stages(c.open_upto);
        G().currentStage = c.shown;
        // Both counters start from 0, so the sum checked at the end comes from this case alone.
        G().classick_push = G().mod_push = 0;
        enter("room_arcade");
        run(3);
        // The event is called directly, without a tap, and the tooltip is expected at once with no
        // frames in between.
        right().user_event(15);
        ASSERT_TRUE(tooltip()) << c.passed;
        EXPECT_EQ(tooltip()->drw_text, c.text) << c.passed;
        EXPECT_EQ(tooltip()->room_to, c.action) << c.passed;
        if (c.passed == 9 && c.record == 7) { EXPECT_EQ(G().classick_push + G().mod_push, 2); }
    }
}

// A presentation needs an open stage and a cause: -1, a reward still waiting, is enough alone,
// while -2 needs the request. At 100 the stage is reached but not yet opened, and at 0 a request
// changes nothing.
TEST_F(ArcadeMap, AnOpenedStageIsPresentedOnlyWhenItIsOpen) {
    struct Case {
        double key;
        int request;
        bool plays;
    } cases[] = {{-1, 0, true}, {-2, 1, true}, {100, 0, false}, {0, 1, false}};
    for (const Case& c : cases) {
        enter("room_settings");   // the map's end clears a request: set it from elsewhere
        gameProgress.clear();
        shell::default_setting();
        passed(9);
        gameProgress.set("openStage2_progress", c.key);
        G().currentStage = 0;
        G().arcade_complite = c.request;
        enter("room_arcade");
        if (c.key == -1) { EXPECT_EQ(gameProgress.num("openStage2_progress"), -2) << "the reward is taken"; }
        // The arrow is blocked for as long as the presentation runs and is released when the
        // button's animation has ended.
        EXPECT_EQ(right().block, c.plays ? 1 : 0) << c.key;
        if (!c.plays) {
            EXPECT_EQ(G().arcade_complite, c.request) << "the request waits for room end";
            continue;
        }
        run(31);
        EXPECT_EQ(G().currentStage, 1) << "the map pages to the opened stage";
        run_until([&] { return map().move == 0; }, 100);
        EXPECT_EQ(button(10).anim, 1);
        run_until([&] { return button(10).anim == 0; }, 200);
        EXPECT_EQ(button(10).look, 2);
        EXPECT_EQ(right().block, 0);
        EXPECT_EQ(button(10).help_block, 0);
        EXPECT_EQ(G().arcade_complite, 0);
    }
    // The last case leaves its request at 1 with the map still shown, so this change of room is
    // what has to clear it.
    enter("room_settings");
    EXPECT_EQ(G().arcade_complite, 0) << "the map's end drops a request it could not present";
}

}  // namespace
}  // namespace arcade_test
