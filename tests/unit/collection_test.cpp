// The skin collection in the real game loop: the grid's size from the skin
// pictures, equipping, the new-skin dots, and the way to the store.
#include <map>

#include "meta/collection.h"
#include "meta/skin_kinds.h"
#include "meta/store.h"
#include "meta_screen_fixture.h"

namespace {

using meta::obj_collection_instance;
using nlohmann::json;
using shell::G;
using shell::gameProgress;

class Collection : public meta_test::MetaScreen {
protected:
    // Finds a cell by kind name and skin number, passing over instances that have no kind. It
    // returns null when nothing matches, so a caller that dereferences the result at once relies
    // on that cell being in the room.
    obj_collection_instance* cell(const std::string& kind, int n) {
        for (obj_collection_instance* c : room().all<obj_collection_instance>())
            if (c->kind && c->kind->kind == kind && c->dtn_nmb == n) return c;
        return nullptr;
    }
};

TEST_F(Collection, TheGridHasWholeRowsOfThreeForEveryFrameOfTheThreeSkinPictures) {
    // Each pair is a frame count and the cells expected for it, rounded up to a whole row: 5
    // frames need 6 cells, 10 need 12, and 0 frames give no row.
    const std::pair<int, int> rows_of_three[] = {{0, 0}, {1, 3}, {3, 3}, {5, 6}, {10, 12}, {23, 24}};
    for (const auto& [frames, cells] : rows_of_three) EXPECT_EQ(meta::collection_cells(frames), cells) << frames;

    enter("room_collection");
    auto* ctl = room().first<meta::obj_collection_control>();
    ASSERT_NE(ctl, nullptr);
    // Holds the y of the previous kind's last row, so every cell of the next kind must lie
    // strictly below it. This works because the loop goes through the kinds in the order their
    // sections are stacked.
    double section_top = 0;
    for (const meta::skin_kind& k : meta::skin_kinds()) {
        SCOPED_TRACE(k.kind);
        const int frames = meta::skins_of_kind(k.kind);
        ASSERT_GT(frames, 0) << "the skin picture has frames";
        // Keyed by y, so the map is sorted from the top row to the bottom one and its first and
        // last keys give the section's height.
        std::map<double, int> per_row;
        int count = 0;
        for (obj_collection_instance* c : room().all<obj_collection_instance>()) {
            // Kinds are compared by address: a cell points into the same table that skin_kinds()
            // returns, not to a copy.
            if (c->kind != &k) continue;
            ++count;
            ++per_row[c->y];
            EXPECT_GT(c->y, section_top) << "sections follow each other";
            if (c->dtn_nmb >= frames) {
                EXPECT_EQ(c->inactive, 1) << "cells past the last skin stay empty and grey";
                EXPECT_EQ(c->in_store, 0);
            }
        }
        EXPECT_EQ(count, meta::collection_cells(frames));
        for (const auto& [y, n] : per_row) EXPECT_EQ(n, 3) << "row at " << y;
        ASSERT_FALSE(per_row.empty());
        // A section of n rows has n - 1 gaps, so four rows span three times btn_dis. The check for
        // an empty map has to come first, since rbegin() of an empty map can't be dereferenced.
        EXPECT_DOUBLE_EQ(per_row.rbegin()->first - per_row.begin()->first, ctl->btn_dis * (per_row.size() - 1));
        section_top = per_row.rbegin()->first;
    }
    EXPECT_DOUBLE_EQ(ctl->_end->y, section_top + 420);
}

TEST_F(Collection, OwnedSkinsEquipAndLoseTheirDotsSoldOnesLeadToTheStoreOthersStayGrey) {
    // Every coin skin but 7 is sold, and the last hand skin, far down the store's list.
    json skins = json::array();
    for (int n = 1; n <= 22; ++n)
        if (n != 7) skins.push_back({{"name", "Coin" + std::to_string(n)}, {"price", 12}, {"discount", 0}, {"loc", 1}});
    skins.push_back({{"name", "Hand9"}, {"price", 35}, {"discount", 0}, {"loc", 25}});
    catalogue({{"Skin", skins}});
    // Ownership is set twice, as the live list and as the saved text, and the two must agree. Both
    // are in place before the room is entered.
    G().owned_coin_list = {0, 4};
    gameProgress.set("own_coin", "[0,4]");
    G().new_coin_skin = {4};
    gameProgress.set("Room_1", 1);
    gameProgress.set("firstEnterMenu", 1);
    gameProgress.set("entered_menu", 1);
    enter("room_collection");

    obj_collection_instance* fresh = cell("Coin", 4);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->draw_red_dot, 1);
    EXPECT_EQ(cell("Coin", 0)->select, 1) << "the default skin is in use";
    EXPECT_EQ(cell("Coin", 1)->in_store, 1);
    EXPECT_EQ(cell("Coin", 7)->inactive, 1);
    EXPECT_EQ(cell("Coin", 7)->in_store, 0);

