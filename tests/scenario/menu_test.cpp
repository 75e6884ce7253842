// The main menu, the mode selector, the settings screen, Back and the
// what's-new panel as a player meets them: the real program, headless, with
// scripted taps and back presses; the state dumps show the rooms, the
// instances and the progress.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/json_lines.h"
#include "program_run.h"
#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::TempDir;

// The logo hands over to the menu at about frame 170; scripts start after it.
constexpr int kIn = 240;

// A player who has been here before and has seen this version's news.
const std::vector<std::string> kReturning = {"firstEnterMenu=1", "v_28=1", "entered_menu=1"};

// GoogleTest builds a new fixture object for each test, so tests do not share dir_. Runs within
// one test do share its data folder: progress and analytics written by one play() are there for
// the next, unless the test removes data() in between.
class Menu : public ::testing::Test {
protected:
    using Run = program_test::Run;

    // Runs the game in `room` (the main menu when empty) with progress keys set and a script of
    // "FRAME command" lines; "dump NAME" lines write a dump read back as at[NAME].
    Run play(const std::string& room, const std::vector<std::string>& sets, const std::vector<std::string>& script,
             int frames = 600, const std::string& extra = "") {
        // The menu is named outright when room is empty. An empty name passed on would make
        // program_command() leave out --room, and the program would then pick its own first room.
        return program_test::run_program(dir_.path(), room.empty() ? "room_main_menu" : room, sets, script,
                                         frames, "360x640", extra);
    }

    // Has to stay the same folder that program_command() gives to --data-dir. Otherwise
    // remove_all(data()) would clear the wrong place and events() would read no log of the run.
    std::filesystem::path data() const { return dir_ / "data"; }

    // The pointer leads into the dump itself, so the Run must outlive it. Null means no instance
    // of that type. Fields read through it must be present in the dump, because nlohmann's const
    // operator[] has no defined result for a missing key.
    static const json* instance(const json& dump, const std::string& type) { return program_test::instance(dump, type); }
    static int count(const json& dump, const std::string& type) {
        int n = 0;
        // The comparison adds 1 or 0, so unlike instance() this tells one object from an
        // accidental second one.
        for (const json& i : dump["instances"]) n += i["type"] == type;
        return n;
    }
    static std::string at_frame(int f, const std::string& command) { return std::to_string(f) + " " + command; }

    // Analytics events as "name/key/key/value" paths.
    std::vector<std::string> events() const {
        // A record named first_step with params {"main_menu": "arcade"} becomes
        // first_step/main_menu/arcade. A nested object adds one path step per level until a value
        // that is not an object, or an empty object, ends the walk.
        std::vector<std::string> out;
        for (const json& e : platform::read_json_lines(data() / "analytics.jsonl")) {
            std::string path = e.value("name", "");
            const json* p = e.contains("params") ? &e["params"] : nullptr;
            // Only the first key of each object is followed. Default nlohmann objects are sorted
            // by key, so with several parameters the alphabetically first one makes the path and
            // the others do not appear in it.
            while (p && p->is_object() && !p->empty()) {
                path += "/" + p->begin().key();
                p = &p->begin().value();
            }
            // Only a non-empty string is added as the last step. A number, a boolean or an empty
            // string leaves the path ending at its key, as in main_menu/settings_tap.
            if (p && p->is_string() && !p->get<std::string>().empty()) path += "/" + p->get<std::string>();
            out.push_back(path);
        }
        return out;
    }
    // Matches whole paths, so the start of a longer path does not count. The log is read again on
    // each call and may hold events of earlier runs in the same data folder.
    bool sent(const std::string& path) const {
        for (const std::string& e : events())
            if (e == path) return true;
        return false;
    }

    TempDir dir_{"menu-scenario"};
};

// ---------------------------------------------------------------- the buttons

struct ButtonCase {
    const char* name;
    // Progress keys added on top of kReturning, mostly what unlocks the button or picks the mode
    // under test.
    std::vector<std::string> sets;
    std::vector<std::string> taps;   // tapped in turn, 60 frames apart
    const char* room;                // where the player ends up
    const char* event;               // an analytics event it sends, "" none
};

