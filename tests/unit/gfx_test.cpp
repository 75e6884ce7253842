// Pictures on a real renderer: SVG sprites and their variants, text images,
// surfaces and the blurred capture, all read back from the headless image.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include "engine/game.h"
#include "engine/gfx.h"
#include "engine/sprite_loader.h"
#include "engine/surface.h"
#include "engine/text.h"
#include "platform/sdl/sdl_media.h"
#include "platform/sdl/sdl_renderer.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const fs::path kTestSprites = fs::path(COINSHELF_TEST_DATA) / "sprites";

// The screen is half the design width, so textures hold 0.5 pixels per room
// unit and drawing maps room units to pixels at 0.5 as well.
constexpr int kScreenW = 576, kScreenH = 1024;

struct Pixel {
    int r, g, b, a;
};

Pixel at(const RgbaImage& img, int x, int y) {
    const std::uint8_t* p = &img.pixels[(std::size_t(y) * img.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

class Gfx : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(platform::init_media()); }
    static void TearDownTestSuite() { platform::shutdown_media(); }

    void SetUp() override {
        ASSERT_TRUE(renderer);
        text_set_halign(HAlign::Left);
        gfx::reset_state();
        gfx::set_mapping({0, 0, 0.5, 0.5});
        renderer->clear(colors::black, 1);
    }
    void TearDown() override {
        // Textures belong to this renderer: free them while it lives.
        sprites().clear();
        text_cache_clear();
    }

    SpriteId load_test_sprites() {
        SpriteLoadStats st = load_sprites(kTestSprites.string());
        EXPECT_EQ(st.failed, 0);
        return sprites().find("spr_test_block");
    }
    RgbaImage screen() { return renderer->read_pixels(); }
    // Draws a sprite with its top-left at room (0, 0) on a black screen and reads it back.
    RgbaImage draw_alone(SpriteId id) {
        renderer->clear(colors::black, 1);
        const Sprite* s = sprites().at(id);
        gfx::sprite_ext(id, 0, s->xorig, s->yorig, 1, 1, 0, colors::white, 1);
        return screen();
    }

    std::unique_ptr<platform::SdlRenderer> renderer = platform::SdlRenderer::offscreen(kScreenW, kScreenH);
    Game g{renderer.get()};
};

// ---------------------------------------------------------------- sprites

TEST_F(Gfx, SvgSpriteLoadsWithItsSizeOriginFramesAndBox) {
    SpriteLoadStats st = load_sprites(kTestSprites.string());
    EXPECT_EQ(st.sprites, 2);
    EXPECT_EQ(st.frames, 3);

    const Sprite* block = sprites().at(sprites().find("spr_test_block"));
    ASSERT_TRUE(block);
    EXPECT_DOUBLE_EQ(block->width, 40);
    EXPECT_DOUBLE_EQ(block->height, 20);
    EXPECT_DOUBLE_EQ(block->xorig, 20);
    EXPECT_DOUBLE_EQ(block->yorig, 10);
    EXPECT_DOUBLE_EQ(block->bbox.left, 2);
    EXPECT_DOUBLE_EQ(block->bbox.bottom, 18);
    EXPECT_EQ(block->frame_count(), 2);
    EXPECT_EQ(block->grey_frames.size(), 2u);
    EXPECT_EQ(block->silhouette_frames.size(), 2u);
    EXPECT_DOUBLE_EQ(block->texture_scale, 0.5);
    EXPECT_EQ(renderer->texture_width(block->frames[0]), 20);
    EXPECT_EQ(renderer->texture_height(block->frames[1]), 10);
    ASSERT_TRUE(sprite_frame_message(*block, 1));
    EXPECT_EQ(*sprite_frame_message(*block, 1), "block_ping");
    EXPECT_FALSE(sprite_frame_message(*block, 0));

    // No index entry: origin (0, 0), the whole picture as its box, no grey copy.
    const Sprite* dot = sprites().at(sprites().find("spr_test_dot"));
    ASSERT_TRUE(dot);
    EXPECT_DOUBLE_EQ(dot->width, 30);
    EXPECT_DOUBLE_EQ(dot->xorig, 0);
    EXPECT_DOUBLE_EQ(dot->bbox.right, 30);
    EXPECT_EQ(dot->frame_count(), 1);
    EXPECT_TRUE(dot->grey_frames.empty());
    EXPECT_EQ(dot->silhouette_frames.size(), 1u);
}

TEST_F(Gfx, DrawnSpritePutsItsColoursWhereTheyBelong) {
    const SpriteId id = load_test_sprites();
    // Origin (20, 10) at room (200, 200): the picture covers room 180..220 × 190..210,
    // pixels 90..110 × 95..105; red on the left half, blue on the right.
    gfx::sprite(id, 0, 200, 200);
    gfx::sprite(id, 1, 200, 400);
    const RgbaImage img = screen();
    const Pixel red = at(img, 94, 100), blue = at(img, 106, 100), green = at(img, 100, 200);
    EXPECT_GT(red.r, 240);
    EXPECT_LT(red.b, 15);
    EXPECT_GT(blue.b, 240);
    EXPECT_LT(blue.r, 15);
    EXPECT_GT(green.g, 240);
    for (auto [x, y] : {std::pair{88, 100}, {112, 100}, {100, 93}, {100, 107}}) {
        const Pixel p = at(img, x, y);
        EXPECT_EQ(p.r + p.g + p.b, 0) << x << "," << y;
    }
}

TEST_F(Gfx, GreyVariantIsGreyAndSilhouetteDrawsAsAShadow) {
    const SpriteId block = load_test_sprites();
    gfx::sprite_ext(block, 0, 200, 200, 1, 1, 0, colors::white, 1, gfx::Variant::Grey);
    RgbaImage img = screen();
    const Pixel red_grey = at(img, 94, 100), blue_grey = at(img, 106, 100);
    EXPECT_EQ(red_grey.r, red_grey.g);
    EXPECT_EQ(red_grey.g, red_grey.b);
    EXPECT_EQ(blue_grey.r, blue_grey.b);
    // Luminance: red is lighter than blue.
    EXPECT_NEAR(red_grey.r, 76, 3);
    EXPECT_NEAR(blue_grey.r, 29, 3);

    // The dot tinted black over white: black inside the circle, untouched in the corners.
    const SpriteId dot = sprites().find("spr_test_dot");
    renderer->clear(colors::white, 1);
    gfx::sprite_ext(dot, 0, 0, 0, 1, 1, 0, colors::black, 1, gfx::Variant::Silhouette);
    img = screen();
    const Pixel inside = at(img, 7, 7), corner = at(img, 0, 0);
    EXPECT_EQ(inside.r + inside.g + inside.b, 0);
    EXPECT_EQ(corner.r + corner.g + corner.b, 3 * 255);
    // Untinted it is white, so any tint gives that colour, whatever the sprite's own.
    renderer->clear(colors::black, 1);
    gfx::sprite_ext(dot, 0, 0, 0, 1, 1, 0, colors::white, 1, gfx::Variant::Silhouette);
    const Pixel white = at(screen(), 7, 7);
    EXPECT_EQ(white.r + white.g + white.b, 3 * 255);
}

TEST_F(Gfx, BrokenArtIsLoggedAndSkipped) {
    testing_support::LogCapture log;
    testing_support::TempDir dir("gfx");
    fs::create_directories(dir / "spr_half");
    fs::copy_file(kTestSprites / "spr_test_dot" / "0.svg", dir / "spr_half" / "0.svg");
    std::ofstream(dir / "spr_half" / "1.svg") << "this is not a picture";
    std::ofstream(dir / "spr_half" / "2.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect/></svg>";
    fs::create_directories(dir / "spr_none");
    std::ofstream(dir / "spr_none" / "0.svg") << "<svg width=\"10\" height=\"10\"><path d=\"M 0 0 L";
    // Sizes come from the head of each file; a root further in is still found.
    fs::create_directories(dir / "spr_late_root");
    std::ofstream(dir / "spr_late_root" / "0.svg")
        << "<!--" << std::string(3000, ' ') << "-->"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"12\" height=\"8\"><rect width=\"12\" height=\"8\"/></svg>";
    std::ofstream(dir / "index.json") << R"({"spr_half": {"origin": "middle", "bbox": [5, 5, 1, 1]},
                                             "spr_ghost": {"origin": [1, 1]}})";

    SpriteLoadStats st = load_sprites(dir.path().string());
    const Sprite* late = sprites().at(sprites().find("spr_late_root"));
    ASSERT_TRUE(late);
    EXPECT_DOUBLE_EQ(late->width, 12);
    EXPECT_EQ(late->frames.size(), 1u);
    const Sprite* half = sprites().at(sprites().find("spr_half"));
    ASSERT_TRUE(half);
    EXPECT_EQ(half->frames.size(), 1u);
    EXPECT_DOUBLE_EQ(half->xorig, 0);            // bad origin: the default
    EXPECT_DOUBLE_EQ(half->bbox.right, 30);      // bad box: the whole picture
    EXPECT_TRUE(log.has("spr_half/1.svg"));
    EXPECT_TRUE(log.has("spr_half/2.svg"));
    EXPECT_TRUE(log.has("origin"));
    EXPECT_TRUE(log.has("bbox"));
    EXPECT_TRUE(log.has("spr_ghost"));
    EXPECT_GE(st.failed, 2);

    // A corrupt index is one log line; the sprites still load at origin (0, 0).
    std::ofstream(dir / "index.json") << "{\"spr_half\": {\"origin\": [3,";
    load_sprites(dir.path().string());
    EXPECT_TRUE(log.has("index.json is not a JSON object"));
    EXPECT_EQ(sprites().at(sprites().find("spr_half"))->frames.size(), 1u);
}

