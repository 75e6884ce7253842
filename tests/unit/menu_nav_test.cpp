// The shared back action and the back key, the mode locks and the arcade
// stage Play opens, and the menu's exit screen, run in a small game of rooms
// that each carry a Back button.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/game.h"
#include "engine/sequence.h"
#include "engine/services.h"
#include "engine/settings.h"
#include "shell/back.h"
#include "shell/globals.h"
#include "shell/main_menu.h"
#include "shell/modal.h"
#include "shell/mode_select.h"
#include "shell/music.h"
#include "shell/progress.h"
#include "shell/settings_screen.h"
#include "shell/tooltip.h"
#include "support/log_capture.h"

using namespace engine;
using namespace shell;

namespace {

// An object of a mode that is not built here, under the type name the game
// looks for, with the fields the back action reads.
class named_stub : public Instance,
                   public well_controller_fields,
                   public well_reward_fields,
                   public no_coins_panel_fields,
                   public battle_line_sender {
public:
    // Each stub owns its type information instead of sharing a static one, because stub() writes
    // the wanted type name into it. Lookups such as first_named then find the stub under that
    // name.
    TypeInfo info{"", &Instance::static_type(), {}};
    // Counts event 15, the event these tests send to a button to click it, so a test can see that
    // the back action passed the press on to this object.
    int clicks = 0;
    std::vector<std::string> lines;
    const TypeInfo& type() const override { return info; }
    void user_event(int n) override {
        if (n == 15) ++clicks;
    }
    // Sent lines and the stop go into one list, so a test can check their order as well as their
    // presence.
    void scr_mp_string_send(const std::string& line) override { lines.push_back(line); }
    void scr_MP_stop() override { lines.push_back("(stopped)"); }
};

// SetUp registers only these rooms, so a room that a case enters or expects to be sent to has to
// be listed here.
const char* const kRooms[] = {"room_main_menu", "room_settings",   "room_store",        "room_collection",
                              "room_play",      "room_arcade",     "room_arkade_stage", "room_well",
                              "room_connect",   "room_multiplayer_1", "room_multiplayer_bookmaker"};

// Runs the back action in a bare game whose rooms hold nothing but the Back button. Cases add
// flags and stubs after entering a room. SetUp replaces the whole game, so references taken from
// back() or stub() are dead once it has run again.
struct BackNav : ::testing::Test {
    testing_support::LogCapture log;
    std::unique_ptr<Game> game_;
    Game* g = nullptr;
    // A new game for each case: nothing of the last one (a room request) carries over.
    void SetUp() override {
        // The old game is destroyed before the new one is built. Assigning the new one directly
        // would construct it while the old one is still alive, which matters because the table
        // tests call SetUp repeatedly.
        game_.reset();
        game_ = std::make_unique<Game>(nullptr);
        g = game_.get();
        // The globals and the progress map live outside the Game, so a new game alone would not
        // clear them.
        reset_globals();
        gameProgress.clear();
        for (const char* name : kRooms) {
            RoomDef d;
            d.name = name;
            d.placed = {{"obj_btn_back", 155, 110, 0, "", {}}};
            g->add_room(d);
        }
    }
    void enter(const std::string& room) {
        g->start(room);
        g->run_frame();
    }
    obj_btn_back& back() { return *g->room().first<obj_btn_back>(); }
    // The name is assigned only after create returns, so the stub still has an empty type name
    // while it is being created. The room holds the object, and the reference lets a case set the
    // fields that the back action reads.
    named_stub& stub(const std::string& type) {
        auto& s = g->room().create<named_stub>(576, 1024, 0);
        s.info.name = type;
        return s;
    }
    // The device's back key: down on one frame, released on the next.
    void back_key() {
        // The press takes two frames in all, which is also enough for a room change it causes to
        // be carried out: the key tests read the new room's name straight afterwards.
        g->input().key(Key::Back, true);
        g->run_frame();
        g->input().key(Key::Back, false);
        g->run_frame();
    }
};

// One row of the back action table. The setup runs once the room has been entered, because stubs
// can only be created in a running room.
struct BackCase {
    const char* name;
    const char* room;
    std::function<void(BackNav&)> setup;
    const char* expected;   // the room requested, "" for none
};

// Sends the click event straight to the button and reads the room request without running another
// frame, so the room itself does not change during a row. Several rows set more than one keep flag
// to pin down which wins: with the arcade, well and bet flags all set, the collection goes back to
// the bet room.
TEST_F(BackNav, BackActionPicksTheRoomByRoomDialogAndKeepFlags) {
    const BackCase cases[] = {
        {"settings to the menu", "room_settings", [](BackNav&) {}, "room_main_menu"},
        {"store back into kept classic", "room_store", [](BackNav&) { G()._play_pers = 1; }, "room_play"},
        {"store back into a kept arcade level", "room_store", [](BackNav&) { G()._arch_pers = 1; },
         "room_arkade_stage"},
        {"the well beats an old classic flag", "room_store",
         [](BackNav&) { G()._play_pers = 1, G()._well_pers = 1; }, "room_well"},
        {"the bet room beats all", "room_collection",
         [](BackNav&) { G()._arch_pers = 1, G()._well_pers = 1, G()._bookmaker_pers = 1; },
         "room_multiplayer_bookmaker"},
        {"an arcade level always to the stage map", "room_arkade_stage",
         [](BackNav&) { G()._play_pers = G()._well_pers = G()._bookmaker_pers = 1; }, "room_arcade"},
        {"the stage map forgets the kept level", "room_arcade", [](BackNav&) { G()._arch_pers = 1; },
         "room_main_menu"},
        {"classic with its own keep flag leaves", "room_play", [](BackNav&) { G()._play_pers = 1; },
         "room_main_menu"},
        {"a running battle stays", "room_multiplayer_1", [](BackNav&) {}, ""},
        {"a battle behind a dialog stays", "room_multiplayer_1",
         [](BackNav&) { modal_block(colors::black, 0.6); }, ""},
        {"connecting: GG, then the menu", "room_connect", [](BackNav& t) { t.stub("obj_MP_srv"); }, "room_main_menu"},
        {"the reward-well intro only closes", "room_well", [](BackNav& t) { t.stub("obj_well_enter_panel"); }, ""},
        {"the ordinary well warns first", "room_well", [](BackNav& t) { t.stub("obj_well_controller"); }, ""},
        {"the well's lose panel leaves", "room_well",
         [](BackNav& t) {
             t.stub("obj_well_controller");
             // The controller alone makes the first back only warn, as the row above shows. Adding
             // this panel is what turns the same press into a request for the menu.
             t.stub("obj_well_lose_panel");
         },
         "room_main_menu"},
        {"the reward well offers its reward first", "room_well",
         [](BackNav& t) {
             auto& c = t.stub("obj_well_controller");
             // With this type and record and a reward object whose to_back is still unset, the
             // press goes to the reward and no room is requested.
             c.well_type = 1, c.rew_record = 15;
             t.stub("obj_well_reward");
         },
         ""},
        {"the reward well once offered leaves", "room_well",
         [](BackNav& t) {
             auto& c = t.stub("obj_well_controller");
             c.well_type = 1, c.rew_record = 15;
             // A first back sets to_back itself, as the side effects test checks. Setting it here
             // starts the row at the second press.
             t.stub("obj_well_reward").to_back = 1;
         },
         "room_main_menu"},
        {"the reward well with its chest shown leaves", "room_well",
         [](BackNav& t) {
             auto& c = t.stub("obj_well_controller");
             // The same type and record as in the two rows above, but with the chest flag set and
             // no reward object, so nothing holds the player back.
             c.well_type = 1, c.rew_record = 15, c.chest_exist = 1;
         },
         "room_main_menu"},
    };
    for (const BackCase& c : cases) {
        // The framework calls SetUp once per test, not once per row, so it is called by hand here.
        // Without it the room requested by one row would still be pending in the next, and a row
        // that expects none would fail.
        SetUp();
        enter(c.room);
        c.setup(*this);
        back().user_event(15);
        // An absent request becomes an empty string, which lets one comparison cover both the rows
        // that leave and those that stay.
        EXPECT_EQ(g->pending_room().value_or(""), c.expected) << c.name;
    }
}

// Checks what the back action changes besides the requested room. The four parts are independent,
// and each later one starts from a new game.
TEST_F(BackNav, TheBackActionsSideEffects) {
    enter("room_connect");
    auto& srv = stub("obj_MP_srv");
    back().user_event(15);
    // The battle line has to go out before the connection object is stopped, and comparing the
    // whole list fixes that order.
    EXPECT_EQ(srv.lines, (std::vector<std::string>{"GG", "(stopped)"}));

    SetUp();
    enter("room_play");
    G()._play_pers = 1;
    // Both marks of a kept classic room are set by hand, the flag above and the room's own
    // persistence, since leaving has to clear both.
    g->room().set_persistent(true);
    back().user_event(15);
    EXPECT_EQ(G()._play_pers, 0);
    EXPECT_FALSE(g->room().persistent()) << "a left classic room must not be resumed by the next Play";

    SetUp();
    enter("room_well");
    stub("obj_well_controller").well_type = 1;
    // Finds the stub just created through its assigned name, so this is the same object whose
    // well_type was set above.
    named_stub* ctl = dynamic_cast<named_stub*>(g->room().first_named("obj_well_controller"));
    ctl->rew_record = 15;
    auto& reward = stub("obj_well_reward");
    back().user_event(15);
    // One back clicks the reward and marks it as offered. That mark is what lets the next back
    // leave, as the table's to_back row shows.
    EXPECT_EQ(reward.clicks, 1);
    EXPECT_EQ(reward.to_back, 1);

    SetUp();
    enter("room_well");
    stub("obj_well_enter_panel");
    back().user_event(15);
    // The panel is gone as soon as the action returns, with no frame run in between.
    EXPECT_EQ(g->room().first_named("obj_well_enter_panel"), nullptr);
}

TEST_F(BackNav, TheOrdinaryWellWarnsOnTheFirstBackAndLeavesOnTheSecond) {
    enter("room_well");
    stub("obj_well_controller");
    back().user_event(15);
    EXPECT_FALSE(g->pending_room().has_value());
    // The first press starts a sequence that the button holds in att_seq. It still has to exist
    // after the frame below, because the second press counts as a confirmation only while the
    // warning is up.
    EXPECT_TRUE(sequence_exists(back().att_seq.get()));
    g->run_frame();
    back().user_event(15);
    EXPECT_EQ(g->pending_room().value_or(""), "room_main_menu");
}

// One row of the key table: `leaves` tells whether a full press of the key ends in the main menu
// or still in the settings room.
struct KeyCase {
    const char* name;
    std::function<void(BackNav&)> setup;
    bool leaves;
};

// Unlike the tests that send event 15 directly, this one goes through the key input and real
// frames, so it covers the checks made before the action runs. The room does change here, so its
// name is compared rather than a pending request.
TEST_F(BackNav, BackKeyRunsTheActionUnlessSomethingElseTakesIt) {
    const KeyCase cases[] = {
        {"plain", [](BackNav&) {}, true},
        {"behind a dialog's blocker", [](BackNav&) { modal_block(colors::black, 0.6); }, true},
        {"tutorial lock", [](BackNav&) { G().help_hend = 1; }, false},
        {"frozen", [](BackNav& t) { t.back().blur = 1; }, false},
        {"gold exchange open", [](BackNav& t) { t.stub("obj_dialog_panel"); }, false},
        {"tower restore open", [](BackNav& t) { t.stub("obj_restore_dialog"); }, false},
        {"no-network notice open", [](BackNav& t) { t.stub("obj_no_internet"); }, false},
        {"the held key closed the exchange", [](BackNav&) { G().back_key_consumed = 1; }, false},
        {"a tooltip is open", [](BackNav& t) { t.g->room().create<obj_tooltip_big>(500, 500, 0); }, false},
    };
    for (const KeyCase& c : cases) {
        SetUp();
        enter("room_settings");
        c.setup(*this);
        back_key();
        EXPECT_EQ(g->room().name(), c.leaves ? "room_main_menu" : "room_settings") << c.name;
        // Checked for all rows, but it matters most where the flag was set beforehand: the flag
        // blocks that one press and is cleared by the end of it, so the next press works again.
        EXPECT_EQ(G().back_key_consumed, 0) << c.name;
        EXPECT_FALSE(g->room().exists<obj_tooltip_big>()) << c.name << ": the key closes tooltips";
    }
}

// ---------------------------------------------------------------- modes

TEST(ModeRules, ModesOpenWithTheirArcadeLevel) {
    // The three numbers are stored progress values of the levels that open the modes, and the
    // three flags say whether each mode is still locked. Any value above zero opens a mode: with
    // 3, 2 and 0 the well and classic are open and the battle is locked.
    struct Case {
        int room3, room6, room12;
        bool well, classic, battle;
    };
    const Case cases[] = {
        {0, 0, 0, true, true, true},    {1, 0, 0, false, true, true},  {3, 2, 0, false, false, true},
        {0, 1, 0, true, false, true},   {1, 1, 3, false, false, false}, {0, 0, 1, true, true, false},
    };
    for (const Case& c : cases) {
        gameProgress.clear();
        gameProgress.set("Room_3", c.room3);
        gameProgress.set("Room_6", c.room6);
        gameProgress.set("Room_12", c.room12);
        const std::string what = std::to_string(c.room3) + "/" + std::to_string(c.room6) + "/" +
                                 std::to_string(c.room12);
        // Mode 0 depends on no level, so it is open in every row, even with no progress at all.
        EXPECT_FALSE(mode_locked(0)) << what;
        EXPECT_EQ(mode_locked(1), c.well) << what;
        EXPECT_EQ(mode_locked(4), c.well) << what << ": 4 reads as the well";
        EXPECT_EQ(mode_locked(2), c.classic) << what;
        EXPECT_EQ(mode_locked(3), c.battle) << what;
    }
    // A number that belongs to no mode counts as locked, and mode_for gives a null pointer for
    // one, so a caller has to check its result.
    EXPECT_TRUE(mode_locked(7));
    EXPECT_EQ(mode_for(5), nullptr);
}

// Progress builds up through this test on purpose. Each mode goes from opened and pointed out to
// used and quiet, so the order of the steps matters.
TEST(ModeRules, ANewlyOpenedModeIsPointedOutUntilItIsUsed) {
    gameProgress.clear();
    gameProgress.set("Room_3", 1);
    EXPECT_TRUE(mode_first_unlock(1));
    gameProgress.set("firstEnterWell", 1);
    EXPECT_FALSE(mode_first_unlock(1));
    gameProgress.set("Room_6", 1);
    EXPECT_TRUE(mode_first_unlock(2));
    gameProgress.set("firstEnterArcade", 1);   // classic was entered
    EXPECT_FALSE(mode_first_unlock(2));
    // Level 12 has no progress yet, so the battle is still locked, and a locked mode is not
    // pointed out.
    EXPECT_FALSE(mode_first_unlock(3));
    gameProgress.set("Room_12", 2);
    EXPECT_TRUE(mode_first_unlock(3));
    // This counter is the battle's mark of use. With it all three modes have been both opened and
    // used, so the combined check has nothing left to report.
    gameProgress.set("online_push_counter", 1);
    EXPECT_FALSE(any_mode_just_opened());
}

// The rows fit nine levels to a stage, counted from 0: 22 passed gives 22 / 9 = 2, and 54 passed
// gives 6, which is held to the last stage, 5. Reaching a stage is not enough, though: with 9
// passed the choice is 1 only if openStage2_progress is negative, and 0 keeps it at stage 0.
TEST(ModeRules, PlayOpensTheStageOfTheNextLevel) {
    struct Case {
        const char* name;
        int passed;
        std::vector<std::pair<std::string, double>> keys;
        int pending;
        int stage;
    };
    const Case cases[] = {
        {"a new player", 0, {}, 0, 0},
        {"stage 2 not yet opened", 9, {{"openStage2_progress", 0}}, 0, 0},
        {"stage 2 opened", 9, {{"openStage2_progress", -2}}, 0, 1},
        {"stage 2 reward waiting", 9, {{"openStage2_progress", -1}}, 0, 1},
        {"mid stage 3", 22, {{"openStage3_progress", -2}}, 0, 2},
        {"all levels passed", 54, {{"openStage6_progress", -2}}, 0, 5},
        {"a pending unlock wins", 4, {}, 3, 2},
        {"a pending unlock out of range", 4, {}, 9, 0},
    };
    for (const Case& c : cases) {
        reset_globals();
        gameProgress.clear();
        for (int i = 1; i <= c.passed; ++i) gameProgress.set("Room_" + std::to_string(i), 2);
        for (auto& [k, v] : c.keys) gameProgress.set(k, v);
        // The pending unlock counts stages from 1 while the result counts from 0, so 3 gives 2
        // whatever the levels say. A 9 names no stage and is ignored, which leaves the ordinary
        // choice: 4 passed levels give stage 0.
        G().arcade_complite = c.pending;
        EXPECT_EQ(arcade_stage_choice(), c.stage) << c.name;
    }
}

// ---------------------------------------------------------------- the exit screen

struct ExitScreen : ::testing::Test {
    // Runs the main menu with two buttons: the settings button, whose exit_dialog field tells
    // whether the exit screen shows, and the collection button, which stands for the others that
    // it freezes. Both pointers belong to the room started by SetUp and must not be used after
    // that room is left.
    testing_support::LogCapture log;
    std::unique_ptr<Game> game_;
    Game* g = nullptr;
    obj_btn_settings* settings = nullptr;
    obj_btn* other = nullptr;
    void SetUp() override {
        game_.reset();
        game_ = std::make_unique<Game>(nullptr);
        g = game_.get();
        reset_globals();
        gameProgress.clear();
        gameProgress.set("ark_hlp_stage", 3);
        RoomDef d;
        d.name = "room_main_menu";
        d.placed = {{"obj_btn_collection", 686, 1880, 0, "", {}}, {"obj_btn_settings", 110, 110, 0, "", {}}};
        g->add_room(d);
        g->start("room_main_menu");
        g->run_frame();
        settings = g->room().first<obj_btn_settings>();
        other = g->room().first<obj_btn_collection>();
    }
    // Uses up two frames, and these count towards the exit screen's time as well as those that a
    // test waits for explicitly.
    void press_back() {
        g->input().key(Key::Back, true);
        g->run_frame();
        g->input().key(Key::Back, false);
        g->run_frame();
    }
    void frames(int n) {
        // Stops early once the game has ended, so no frame is run on a finished game.
        for (int i = 0; i < n && !g->ended(); ++i) g->run_frame();
    }
};

TEST_F(ExitScreen, OnePressShowsItASecondWithinFourSecondsEndsTheGame) {
    struct Case {
        int wait;        // frames between the screen showing and the second press
        bool ends;
    };
    // The waits lie well inside the time limit, shortly before its end and shortly after it. The
    // few frames spent on the key and on letting the screen appear come on top, so 230 must not be
    // moved much closer to the limit.
    for (const Case c : {Case{10, true}, Case{230, true}, Case{245, false}}) {
        SetUp();
        press_back();
        frames(3);
        ASSERT_EQ(settings->exit_dialog, 1);
        EXPECT_EQ(other->blur, 1) << "every button is frozen while it shows";
        frames(c.wait);
        press_back();
        EXPECT_EQ(g->ended(), c.ends) << c.wait;
        if (!c.ends) {
            // A late second press finds the buttons already released. It counts as a new first
            // press, which is why the screen is back a few frames later and the game has not
            // ended.
            EXPECT_EQ(other->blur, 0);
            frames(3);
            EXPECT_EQ(settings->exit_dialog, 1) << "shown again";
            EXPECT_DOUBLE_EQ(settings->pos, 1) << "already fully opaque the second time";
        }
    }
}

TEST_F(ExitScreen, TheKeyClosesATooltipFirstAndRemovesAHintHandWithItsLock) {
    open_tooltip(500, 500, "tip", 0, true);
    press_back();
    frames(4);
    EXPECT_FALSE(tooltip_open());
    // The press was spent on the tooltip: even after several more frames the exit screen has not
    // appeared.
    EXPECT_EQ(settings->exit_dialog, 0);

    // In the settings room this lock makes the back key do nothing. In the menu the same press
    // clears the lock and still brings up the exit screen.
    G().help_hend = 1;
    press_back();
    EXPECT_EQ(G().help_hend, 0) << "no lock is left behind without its hand";
    frames(3);
    EXPECT_EQ(settings->exit_dialog, 1);
}

// ---------------------------------------------------------------- store push, music, the link

TEST_F(ExitScreen, TheCollectionsStorePushOpensTheStoreOrItsLock) {
    // Level 1 passed means the store is open, and 0 means it is locked. The push has to be used up
    // in both cases.
    for (const int passed : {1, 0}) {
        SetUp();
        RoomDef d;
        d.name = "room_store";
        // The store is registered before any objects are put into the definition, so it stays an
        // empty room. The same definition is then refilled for the menu.
        g->add_room(d);
        d.name = "room_main_menu";
        d.placed = {{"obj_btn_store", 466, 1880, 0, "", {}}};
        g->add_room(d);
        gameProgress.set("Room_1", passed);
        G().store_push = 1;
        // The running menu was built from SetUp's definition, which has no store button. Entering
        // the room again builds it from the new definition, with the push already set.
        g->goto_room("room_main_menu");
        // Gives the push up to 12 frames to act and stops as soon as the menu is left. A locked
        // store never leaves it, so that row runs all 12.
        for (int i = 0; i < 12 && g->room().name() == "room_main_menu"; ++i) g->run_frame();
        EXPECT_EQ(G().store_push, 0);
        if (passed) {
            EXPECT_EQ(g->room().name(), "room_store");
        } else {
            EXPECT_TRUE(tooltip_open()) << "a locked store shows why instead";
        }
    }
}

// Records what the audio plays.
struct RecordingAudio : AudioBackend {
    // Points to the test's own list because the audio takes ownership of the backend. The list
    // must therefore outlive the backend, or be detached from it first.
    std::vector<std::string>* plays;
    explicit RecordingAudio(std::vector<std::string>* p) : plays(p) {}
    bool needs_samples() const override { return false; }
    void apply(const AudioChange& c) override {
        // Only starts are recorded, not stops, so an extra entry means that a track was started
        // again.
        if (c.action == AudioAction::Play && c.info) plays->push_back(c.info->name);
    }
};

TEST(Music, TheRoomsTrackPlaysAndARightTrackIsNotRestarted) {
    testing_support::LogCapture log;
    std::vector<std::string> plays;
    audio().use(std::make_unique<RecordingAudio>(&plays));
    // The tone loops, so a track goes on playing until something stops it, and the checks do not
    // depend on how long the test takes.
    const nlohmann::json tone = {{"length", 1.0}, {"loop", true}, {"group", "music"},
                                 {"layers", {{{"wave", "sine"}, {"freq", 440}, {"gain", 0.2}}}}};
    audio().load_recipes({{"snd_218", tone}, {"snd_47", tone}});
    reset_globals();
    gameProgress.clear();
    gameProgress.set("music", 1);
    Game g{nullptr};
    for (const char* n : {"room_main_menu", "room_arcade", "room_arkade_stage", "room_settings"}) {
        RoomDef d;
        d.name = n;
        g.add_room(d);
    }
    g.start("room_main_menu");
    auto& m = ensure_music();
    // The room was started before the music object existed, so its room start is called by hand
    // for this first room. The later rooms trigger it through the normal room change.
    m.room_start();
    // A room change is only requested by goto_room, and the frame after it carries it out.
    auto go = [&](const char* room) {
        g.goto_room(room);
        g.run_frame();
    };
    go("room_arcade");
    go("room_arkade_stage");
    // Three rooms but two starts: the level wants the track that is already playing, so it is left
    // alone.
    EXPECT_EQ(plays, (std::vector<std::string>{"snd_218", "snd_47"})) << "the stage map's track goes on in a level";
    EXPECT_FALSE(audio().is_playing(audio().sound("snd_218")));
    go("room_settings");
    EXPECT_TRUE(audio().is_playing(audio().sound("snd_218")));

    // The toggle: off stops the track at once, on starts it from the beginning.
    auto& toggle = g.room().create<obj_btn_music>(576, 860, 0);
    toggle.user_event(15);
    EXPECT_EQ(gameProgress.num("music"), 0);
    EXPECT_EQ(toggle.image_index, 1);
    EXPECT_FALSE(audio().group_is_playing("music"));
    go("room_main_menu");
    EXPECT_FALSE(audio().group_is_playing("music")) << "no music while it is off";
    // The earlier toggle belonged to the settings room, which has been left, so a new one is
    // created here. It reads the stored setting, now 0, and switches it back on.
    g.room().create<obj_btn_music>(576, 860, 0).user_event(15);
    EXPECT_TRUE(audio().is_playing(audio().sound("snd_218")));
    // The four starts are the menu, the stage map, the settings room and the toggle switched on.
    // Entering the menu with music off added none.
    EXPECT_EQ(plays.size(), 4u);
    // The audio object outlives this test while the recorded list does not, so the backend is
    // removed before the list goes out of scope.
    audio().use(nullptr);
}

// Keeps the addresses instead of opening them. They are stored as JSON values because log() has to
// return a reference to a list of that type.
struct LinkRecorder : DeviceServices {
    std::vector<nlohmann::json> opened;
    void vibrate(int) override {}
    void open_url(const std::string& url) override { opened.push_back(url); }
    const std::vector<nlohmann::json>& log() const override { return opened; }
};

TEST(SettingsLinks, OtherGamesOpensItsPageOnAndroidOnly) {
    testing_support::LogCapture log;
    struct Case {
        const char* os;
        const char* url;
        bool opens;
    };
    for (const Case c : {Case{"android", "https://example.org/dev", true}, Case{"windows", "https://example.org/dev", false},
                         Case{"android", "", false}}) {
        Game g{nullptr};
        Services s;
        s.device.os = c.os;
        auto rec = std::make_unique<LinkRecorder>();
        // The plain pointer is taken before ownership moves into the services and then into the
        // game. It stays usable as long as this pass's game lives.
        LinkRecorder* seen = rec.get();
        s.device_services = std::move(rec);
        g.set_services(std::move(s));
        RoomDef d;
        d.name = "room_settings";
        g.add_room(d);
        g.start("room_settings");
        set_setting("other_games_url", c.url);
        g.room().create<obj_btn_other_games>(576, 1260, 0).user_event(15);
        // Both conditions are needed: an address on another system opens nothing, and neither does
        // Android with an empty address.
        EXPECT_EQ(seen->opened.size(), c.opens ? 1u : 0u) << c.os << " " << c.url;
    }
    // Settings are not part of the Game, so the last value would otherwise carry over into later
    // tests.
    set_setting("other_games_url", "");
}

TEST(SettingsLinks, TheLinkButtonIsAlwaysThereAndOpensItsAddressWhenItHasOne) {
    for (const char* url : {"https://example.org/news", ""}) {
        SCOPED_TRACE(url);
        Game g{nullptr};
        Services s;
        auto rec = std::make_unique<LinkRecorder>();
        LinkRecorder* seen = rec.get();
        s.device_services = std::move(rec);
        g.set_services(std::move(s));
        RoomDef d;
        d.name = "room_settings";
        g.add_room(d);
        g.start("room_settings");
        set_setting("settings_link_url", url);
        auto& link = g.room().create<obj_btn_open_link>(576, 1500, 0);
        // The button is shown with an empty address too; only the click differs, and it then opens
        // nothing.
        EXPECT_TRUE(link.visible);
        link.user_event(15);
        EXPECT_EQ(seen->opened, std::string(url).empty() ? std::vector<nlohmann::json>{}
                                                         : std::vector<nlohmann::json>{url});
    }
    set_setting("settings_link_url", "");
}

}  // namespace