// Each row is a separate run from an empty data folder, so an event found by sent() belongs to
// that row. The checks are EXPECTs, so one failing button does not hide the rest.
TEST_F(Menu, EveryButtonGoesWhereItSays) {
    // In the play rows game_mod decides where the same Play button leads: 0 to room_arcade, 1 to
    // room_well, 2 to room_play, 3 to room_multiplayer_bookmaker. The last row sets no mode and
    // picks classic through the dialog instead.
    const ButtonCase cases[] = {
        {"settings", {}, {"obj_btn_settings"}, "room_settings", "main_menu/settings_tap"},
        {"collection", {}, {"obj_btn_collection"}, "room_collection", "main_menu/collection_tap"},
        {"achievements", {"Room_1=1"}, {"obj_btn_achievements"}, "room_achievements", "main_menu/achievemnts_tap"},
        {"store", {"Room_1=1"}, {"obj_btn_store"}, "room_store", "main_menu/shop_tap"},
        {"rating never leaves", {"Room_1=1", "Room_2=3"}, {"obj_btn_rating"}, "room_main_menu", ""},
        {"play arcade", {"game_mod=0"}, {"obj_btn_just_play"}, "room_arcade", "main_menu/arcade/enter"},
        {"play the well", {"game_mod=1", "Room_3=1", "firstEnterWell=1"}, {"obj_btn_just_play"}, "room_well", ""},
        {"play classic", {"game_mod=2", "Room_6=1", "firstEnterArcade=1"}, {"obj_btn_just_play"}, "room_play",
         "main_menu/classic_tap"},
        {"play battle", {"game_mod=3", "Room_12=1", "firstEnterArcade=1", "online_push_counter=1"},
         {"obj_btn_just_play"}, "room_multiplayer_bookmaker", "main_menu/online_tap"},
        {"choose classic, then play", {"Room_6=1", "firstEnterArcade=1"}, {"obj_btn_mod", "obj_btn_play", "obj_btn_just_play"},
         "room_play", "classic/enter"},
    };
    for (const ButtonCase& c : cases) {
        std::filesystem::remove_all(data());
        std::vector<std::string> sets = kReturning;
        sets.insert(sets.end(), c.sets.begin(), c.sets.end());
        std::vector<std::string> script;
        for (std::size_t i = 0; i < c.taps.size(); ++i) script.push_back(at_frame(kIn + 60 * int(i), "tap " + c.taps[i]));
        // Each tap gets a slot of 60 frames, with 30 more at the end for the last room change.
        // Three taps fall on frames 240, 300 and 360 and the run ends at 450; a single tap falls
        // on 240 and ends at 330.
        const Run r = play("", sets, script, kIn + 60 * int(c.taps.size()) + 30);
        EXPECT_EQ(r.last["room"], c.room) << c.name;
        // Looks at the first character: an empty event string starts with its terminator, so that
        // row checks the room only.
        if (*c.event) {
            EXPECT_TRUE(sent(c.event)) << c.name << ": " << c.event;
        }
    }
}

TEST_F(Menu, PlayStampsAndCountsWhatItStarts) {
    const Run r = play("", {"firstEnterMenu=1", "v_28=1", "entered_menu=1", "game_mod=3", "Room_12=1", "firstEnterArcade=1",
                            "online_push_counter=4"},
                       {at_frame(kIn, "tap obj_btn_just_play")}, kIn + 20);
    // The counter was set to 4, so one tap on Play must add exactly one.
    EXPECT_EQ(r.last["progress"]["online_push_counter"], 5);
    const Run c = play("", {"entered_menu=1", "firstEnterMenu=1", "game_mod=2", "Room_6=1"}, {at_frame(kIn, "tap obj_btn_just_play")}, kIn + 20);
    EXPECT_EQ(c.last["room"], "room_play");
    EXPECT_EQ(c.last["progress"]["firstEnterArcade"], 1) << "the classic room's entry marks the first classic game";
    // The music object is read after the move to the classic room; both flags are checked so that
    // the menu track has stopped as well as the play track started.
    const json* music = instance(c.last, "obj_fon_music");
    ASSERT_NE(music, nullptr);
    EXPECT_EQ((*music)["play_track"], true);
    EXPECT_EQ((*music)["menu_track"], false);
}

// ---------------------------------------------------------------- locks and tooltips