// Counts the messages its room hears.
class gfx_listener : public Instance {
    OBJECT(gfx_listener, Instance)
public:
    int pings = 0;
    void on_broadcast(const std::string& m) override { pings += m == "block_ping"; }
};
REGISTER_OBJECT(gfx_listener);

TEST_F(Gfx, AnimationEnteringAFrameBroadcastsItsMessage) {
    const SpriteId block = load_test_sprites();
    RoomDef d;
    d.name = "gfx_room";
    g.add_room(d);
    g.start("gfx_room");
    auto& ear = g.room().create<gfx_listener>(0, 0, 0);
    auto& anim = g.room().create<gfx_listener>(100, 100, 0);
    anim.sprite_index = block;

    // One frame a step on two frames: frame 1 is entered every other step.
    for (int i = 0; i < 4; ++i) g.run_frame();
    EXPECT_EQ(ear.pings, 2);

    // Two frames a step lands on frame 0 every time, but passes frame 1 each step.
    ear.pings = 0;
    anim.image_index = 0;
    anim.image_speed = 2;
    for (int i = 0; i < 3; ++i) g.run_frame();
    EXPECT_EQ(ear.pings, 3);
    EXPECT_DOUBLE_EQ(anim.image_index, 0);
}

// ---------------------------------------------------------------- text

