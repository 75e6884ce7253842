// The media layer seen together, as a player would: a small room of its own
// with sprites, texts in English and Russian, particles and a timeline
// animation, run through the real headless program and looked at as a PNG.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/particles.h"
#include "engine/renderer.h"
#include "engine/sequence.h"
#include "engine/sprite_loader.h"
#include "engine/storage.h"
#include "engine/text.h"
#include "platform/app.h"
#include "support/temp_dir.h"

using namespace engine;

namespace {

// Draws a row of coin skins, a table, two texts and runs a burst and a sequence.
class media_showcase : public Instance {
    OBJECT(media_showcase, Instance)
    TextImage english, russian;
    PartTypeRef sparks;
    ParticleSystem* system = nullptr;
    int sequence_messages = 0;

    void on_create() override {
        text_set_halign(HAlign::Center);
        english.set("Exchange of coin", 60, 6);
        russian.set("Обмен монет", 60, 6);
        sparks = part_type_create();
        // The shortest life is 40 frames. The burst comes at frame 5 and the run ends at 30, so
        // the oldest spark is about 25 frames old and the dump can expect the full 60.
        sparks->set_shape(PartShape::Star).set_size(0.3, 0.6).set_speed(4, 9).set_direction(0, 359).set_life(40, 60);
        sparks->set_color(Color::hex(0xFFD54A), Color::hex(0xF26B5B)).set_additive(true);
        system = part_system_create(-50);
        // The message sits at frame 20 of 40, so a run of 30 frames passes it once and ends before
        // the timeline does.
        sequence_define("media_drop", nlohmann::json::parse(R"({"length": 40, "tracks": [
            {"name": "coin", "sprite": "spr_coin", "y": [[0, -300], [40, 0]], "angle": [[0, 0], [40, 360]]}],
            "messages": [{"frame": 20, "message": "media_halfway"}]})"));
        // The layer "show" is declared by the room in showcase_setup(); the two names have to
        // agree.
        sequence_create("show", 576, 1500, "media_drop");
    }
    void step() override {
        if (game().frame() == 5) system->burst(576, 1100, sparks, 60);
    }
    void on_broadcast(const std::string& m) override {
        if (m == "media_halfway") ++sequence_messages;
    }
    void draw() override {
        // A flat fill under everything else. The test compares pixels with this same colour, so a
        // change here has to be made there too.
        gfx::set_color(Color::hex(0x2B3F7A));
        gfx::rect(0, 0, 1152, 2048);
        for (int i = 0; i < 8; ++i)
            gfx::sprite_ext(sprites().get("spr_coin"), i * 3, 140 + i * 125, 300, 0.9, 0.9, 0, colors::white, 1);
        gfx::sprite(sprites().get("spr_table"), 0, 576, 800);
        english.draw(576, 500);
        russian.draw(576, 600, 1, 1, 0, Color::hex(0xFFD54A));
    }
    // Adds to this instance's entry in the state dump, where the test looks the two values up by
    // these keys.
    void dump_fields(nlohmann::json& j) const override {
        j["particles"] = particle_count(system);
        j["sequence_messages"] = sequence_messages;
    }
};
REGISTER_OBJECT(media_showcase);

platform::AppSetup showcase_setup() {
    platform::AppSetup s;
    s.first_room = "media_room";
    // Sprites are loaded before the room is added, so they are there when the showcase first
    // draws. The placed name is a string and has to match the registered class.
    s.boot = [](Game& g) {
        load_sprites(builtin_data_path("sprites").string());
        RoomDef d;
        d.name = "media_room";
        d.layers = {{"show", -10}};
        d.placed = {{"media_showcase", 0, 0, 0, "", {}}};
        g.add_room(d);
    };
    return s;
}

TEST(MediaRoom, SpritesTextsParticlesAndATimelineShowInAHeadlessScreenshot) {
    testing_support::TempDir dir;
    // When set, the picture goes to that folder and outlasts the test, while the dump stays in the
    // temp folder.
    const char* keep = std::getenv("COINSHELF_KEEP_SHOTS");
    const std::string shot = keep ? std::string(keep) + "/media.png" : (dir / "media.png").string(), dump = (dir / "dump.json").string();
    std::vector<std::string> args = {"coinshelf", "--headless", "--quiet", "--frames", "30", "--size", "540x960",
                                     "--data-dir", dir.path().string(), "--screenshot", "25:" + shot,
                                     "--dump-state", dump};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change until run_app returns.
    for (auto& a : args) argv.push_back(a.data());
    ASSERT_EQ(platform::run_app(int(argv.size()), argv.data(), showcase_setup()), 0);

    nlohmann::json state = nlohmann::json::parse(std::ifstream(dump));
    nlohmann::json showcase;
    // If no instance matches, showcase stays null and the lookups below give null, so the
    // expectations fail without a crash.
    for (auto& i : state["instances"])
        if (i["type"] == "media_showcase") showcase = i;
    EXPECT_EQ(showcase["sequence_messages"], 1);
    EXPECT_EQ(showcase["particles"], 60);   // all alive at frame 30: life 40 to 60

    RgbaImage img = load_image(shot);
    ASSERT_EQ(img.width, 540);
    // Pixels lie row by row, four bytes each; the fourth is not compared. Room units shrink by 540
    // / 1152 = 0.46875, so the coin at 140, 300 is read at 65, 140.
    auto px = [&](int x, int y) {
        const std::uint8_t* p = &img.pixels[(std::size_t(y) * img.width + x) * 4];
        return Color{p[0], p[1], p[2]};
    };
    const Color bg = Color::hex(0x2B3F7A);
    // A coin of the row (its centre), the English and the Russian line.
    EXPECT_NE(px(int(140 * 540 / 1152.0), int(300 * 960 / 2048.0)), bg);
    int lit_en = 0, lit_ru = 0;
    // The centred texts have their middle at 576 * 0.46875 = 270, and the scan covers 120 px to
    // either side. Their rows are 234 and 281, from y 500 and 600.
    for (int x = 150; x < 390; ++x) {
        lit_en += px(x, int(500 * 960 / 2048.0)) != bg;
        lit_ru += px(x, int(600 * 960 / 2048.0)) != bg;
    }
    EXPECT_GT(lit_en, 20);
    EXPECT_GT(lit_ru, 20);
}

}  // namespace
