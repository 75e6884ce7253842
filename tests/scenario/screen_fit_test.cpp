// Screens finished on every display shape: the tutorial veil and its hole
// drawn by the real headless program at a 9:16 phone, a tall phone and a
// tablet, and read back from the pixels; the first-run drag hint surviving a
// press made while the tower settles; the window build started with no display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/sprite_loader.h"
#include "engine/storage.h"
#include "look_run.h"
#include "program_run.h"
#include "shell/globals.h"
#include "shell/hands.h"
#include "shell/main_menu.h"
#include "shell/progress.h"
#include "shell/texts.h"
#include "shot/lose_flow.h"
#include "shell/screen.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

// A plain white room, so the veil's grey shows as one known shade.
class fit_white : public Instance {
    OBJECT(fit_white, Instance)
    void draw() override {
        const View& v = room().view;
        gfx::set_color(colors::white);
        gfx::rect(v.x - 10, v.y - 10, v.right() + 10, v.bottom() + 10);
    }
};
REGISTER_OBJECT(fit_white);

// A control the size of the menu's Play button that draws nothing: where the
// hole holds it the white room shows through.
class fit_target : public Instance {
    OBJECT(fit_target, Instance)
    void on_create() override { sprite_index = sprites().get("spr_btn_play"); }
    void draw() override {}
    void dump_fields(nlohmann::json& j) const override {
        const Rect b = bbox();
        j["box"] = {b.left, b.top, b.right, b.bottom};
    }
};
REGISTER_OBJECT(fit_target);

// Points a click hand at the target, as the main menu does on a first visit.
class fit_control : public Instance {
    OBJECT(fit_control, Instance)
    void step() override {
        if (game().frame() != 2) return;
        auto& t = room().create<fit_target>(576, 1300, 0);
        shell::show_click_hand(t, t.x, t.y);
    }
};
REGISTER_OBJECT(fit_control);

platform::AppSetup veil_setup() {
    platform::AppSetup s;
    s.first_room = "fit_room";
    s.boot = [](Game& g) {
        load_sprites(builtin_data_path("sprites").string());
        RoomDef d;
        d.name = "fit_room";
        d.placed = {{"fit_white", 0, 0, 100, "", {}}, {"fit_control", 0, 0, 0, "", {}}};
        d.creation_code = [](Room&) { shell::fitToScreen(); };
        g.add_room(d);
    };
    return s;
}

struct Shape {
    int w, h;
};
const Shape kShapes[] = {{1080, 1920}, {1080, 2400}, {1536, 2048}};

