// The reward chest and the gold exchange dialog as the player sees them:
// small rooms of their own over a play screen, run through the real headless
// program at a phone's size in English and Russian, looked at as PNGs
// (COINSHELF_KEEP_SHOTS=<folder> keeps them).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/sprite_loader.h"
#include "engine/storage.h"
#include "meta/chest.h"
#include "meta/exchange_dialog.h"
#include "meta/gold_counter.h"
#include "meta/granting.h"
#include "platform/app.h"
#include "shell/globals.h"
#include "shell/modal.h"
#include "shell/progress.h"
#include "shell/screen.h"
#include "shell/texts.h"
#include "look_run.h"
#include "support/named_as.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

// A classic play screen behind the dim layer: the room, a shelf with a small
// tower, the launch table and a Back button.
class look_backdrop : public Instance {
    OBJECT(look_backdrop, Instance)
    void draw() override {
        gfx::sprite(sprites().get("spr_bg_play"), 0, 576, 1024);
        const SpriteId shelf = sprites().get("spr_shelf"), coin = sprites().get("spr_coin");
        shell::draw_sprite_shadowed(shelf, 0, 760, 900, 1, 1, 0, colors::white, 1);
        // Coins are stacked 30 px apart, with the odd ones shifted 6 px to the right: the first is
        // at 760, 865 and the sixth at 766, 715. The sprite's frames repeat after three.
        for (int i = 0; i < 6; ++i) gfx::sprite(coin, i % 3, 760 + (i % 2) * 6, 865 - i * 30);
        shell::draw_sprite_shadowed(sprites().get("spr_table"), 0, 330, 1500, 1, 1, 0, colors::white, 1);
    }
};
REGISTER_OBJECT(look_backdrop);

// The room's Back button, as the chest and the gold counter know it.
struct look_back : Instance {
    NAMED_AS("obj_btn_back")
    void on_create() override { sprite_index = sprites().get("spr_btn_back"); }
    void draw() override { shell::draw_sprite_shd(sprite_index, x, y); }
};

// Opens what the room shows: a three-item chest, or the exchange dialog.
class look_control : public Instance {
    OBJECT(look_control, Instance)
    int what = 0;   // 0 the chest, 1 the exchange dialog
    // Works by frame number. The Back button is made on frame 1, so it is already there on frame
    // 2, when the gold counter and the chest, or the dialog, are made.
    void step() override {
        Room& r = room();
        if (game().frame() == 1) r.create<look_back>(r.view.x + 110, r.view.y + 120, -5);
        if (game().frame() == 2) {
            // The gold is set before the counter or the dialog is made, so both start from a known
            // amount.
            shell::gameProgress.set("gold", 25);
            if (what == 0) {
                meta::ensure_gold_counter();
                // The chest's depth is taken from the dim layer, two lower, so that it is drawn
                // over the layer. It is made 400 px above the top of the view, out of sight.
                shell::obj_scr_block& dim = shell::modal_block(colors::black, 0.6, this, 1);
                auto* c = static_cast<meta::obj_chest*>(
                    r.create_named("obj_chest", r.view.centre_x(), r.view.y - 400, dim.depth - 2));
                c->revward_numb = "69";
                c->block = 1;
                c->check_chest = 1;
            } else {
                r.create<meta::obj_dialog_panel>(r.width() / 2.0, r.height() / 2.0, -20).dialog_number = 0;
            }
        }
        // By frame 10 the dialog has had several frames to build its slider. Moving it two steps
        // should leave exchange_count at 3, which the test reads from the final state.
        if (what == 1 && game().frame() == 10)
            if (auto* k = r.first<meta::obj_polzunok>()) k->move_steps(2);
    }
    void dump_fields(nlohmann::json& j) const override { j["what"] = what; }
};
// The room definition places this class by name, so it has to be registered, as the backdrop is.
// look_back is created by its type instead.
REGISTER_OBJECT(look_control);