    // A drag that starts on a cell is not a tap.
    press(fresh->x, fresh->y);
    frames(1);
    // The comma keeps both calls in the loop body: four moves of 10 px, one a frame, carry the
    // finger 40 px up.
    for (int i = 1; i <= 4; ++i) move(fresh->x, fresh->y - 10 * i), frames(1);
    release(fresh->x, fresh->y - 40);
    frames(20);
    EXPECT_EQ(gameProgress.num("current_coin_skin"), 0);

    // The drag can leave the list scrolling. The tap uses the cell's position at that moment, so
    // the list has to stand still first.
    frames_until([&] { return room().first<meta::obj_collection_control>()->scroll_speed == 0; });
    tap(fresh->x, fresh->y);
    EXPECT_EQ(gameProgress.num("current_coin_skin"), 4);
    EXPECT_EQ(fresh->draw_red_dot, 0);
    EXPECT_TRUE(G().new_coin_skin.empty());
    // Reads the file rather than the progress in memory. A missing file or key yields a null
    // value, which fails the comparison instead of throwing.
    EXPECT_EQ(shell::read_progress_file().value_or(json::object()).value("current_coin_skin", json()), json(4))
        << "the choice is saved at once";

    obj_collection_instance* grey = cell("Coin", 7);
    tap(grey->x, grey->y);
    EXPECT_EQ(gameProgress.num("current_coin_skin"), 4);
    EXPECT_EQ(room().name(), "room_collection");

    // A skin sold in the store: through the main menu to its row, brought to two thirds down.
    cell("Hand", 9)->user_event(15);
    // The request travels to the store in these two globals. The event is raised directly on the
    // cell, so the cell needn't be scrolled into view.
    EXPECT_EQ(G().store_push, 1);
    EXPECT_EQ(G().store_item_name, "Hand9");
    frames_until([&] { return room().name() == "room_store"; }, 120);
    ASSERT_EQ(room().name(), "room_store");
    frames(3);
    auto* store = meta::store_control();
    ASSERT_NE(store, nullptr);
    frames_until([&] { return store->scroll_speed == 0; });
    // The name is used up by the visit and must be empty once the list has come to rest.
    EXPECT_TRUE(G().store_item_name.empty());
    for (meta::obj_store_row* r : room().all<meta::obj_store_row>())
        if (r->name == "Hand9") {
            EXPECT_NEAR(r->y, store->screen_bottom() * 2 / 3, 60);
        }
}

TEST_F(Collection, TheDotsShowOnOneVisitOnly) {
    G().owned_room_list = {0, 2};
    gameProgress.set("own_room", "[0,2]");
    G().new_room_skin = {2};
    enter("room_collection");
    EXPECT_EQ(cell("Room", 2)->draw_red_dot, 1);
    // Leaving for another room and coming back makes a second visit. The dot is gone although the
    // skin was never tapped, unlike the coin skin above, whose dot went with the tap.
    enter("room_blank");
    enter("room_collection");
    EXPECT_EQ(cell("Room", 2)->draw_red_dot, 0);
}

}  // namespace
