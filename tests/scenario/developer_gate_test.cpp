// The developers' controls exist only on a developers' build: the menu's
// seven buttons, key 0, the W and E shortcuts and the editor rooms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/dev_buttons.h"
#include "engine/game.h"
#include "engine/sprite_loader.h"
#include "engine/storage.h"
#include "shell/globals.h"
#include "shell/main_menu.h"
#include "shell/progress.h"
#include "shell/startup.h"
#include "shot/counter.h"
#include "shot/level_base.h"
#include "well/bonus_entry.h"
#include "well/controller.h"
#include "support/temp_dir.h"

namespace {

// A game on its own temporary data folder with a new player's progress, started in the given room
// as the given device. The device fields are set before the start, so the first room already runs
// under them, and two frames pass before a test looks at it.
struct Menu {
    explicit Menu(const std::string& os, bool developer_status, const std::string& room = "room_main_menu") {
        engine::set_data_dir(dir.path());
        shell::start_as_new_player();
        shell::gameProgress.set("entered_menu", 1);
        // The sprite registry outlives one Menu, so the set is loaded just once per process;
        // spr_coin stands in for the whole set.
        if (engine::sprites().find("spr_coin") == engine::no_sprite)
            engine::load_sprites(engine::builtin_data_path("sprites").string());
        engine::declare_all_rooms(g);
        g.services().device.os = os;
        g.services().device.developer_status = developer_status;
        g.start(room);
        run(2);
    }
    // Declared before the game so that it is destroyed after it: the folder still exists while the
    // game shuts down.
    testing_support::TempDir dir{"coinshelf-gate"};
    engine::Game g{nullptr};

    void run(int n) {
        for (int i = 0; i < n; ++i) g.run_frame();
    }
    // The key is down for the given number of frames, then one more frame runs with it up, so
    // hold(k, 3) takes four frames.
    void hold(engine::Key k, int frames) {
        g.input().key(k, true);
        run(frames);
        g.input().key(k, false);
        g.run_frame();
    }
    // Press and release fall in separate frames, so code that waits for either edge gets to see
    // it.
    void key(engine::Key k) {
        g.input().key(k, true);
        g.run_frame();
        g.input().key(k, false);
        g.run_frame();
    }
    // Counts the instances the room lists under the developer types without looking at their
    // visible flag; a button merely made invisible would still count.
    int shown_buttons() {
        int n = 0;
        for (const std::string& t : shell::developer_button_types()) n += int(g.room().all_named(t).size());
        return n;
    }
    // The position is read once, before the first frame, so the release lands where the press did
    // even if the button moves. The whole tap takes 13 frames.
    void tap(engine::Instance& b) {
        engine::TouchEvent e{engine::TouchPhase::Press, 0, b.x, b.y};
        g.inject_touch(e);
        g.run_frame();
        e.phase = engine::TouchPhase::Release;
        g.inject_touch(e);
        run(12);   // the squash, then the click action
    }
};

// Windows passes without the developer status, while android needs it.
TEST(DeveloperGate, ButtonsAndKeysFollowTheBuild) {
    struct Case {
        const char* os;
        bool developer;
        int shown;              // buttons on entry
        int shown_after_0;      // after releasing 0
        bool keys_work;         // W and E lead into the developers' rooms
    };
    const Case cases[] = {
        {"windows", false, 7, 0, true},
        {"android", true, 7, 0, true},
        {"android", false, 0, 0, false},   // a player's phone with a keyboard
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.os) + (c.developer ? " developer" : ""));
        Menu m(c.os, c.developer);
        EXPECT_EQ(m.shown_buttons(), c.shown);
        m.key(engine::Key::Digit0);
        EXPECT_EQ(m.shown_buttons(), c.shown_after_0);
        m.key(engine::Key::Digit0);
        EXPECT_EQ(m.shown_buttons(), c.shown) << "a second 0 brings them back";

        m.key(engine::Key::E);
        m.run(2);
        EXPECT_EQ(m.g.room().name(), c.keys_work ? "Room20" : "room_main_menu");
        // Back to the menu, so that W is tried from the same room as E was; without working keys
        // the game is still there.
        if (c.keys_work) m.g.goto_room("room_main_menu"), m.run(2);
        m.key(engine::Key::W);
        m.run(2);
        EXPECT_EQ(m.g.room().name() == "room_well_editor", c.keys_work);
    }
}

TEST(DeveloperGate, DeveloperRoomsRefuseAPlayersBuild) {
    // Starting directly in each room goes past the menu's buttons and keys, so it is the room
    // itself that has to send the player back.
    for (const char* room : {"Room20", "room_level_editor", "room_bg_editor", "room_well_editor"}) {
        SCOPED_TRACE(room);
        Menu m("android", false, room);
        m.run(2);
        EXPECT_EQ(m.g.room().name(), "room_main_menu");
    }
}