// The bounding box of the lit pixels of a text image drawn alone.
struct Ink {
    int pixels = 0, left = 1 << 30, right = -1;
    RgbaImage img;
};
Ink ink_of(const RgbaImage& img) {
    Ink k;
    k.img = img;
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (at(img, x, y).r > 128) {
                ++k.pixels;
                k.left = std::min(k.left, x);
                k.right = std::max(k.right, x);
            }
    return k;
}

TEST_F(Gfx, CyrillicTextRendersRealGlyphs) {
    SpriteId word = text_image("Обмен", 60, 1);
    SpriteId boxes = text_image("\xEF\xBF\xBF\xEF\xBF\xBF\xEF\xBF\xBF\xEF\xBF\xBF\xEF\xBF\xBF", 60, 1);   // five U+FFFF
    ASSERT_NE(word, no_sprite);
    ASSERT_NE(boxes, no_sprite);
    const Sprite* w = sprites().at(word);
    EXPECT_DOUBLE_EQ(w->xorig, w->width / 2);   // origin at the centre
    EXPECT_DOUBLE_EQ(w->yorig, w->height / 2);
    const Ink a = ink_of(draw_alone(word)), b = ink_of(draw_alone(boxes));
    EXPECT_GT(a.pixels, 50);
    EXPECT_NE(a.img.pixels, b.img.pixels);
    free_text_image(word);
    free_text_image(boxes);
}