std::string size_text(const Shape& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

int channel(const RgbaImage& img, int x, int y, int c) {
    return img.pixels[(std::size_t(y) * img.width + x) * 4 + c];
}

// The grey veil at full strength over white: 0.8 × 128 + 0.2 × 255.
constexpr int kVeil = 153;

// ---------------------------------------------------------------- the veil and its hole

TEST(ScreenFit, TheVeilDarkensTheWholeDisplayAndItsHoleHoldsTheWholeButtonOnEveryShape) {
    testing_support::TempDir dir("fit_veil");
    constexpr int kFrames = 180;
    std::vector<look_test::Child> runs;
    for (const Shape& s : kShapes) {
        const std::string tag = size_text(s);
        runs.push_back(look_test::start_child(
            veil_setup(),
            {"--frames", std::to_string(kFrames), "--size", tag, "--data-dir", (dir / tag).string(), "--screenshot",
             std::to_string(kFrames - 1) + ":" + (dir / (tag + ".png")).string()},
            (dir / (tag + ".json")).string()));
        ASSERT_GT(runs.back().pid, 0);
    }
    for (std::size_t n = 0; n < runs.size(); ++n) {
        const Shape& s = kShapes[n];
        const std::string tag = size_text(s);
        const nlohmann::json state = look_test::finish_child(runs[n], tag);
        ASSERT_TRUE(state.is_object()) << tag;
        const RgbaImage img = load_image((dir / (tag + ".png")).string());
        ASSERT_EQ(img.width, s.w) << tag;
        ASSERT_EQ(img.height, s.h) << tag;

        // Every pixel along the four edges, one in from each, every 8 pixels.
        int off = 0;
        auto veiled = [&](int x, int y) {
            for (int c = 0; c < 3; ++c)
                if (std::abs(channel(img, x, y, c) - kVeil) > 6) return false;
            return true;
        };
        for (int x = 0; x < s.w; x += 8) off += !veiled(x, 1) + !veiled(x, s.h - 2);
        for (int y = 0; y < s.h; y += 8) off += !veiled(1, y) + !veiled(s.w - 2, y);
        EXPECT_EQ(off, 0) << tag << ": edge pixels not under the veil";

        // The whole button inside the hole: its box, 4 units in, shows the white room.
        const nlohmann::json& v = state["view"];
        const double k = s.w / v["w"].get<double>();
        const nlohmann::json* target = program_test::instance(state, "fit_target");
        ASSERT_NE(target, nullptr) << tag;
        const nlohmann::json& b = (*target)["box"];
        int grey = 0, samples = 0;
        for (double fx = 0; fx <= 1.0; fx += 0.125)
            for (double fy = 0; fy <= 1.0; fy += 0.25) {
                const double rx = b[0].get<double>() + 4 + fx * (b[2].get<double>() - b[0].get<double>() - 8);
                const double ry = b[1].get<double>() + 4 + fy * (b[3].get<double>() - b[1].get<double>() - 8);
                const int px = int((rx - v["x"].get<double>()) * k), py = int((ry - v["y"].get<double>()) * k);
                ++samples;
                if (channel(img, px, py, 0) < 245) ++grey;
            }
        EXPECT_EQ(grey, 0) << tag << ": " << grey << " of " << samples << " points of the button are veiled";
    }
}

// ---------------------------------------------------------------- the menu background's middle

// Draws the menu background centred in the view: as the screens do, or the
// whole picture; dumps the bytes of the pictures made for it.
class fit_menu_back : public Instance {
    OBJECT(fit_menu_back, Instance)
    bool whole = false;
    void draw() override {
        const View& v = room().view;
        if (whole) gfx::sprite(sprites().find("spr_menu_back"), 0, v.centre_x(), v.centre_y());
        else shell::draw_menu_back(v.centre_x(), v.centre_y());
    }
    void dump_fields(nlohmann::json& j) const override {
        j["picture_bytes"] = game().renderer() ? game().renderer()->picture_bytes() : 0;
    }
};
REGISTER_OBJECT(fit_menu_back);

platform::AppSetup menu_back_setup(bool whole) {
    platform::AppSetup s;
    s.first_room = "fit_back_room";
    s.boot = [whole](Game& g) {
        load_sprites(builtin_data_path("sprites").string());
        RoomDef d;
        d.name = "fit_back_room";
        d.placed = {{"fit_menu_back", 0, 0, 0, "", [whole](Instance& i) { static_cast<fit_menu_back&>(i).whole = whole; }}};
        d.creation_code = [](Room&) { shell::fitToScreen(); };
        g.add_room(d);
    };
    return s;
}

TEST(ScreenFit, TheMenuBackgroundLooksTheSameOnEveryShapeAndA916DisplayMakesOnlyItsMiddle) {
    testing_support::TempDir dir("fit_menu_back");
    // The usual shapes and a 9:16 phone whose scale is not a round number.
    const std::vector<Shape> shapes = {kShapes[0], kShapes[1], kShapes[2], {900, 1600}};
    std::vector<look_test::Child> runs;
    for (const Shape& s : shapes)
        for (bool whole : {false, true}) {
            const std::string tag = size_text(s) + (whole ? "_whole" : "_drawn");
            runs.push_back(look_test::start_child(
                menu_back_setup(whole),
                {"--frames", "2", "--size", size_text(s), "--data-dir", (dir / tag).string(), "--screenshot",
                 "1:" + (dir / (tag + ".png")).string()},
                (dir / (tag + ".json")).string()));
            ASSERT_GT(runs.back().pid, 0);
        }
    for (std::size_t n = 0; n < shapes.size(); ++n) {
        const Shape& s = shapes[n];
        const std::string tag = size_text(s);
        const nlohmann::json drawn_state = look_test::finish_child(runs[2 * n], tag + " drawn");
        const nlohmann::json whole_state = look_test::finish_child(runs[2 * n + 1], tag + " whole");
        const RgbaImage drawn = load_image((dir / (tag + "_drawn.png")).string());
        const RgbaImage whole = load_image((dir / (tag + "_whole.png")).string());
        ASSERT_EQ(drawn.width, s.w) << tag;
        ASSERT_EQ(whole.width, s.w) << tag;
        ASSERT_EQ(drawn.height, whole.height) << tag;

        // The middle rasterises the same drawing from another corner: long
        // ray edges may land a fraction of a pixel away, nothing more. A
        // misplaced or short picture would show as rows or columns unlike
        // the whole one.
        std::vector<int> row_off(std::size_t(s.h), 0), col_off(std::size_t(s.w), 0);
        long off = 0;
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                int d = 0;
                for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(channel(drawn, x, y, c) - channel(whole, x, y, c)));
                if (d > 4) ++off, ++row_off[std::size_t(y)], ++col_off[std::size_t(x)];
            }
        EXPECT_LT(double(off) / (double(s.w) * s.h), 0.01) << tag;
        EXPECT_LT(*std::max_element(row_off.begin(), row_off.end()), s.w / 10) << tag << ": a row differs";
        EXPECT_LT(*std::max_element(col_off.begin(), col_off.end()), s.h / 10) << tag << ": a column differs";

        // A 9:16 display makes only the middle, the size of the display;
        // the others the whole picture, as before.
        const auto bytes = [](const nlohmann::json& state) {
            const auto b = look_test::of_type(state, "fit_menu_back");
            return b.empty() ? 0.0 : b[0]["picture_bytes"].get<double>();
        };
        const bool nine_by_sixteen = s.w * 16 == s.h * 9;
        if (nine_by_sixteen) EXPECT_EQ(bytes(drawn_state), double(s.w) * s.h * 4) << tag;
        else EXPECT_EQ(bytes(drawn_state), bytes(whole_state)) << tag;
        EXPECT_GT(bytes(whole_state), double(s.w) * s.h * 4) << tag;
    }
}