TEST(DeveloperGate, ResetDataWipesTheSaveLocksTapsAndCloses) {
    Menu m("windows", false);
    // Values other than the defaults are saved first; otherwise the zeros checked below would
    // prove nothing.
    shell::gameProgress.set("gold", 40);
    shell::gameProgress.set("coinsRecord", 12);
    shell::saveSettings();
    auto* rst = m.g.room().first<editors::obj_btn_test>();
    ASSERT_NE(rst, nullptr);
    m.tap(*rst);
    ASSERT_GE(rst->alarm[0], 0) << "the reset ran";
    // The alarm starts at 120 and loses one a frame, so 120 minus what is left is the reset's age.
    // With 110 left at frame 15, the reset ran at frame 5.
    const int reset_frame = m.g.frame() - (120 - rst->alarm[0]);
    EXPECT_EQ(shell::gameProgress.num("gold"), 0);
    EXPECT_EQ(shell::gameProgress.num("coinsRecord"), 0);
    EXPECT_EQ(shell::G().help_hend, 1);
    // The saved file holds the defaults: a new load reads no gold.
    const auto saved = shell::read_progress_file();
    ASSERT_TRUE(saved.has_value());
    // The fallback of -1 tells a missing key from a stored 0.
    EXPECT_EQ(saved->value("gold", -1.0), 0);
    EXPECT_EQ(saved->value("coinsRecord", -1.0), 0);

    // A tap on the well-type button in the closing two seconds does nothing.
    auto* type = m.g.room().first<editors::obj_btn_well_type>();
    ASSERT_NE(type, nullptr);
    const int before = shell::G().remoute_well_type;
    m.tap(*type);
    EXPECT_EQ(shell::G().remoute_well_type, before);
    while (!m.g.ended() && m.g.frame() < reset_frame + 400) m.g.run_frame();
    // The loop gives up 400 frames after the reset, so a game that stays open fails here instead
    // of hanging the test.
    EXPECT_TRUE(m.g.ended());
    EXPECT_NEAR(m.g.frame() - reset_frame, 120, 1) << "the game closes two seconds after the reset";
}

// The keys of the game's own objects: the bonus timer's arrows, 0 and 9 in
// the menu; the well controller's keypad keys, F2 and Ctrl with the wheel;
// the camera's Shift with an arrow. A player's build with a keyboard: nothing.
TEST(DeveloperGate, TheObjectsDeveloperKeysActOnlyOnADevelopersBuild) {
    // Both runs leave the developer status off; the system name alone makes the difference.
    for (const bool dev : {true, false}) {
        SCOPED_TRACE(dev ? "windows" : "a player's phone");
        Menu m(dev ? "windows" : "android", false);
        auto* timer = m.g.room().first<well::obj_well_bonus_timer>();
        ASSERT_NE(timer, nullptr);
        const int t0 = timer->well_bonus_timer;
        m.hold(engine::Key::Right, 3);
        const int up = timer->well_bonus_timer - t0;
        // Three frames give 30000; the bound sits a little lower to leave room for the timer's own
        // running. Left, held for two frames, is checked against 19000 of 20000 in the same way.
        EXPECT_EQ(up > 29000, dev) << "right arrow held adds 10000 frames a frame; gained " << up;
        const int t1 = timer->well_bonus_timer;
        m.hold(engine::Key::Left, 2);
        EXPECT_EQ(t1 - timer->well_bonus_timer > 19000, dev);
        shell::gameProgress.set("Tower20_5min_progress", 40);
        m.key(engine::Key::Digit0);
        EXPECT_EQ(shell::gameProgress.num("Tower20_5min_progress"), dev ? 0 : 40);
        // Cleared by hand because the phone run still holds 40, which would look like the work of
        // key 9.
        shell::gameProgress.set("Tower20_5min_progress", 0);
        m.key(engine::Key::Digit9);
        EXPECT_EQ(shell::gameProgress.num("Tower20_5min_progress") != 0, dev) << "9 completes the achievement";

        m.g.goto_room("room_well");
        m.run(5);
        auto* ctl = m.g.room().first<well::obj_well_controller>();
        auto* counter = m.g.room().first<shot::obj_counter>();
        ASSERT_NE(ctl, nullptr);
        ASSERT_NE(counter, nullptr);
        const int shots = counter->cnt, record = ctl->curr_record;
        m.hold(engine::Key::KpPlus, 4);
        m.hold(engine::Key::KpMultiply, 3);
        // The keypad keys act on each frame they are held: four frames of plus give 4 shots, three
        // of multiply raise the record by 3. One frame of minus then takes one from both, leaving
        // 3 and 2.
        EXPECT_EQ(counter->cnt - shots, dev ? 4 : 0);
        EXPECT_EQ(ctl->curr_record - record, dev ? 3 : 0);
        m.key(engine::Key::KpMinus);
        EXPECT_EQ(counter->cnt - shots, dev ? 3 : 0);
        EXPECT_EQ(ctl->curr_record - record, dev ? 2 : 0);

        const std::size_t objects = m.g.room().all<shot::obj_data_obj_full_edit>().size();
        m.key(engine::Key::F2);
        EXPECT_EQ(m.g.room().all<shot::obj_data_obj_full_edit>().size() > objects + 20, dev)
            << "F2 builds twenty rounds of shelves and chunks";

        engine::Instance* btn = m.g.room().first_named("obj_btn_back");
        ASSERT_NE(btn, nullptr);
        const bool shown = btn->visible;
        // Ctrl has to be down in the same frame as the wheel step. The result is compared with the
        // earlier state, so it doesn't matter whether the button began visible.
        m.g.input().key(engine::Key::Ctrl, true);
        m.g.input().wheel(-1);
        m.g.run_frame();
        m.g.input().key(engine::Key::Ctrl, false);
        m.g.run_frame();
        EXPECT_EQ(btn->visible != shown, dev) << "Ctrl with the wheel down flips the buttons";

        m.run(200);   // the camera settles
        // Read only once the camera is still, so that the difference below comes from the keys
        // alone: 4 frames of 25 px make 100, positive because y shrinks upward.
        const double vy = m.g.room().view.y;
        m.g.input().key(engine::Key::Shift, true);
        m.hold(engine::Key::Up, 4);
        m.g.input().key(engine::Key::Shift, false);
        EXPECT_NEAR(vy - m.g.room().view.y, dev ? 100 : 0, 0.01) << "Shift with up moves the view 25 px a frame";
    }
}

}  // namespace