TEST_F(Gfx, LineBreaksAndWrapWidthShapeTheImage) {
    const Vec2 one = text_measure("Shots", 40, 0);
    const Vec2 two = text_measure("Shots\navailable", 40, 0);
    const Vec2 crlf = text_measure("Shots\r\navailable", 40, 0);
    EXPECT_GT(two.y, one.y * 1.8);
    EXPECT_DOUBLE_EQ(crlf.y, two.y);   // "\r\n" is one break, not two

    const std::string long_text = "Token for replenishing the number of shots in the CLASSIC mode";
    const Vec2 flat = text_measure(long_text, 40, 0);
    const Vec2 wrapped = text_measure(long_text, 40, 0, 300);
    EXPECT_GT(flat.x, 300);
    EXPECT_LE(wrapped.x, 300);
    EXPECT_GE(wrapped.y, 3 * one.y);
    // A word longer than the width breaks between letters rather than overflowing.
    EXPECT_LE(text_measure("Supercalifragilisticexpialidocious", 40, 0, 120).x, 120);

    // The image has the measured size.
    SpriteId id = text_image(long_text, 40, 0, 300);
    EXPECT_DOUBLE_EQ(sprites().at(id)->width, wrapped.x);
    EXPECT_DOUBLE_EQ(sprites().at(id)->height, wrapped.y);
    free_text_image(id);
}

TEST_F(Gfx, HorizontalAlignmentPlacesShortLines) {
    // The short second line sits left, centred or right inside the image.
    auto second_line_ink = [&](HAlign a) {
        text_set_halign(a);
        SpriteId id = text_image("WWWWWWWW\ni", 40, 0);
        const Sprite* s = sprites().at(id);
        RgbaImage img = draw_alone(id);
        // Look only at the lower line.
        const int top = int(s->height * 0.5 * 0.6), bottom = int(s->height * 0.5);
        int left = 1 << 30;
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < int(s->width * 0.5); ++x)
                if (at(img, x, y).r > 128) left = std::min(left, x);
        free_text_image(id);
        return std::pair{left, int(s->width * 0.5)};
    };
    auto [l, w] = second_line_ink(HAlign::Left);
    auto [c, w2] = second_line_ink(HAlign::Center);
    auto [r, w3] = second_line_ink(HAlign::Right);
    EXPECT_LT(l, w / 8);
    EXPECT_NEAR(c, w / 2, w / 8);
    EXPECT_GT(r, w * 7 / 8);
}

TEST_F(Gfx, TextImageRendersOnlyWhenSomethingChanged) {
    TextImage t;
    EXPECT_TRUE(t.set("PLAY", 60, 1));
    const SpriteId first = t.sprite();
    EXPECT_FALSE(t.set("PLAY", 60, 1));
    EXPECT_EQ(t.sprite(), first);

    EXPECT_TRUE(t.set("PLAY!", 60, 1));
    EXPECT_EQ(sprites().at(first), nullptr);   // the old image is freed
    const SpriteId second = t.sprite();
    EXPECT_TRUE(t.set("PLAY!", 60, 0));
    EXPECT_TRUE(t.set("PLAY!", 60, 0, 400));
    text_set_halign(HAlign::Center);
    EXPECT_TRUE(t.set("PLAY!", 60, 0, 400));
    EXPECT_EQ(sprites().at(second), nullptr);

    t.set_top_left(true);
    EXPECT_DOUBLE_EQ(sprites().at(t.sprite())->xorig, 0);
    EXPECT_TRUE(t.set("Next", 60, 0, 400));   // kept across renders
    EXPECT_DOUBLE_EQ(sprites().at(t.sprite())->yorig, 0);
    EXPECT_GT(t.width(), 0);

    // Drawn tinted: the glyphs take the colour they are drawn with.
    renderer->clear(colors::black, 1);
    t.draw(0, 0, 1, 1, 0, colors::red, 1);
    const Ink ink = ink_of(screen());
    EXPECT_GT(ink.pixels, 20);
    bool only_red = true;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 100; ++x) only_red = only_red && at(ink.img, x, y).g == 0;
    EXPECT_TRUE(only_red);

    const SpriteId last = t.sprite();
    { TextImage moved = std::move(t); }
    EXPECT_EQ(sprites().at(last), nullptr);   // freed with its holder
}