TEST_F(Menu, LockedButtonsAndModesExplainThemselves) {
    // Room_1 and Room_6 are left unset, which keeps the store and classic locked. The mode starts
    // at 1 so both outcomes show in game_mod: it stays 1 after the tap on locked classic and
    // becomes 0 after GO.
    const Run r = play("", {"firstEnterMenu=1", "v_28=1", "entered_menu=1", "game_mod=1", "Room_3=1", "firstEnterWell=1"},
                       {
                           at_frame(kIn, "tap obj_btn_store"),
                           at_frame(kIn + 30, "dump store"),
                           at_frame(kIn + 40, "press 180 30"),
                           at_frame(kIn + 41, "release 180 30"),   // a tap outside closes it
                           at_frame(kIn + 50, "dump closed"),
                           at_frame(kIn + 60, "tap obj_btn_mod"),
                           at_frame(kIn + 140, "tap obj_btn_play"),   // classic, locked before level 6
                           at_frame(kIn + 170, "dump classic"),
                           at_frame(kIn + 180, "tap obj_tooltip_big"),   // GO: arcade
                           at_frame(kIn + 200, "dump go"),
                       },
                       kIn + 210);
    // at() throws for a name the script never dumped, so a misspelt name fails the test at this
    // point.
    const json* tip = instance(r.at.at("store"), "obj_tooltip_big");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ((*tip)["drw_text"], "Complete 1st level of arcade mode");
    EXPECT_EQ((*tip)["room_to"], 2);
    EXPECT_EQ(r.at.at("store")["room"], "room_main_menu");
    EXPECT_EQ(instance(r.at.at("closed"), "obj_tooltip_big"), nullptr);

    const json& classic = r.at.at("classic");
    tip = instance(classic, "obj_tooltip_big");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ((*tip)["drw_text"], "Complete the levels of arcade mode: 6");
    EXPECT_EQ(classic["progress"]["game_mod"], 1) << "a locked mode is not chosen";

    const json& go = r.at.at("go");
    EXPECT_EQ(go["progress"]["game_mod"], 0) << "GO chooses arcade";
    EXPECT_EQ(instance(go, "obj_mod_panel"), nullptr) << "and closes the dialog";
    EXPECT_EQ(instance(go, "obj_tooltip_big"), nullptr);
    EXPECT_EQ((*instance(go, "obj_btn_mod"))["caption"], "ARCADE");
}

TEST_F(Menu, RatingAlwaysSaysItIsBeingBuilt) {
    const Run r = play("", {"firstEnterMenu=1", "v_28=1", "entered_menu=1", "Room_2=1"},
                       {at_frame(kIn, "tap obj_btn_rating"), at_frame(kIn + 20, "dump tip")}, kIn + 30);
    const json* tip = instance(r.at.at("tip"), "obj_tooltip_big");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ((*tip)["drw_text"], "Under construction");
    EXPECT_EQ((*tip)["room_to"], 0);
}

// ---------------------------------------------------------------- the mode dialog

TEST_F(Menu, TheModeDialogIgnoresEarlyTapsOutsideAndClosesOnLaterOnes) {
    // The two outside taps are alike except for their timing: the first comes 30 frames after the
    // dialog was asked for, the second 90 frames after. They are written as press and release
    // because they aim at a point, not at an object.
    const Run r = play("", kReturning,
                       {
                           at_frame(kIn, "tap obj_btn_mod"),
                           at_frame(kIn + 30, "press 20 20"),
                           at_frame(kIn + 31, "release 20 20"),
                           at_frame(kIn + 40, "dump early"),
                           at_frame(kIn + 90, "press 20 20"),
                           at_frame(kIn + 91, "release 20 20"),
                           at_frame(kIn + 100, "dump late"),
                       },
                       kIn + 110);
    // Counting, not just finding, shows that the ignored tap neither closed the dialog nor opened
    // a second panel or blocker.
    EXPECT_EQ(count(r.at.at("early"), "obj_mod_panel"), 1);
    EXPECT_EQ(count(r.at.at("early"), "obj_scr_block"), 1);
    EXPECT_EQ(count(r.at.at("late"), "obj_mod_panel"), 0);
    EXPECT_EQ(count(r.at.at("late"), "obj_scr_block"), 0);
    // The dialog's own buttons must go with the panel, or they would stay tappable over the menu.
    EXPECT_EQ(count(r.at.at("late"), "obj_btn_arcade"), 0);
}

