// The bonus tile, the reward well's intro, its button and its dialog as the
// player sees them: the real game through the headless program at a phone's
// size, in English and Russian (COINSHELF_KEEP_SHOTS=<folder> keeps the PNGs).
// The well room carries one extra object that reports shelves reached, so the
// button and the dialog can be seen with gold without a climb.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/services.h"
#include "engine/settings.h"
#include "look_run.h"
#include "shell/boot.h"
#include "support/temp_dir.h"
#include "well/controller.h"

namespace {

// Reports the shelves of the setting "look_record" reached, 20 frames into the run.
class look_well_record : public engine::Instance {
    OBJECT(look_well_record, engine::Instance)
    int frames = 0;
    void step() override {
        // The counter goes on past 20, so the record is written on the 20th step alone, and
        // whatever the game does with it afterwards stands. An absent setting counts as 0, and a
        // room with no controller is left as it is.
        if (++frames != 20) return;
        if (auto* ctl = well::controller(room())) ctl->curr_record = int(engine::setting_number("look_record", 0));
    }
};
// Registration is what lets the placed entry below name this object by its string.
REGISTER_OBJECT(look_well_record);

// The app's own setup with its boot wrapped: the normal boot runs first, because the well room's
// definition is looked up right after it and dereferenced without a check. The extra object then
// goes into a copy of that definition, which is handed back under the same room name.
platform::AppSetup well_look_setup() {
    platform::AppSetup s = shell::app_setup();
    // Copied out before s.boot is overwritten, as the new boot has to call the old one and not
    // itself.
    auto boot = s.boot;
    s.boot = [boot](engine::Game& g) {
        boot(g);
        engine::RoomDef d = *g.room_def("room_well");
        d.placed.push_back({"look_well_record", 0, 0, 0, "", {}});
        g.add_room(d);
    };
    return s;
}

// One fixed time for every child process, so the badge's remaining time, reckoned from the same
// constant, comes out the same on each run.
constexpr const char* kClock = "2026-12-01T10:00:00";

struct Look {
    const char* name;
    std::vector<std::string> sets;
    std::string script;   // ends with the screenshot line written by the test
    int record = 0;
    const char* size = "1080x1920";
};

// Every child is started before the first is waited for, so the runs overlap. The second loop then
// collects them in the same order and checks the state each one left at its last frame.
TEST(RewardWellLook, TheTileTheIntroTheButtonAndTheDialogInBothLanguages) {
    testing_support::TempDir dir("well_look");
    const char* keep = std::getenv("COINSHELF_KEEP_SHOTS");
    const std::vector<std::string> seen = {"firstEnterMenu=1", "v_28=1", "entered_menu=1", "firstEnterWell=1"};
    auto with = [&](std::vector<std::string> extra) {
        extra.insert(extra.end(), seen.begin(), seen.end());
        return extra;
    };
    // Date-time numbers count days, so two hours are 2.0 / 24.
    const double two_hours_on = *engine::parse_datetime(kClock) + 2.0 / 24;
    const std::string menu = "250 tap obj_btn_mod\n";
    const std::string to_well = menu + "300 tap obj_btn_bonus\n";
    // The saves here lack well_show_info, so the reward run opens with the intro, and one back
    // closes it. The looks that follow act from room_well+70 on, when the panel has gone and the
    // record of step 20 is in.
    const std::string past_intro = to_well + "room_well+40 back\n";
    // The scripts end without a line break because the picture's path is appended to their last
    // line. A record of 14 shows 1 gold collected with the next reward 1 shelf away; 27 shows 11
    // collected with the next 3 shelves away.
    const std::vector<Look> looks = {
        {"tile_locked", with({}), menu + "300 tap obj_btn_bonus\n340 screenshot"},
        {"tile_ready", with({"Room_3=1"}), menu + "300 screenshot"},
        {"tile_badge", with({"Room_3=1", "well_bonus_restore=" + std::to_string(two_hours_on)}), menu + "300 screenshot"},
        {"intro", with({"Room_3=1"}), to_well + "room_well+40 screenshot"},
        {"button_grey", with({"Room_3=1"}), past_intro + "room_well+70 screenshot"},
        {"button_lit", with({"Room_3=1"}), past_intro + "room_well+70 screenshot", 14},
        {"dialog", with({"Room_3=1"}), past_intro + "room_well+70 tap obj_well_reward\nroom_well+120 screenshot", 14},
        {"dialog_tall", with({"Room_3=1"}), past_intro + "room_well+70 tap obj_well_reward\nroom_well+120 screenshot", 27,
         "1080x2400"},
        {"intro_tall", with({"Room_3=1"}), to_well + "room_well+40 screenshot", 0, "1080x2400"},
        {"tile_badge_tall", with({"Room_3=1", "well_bonus_restore=" + std::to_string(two_hours_on)}),
         menu + "300 screenshot", 0, "1080x2400"},
    };
    // The pointer refers into looks, which is const and outlives the runs, so it stays valid
    // through the second loop.
    struct Run {
        const Look* look;
        std::string shot;
        look_test::Child child;
    };
    std::vector<Run> runs;
    for (const Look& look : looks)
        for (const char* region : {"US", "RU"}) {
            const std::string tag = std::string(look.name) + "_" + region;
            const std::string shot = keep ? std::string(keep) + "/" + tag + ".png" : (dir / (tag + ".png")).string();
            const std::string script = (dir / (tag + ".txt")).string();
            // The temporary stream closes at the end of this statement, so the script is complete
            // on disk before the child is started.
            std::ofstream(script) << look.script << " " << shot << "\n";
            // The longest script takes its picture at room_well+120, so the well has to be entered
            // by frame 400 for that to fall within the 520 frames.
            std::vector<std::string> args = {"--frames", "520", "--size", look.size, "--region", region, "--clock",
                                             kClock, "--data-dir", (dir / tag).string(), "--input", script,
                                             "--setting", "catalogue_host=127.0.0.1:9", "--setting",
                                             "look_record=" + std::to_string(look.record), "--room", "room_main_menu"};
            for (const std::string& kv : look.sets) args.insert(args.end(), {"--set", kv});
            runs.push_back({&look, shot, look_test::start_child(well_look_setup(), args, (dir / (tag + ".json")).string())});
            ASSERT_GT(runs.back().child.pid, 0);
        }
    for (const Run& r : runs) {
        const nlohmann::json state = look_test::finish_child(r.child, r.shot);
        EXPECT_TRUE(std::filesystem::exists(r.shot)) << r.shot;
        const std::string name = r.look->name;
        // Searching backwards from position 0 is a test for a prefix, so tile_badge_tall counts as
        // a tile look too. These runs must end in the menu, even tile_locked, which does tap the
        // tile.
        if (name.rfind("tile", 0) == 0) {
            EXPECT_EQ(state["room"], "room_main_menu") << r.shot;
            const auto tile = look_test::of_type(state, "obj_btn_bonus");
            ASSERT_EQ(tile.size(), 1u) << r.shot;
            EXPECT_EQ(tile[0]["locked"], name == "tile_locked") << r.shot;
            continue;
        }
        EXPECT_EQ(state["room"], "room_well") << r.shot;
        const auto button = look_test::of_type(state, "obj_well_reward");
        ASSERT_EQ(button.size(), 1u) << r.shot;
        // Records 14 and 27 light the button; the looks that keep the default 0 expect it grey.
        EXPECT_EQ(button[0]["lit"], r.look->record >= 10) << r.shot;
        // The panel the look is of is still open at the end of the run.
        EXPECT_EQ(look_test::of_type(state, "obj_well_enter_panel").size(), name.rfind("intro", 0) == 0 ? 1u : 0u)
            << r.shot;
        EXPECT_EQ(look_test::of_type(state, "obj_well_reward_panel").size(), name.rfind("dialog", 0) == 0 ? 1u : 0u)
            << r.shot;
    }
}

}  // namespace