TEST_F(Gfx, FreeingTwiceOrTheWrongSpriteIsCaught) {
    testing_support::LogCapture log;
    const SpriteId block = load_test_sprites();
    SpriteId id = text_image("Bet", 40, 0);
    SpriteId copy = id;
    free_text_image(id);
    EXPECT_EQ(id, no_sprite);
    free_text_image(copy);                 // freed twice
    EXPECT_TRUE(log.has("free_text_image"));
    free_text_image(id);                   // no_sprite
    SpriteId art = block;
    free_text_image(art);                  // a sprite from the art files
    EXPECT_EQ(art, block);
    EXPECT_NE(sprites().at(block), nullptr);

    SpriteId t = text_image("Bet", 40, 0);
    EXPECT_FALSE(delete_image_sprite(t));  // a text image is freed as one
    EXPECT_NE(sprites().at(t), nullptr);
    free_text_image(t);
    EXPECT_EQ(log.lines().size(), 4u);
}

TEST_F(Gfx, DirectTextIsPlacedByItsAlignmentAndCached) {
    gfx::set_mapping({0, 0, 1, 1});
    gfx_text(300, 100, "GO", 40, 1, colors::white, 1, HAlign::Right, VAlign::Bottom);
    gfx_text(300, 100, "GO", 40, 1, colors::white, 1, HAlign::Right, VAlign::Bottom);
    EXPECT_EQ(text_cache_size(), 1u);
    const Ink ink = ink_of(screen());
    EXPECT_GT(ink.pixels, 20);
    EXPECT_LE(ink.right, 300);
    EXPECT_GT(ink.left, 300 - 40 * 3);
    for (int y = 101; y < 140; ++y)
        for (int x = 250; x < 300; ++x) ASSERT_EQ(at(ink.img, x, y).r, 0);
}

// ---------------------------------------------------------------- surfaces and the capture

TEST_F(Gfx, SurfaceDrawnIntoAndDrawnBackShowsItsContent) {
    SurfaceId s = surface_create(50, 40);
    ASSERT_NE(s, no_surface);
    ASSERT_TRUE(surface_set_target(s));
    gfx::set_color(colors::red);
    gfx::rect(0, 0, 25, 40);        // surface pixels: the left half
    surface_reset_target();
    EXPECT_DOUBLE_EQ(gfx::mapping().scale_x, 0.5);   // the room mapping is back

    gfx::set_color(colors::white);
    gfx::set_mapping({0, 0, 1, 1});
    draw_surface(s, 100, 100);
    draw_surface_stretched(s, 200, 100, 100, 80, colors::white, 0.5);
    RgbaImage img = screen();
    EXPECT_GT(at(img, 110, 120).r, 240);
    EXPECT_EQ(at(img, 140, 120).r, 0);              // the surface's clear half shows the screen
    EXPECT_NEAR(at(img, 240, 170).r, 128, 3);       // stretched, at half opacity
    EXPECT_EQ(at(img, 290, 170).r, 0);

    SpriteId picture = surface_to_sprite(s);
    ASSERT_NE(picture, no_sprite);
    EXPECT_DOUBLE_EQ(sprites().at(picture)->width, 50);
    EXPECT_DOUBLE_EQ(sprites().at(picture)->xorig, 0);
    EXPECT_TRUE(delete_image_sprite(picture));

    SurfaceId gone = s;
    surface_free(s);
    EXPECT_EQ(s, no_surface);
    testing_support::LogCapture log;
    surface_free(gone);
    EXPECT_FALSE(surface_set_target(gone));
    EXPECT_TRUE(log.has("no surface"));
}

TEST_F(Gfx, EraseWithMaskTakesTheMasksAlphaAway) {
    load_test_sprites();
    const SpriteId dot = sprites().find("spr_test_dot");   // 30 units, 30 surface pixels
    SurfaceId s = surface_create(60, 60);
    surface_clear(s, colors::red, 1);
    ASSERT_TRUE(surface_erase_with(s, dot, 0, 10, 10));
    RgbaImage px = surface_read(s);
    EXPECT_EQ(at(px, 25, 25).a, 0);          // under the dot: erased
    EXPECT_EQ(at(px, 11, 11).a, 255);        // the dot's transparent corner: kept
    EXPECT_EQ(at(px, 50, 50).a, 255);        // outside the mask
    EXPECT_EQ(at(px, 50, 50).r, 255);        // colours stay
    // At the dot's soft rim the surface is partly erased, and still pure red.
    int rim = 0;
    for (int x = 10; x < 25; ++x) {
        const Pixel p = at(px, x, 25);
        if (p.a > 0 && p.a < 255) {
            ++rim;
            EXPECT_EQ(p.r, 255) << x;
        }
    }
    EXPECT_GT(rim, 0);
    EXPECT_FALSE(surface_erase_with(s, no_sprite, 0, 0, 0));
    surface_free(s);
}