TEST_F(Menu, ANewPlayerIsShownPlayAndPlayOpensTheFirstStage) {
    // No keys are set and the data folder is new, so the program starts with a new player's
    // progress.
    const Run r = play("", {}, {at_frame(kIn, "dump hint"), at_frame(kIn + 10, "tap obj_btn_just_play")}, kIn + 40);
    const json& hint = r.at.at("hint");
    ASSERT_NE(instance(hint, "obj_btn_mod"), nullptr);
    EXPECT_EQ((*instance(hint, "obj_btn_mod"))["caption"], "ARCADE");
    ASSERT_NE(instance(hint, "obj_hand_click"), nullptr) << "Play's hint hand";
    EXPECT_EQ((*instance(hint, "obj_btn_just_play"))["help_permision"], 1);
    EXPECT_EQ(r.last["room"], "room_arcade");
    // Without the hand the same tap is logged as main_menu/arcade/enter, as the returning player's
    // row in EveryButtonGoesWhereItSays expects.
    EXPECT_TRUE(sent("first_step/main_menu/arcade")) << "a tap guided by the hand is a first step";
    EXPECT_EQ(r.last["progress"]["firstEnterMenu"], 1);
}

TEST_F(Menu, ANewlyOpenedModeLeadsTheHandFromTheModeButtonToPlay) {
    // Level 6 passed, classic never played: mode button, classic's button, then Play.
    const Run r = play("", {"firstEnterMenu=1", "v_28=1", "entered_menu=1", "Room_3=1", "firstEnterWell=1", "Room_6=1"},
                       {
                           at_frame(kIn, "dump mode_hint"),
                           at_frame(kIn + 10, "tap obj_btn_mod"),
                           at_frame(kIn + 80, "dump classic_hint"),
                           at_frame(kIn + 90, "tap obj_btn_play"),
                           at_frame(kIn + 140, "dump play_hint"),
                           at_frame(kIn + 150, "tap obj_btn_just_play"),
                       },
                       kIn + 180);
    // A missing hand or button gives false, so the EXPECT_TRUE fails without a null being read.
    auto hand_near = [](const json& d, const std::string& type) {
        const json* h = instance(d, "obj_hand_click");
        const json* b = instance(d, type);
        // Each axis is compared on its own and must differ by less than one unit, so the hand has
        // to sit on the button's own position and not merely near it.
        return h && b && std::abs((*h)["x"].get<double>() - (*b)["x"].get<double>()) < 1 &&
               std::abs((*h)["y"].get<double>() - (*b)["y"].get<double>()) < 1;
    };
    EXPECT_TRUE(hand_near(r.at.at("mode_hint"), "obj_btn_mod"));
    EXPECT_TRUE(hand_near(r.at.at("classic_hint"), "obj_btn_play"));
    EXPECT_TRUE(hand_near(r.at.at("play_hint"), "obj_btn_just_play"));
    EXPECT_EQ(r.last["room"], "room_play");
    EXPECT_TRUE(sent("first_step/main_menu/classic_tap"));
}

// ---------------------------------------------------------------- settings

TEST_F(Menu, SettingsTogglesSurviveBackAndARestartButOnlyOnceSaved) {
    // The three runs share one data folder on purpose. This one flips all three switches and
    // leaves by Back; the next ones pass no keys, so what they show comes from the save.
    const Run flip = play("room_settings", kReturning,
                          {
                              at_frame(kIn, "tap obj_btn_sound"),
                              at_frame(kIn + 20, "tap obj_btn_music"),
                              at_frame(kIn + 40, "tap obj_btn_vibration"),
                              at_frame(kIn + 60, "dump flipped"),
                              at_frame(kIn + 70, "back"),
                          },
                          kIn + 90);
    const json& flipped = flip.at.at("flipped");
    // Image 1 is the switched-off picture; the vibration button shows the same one after the
    // restart, when its key is 0.
    EXPECT_EQ((*instance(flipped, "obj_btn_sound"))["image_index"], 1);
    EXPECT_EQ((*instance(flipped, "obj_fon_music"))["menu_track"], false) << "music off stops the track at once";
    EXPECT_EQ(flip.last["room"], "room_main_menu");

    // A restart: the keys come back from the save.
    const Run again = play("room_settings", {}, {at_frame(kIn, "tap obj_btn_music"), at_frame(kIn + 20, "dump on"),
                                                 at_frame(kIn + 30, "quit")});
    // Music is left out of this loop because this run has just tapped it back on; sound and
    // vibration were not touched and must still be 0.
    for (const char* k : {"sound", "vibration"}) EXPECT_EQ(again.at.at("on")["progress"][k], 0) << k;
    EXPECT_EQ((*instance(again.at.at("on"), "obj_btn_vibration"))["image_index"], 1);
    EXPECT_EQ((*instance(again.at.at("on"), "obj_fon_music"))["menu_track"], true) << "music on starts it again";

    // That flip was never saved: the game quit without a save.
    const Run third = play("room_settings", {}, {at_frame(kIn, "quit")});
    // Zero is the value left by the first run. Had the second run's flip reached the save, this
    // would read 1.
    EXPECT_EQ(third.last["progress"]["music"], 0);
}