// ---------------------------------------------------------------- Russian words on their plates

// Opens at once what the table looks at: the lose splash of either cause,
// the no-coins panel of one, a locked button's tooltip with its GO, and the
// what's-new panel, over the menu's background with its Back button.
class fit_captions : public Instance {
    OBJECT(fit_captions, Instance)
    int cause = 0;   // the panel's
    void step() override {
        if (game().frame() != 2) return;
        Room& r = room();
        shell::gameProgress.set("gold", 5);
        r.create<shot::obj_lose_classic>(576, 800, -50).lose_cause = 0;
        r.create<shot::obj_lose_classic>(576, 1300, -50).lose_cause = 1;
        r.create<shot::obj_no_coins_panel>(576, 1024, -60).create_restore = cause;
        shell::open_tooltip(576, 700, shell::txt("compl_ark"), 2, false);
        r.create_named("obj_whats_new", 0, r.height() / 2.0, -300);
    }
};
REGISTER_OBJECT(fit_captions);

platform::AppSetup captions_setup(int cause) {
    platform::AppSetup s;
    s.first_room = "fit_captions_room";
    s.boot = [cause](Game& g) {
        load_sprites(builtin_data_path("sprites").string());
        shell::scr_local_init();
        shell::set_language_from_region(g.services().device.region);
        shell::loadSettings({});
        RoomDef d;
        d.name = "fit_captions_room";
        d.placed = {{"obj_bg", 576, 1024, 100, "", {}},
                    {"obj_btn_back", 110, 120, -40, "", {}},
                    {"fit_captions", 0, 0, 0, "", [cause](Instance& i) { static_cast<fit_captions&>(i).cause = cause; }}};
        d.creation_code = [](Room&) { shell::fitToScreen(); };
        g.add_room(d);
    };
    return s;
}

bool inside(const nlohmann::json& in, const nlohmann::json& out) {
    return in[0] >= out[0] && in[1] >= out[1] && in[2] <= out[2] && in[3] <= out[3];
}

