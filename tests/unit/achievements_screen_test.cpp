// The achievements screen in the real game loop: which records it lists and
// in which order, claiming a reward chest or a stage opening, and the first
// visit's tutorial hand.
#include <algorithm>

#include "arcade/stage_map.h"
#include "meta/achievements_screen.h"
#include "meta/chest.h"
#include "meta_screen_fixture.h"
#include "shell/hands.h"

namespace {

using meta::ach_index;
using meta::obj_achievements_instance;
using shell::G;
using shell::gameProgress;

// The helpers name records by identifier and turn that into a table index with ach_index, which is
// what the rows keep in dtn_nmb.
class AchievementsScreen : public meta_test::MetaScreen {
protected:
    void progress(const std::string& id, double v) { gameProgress.set(id + "_progress", v); }
    // Null when no row of the current room stands for the record, so a test that goes on to use
    // the row needs it to be listed.
    obj_achievements_instance* row(const std::string& id) {
        for (obj_achievements_instance* r : room().all<obj_achievements_instance>())
            if (r->dtn_nmb == ach_index(id)) return r;
        return nullptr;
    }
    // Asks for the order anew, so it follows progress set a line earlier and can be called before
    // entering a room; -1 means not listed.
    int listed_at(const std::string& id) {
        const std::vector<int> order = meta::achievement_list_order();
        const auto it = std::find(order.begin(), order.end(), ach_index(id));
        return it == order.end() ? -1 : int(it - order.begin());
    }
};

// Progress values sort the classes: -1 is waiting, above 0 in progress, -2 done and 0 not started.
// Here that puts Collect_20stars first and Victory_1 fourth, though Victory_1 was set first.
TEST_F(AchievementsScreen, WaitingComeFirstThenInProgressThenDoneThenNotStartedAndChildrenWaitForTheirParent) {
    progress("Victory_1", -2);
    progress("Tower_20coins", 40);
    progress("Tower_25coins", 30);   // its parent Tower_20coins is not reached: not listed
    progress("Collect_40stars", -1);
    progress("Collect_20stars", -1);
    gameProgress.set("achiv_stady", 1);
    EXPECT_EQ(listed_at("Collect_20stars"), 0);
    EXPECT_EQ(listed_at("Collect_40stars"), 1) << "table order within a class";
    EXPECT_EQ(listed_at("Tower_20coins"), 2);
    EXPECT_EQ(listed_at("Tower_25coins"), -1);
    EXPECT_EQ(listed_at("Victory_1"), 3);
    EXPECT_EQ(listed_at("show_unlock_rating"), 4) << "the first record not started";

    enter("room_achievements");
    for (obj_achievements_instance* r : room().all<obj_achievements_instance>())
        ASSERT_DOUBLE_EQ(r->y, 865 + 280 * r->chest_nmb);
    EXPECT_EQ(row("Tower_20coins")->_switch, 1);
    EXPECT_DOUBLE_EQ(row("Tower_20coins")->progress_ach_value, 40);
    // The count takes in the reached records: two waiting and one done. The two Tower records at
    // 40 and 30 stay out.
    EXPECT_EQ(room().first<meta::obj_achievments_room_control>()->total_achievements_count, 3);

    // Done moves Tower_20coins behind the in-progress class, so its child, at 30, takes place 2
    // after the two waiting records.
    progress("Tower_20coins", -2);
    EXPECT_EQ(listed_at("Tower_25coins"), 2) << "once the parent is reached the child is listed in its class";
}

TEST_F(AchievementsScreen, AWaitingRowPaysItsChestOtherRowsIgnoreTaps) {
    progress("Tower_20coins", -1);   // reward 7: a hand skin
    progress("Collect_20stars", 50);
    progress("Victory_1", -2);
    gameProgress.set("achiv_stady", 1);
    enter("room_achievements");
    // One record each from in progress, done and not started.
    for (const char* id : {"Collect_20stars", "Victory_1", "Rib_1"}) {
        obj_achievements_instance* r = row(id);
        ASSERT_NE(r, nullptr) << id;
        tap(r->x, r->y);
        EXPECT_FALSE(chest_shown()) << id;
    }
    obj_achievements_instance* r = row("Tower_20coins");
    tap(r->x, r->y);
    frames(2);
    meta::obj_chest* chest = room().first<meta::obj_chest>();
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(chest->revward_numb, "7");
    EXPECT_EQ(chest->grant.source, "achiev");
    // Both the stored value and the open row go from waiting to done, the state in which Victory_1
    // ignored its tap above.
    EXPECT_EQ(gameProgress.num("Tower_20coins_progress"), -2);
    EXPECT_EQ(r->_switch, -2);
    EXPECT_EQ(G().owned_hand_list.size(), 2u) << "reward 7 grants a hand skin";
    EXPECT_EQ(G().ach_btn_start_blink, 0);
}

TEST_F(AchievementsScreen, AStageRecordOpensTheMapOnTheStageBeforeTheOpenedOneAndIsTaken) {
    progress("openStage2", -2);
    progress("openStage3", -1);
    for (int level = 1; level <= 18; ++level) gameProgress.set("Room_" + std::to_string(level), 3);
    gameProgress.set("achiv_stady", 1);
    enter("room_achievements");
    obj_achievements_instance* r = row("openStage3");
    ASSERT_NE(r, nullptr);
    // The tap leads out of the room that owns r, so r must not be read after it.
    tap(r->x, r->y, 12);
    EXPECT_EQ(room().name(), "room_arcade");
    EXPECT_EQ(G().currentStage, 1) << "the map shows stage 2 and presents the opening of stage 3";
    const auto* arrow = dynamic_cast<const arcade::obj_btn_right_stage*>(room().first_named("obj_btn_right_stage"));
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->block, 1) << "the map took the request: its unlock presentation runs";
    EXPECT_EQ(gameProgress.num("openStage3_progress"), -2);
    EXPECT_EQ(G().ach_btn_start_blink, 0);
}

TEST_F(AchievementsScreen, TheFirstVisitPointsAtTheWaitingRowAndHoldsTheListUntilItIsTapped) {
    // Unlike the tests above, this one leaves achiv_stady unset, which brings up the hand; tapping
    // the row sets it to 1.
    progress("Victory_1", -1);
    enter("room_achievements", 8);
    auto* ctl = room().first<meta::obj_achievments_room_control>();
    obj_achievements_instance* r = row("Victory_1");
    shell::obj_hand_click* hand = room().first<shell::obj_hand_click>();
    ASSERT_NE(hand, nullptr);
    EXPECT_DOUBLE_EQ(hand->x, r->x);
    EXPECT_DOUBLE_EQ(hand->y, r->y);
    EXPECT_EQ(G().help_hend, 1);

    const double before = ctl->_start->y;
    press(600, 1600);
    frames(1);
    // The comma gives a frame to each move, so the drag arrives as five steps of 20 px, from 1580
    // to 1500, instead of one jump.
    for (int i = 1; i <= 5; ++i) move(600, 1600 - 20 * i), frames(1);
    release(600, 1500);
    // Time for a list that keeps sliding after the release to show it.
    frames(10);
    EXPECT_DOUBLE_EQ(ctl->_start->y, before) << "the list holds still";

    tap(r->x, r->y);
    EXPECT_FALSE(room().exists<shell::obj_hand_click>());
    EXPECT_EQ(G().help_hend, 0);
    EXPECT_EQ(gameProgress.num("achiv_stady"), 1);
    EXPECT_TRUE(chest_shown());
}

}  // namespace