// Builds the setup for a child process. The lambdas take what by value, because they run after
// this function has returned.
platform::AppSetup look_setup(int what) {
    platform::AppSetup s;
    s.first_room = "look_room";
    s.boot = [what](Game& g) {
        load_sprites(builtin_data_path("sprites").string());
        audio().load_recipe_file(builtin_data_path("sounds/recipes.json").string());
        shell::scr_local_init();
        // The region given on the command line decides the language, so the same setup serves the
        // US and RU runs.
        shell::set_language_from_region(g.services().device.region);
        shell::loadSettings({});
        meta::load_reward_table();
        RoomDef d;
        d.name = "look_room";
        d.placed = {{"look_backdrop", 0, 0, 100, "", {}},
                    {"look_control", 0, 0, 0, "", [what](Instance& i) { static_cast<look_control&>(i).what = what; }}};
        // Fits the view to the screen as the room is created, before look_control places things
        // relative to the view.
        d.creation_code = [](Room&) { shell::fitToScreen(); };
        g.add_room(d);
    };
    return s;
}

// One scene to photograph: what selects the content of look_control, frames is the length of the
// run, and script holds input lines that begin with a frame number.
struct Look {
    const char* name;
    int what;
    int frames;
    const char* script;
};

// Starts the program without waiting for it. The tag joins scene and region, so runs going on side
// by side share no script, data folder or state file.
look_test::Child start_look(const Look& look, const std::string& region, const std::string& shot,
                            const testing_support::TempDir& dir) {
    const std::string tag = std::string(look.name) + "_" + region;
    const std::string script = (dir / (tag + ".txt")).string();
    const std::string data = (dir / tag).string();
    std::filesystem::create_directories(data);
    // The stream is a temporary and closes at the end of this statement, so the script is fully
    // written before the child starts.
    std::ofstream(script) << look.script;
    // The screenshot is asked for at frames - 2, inside the run: frame 298 of 300 for the chest
    // and 38 of 40 for the dialog.
    return look_test::start_child(look_setup(look.what),
                                  {"--frames", std::to_string(look.frames), "--size", "1080x1920", "--region", region,
                                   "--data-dir", data, "--input", script, "--screenshot",
                                   std::to_string(look.frames - 2) + ":" + shot},
                                  (dir / (tag + ".json")).string());
}

TEST(RewardLook, AChestOpenedOverADimmedPlayScreenAndTheExchangeDialogInBothLanguages) {
    testing_support::TempDir dir("look_shots");
    // Without this variable the pictures go to the temporary folder.
    const char* keep = std::getenv("COINSHELF_KEEP_SHOTS");
    const Look looks[] = {
        {"chest", 0, 300, "45 tap obj_chest\n"},
        {"exchange", 1, 40, ""},
    };
    // The four children are started first and collected afterwards, so they can run at the same
    // time. The pointers refer to looks, which lives to the end of the test.
    std::vector<std::pair<const Look*, look_test::Child>> runs;
    std::vector<std::string> shots;
    for (const Look& look : looks)
        for (const char* region : {"US", "RU"}) {
            const std::string file = std::string(look.name) + "_" + region + ".png";
            const std::string shot = keep ? std::string(keep) + "/" + file : (dir / file).string();
            runs.emplace_back(&look, start_look(look, region, shot, dir));
            shots.push_back(shot);
            ASSERT_GT(runs.back().second.pid, 0);
        }
    // runs and shots were filled in step, so the same index gives a child and its picture.
    for (std::size_t n = 0; n < runs.size(); ++n) {
        const auto& [look, run] = runs[n];
        const std::string& file = shots[n];
        const nlohmann::json state = look_test::finish_child(run, file);
        RgbaImage img = load_image(file);
        EXPECT_EQ(img.width, 1080) << file;
        EXPECT_EQ(img.height, 1920) << file;
        if (look->what == 0) {
            // The chest is tapped on frame 45, which leaves about 250 frames for the five icons to
            // fly out and land.
            const auto icons = look_test::of_type(state, "obj_bonus_anim");
            EXPECT_EQ(icons.size(), 5u) << file;
            for (const auto& i : icons) EXPECT_EQ(i["landed"], 1) << file;
        } else {
            const auto knob = look_test::of_type(state, "obj_polzunok");
            // An assertion that stops the test, because the next line reads the first knob of the
            // list.
            ASSERT_EQ(knob.size(), 1u) << file;
            EXPECT_EQ(knob[0]["exchange_count"], 3) << file;
            EXPECT_EQ(look_test::of_type(state, "obj_btn_ok").size(), 1u) << file;
        }
    }
}

}  // namespace