// ---------------------------------------------------------------- back

TEST_F(Menu, BackFromEachScreenReturnsWhereItShould) {
    // Pairs of starting room and expected room. Back goes up one step, so a stage returns to
    // room_arcade and not to the menu. Each pair is run twice, once with the back key and once
    // with the on-screen button.
    const std::pair<const char*, const char*> cases[] = {
        {"room_settings", "room_main_menu"},  {"room_store", "room_main_menu"},
        {"room_collection", "room_main_menu"}, {"room_achievements", "room_main_menu"},
        {"room_arcade", "room_main_menu"},     {"room_arkade_stage", "room_arcade"},
    };
    for (const auto& [from, to] : cases) {
        std::filesystem::remove_all(data());
        // The key is pressed at frame 240 in the stage too, without the longer wait that the
        // on-screen button needs below.
        const Run key = play(from, kReturning, {at_frame(kIn, "back")}, kIn + 20);
        EXPECT_EQ(key.last["room"], to) << from << " by the back key";
        std::filesystem::remove_all(data());
        // A level (the first) holds the taps behind its intro banner for its first seconds.
        const bool level = std::string(from) == "room_arkade_stage";
        // For the stage the tap moves from frame 240 to 480, and the run ends at 510.
        const int at = level ? kIn + 240 : kIn;
        const Run tap = play(from, kReturning, {at_frame(at, "tap obj_btn_back")}, at + 30, level ? "--level 1" : "");
        EXPECT_EQ(tap.last["room"], to) << from << " by the Back button";
    }
}

TEST_F(Menu, TwoBackPressesInTheMenuEndTheGame) {
    // 900 frames is only a ceiling. The presses fall on frames 240 and 340, and the second should
    // end the run long before it.
    const Run r = play("", kReturning,
                       {at_frame(kIn, "back"), at_frame(kIn + 20, "dump exit"), at_frame(kIn + 100, "back")}, 900);
    // The exit screen's state is kept on the settings button, so that is the instance to look at.
    const json* settings = instance(r.at.at("exit"), "obj_btn_settings");
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ((*settings)["exit_dialog"], 1);
    EXPECT_EQ((*settings)["blur"], 1) << "every button is frozen while it shows";
    // The limit is frame 350, ten after the second press. A press that did nothing would let the
    // run go on towards 900 and fail here.
    EXPECT_LT(r.last["frame"].get<int>(), kIn + 110) << "the game ended at the second press";
}

// ---------------------------------------------------------------- what's new

TEST_F(Menu, WhatsNewSlidesInScrollsAndTheFirstBackOnlyClosesIt) {
    // v_28 is left out of the keys, which is what makes the panel appear; the other two mark a
    // player who is not new.
    const Run r = play("", {"firstEnterMenu=1", "entered_menu=1"},
                       {
                           at_frame(kIn, "dump rest"),
                           at_frame(kIn + 5, "drag 180 400 180 150 20"),
                           at_frame(kIn + 40, "dump scrolled"),
                           at_frame(kIn + 50, "back"),
                           at_frame(kIn + 60, "dump closed"),
                       },
                       kIn + 70);
    const json* panel = instance(r.at.at("rest"), "obj_whats_new");
    ASSERT_NE(panel, nullptr);
    // Zero means the slide has finished, so the position checked next is where the panel rests.
    EXPECT_EQ((*panel)["swipe"], 0);
    EXPECT_DOUBLE_EQ((*panel)["x"].get<double>(), 576);
    EXPECT_NE(instance(r.at.at("rest"), "obj_btn_wn"), nullptr);
    // The key is already 1 while the panel is still open, so showing the news marks it as seen,
    // not closing it.
    EXPECT_EQ(r.at.at("rest")["progress"]["v_28"], 1);

    const json* scrolled = instance(r.at.at("scrolled"), "obj_whats_new");
    ASSERT_NE(scrolled, nullptr) << "a drag that starts on the panel does not close it";
    // The drag goes up the screen, from y 400 to 150, which moves the text to a negative shift.
    // The next check holds the lower limit: with a top_shift2 of 300, the shift could be no less
    // than -300.
    EXPECT_LT((*scrolled)["txt_shift"].get<double>(), 0);
    EXPECT_GE((*scrolled)["txt_shift"].get<double>(), -(*scrolled)["top_shift2"].get<double>());

    const json& closed = r.at.at("closed");
    EXPECT_EQ(instance(closed, "obj_whats_new"), nullptr);
    EXPECT_EQ(instance(closed, "obj_btn_wn"), nullptr);
    EXPECT_EQ(instance(closed, "obj_scr_block"), nullptr);
    // In TwoBackPressesInTheMenuEndTheGame the same press sets exit_dialog to 1. Here the panel
    // uses it up, so both flags must stay 0.
    EXPECT_EQ((*instance(closed, "obj_btn_settings"))["get_screen"], 0) << "no exit screen on that press";
    EXPECT_EQ((*instance(closed, "obj_btn_settings"))["exit_dialog"], 0);
}