TEST(ScreenFit, RussianWordsStayOnTheirPlatesOnEveryShape) {
    testing_support::TempDir dir("fit_captions");
    struct RunOf {
        Shape shape;
        int cause;
        look_test::Child child;
    };
    std::vector<RunOf> runs;
    int cause = 0;
    for (const Shape& s : kShapes) {
        const std::string tag = size_text(s);
        runs.push_back({s, cause,
                        look_test::start_child(captions_setup(cause),
                                               {"--frames", "40", "--size", tag, "--region", "RU", "--data-dir",
                                                (dir / tag).string()},
                                               (dir / (tag + ".json")).string())});
        ASSERT_GT(runs.back().child.pid, 0);
        cause = 1 - cause;   // the panel of each cause on some display
    }
    // (screen, the words, the plate that must hold them)
    struct Row {
        const char* type;
        const char* words;
        const char* plate;
    };
    const Row rows[] = {
        {"obj_lose_classic", "cause_box", "cause_plate"},       // "out of coins" / "the tower fell" on the splash
        {"obj_no_coins_panel", "heading_box", "heading_plate"}, // the panel's heading
        {"obj_no_coins_panel", "heading_plate", "box"},         // the heading on the panel
        {"obj_tooltip_big", "go_box", "go_plate"},              // GO on its button
        {"obj_whats_new", "text_box", "clear_zone"},            // the change log inside the frame
    };
    for (RunOf& run : runs) {
        const std::string tag = size_text(run.shape) + " cause " + std::to_string(run.cause);
        const nlohmann::json state = look_test::finish_child(run.child, tag);
        ASSERT_TRUE(state.is_object()) << tag;
        for (const Row& row : rows) {
            int seen = 0;
            for (const nlohmann::json& i : state["instances"]) {
                if (i["type"] != row.type) continue;
                ++seen;
                ASSERT_TRUE(i.contains(row.words) && i.contains(row.plate)) << tag << " " << row.type;
                const nlohmann::json& w = i[row.words];
                EXPECT_GT(w[2].get<double>(), w[0].get<double>()) << tag << " " << row.type << ": nothing drawn";
                EXPECT_TRUE(inside(w, i[row.plate])) << tag << " " << row.type << ": " << row.words << " " << w.dump()
                                                     << " outside " << row.plate << " " << i[row.plate].dump();
            }
            EXPECT_GT(seen, 0) << tag << ": no " << row.type;
        }
    }
}

// ---------------------------------------------------------------- the first-run hint

// A press in the first second, while the eight coins still fall, is refused
// and leaves the drag hint going; the first press the hand takes ends it.
TEST(ScreenFit, APressWhileTheTutorialTowerSettlesKeepsTheDragHint) {
    testing_support::TempDir dir("fit_hint");
    // By frame 420 the tower rests and the tap is the tutorial's shot.
    const std::vector<std::string> script = {"room_study+40 press 200 300",  "room_study+44 release 200 300",
                                             "room_study+300 dump settling", "room_study+420 press 200 300",
                                             "room_study+423 release 200 300", "room_study+430 dump after"};
    const program_test::Run run = program_test::run_program(dir.path(), "room_study", {}, script, 1100);
    const nlohmann::json& settling = run.at.at("settling");
    ASSERT_TRUE(settling.is_object());
    EXPECT_EQ(settling["room"], "room_study");
    EXPECT_NE(program_test::instance(settling, "obj_hand_drag"), nullptr) << "the hint came back after the refused press";
    const nlohmann::json& after = run.at.at("after");
    ASSERT_TRUE(after.is_object());
    EXPECT_EQ(program_test::instance(after, "obj_hand_drag"), nullptr) << "a taken press ends the hint";
    EXPECT_EQ(run.last["room"], "room_main_menu") << "the tutorial was played through";
}

// ---------------------------------------------------------------- no display

TEST(ScreenFit, TheWindowBuildWithNoDisplaySaysSoInOneLineAndFails) {
    testing_support::TempDir dir("fit_nodisplay");
    const std::string err = (dir / "err.txt").string();
    const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " + std::string(COINSHELF_BIN) +
                            " --frames 5 --data-dir " + (dir / "data").string() + " 2>" + err + " >/dev/null";
    const int status = std::system(cmd.c_str());
    EXPECT_NE(status, 0);
    std::ifstream in(err);
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no display"), std::string::npos) << lines[0];
}

}  // namespace