TEST_F(Gfx, BlurredCaptureSmoothsASharpEdge) {
    // Left half black, right half white.
    gfx::set_mapping({0, 0, 1, 1});
    gfx::set_color(colors::white);
    gfx::rect(kScreenW / 2, 0, kScreenW, kScreenH);

    SpriteId blur = get_blur_back(64);
    ASSERT_NE(blur, no_sprite);
    const Sprite* s = sprites().at(blur);
    EXPECT_DOUBLE_EQ(s->width, 64);
    EXPECT_DOUBLE_EQ(s->height, 114);   // 64 × 1024 / 576
    EXPECT_DOUBLE_EQ(s->xorig, 0);

    renderer->clear(colors::red, 1);
    gfx::sprite(blur, 0, 0, 0);
    RgbaImage img = screen();
    // Across the edge at x = 32 the row climbs in steps from black to white.
    std::set<int> between;
    int last = -1;
    for (int x = 0; x < 64; ++x) {
        const Pixel p = at(img, x, 57);
        EXPECT_EQ(p.r, p.g) << "opaque: the red behind never shows";
        EXPECT_GE(p.r, last);
        last = p.r;
        if (p.r > 10 && p.r < 245) between.insert(p.r);
    }
    EXPECT_EQ(at(img, 0, 57).r, 0);
    EXPECT_EQ(at(img, 63, 57).r, 255);
    EXPECT_GE(between.size(), 4u);
    EXPECT_TRUE(delete_image_sprite(blur));

    // A game without a screen captures its blank screen, so it holds the same
    // sprites as the program running the same input.
    Game none(nullptr);
    SpriteId blank = get_blur_back(128);
    ASSERT_NE(blank, no_sprite);
    EXPECT_DOUBLE_EQ(sprites().at(blank)->width, 128);
    EXPECT_TRUE(delete_image_sprite(blank));
}

}  // namespace

// ---------------------------------------------------------------- frames nobody watches