TEST_F(Menu, ANewPlayerNeverSeesWhatsNew) {
    const Run r = play("", {}, {at_frame(kIn, "dump menu")}, kIn + 5);
    EXPECT_EQ(instance(r.at.at("menu"), "obj_whats_new"), nullptr);
    // The key is set even though nothing was shown, so this player counts as having seen the news
    // on later visits.
    EXPECT_EQ(r.at.at("menu")["progress"]["v_28"], 1);
}

// ---------------------------------------------------------------- the achievements hint

struct AchievementHintCase {
    const char* name;
    std::vector<std::string> sets;
    bool hand;   // the hint hand on the achievements button in this visit
};

TEST_F(Menu, TheAchievementsButtonPointsItselfOutInTheVisitWhereARewardBecameDue) {
    // The first row is the base. The third adds achiv_stady, the fourth drops Room_1 and the fifth
    // drops the record, and each of these changes alone must keep the hand away. The second has
    // -1, a reward already waiting, in place of the reached goal of 100.
    const AchievementHintCase cases[] = {
        {"a record that reached its goal before this visit: its banner comes now",
         {"Room_1=1", "Tower_20coins_progress=100"}, true},
        {"a reward already waiting", {"Room_1=1", "Tower_20coins_progress=-1"}, true},
        {"the achievements screen already used", {"Room_1=1", "Tower_20coins_progress=100", "achiv_stady=1"}, false},
        {"the button still locked", {"Tower_20coins_progress=100"}, false},
        {"nothing due", {"Room_1=1"}, false},
    };
    for (const AchievementHintCase& c : cases) {
        // Names the row in every failure below. The ASSERTs leave the whole test, so rows after a
        // failed one are not run.
        SCOPED_TRACE(c.name);
        // Keys left from the row before, such as achiv_stady, could otherwise decide whether the
        // hand shows.
        std::filesystem::remove_all(data());
        std::vector<std::string> sets = kReturning;
        sets.insert(sets.end(), c.sets.begin(), c.sets.end());
        // These script lines count frames from the entry into the menu instead of from the
        // program's start. The quit right after the dump ends the run, with frame 440 as the
        // ceiling.
        const Run r = play("", sets, {"room_main_menu+100 dump visit", "room_main_menu+101 quit"}, kIn + 200);
        const json& visit = r.at.at("visit");
        ASSERT_EQ(visit["room"], "room_main_menu");
        const json* hand = instance(visit, "obj_hand_click");
        const json* button = instance(visit, "obj_btn_achievements");
        ASSERT_NE(button, nullptr);
        // A null hand is a valid result here, so its presence is compared with the row's
        // expectation instead of being asserted.
        EXPECT_EQ(hand != nullptr, c.hand);
        if (hand && c.hand) {
            // The hand may stand beside the button, hence the wide tolerance; the check is that it
            // points at this button and not at another one, such as Play.
            EXPECT_NEAR((*hand)["x"].get<double>(), (*button)["x"].get<double>(), 150);
            EXPECT_NEAR((*hand)["y"].get<double>(), (*button)["y"].get<double>(), 150);
        }
    }
}

}  // namespace