namespace {

// Draws a little of everything, and counts its draw events: a sprite, a text
// image made and freed inside the frame, a surface drawn and on frame 4
// changed after it was drawn, on frame 3 the blurred capture of the frame so
// far, and a cached direct text in the GUI layer.
class gfx_busy_painter : public Instance {
    OBJECT(gfx_busy_painter, Instance)
public:
    int draws = 0, guis = 0;
    SpriteId back = no_sprite;
    SurfaceId surf = no_surface;
    void draw() override {
        ++draws;
        gfx::sprite(sprites().find("spr_test_block"), draws, 100 + 40 * draws, 200);
        gfx::sprite_ext(sprites().find("spr_test_block"), 0, 300, 250, 2, 2, 30, colors::white, 1, gfx::Variant::Grey);
        SpriteId t = text_image("n" + std::to_string(draws), 20, 0);
        gfx::sprite(t, 0, 300, 300);
        free_text_image(t);
        if (surf == no_surface) surf = surface_create(40, 40);
        paint_surface(Color::rgb(std::uint8_t(40 * draws), 0, 255));
        draw_surface(surf, 400, 400);
        if (draws == 4) paint_surface(colors::green);
        draw_surface(surf, 500, 400);
        if (draws == 3) back = get_blur_back(64);
        if (back != no_sprite) gfx::sprite_stretched(back, 0, 600, 600, 200, 350, colors::white, 0.8);
    }
    void draw_gui() override {
        ++guis;
        gfx_text(10, 10, "gui " + std::to_string(draws % 2), 30, 0, colors::yellow);
    }
    void on_clean_up() override {
        if (surf != no_surface) surface_free(surf);
        if (back != no_sprite) delete_image_sprite(back);
    }

private:
    void paint_surface(Color c) {
        surface_set_target(surf);
        gfx::set_color(c);
        gfx::rect(0, 0, 40, 40);
        gfx::set_color(colors::white);
        surface_reset_target();
    }
};
REGISTER_OBJECT(gfx_busy_painter);

struct PaintRun {
    std::vector<RgbaImage> frames;   // the screen read back after each frame
    int draws = 0, guis = 0;
    std::size_t bytes_after_first = 0, most_bytes = 0;
};

// Five frames of the painter on a fresh headless screen; `every` draws every frame in full.
PaintRun paint(bool every, std::size_t budget, bool read_each_frame = true) {
    auto renderer = platform::SdlRenderer::offscreen(kScreenW, kScreenH);
    renderer->set_picture_budget(budget);
    PaintRun run;
    {
        Game g(renderer.get());
        g.draw_every_frame = every;
        load_sprites(kTestSprites.string());
        RoomDef d;
        d.name = "paint";
        d.background = Color::rgb(20, 30, 40);
        d.placed = {{"gfx_busy_painter", 0, 0, 0, "", {}}};
        g.add_room(d);
        g.start("paint");
        for (int f = 1; f <= 5; ++f) {
            g.run_frame();
            if (f == 1) run.bytes_after_first = renderer->picture_bytes();
            if (read_each_frame || f == 5) run.frames.push_back(renderer->read_pixels());
            run.most_bytes = std::max(run.most_bytes, renderer->picture_bytes());
        }
        auto* p = g.room().first<gfx_busy_painter>();
        run.draws = p->draws;
        run.guis = p->guis;
        g.clear_rooms();
        sprites().clear();
        text_cache_clear();
    }
    return run;
}

bool same_pixels(const RgbaImage& a, const RgbaImage& b) {
    return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

}  // namespace

TEST_F(Gfx, FramesNobodyWatchesRunTheirDrawEventsAndReadBackAsIfDrawn) {
    // The fixture's own game and renderer stand aside: each run makes its own.
    sprites().clear();
    const PaintRun drawn = paint(true, 0);
    const PaintRun undrawn = paint(false, 0);
    const PaintRun read_at_end = paint(false, 0, false);
    ASSERT_EQ(drawn.frames.size(), 5u);
    ASSERT_EQ(undrawn.frames.size(), 5u);
    for (std::size_t f = 0; f < 5; ++f) EXPECT_TRUE(same_pixels(drawn.frames[f], undrawn.frames[f])) << "frame " << f + 1;
    EXPECT_TRUE(same_pixels(drawn.frames.back(), read_at_end.frames.back()));
    for (const PaintRun* r : {&drawn, &undrawn, &read_at_end}) {
        EXPECT_EQ(r->draws, 5);
        EXPECT_EQ(r->guis, 5);
    }
    EXPECT_GT(drawn.bytes_after_first, 0u);
    EXPECT_EQ(undrawn.bytes_after_first, 0u) << "an unwatched frame rasterises nothing";

    // A game without a screen runs the same draw events against a renderer that draws nothing.
    Game none(nullptr);
    load_sprites(kTestSprites.string());
    RoomDef d;
    d.name = "paint";
    d.placed = {{"gfx_busy_painter", 0, 0, 0, "", {}}};
    none.add_room(d);
    none.start("paint");
    for (int f = 0; f < 5; ++f) none.run_frame();
    EXPECT_EQ(none.room().first<gfx_busy_painter>()->draws, 5);
    EXPECT_EQ(none.room().first<gfx_busy_painter>()->guis, 5);
    none.clear_rooms();
}

TEST_F(Gfx, ATinyPictureBudgetStillDrawsEveryFrameAndStaysWithinIt) {
    sprites().clear();
    const PaintRun unbounded = paint(true, 0);
    constexpr std::size_t kBudget = 4096;   // more than any one picture here, less than the screen's set
    const PaintRun tiny = paint(true, kBudget);
    for (std::size_t f = 0; f < 5; ++f) EXPECT_TRUE(same_pixels(unbounded.frames[f], tiny.frames[f])) << "frame " << f + 1;
    EXPECT_GT(unbounded.most_bytes, kBudget);
    EXPECT_LE(tiny.most_bytes, kBudget);
}
